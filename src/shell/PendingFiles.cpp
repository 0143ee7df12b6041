/*
 * Keeps photos and files in the backend's queue of pending uploads and finishes them later.
 * keepPhoto() and keepFile() enqueue a job whose context names the document and field it belongs
 * to, and hand back a reference to the local copy. The handlers set by registerHandlers() upload
 * the job's content and then swap that local reference in the document for the uploaded one. The
 * context keys are the contract between the two halves. The application is held weakly, and it and
 * its backend are checked again after waits, as either may go away meanwhile.
 */
#include "shell/PendingFiles.h"

#include "backend/Backend.h"
#include "backend/BackendError.h"
#include "backend/storage/PendingUploads.h"
#include "core/Clock.h"
#include "device/Device.h"
#include "domain/arquivos/StoredFiles.h"
#include "domain/diarios/Rdo.h"
#include "shell/AppContext.h"
#include "shell/UploadService.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcPendingFiles, "vindral.pendingfiles")

namespace vindral::pendingfiles {

namespace {

// Context keys written when a job is enqueued and read back by its handler. File jobs carry only
// the document and the field, as their full storage path is fixed when they are kept.
const QString kFolder = QStringLiteral("pasta");
const QString kUse = QStringLiteral("tipo");
const QString kDocument = QStringLiteral("documento");
const QString kField = QStringLiteral("campo");

// For the direct calls, which cannot go on without a backend; the handlers report the same absence
// as "unavailable" instead.
Backend &backendOf(AppContext &app)
{
    if (!app.backend())
        throw BackendError(QStringLiteral("failed-precondition"), QStringLiteral("Backend indisponível."));
    return *app.backend();
}

// The file store of the application's backend of the moment; null when there is none.
PendingUploads::StoreSource lojaDe(QPointer<AppContext> app)
{
    // The lookup happens each time the returned function is called, so it follows a replaced
    // backend and yields null once the application is gone.
    return [app]() -> FileStorage * { return app && app->backend() ? &app->backend()->files() : nullptr; };
}

// Turns a missing store into an exception, so that the upload steps can use the result without a
// null check.
FileStorage &loja(const PendingUploads::StoreSource &arquivos)
{
    FileStorage *store = arquivos();
    if (!store)
        throw BackendError(QStringLiteral("unavailable"), QStringLiteral("Backend indisponível."));
    return *store;
}

// Stores the photo as the upload service does (its name taken from when it was kept, so a job
// tried again writes the same files), then puts the uploaded reference in its document.
QCoro::Task<> storePhoto(QPointer<AppContext> app, PendingUploads::Job job)
{
    if (!app || !app->backend())
        throw BackendError(QStringLiteral("unavailable"), QStringLiteral("Backend indisponível."));
    const StorageService storage(app->device().paths.tempDir(), app->clock());
    // Stored as an int by keepPhoto(), since the context holds plain values.
    const TipoUpload tipo = TipoUpload(job.context.value(kUse).toInt());
    FotoPreparada foto;
    // Only the preparation is inside the try, so a failure in the uploads further down keeps its
    // own error code.
    try {
        auto preparo = storage.prepararFoto(job.localFile, tipo);
        foto = co_await preparo;
    } catch (const std::runtime_error &e) {
        // The kept copy is gone or unreadable: nothing later can mend that.
        throw BackendError(QStringLiteral("data-loss"), QString::fromUtf8(e.what()));
    }
    // The preparation was awaited, so the check made at the start no longer holds.
    if (!app || !app->backend())
        throw BackendError(QStringLiteral("unavailable"), QStringLiteral("Backend indisponível."));
    const QString extensao = foto.original.extensao.isEmpty() ? QStringLiteral("jpg") : foto.original.extensao;
    // A job created at 1700000000000 ms with a png gives "1700000000000.png" on each attempt;
    // using the current time would leave another pair of files behind at every retry.
    const QString nome = QString::number(job.created.toMSecsSinceEpoch()) + QLatin1Char('.') + extensao;
    // The store is asked for at each step: the backend may be replaced or gone while one waits.
    const PendingUploads::StoreSource arquivos = lojaDe(app);
    const ParDeFoto par = UploadService::parDaFoto(loja(arquivos).ref(job.context.value(kFolder).toString() + QLatin1Char('/') + nome));
    const QString contentType = QStringLiteral("image/") + extensao;
    // Both pictures are stored and both addresses read before the document is touched, so it does
    // not cite a file whose upload failed.
    auto original = loja(arquivos).putData(par.original.fullPath, foto.original.bytes, contentType);
    co_await original;
    auto thumb = loja(arquivos).putData(par.thumb.fullPath, foto.thumb.bytes, contentType);
    co_await thumb;
    auto urlOriginal = loja(arquivos).downloadUrl(par.original.fullPath);
    const QString enderecoOriginal = co_await urlOriginal;
    auto urlThumb = loja(arquivos).downloadUrl(par.thumb.fullPath);
    const QString enderecoThumb = co_await urlThumb;
    if (!app || !app->backend())
        throw BackendError(QStringLiteral("unavailable"), QStringLiteral("Backend indisponível."));
    // The time recorded is that of the upload, not the one when the photo was kept.
    const FotoRdo enviada = FotoRdo::enviada(FotoEnviada{enderecoOriginal, enderecoThumb, foto.sizeBytes()}, app->clock().now());
    // The local path identifies the entry to replace: it is the same one keepPhoto() returned in
    // its pending reference.
    auto troca = StoredFiles(app->dataContext())
                     .replacePendingReference(job.context.value(kDocument).toString(), job.context.value(kField).toString(),
                                              job.localFile, enviada.toStored());
    // A document that no longer cites the photo is logged and not thrown, so the handler completes
    // normally; the uploaded files stay in the store.
    if (!co_await troca)
        qCInfo(lcPendingFiles).noquote() << "Foto enviada, mas o documento não a cita mais:" << job.context.value(kDocument).toString();
}

// Differs from storePhoto() in that the bytes go up as they were kept, with no thumbnail, and the
// document receives the plain download address.
QCoro::Task<> storeFile(QPointer<AppContext> app, PendingUploads::Job job)
{
    if (!app || !app->backend())
        throw BackendError(QStringLiteral("unavailable"), QStringLiteral("Backend indisponível."));
    auto envio = PendingUploads::upload(lojaDe(app), job);
    const QString endereco = co_await envio;
    if (!app || !app->backend())
        throw BackendError(QStringLiteral("unavailable"), QStringLiteral("Backend indisponível."));
    // Reached only when the upload succeeded; a failure leaves the document with its local
    // reference.
    auto troca = StoredFiles(app->dataContext())
                     .replacePendingReference(job.context.value(kDocument).toString(), job.context.value(kField).toString(),
                                              job.localFile, endereco);
    if (!co_await troca)
        qCInfo(lcPendingFiles).noquote() << "Arquivo enviado, mas o documento não o cita mais:" << job.context.value(kDocument).toString();
}

} // namespace

void registerHandlers(AppContext &app)
{
    Backend &backend = backendOf(app);
    QPointer<AppContext> context(&app);
    // The lambda only forwards: the coroutine takes the context and the job by value, so both live
    // in its own frame across the waits.
    backend.pendingUploads().setHandler(KindPhoto, [context](PendingUploads::Job job) { return storePhoto(context, std::move(job)); });
    backend.pendingUploads().setHandler(KindFile, [context](PendingUploads::Job job) { return storeFile(context, std::move(job)); });
}

FotoRdo keepPhoto(AppContext &app, const QString &arquivo, const QString &pasta, TipoUpload tipo,
                  const QString &documento, const QString &campo)
{
    Backend &backend = backendOf(app);
    // The name the store will see is only known when it is sent; this one checks the folder.
    QString extensao = QFileInfo(arquivo).suffix().toLower();
    // The extension also forms the content type: "FOTO.PNG" gives png and "image/png", a name
    // without a suffix gives jpg and "image/jpg".
    if (extensao.isEmpty())
        extensao = QStringLiteral("jpg");
    const QString destino = pasta + QLatin1Char('/') + QString::number(app.clock().now().toMSecsSinceEpoch())
                            + QLatin1Char('.') + extensao;
    // The folder goes into the context as well as into `destino`, because storePhoto() builds the
    // final path from the folder and the job's creation time.
    const PendingUploads::Job job = backend.pendingUploads().enqueueFile(
        KindPhoto, arquivo, destino, QStringLiteral("image/") + extensao,
        {{kFolder, pasta}, {kUse, int(tipo)}, {kDocument, documento}, {kField, campo}});
    return FotoRdo::pendente(job.localFile, app.clock().now());
}

QString keepFile(AppContext &app, const QByteArray &bytes, const QString &storagePath, const QString &contentType,
                 const QString &documento, const QString &campo)
{
    Backend &backend = backendOf(app);
    // The returned local path is what the document must hold in `campo`, since storeFile() looks
    // for exactly that value when it puts in the address.
    return backend.pendingUploads()
        .enqueueData(KindFile, bytes, storagePath, contentType, {{kDocument, documento}, {kField, campo}})
        .localFile;
}

} // namespace vindral::pendingfiles
