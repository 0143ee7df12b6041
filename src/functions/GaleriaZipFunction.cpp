#include "functions/GaleriaZipFunction.h"

#include "backend/AccessRules.h"
#include "backend/Backend.h"
#include "backend/BackendError.h"
#include "backend/ProjectRoles.h"
#include "backend/docdb/FieldValue.h"
#include "backend/storage/FileStore.h"
#include "core/Clock.h"
#include "l10n/AppLocalizations.h"
#include "domain/DataContext.h"
#include "domain/album/AlbumRepository.h"
#include "models/Obra.h"
#include "models/TextoDe.h"
#include "utils/ZipWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

namespace vindral {

Q_LOGGING_CATEGORY(lcGaleriaZip, "vindral.gallery.zip")

namespace {

struct Pedido
{
    QString obraId;
    QString nomeObra;
    QString lang;
};

QString texto(const QVariantMap &m, const char *chave)
{
    const QVariant v = m.value(QLatin1String(chave));
    return v.metaType().id() == QMetaType::QString ? v.toString() : QString();
}

const AppLocalizations &catalogoDe(const QString &lang)
{
    for (const QString &l : {lang, QStringLiteral("pt")}) {
        try {
            return AppLocalizations::lookup(l);
        } catch (const std::exception &) {
        }
    }
    return AppLocalizations::lookup(u"pt");
}

// Whether the caller may order the project's album: the owner, a manager, or a client whom the
// project lets download photos and for whom the release rule holds.
bool podePedir(Backend &backend, const Identity &caller, const QString &obraId, const QVariantMap &obra, const QDateTime &agora)
{
    docdb::DocumentStore &store = backend.store();
    const DocumentLookup lookup = [&store](const QString &path) { return store.lookup(path); };
    const ProjectRole papel = access::projectRole(obraId, caller, lookup, backend.accessPolicy());
    if (papel == ProjectRole::Owner || papel == ProjectRole::Manager)
        return true;
    if (papel != ProjectRole::Client || obra.value(Obra::Chave::permissaoDownloadFotos) != QVariant(true))
        return false;
    return caller.emailVerified && FotoAlbum::downloadMassaLiberado(obra, caller.email, agora);
}

QCoro::Task<> notificar(Backend *backend, QString uid, Pedido pedido, QString titulo, QString mensagem, QString link)
{
    QVariantMap doc{
        {QStringLiteral("obra_id"), pedido.obraId},
        {QStringLiteral("usuario_id"), uid},
        {QStringLiteral("titulo"), titulo},
        {QStringLiteral("mensagem"), mensagem},
        {QStringLiteral("tipo"), GaleriaZipFunction::TipoNotificacao},
        {QStringLiteral("lida"), false},
        {QStringLiteral("data"), docdb::FieldValue::serverTimestamp()},
        {QStringLiteral("data_criacao"), docdb::FieldValue::serverTimestamp()},
        {QStringLiteral("enviado_por"), QStringLiteral("sistema")},
    };
    if (!link.isEmpty())
        doc.insert(QStringLiteral("link_acao"), link);
    auto escrita = backend->adminDb().collection(QStringLiteral("notificacoes")).add(doc);
    co_await escrita;
}

// Builds the archive and notifies the requester; never throws.
QCoro::Task<> montarZip(QPointer<Backend> backend, QString uid, Pedido pedido, Clock *clock)
{
    const AppLocalizations &l = catalogoDe(pedido.lang);
    QString erro;
    QString link;
    int fotos = 0;
    try {
        const AlbumRepository repositorio(DataContext::over(backend->adminDb(), *clock));
        auto leitura = repositorio.allNewestFirst(pedido.obraId);
        const QList<FotoAlbum> album = co_await leitura;
        if (!backend)
            co_return;
        FileStore &arquivos = backend->localFiles();
        const QString destino = QStringLiteral("obras/%1/zips/album_%2.zip").arg(pedido.obraId).arg(clock->now().toMSecsSinceEpoch());
        const QString pastaDaObra = QStringLiteral("obras/") + pedido.obraId;
        QList<std::pair<QString, QString>> entradas; // name in the archive, stored file
        for (const FotoAlbum &foto : album) {
            QString url = foto.urlOriginal.value_or(QString());
            if (url.isEmpty())
                url = foto.url;
            if (url.isEmpty())
                continue;
            // Only the project's own stored files, named with their current token: an album
            // entry is written by the project's team and may name any address, another
            // project's file included.
            const std::optional<StorageMetadata> objeto = arquivos.objectIn(url, pastaDaObra);
            QString local;
            try {
                if (objeto)
                    local = arquivos.localFile(objeto->fullPath);
            } catch (const BackendError &) {
            }
            if (local.isEmpty()) {
                qCWarning(lcGaleriaZip).noquote() << "Foto fora do armazenamento da obra ignorada:" << foto.id;
                continue;
            }
            const QString extensao = QFileInfo(url.section(QLatin1Char('?'), 0, 0)).suffix().toLower();
            entradas.append({QStringLiteral("foto_%1.%2").arg(entradas.size() + 1, 3, 10, QLatin1Char('0')).arg(extensao.isEmpty() ? QStringLiteral("jpg") : extensao),
                             local});
        }
        fotos = int(entradas.size());
        if (fotos == 0)
            throw std::runtime_error(l.clientGalleryEmptyDownloadMsg().toStdString());
        const QString arquivoZip = arquivos.stagingFile(destino);
        // The archive is written off the event loop: the files are streamed into it by libzip.
        auto escrita = QtConcurrent::run([arquivoZip, entradas]() -> QString {
            ZipWriter zip;
            if (!zip.open(arquivoZip))
                return zip.errorString();
            for (const auto &[nome, local] : entradas)
                if (zip.addFile(nome, local).isEmpty())
                    return zip.errorString();
            return zip.close() ? QString() : zip.errorString();
        });
        const QString erroZip = co_await escrita;
        if (!erroZip.isEmpty()) {
            QFile::remove(arquivoZip);
            throw std::runtime_error(erroZip.toStdString());
        }
        if (!backend) {
            QFile::remove(arquivoZip);
            co_return;
        }
        auto guarda = backend->localFiles().adoptFile(destino, arquivoZip, QStringLiteral("application/zip"));
        const StorageMetadata objeto = co_await guarda;
        if (!backend)
            co_return;
        link = backend->localFiles().downloadUrlFor(objeto);
        qCInfo(lcGaleriaZip).noquote() << "✅ ZIP da galeria pronto:" << destino << fotos << "fotos," << objeto.size << "bytes";
    } catch (const std::exception &e) {
        erro = QString::fromUtf8(e.what());
        qCWarning(lcGaleriaZip).noquote() << "❌ Erro ao gerar ZIP da galeria: " + erro;
    }
    if (!backend)
        co_return;
    try {
        auto aviso = erro.isEmpty()
                         ? notificar(backend, uid, pedido, l.galleryZipReadyTitle(), l.galleryZipReadyMsg(fotos, pedido.nomeObra), link)
                         : notificar(backend, uid, pedido, l.galleryZipFailedTitle(), l.galleryZipFailedMsg(pedido.nomeObra, erro), {});
        co_await aviso;
    } catch (const std::exception &e) {
        qCWarning(lcGaleriaZip).noquote() << "❌ Erro ao notificar o ZIP da galeria: " + QString::fromUtf8(e.what());
    }
}

// Runs a task to its end without anyone waiting for it.
void soltar(QCoro::Task<> tarefa)
{
    [](QCoro::Task<> t) -> QCoro::Task<> { co_await std::move(t); }(std::move(tarefa));
}

QCoro::Task<HttpResponse> gerarZipGaleriaMassa(Backend *backend, Clock *clock, Identity caller, HttpsFunctionRequest request)
{
    if (request.method != "POST")
        throw BackendError(QStringLiteral("invalid-argument"), QStringLiteral("Use POST."));
    const QVariantMap dados = request.body.toMap().value(QStringLiteral("data")).toMap();
    Pedido pedido{texto(dados, "obraId"), texto(dados, "nomeObra"), texto(dados, "lang")};
    if (pedido.obraId.isEmpty() || pedido.obraId.contains(QLatin1Char('/')))
        throw BackendError(QStringLiteral("invalid-argument"), QStringLiteral("Identificador de obra inválido."));
    if (pedido.nomeObra.isEmpty())
        pedido.nomeObra = QStringLiteral("Obra");

    auto leitura = backend->adminDb().doc(Obra::caminho(pedido.obraId)).get();
    const docdb::DocumentSnapshot obra = co_await leitura;
    // A project that does not exist is refused as another's is: the answer tells nothing of
    // projects the caller has no part in.
    if (!obra.exists() || !podePedir(*backend, caller, pedido.obraId, obra.data(), clock->now())) {
        qCWarning(lcGaleriaZip).noquote() << "🛡️ Pedido de ZIP da galeria recusado:" << caller.uid << pedido.obraId;
        throw BackendError(QStringLiteral("permission-denied"), QStringLiteral("Download do álbum não liberado."));
    }
    // The archive is built after the acknowledgement has gone out.
    const QPointer<Backend> alvo(backend);
    QTimer::singleShot(0, backend, [alvo, uid = caller.uid, pedido, clock] { soltar(montarZip(alvo, uid, pedido, clock)); });
    co_return HttpResponse::json(QJsonObject{{QStringLiteral("result"), QJsonObject{{QStringLiteral("status"), QStringLiteral("aceito")}}}});
}

} // namespace

void GaleriaZipFunction::registerOn(Backend &backend)
{
    FunctionRegistry &registry = backend.functions();
    if (registry.hasHttps(Nome))
        return;
    Backend *b = &backend;
    Clock *clock = &backend.clock();
    registry.addHttps(Nome, [b, clock](Identity caller, HttpsFunctionRequest request) {
        return gerarZipGaleriaMassa(b, clock, std::move(caller), std::move(request));
    });
}

} // namespace vindral
