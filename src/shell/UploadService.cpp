/*
 * Sends pictures and raw bytes to the file store over HTTP and arranges the deletion of pictures.
 * Pictures can be announced beforehand: a small window of them is compressed ahead, and
 * uploadFotoInteligente() claims each finished preparation or starts one on the spot. Picture,
 * thumbnail and plain bytes all go through the same authenticated request, which answers with the
 * download address. Deletion goes through the garbage collector's queue, with the thumbnail
 * removed early and a direct deletion when the queue cannot take the job.
 */
#include "shell/UploadService.h"

#include "backend/BackendError.h"

#include "backend/Backend.h"
#include "core/Clock.h"
#include "device/Device.h"
#include "shell/AppContext.h"
#include "services/GarbageCollectorService.h"
#include "services/ErrorMessage.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

#include <QCoro/QCoroFuture>
#include <QCoroNetworkReply>

#include <memory>

namespace vindral {

Q_LOGGING_CATEGORY(lcUpload, "vindral.upload")

namespace {

// The store's HTTP answer as the backend's error code (what callers tell refusals by).
QString codigoDoStatus(int status)
{
    switch (status) {
    case 400:
        return QStringLiteral("invalid-argument");
    case 401:
        return QStringLiteral("unauthenticated");
    case 403:
        return QStringLiteral("permission-denied");
    case 404:
        return QStringLiteral("object-not-found");
    case 413:
        return QStringLiteral("resource-exhausted");
    default:
        // A 503 becomes "unavailable" and a 409 "unknown".
        return status >= 500 ? QStringLiteral("unavailable") : QStringLiteral("unknown");
    }
}

// Lets a unique_ptr release a network reply through the event loop; a reply must not be deleted
// directly while its own finished signal is being handled, and an awaiting coroutine may resume
// from there.
struct DeleteLater
{
    void operator()(QObject *o) const { o->deleteLater(); }
};

// Runs a deletion that nobody waits for; its failure only matters to the log.
QCoro::Task<> apagarSemEsperar(GarbageCollectorService &gc, StorageRef ref)
{
    // No caller awaits this task, so a failure has to be caught here to be noticed at all.
    try {
        auto apagar = gc.apagarArquivo(ref);
        co_await apagar;
    } catch (const std::exception &e) {
        qCDebug(lcUpload).noquote() << "Miniatura não apagada:" << errorMessage(e);
    }
}

} // namespace

UploadService::UploadService(AppContext &app, QObject *parent)
    : QObject(parent)
    , m_app(app)
    , m_storage(app.device().paths.tempDir(), app.clock())
    , m_rede(new QNetworkAccessManager(this))
{
}

UploadService::~UploadService()
{
    // Preparations not started yet are dropped; those running finish on their own copies.
    for (Adiantada &a : m_adiantadas)
        a.preparo.cancel();
}

void UploadService::adiantarCompressao(const QStringList &arquivos, TipoUpload tipo)
{
    // A new list replaces the former one. The old entries must leave the window before it is
    // refilled, or they would take up the places of the new pictures.
    for (Adiantada &a : m_adiantadas)
        a.preparo.cancel();
    m_adiantadas.clear();
    m_aPreparar.clear();
    m_tipoAdiantado = tipo;
    // Kept as absolute paths, the form in which preparoDe() compares them.
    for (const QString &arquivo : arquivos)
        m_aPreparar << QFileInfo(arquivo).absoluteFilePath();
    encherJanela();
}

void UploadService::encherJanela()
{
    // A preparation holds its place until it is claimed, even when finished, which bounds the
    // prepared pictures kept in memory. If the window were 2 with files a, b, c listed, c would
    // start only once a or b is claimed.
    while (m_adiantadas.size() < JanelaAdiantada && !m_aPreparar.isEmpty()) {
        const QString arquivo = m_aPreparar.takeFirst();
        m_adiantadas.append({arquivo, m_storage.iniciarPreparo(arquivo, m_tipoAdiantado)});
    }
}

QFuture<PreparoDeFoto> UploadService::preparoDe(const QString &arquivo, TipoUpload tipo)
{
    const QString caminho = QFileInfo(arquivo).absoluteFilePath();
    // Work done ahead fits only the kind of upload it was started for; another kind gets a fresh
    // preparation and leaves the window as it is.
    if (tipo == m_tipoAdiantado) {
        for (qsizetype i = 0; i < m_adiantadas.size(); ++i) {
            if (m_adiantadas.at(i).arquivo == caminho) {
                // The entry is taken out before the refill, which frees the place for the next
                // picture. A file listed twice has two entries, and each call claims one.
                QFuture<PreparoDeFoto> preparo = m_adiantadas.takeAt(i).preparo;
                encherJanela();
                return preparo;
            }
        }
        // Not reached yet (or sent out of order): it is prepared now instead.
        m_aPreparar.removeOne(caminho);
    }
    QFuture<PreparoDeFoto> preparo = m_storage.iniciarPreparo(caminho, tipo);
    encherJanela();
    return preparo;
}

bool UploadService::ehThumb(const StorageRef &ref)
{
    return ParDeFoto::ehThumb(ref);
}

ParDeFoto UploadService::parDaFoto(const StorageRef &ref)
{
    return ParDeFoto::de(ref);
}

QCoro::Task<FotoEnviada> UploadService::uploadFotoInteligente(QString arquivo, QString pasta, TipoUpload tipo)
{
    try {
        // The picture and its thumbnail come from one read and one decode, off this thread,
        // started ahead when the caller listed the pictures it sends.
        QFuture<PreparoDeFoto> preparo = preparoDe(arquivo, tipo);
        PreparoDeFoto preparado = co_await preparo;
        const FotoPreparada foto = StorageService::resultado(std::move(preparado));

        const QString extensao = foto.original.extensao.isEmpty() ? QStringLiteral("jpg") : foto.original.extensao;
        const QString nome = QString::number(m_app.clock().now().toMSecsSinceEpoch()) + QLatin1Char('.') + extensao;
        const QString caminho = pasta + QLatin1Char('/') + nome;
        // The thumbnail shares the picture's name, with a prefix and in a subfolder: at clock time
        // 1700000000000 a png is stored as "1700000000000.png" and its thumbnail as the prefix
        // plus that name. deletarImagem() finds the pair through ParDeFoto, so folder and prefix
        // must come from its constants.
        const QString caminhoThumb = pasta + QLatin1Char('/') + ParDeFoto::PastaThumbs + QLatin1Char('/') + ParDeFoto::PrefixoThumb + nome;
        const QString contentType = QStringLiteral("image/") + extensao;

        qCInfo(lcUpload).noquote() << QStringLiteral("🖥️ [Windows] Iniciando upload via REST API Autenticada...");
        auto envioOriginal = uploadViaRestAutenticado(foto.original.bytes, caminho, contentType);
        const QString urlOriginal = co_await envioOriginal;
        // The thumbnail is sent only after the picture was accepted; a failure of either one fails
        // the whole upload.
        auto envioThumb = uploadViaRestAutenticado(foto.thumb.bytes, caminhoThumb, contentType);
        const QString urlThumb = co_await envioThumb;
        qCInfo(lcUpload).noquote() << QStringLiteral("✅ [Windows] Upload via REST concluído!");

        co_await sleepFor(m_app.clock(), PausaAposUploadMs);
        co_return FotoEnviada{urlOriginal, urlThumb, foto.sizeBytes()};
    } catch (const std::exception &e) {
        const QString causa = errorMessage(e);
        qCWarning(lcUpload).noquote() << QStringLiteral("Erro crítico upload: ") + causa;
        QString codigo;
        // The new exception would otherwise lose the code callers tell refusals by. Both error
        // types carry one, so a 403 still arrives as "permission-denied"; other exceptions leave
        // it empty.
        if (const auto *u = dynamic_cast<const UploadError *>(&e))
            codigo = u->code();
        else if (const auto *b = dynamic_cast<const BackendError *>(&e))
            codigo = b->code();
        throw UploadError(QStringLiteral("Falha no upload: ") + causa, codigo);
    }
}

QCoro::Task<QString> UploadService::enviarBytes(QByteArray bytes, QString caminho, QString contentType)
{
    auto envio = uploadViaRestAutenticado(std::move(bytes), std::move(caminho), std::move(contentType));
    co_return co_await envio;
}

QCoro::Task<QString> UploadService::uploadViaRestAutenticado(QByteArray bytes, QString caminho, QString contentType)
{
    Backend *backend = m_app.backend();
    // Checked before anything is sent, since the request needs the signed-in user's token.
    if (!backend || !backend->auth().currentUser())
        throw std::runtime_error("Usuário não autenticado para upload REST.");
    auto pedidoToken = backend->auth().getIdToken(false);
    const QString token = co_await pedidoToken;
    if (token.isEmpty())
        throw std::runtime_error("Falha ao obter token de autenticação.");

    // The store may have been replaced meanwhile (the backend's start moves it to its port).
    FileStorage &files = backend->files();
    QString base = files.baseUrl().toString(QUrl::FullyEncoded);
    // The paths appended below begin with a slash, so one at the end of the base would be doubled.
    if (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const QString bucket = files.bucket();
    // Slashes are encoded too: "fotos/a.jpg" becomes "fotos%2Fa.jpg", which fits both the `name`
    // query value here and the single path segment of the download address.
    const QString caminhoCodificado = QString::fromLatin1(QUrl::toPercentEncoding(caminho));

    // The address is already encoded, so it is parsed as such; this keeps the "%2F" from being
    // encoded again.
    QNetworkRequest pedido(QUrl::fromEncoded(
        (base + QStringLiteral("/v0/b/") + bucket + QStringLiteral("/o?name=") + caminhoCodificado).toUtf8(),
        QUrl::StrictMode));
    pedido.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    pedido.setHeader(QNetworkRequest::ContentTypeHeader, contentType.toUtf8());
    std::unique_ptr<QNetworkReply, DeleteLater> resposta(m_rede->post(pedido, bytes));
    co_await resposta.get();

    const int status = resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray corpo = resposta->readAll();
    // Without an HTTP answer the status attribute is absent and reads as 0. The network's own
    // error text is thrown then, with no code.
    if (status == 0)
        throw std::runtime_error(resposta->errorString().toStdString());
    // Only 200 counts as success; even a 204 is thrown as an error, with the code "unknown".
    if (status != 200) {
        qCWarning(lcUpload).noquote() << QStringLiteral("Falha REST: %1 - %2").arg(status).arg(QString::fromUtf8(corpo));
        throw UploadError(QStringLiteral("Erro no upload REST: %1").arg(status), codigoDoStatus(status));
    }
    const QJsonObject resposta200 = QJsonDocument::fromJson(corpo).object();
    co_return base + QStringLiteral("/v0/b/") + bucket + QStringLiteral("/o/") + caminhoCodificado
        + QStringLiteral("?alt=media&token=") + resposta200.value(QStringLiteral("downloadTokens")).toString();
}

QCoro::Task<> UploadService::deletarImagem(QString url)
{
    if (url.isEmpty())
        co_return;
    qCInfo(lcUpload).noquote() << QStringLiteral("🗑️ Agendando exclusão segura via Garbage Collector: ") + url;
    GarbageCollectorService &gc = m_app.collector();
    // The collector may be destroyed during the waits below, so after each one it is reached
    // through this pointer.
    QPointer<GarbageCollectorService> coletor(&gc);

    auto agendamento = gc.agendarDelecao({url});
    const bool agendado = co_await agendamento;
    if (!agendado) {
        // The queue is out of reach: delete the picture (and its pair) here and now.
        qCWarning(lcUpload).noquote() << QStringLiteral("Erro ao agendar deleção: ") + QStringLiteral("fila indisponível");
        if (!coletor)
            co_return;
        try {
            auto apagar = coletor->apagarAgora(url);
            co_await apagar;
        } catch (const std::exception &e) {
            qCWarning(lcUpload).noquote() << QStringLiteral("Falha ao tentar deletar URL diretamente: ") + errorMessage(e);
        }
        co_return;
    }
    if (!coletor)
        co_return;

    // The collector is the timer's context and is tested again inside, because it may be gone by
    // the time the sweep is due.
    m_app.clock().schedule(GarbageCollectorService::VarreduraForcadaMs, coletor, [coletor] {
        qCInfo(lcUpload).noquote() << QStringLiteral("⏰ 10s passados. Forçando lixeiro agora...");
        if (coletor)
            coletor->iniciarLimpezaSilenciosa(true);
    });

    // The thumbnail goes at once; the picture waits for the sweep.
    Backend *backend = m_app.backend();
    std::optional<StorageRef> thumb;
    // An address the store cannot turn into a reference, or a missing backend, simply leaves no
    // thumbnail to delete; the queued deletion of the picture stands.
    try {
        if (backend)
            thumb = parDaFoto(backend->files().refFromUrl(url)).thumb;
    } catch (const BackendError &) {
    }
    if (!thumb) {
        qCWarning(lcUpload).noquote() << QStringLiteral("Aviso: Miniatura não encontrada para deleção.");
        co_return;
    }
    // Started but not awaited: the task runs on by itself, and this method can return before the
    // thumbnail is gone.
    apagarSemEsperar(*coletor, *thumb);
}

} // namespace vindral

#include "moc_UploadService.cpp"
