/*
 * Follows a project's photos and its download permission and turns the photos into the posts of
 * the client's feed. setController and adoptApp both lead to ouvir, which replaces the two
 * subscriptions; each feed result is kept in m_fotos and goes through publicar and PostsDoFeed
 * into the list model. Apart from that, setObra and adoptApp start the reading of the owner's
 * profile, from which atualizarEmpresa takes the name and logo shown on the posts. carregarMais
 * widens the feed by listening again with a larger limit, and baixar and compartilhar look at
 * m_permitido before they start their tasks.
 */
#include "screens/area_cliente/tabs/ClienteFeedTabState.h"

#include "backend/BackendError.h"
#include "core/Clock.h"
#include "core/ModuleFiles.h"
#include "domain/DataContext.h"
#include "domain/arquivos/StoredFiles.h"
#include "functions/PerfilPublicoFunctions.h"
#include "l10n/AppLocalizations.h"
#include "screens/area_cliente/ClienteController.h"
#include "services/PictureDecoder.h"
#include "shell/AppServices.h"
#include "shell/DialogHost.h"
#include "shell/MessageBarService.h"
#include "shell/ShareHelper.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QTimeZone>

namespace vindral {

Q_LOGGING_CATEGORY(lcClienteFeed, "vindral.client.feed")

namespace {

// A stored value other than null, as text; none when absent or null.
std::optional<QString> presente(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toString();
}

} // namespace

ClienteFeedTabState::ClienteFeedTabState(QObject *parent)
    : ScreenState(parent)
    , m_posts(RecordListModel::of<PostFeed>(this))
{
    // Month names follow the language.
    connect(this, &ScreenState::catalogueChanged, this, [this] { publicar(m_fotos); });
}

ClienteFeedTabState::~ClienteFeedTabState()
{
    // The callbacks of both subscriptions capture this, so both are ended before the members go.
    m_feed.remove();
    m_permissao.remove();
}

void ClienteFeedTabState::setController(ClienteController *controller)
{
    if (controller == m_controller)
        return;
    m_controller = controller;
    Q_EMIT controllerChanged();
    ouvir();
}

void ClienteFeedTabState::setObra(const Obra &obra)
{
    m_obra = obra;
    Q_EMIT obraChanged();
    atualizarEmpresa();
    // A QCoro task starts at once and goes on after its handle is dropped, so nothing waits here;
    // the name is worked out again when the profile arrives.
    auto carga = carregarDadosGestor();
    Q_UNUSED(carga);
}

void ClienteFeedTabState::adoptApp()
{
    ouvir();
    atualizarEmpresa();
    auto carga = carregarDadosGestor();
    Q_UNUSED(carga);
}

void ClienteFeedTabState::ouvir()
{
    // Both old subscriptions end before the checks, so a null controller or an empty project id
    // leaves nothing followed rather than the previous project.
    m_permissao.remove();
    m_feed.remove();
    if (!m_controller || m_controller->obraId().isEmpty() || !hasData())
        return;
    // Until the project answers, and after a failed listen, downloads stay refused.
    m_permissao = m_controller->getPermissaoDownloadStream(
        services()->data, this,
        [this](bool p) {
            if (p == m_permitido)
                return;
            m_permitido = p;
            Q_EMIT permitidoChanged();
        },
        [this](const BackendError &e) {
            qCDebug(lcClienteFeed).noquote() << "permissão não seguida: " + e.message();
            if (m_permitido) {
                m_permitido = false;
                Q_EMIT permitidoChanged();
            }
        });
    ouvirFeed();
}

void ClienteFeedTabState::ouvirFeed()
{
    m_feed.remove();
    if (!m_controller || !hasData())
        return;
    // Captured by value so that a result is compared with the limit its own query asked for, even
    // if m_limite has grown since. With 30 asked and 22 received the album has ended; an album of
    // exactly 30 is known to have ended only when 45 are asked and 30 come.
    const int limite = m_limite;
    m_feed = m_controller->getFeedStream(
                     services()->data, limite, this,
                     [this, limite](const QList<FotoAlbum> &fotos) {
                         m_fim = fotos.size() < limite;
                         m_fotos = fotos;
                         publicar(fotos);
                     },
                     [this](const BackendError &e) {
                         // A failed query shows the empty state.
                         qCWarning(lcClienteFeed).noquote() << "Erro no feed: " + e.message();
                         // The empty list still goes through publicar, which sets m_feedCarregado,
                         // so a failure also ends the wait for the first result.
                         m_fotos.clear();
                         publicar(m_fotos);
                     });
}

void ClienteFeedTabState::publicar(const QList<FotoAlbum> &fotos)
{
    if (!services())
        return;
    // One reading of the time serves the whole list, so all its posts are built against the same
    // moment.
    const QDateTime agora = ScreenState::agora();
    m_posts->apply(m_fazerPosts.posts(fotos, agora, catalogue().localeName()), [](const PostFeed &p) { return p.docId; });
    m_feedCarregado = true;
    Q_EMIT postsChanged();
}

void ClienteFeedTabState::carregarMais()
{
    // Reaching the end of the list can call this many times over. Without a clock nothing could
    // clear the flag again, so the limit does not grow then either.
    if (m_carregandoMais || m_fim || !m_feedCarregado || !services() || !services()->clock)
        return;
    m_carregandoMais = true;
    Q_EMIT carregandoMaisChanged();
    // The limit goes 15, 30, 45 and so on. The larger query replaces the smaller one and brings
    // the earlier photos again; no page is appended.
    m_limite += Passo;
    ouvirFeed();
    // The flag is cleared by time, not by the arrival of the result: for 500 ms further calls are
    // ignored, however quickly the query answers.
    services()->clock->schedule(PausaCarregarMaisMs, this, [this] {
        m_carregandoMais = false;
        Q_EMIT carregandoMaisChanged();
    });
}

QCoro::Task<> ClienteFeedTabState::carregarDadosGestor()
{
    if (!hasData())
        co_return;
    const std::optional<QString> uid = uidDono(m_obra);
    // Three cases need no call: an owner value that is not text, a project that names no owner (as
    // the empty one does while loading), and an owner whose profile was already read. The loading
    // flag is cleared in all of them.
    if (!uid || uid->isEmpty() || *uid == m_uidLido) {
        if (!uid)
            qCDebug(lcClienteFeed) << "Erro ao carregar gestor: o dono da obra não é um texto";
        m_carregandoGestor = false;
        Q_EMIT gestorChanged();
        co_return;
    }
    // The uid is copied into the task because m_obra can be replaced while the call is awaited;
    // the copy is what the answer is checked against.
    auto operacao = guarded([this, uid = *uid](Guard step) -> QCoro::Task<> {
        const std::shared_ptr<const AppServices> s = services();
        try {
            // Thrown to the catch just below, so having no function caller or no controller ends
            // like a refused call.
            if (!s->callFunction || !m_controller)
                throw BackendError(QStringLiteral("unavailable"), QStringLiteral("Sem funções."));
            // The owner's profile is theirs: the backend shows a project's reader only its
            // company name, name, logo and photo.
            auto chamada = step(PerfilPublicoFunctions::perfilDoGestor(s->callFunction, m_controller->obraId()));
            const PerfilUsuario dono = co_await chamada;
            // A project handed over meanwhile names its own owner.
            if (uidDono(m_obra) == uid) {
                m_dono = dono;
                // Set only after a successful read, so a failed one is tried again at the next
                // setObra or adoptApp.
                m_uidLido = uid;
            }
        } catch (const BackendError &e) {
            // Refused or failed: the fallbacks name the posts.
            qCDebug(lcClienteFeed).noquote() << "Erro ao carregar gestor: " + e.message();
        }
        // Reached after success and failure alike. The gestorChanged that atualizarEmpresa emits
        // also announces this flag, so the two lines keep this order.
        m_carregandoGestor = false;
        atualizarEmpresa();
    });
    co_await operacao;
}

void ClienteFeedTabState::atualizarEmpresa()
{
    if (!services())
        return;
    m_nomeEmpresa = nomeDaEmpresa(m_dono, m_obra, catalogue().clientProjectManagement());
    m_logoEmpresa = logoDaEmpresa(m_dono);
    Q_EMIT gestorChanged();
}

void ClienteFeedTabState::mostrarAvisoBloqueio()
{
    if (!services() || !services()->dialogs || !stillShown())
        return;
    const AppLocalizations &l = catalogue();
    services()->dialogs->open(moduleUrl(u"screens/area_cliente/tabs/galeria/ModalVidro.qml"),
                              {{QStringLiteral("icone"), QStringLiteral("lock")},
                               {QStringLiteral("titulo"), l.clientPostBlockedTitle()},
                               {QStringLiteral("mensagem"), l.clientPostBlockedDesc()},
                               {QStringLiteral("botao"), l.clientPostBlockedBtn()}});
}

void ClienteFeedTabState::baixar(const QString &original)
{
    if (!m_permitido) {
        mostrarAvisoBloqueio();
        return;
    }
    auto operacao = executarDownload(original);
    Q_UNUSED(operacao);
}

// The address is taken by value: baixar returns while the task is still suspended, and a reference
// to its argument would then dangle.
QCoro::Task<> ClienteFeedTabState::executarDownload(QString original)
{
    auto operacao = guarded([this, original](Guard step) -> QCoro::Task<> {
        const StoredFiles arquivos(services()->data);
        auto abertura = step.shown(arquivos.open(services()->urlLauncher, original));
        // Only the store's own files open: any other address a document carries is refused.
        if (!co_await abertura)
            mostrarErro(catalogue().clientGalleryDownloadError());
    });
    co_await operacao;
}

void ClienteFeedTabState::compartilhar(const QString &original)
{
    if (!m_permitido) {
        mostrarAvisoBloqueio();
        return;
    }
    auto operacao = executarCompartilhamento(original);
    Q_UNUSED(operacao);
}

// Works in four steps: read the bytes, check that they are a picture, write them to a temporary
// file, hand its path to the share sheet. A failure in one step throws and keeps the later ones
// from running.
QCoro::Task<> ClienteFeedTabState::executarCompartilhamento(QString original)
{
    auto operacao = guarded([this, original](Guard step) -> QCoro::Task<> {
        if (services()->messages && stillShown())
            services()->messages->show(MessageBarService::Info, catalogue().clientPostShareMsg(), 1000);
        const StoredFiles arquivos(services()->data);
        auto leitura = step.shown(arquivos.read(original));
        const QByteArray bytes = co_await leitura;
        // Only a picture is kept: an answer that is not one (a page, an error's text) is a failure.
        const PictureDecoder::Format formato = PictureDecoder::formatOf(bytes);
        if (formato == PictureDecoder::Format::None || !PictureDecoder::uprightSize(bytes).isValid())
            throw BackendError(QStringLiteral("invalid-argument"), QStringLiteral("o arquivo não é uma imagem"));
        const qint64 ms = services()->clock ? services()->clock->now().toMSecsSinceEpoch() : QDateTime::currentMSecsSinceEpoch();
        const QString caminho = arquivoCompartilhado(QDir::tempPath(), ms, formato == PictureDecoder::Format::Png);
        QFile arquivo(caminho);
        // A write that takes fewer bytes than the picture has counts as a failure, so a cut file
        // is not shared.
        if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate) || arquivo.write(bytes) != bytes.size())
            throw BackendError(QStringLiteral("internal"), arquivo.errorString());
        // QFile buffers its writes; closing puts the last bytes on disk before another application
        // opens the file by its path.
        arquivo.close();
        // The screen may have been left during the read; no share sheet opens over another one
        // then.
        if (!stillShown() || !app())
            co_return;
        const AppLocalizations &l = catalogue();
        auto partilha = step.shown(ShareHelper::compartilharArquivos(*app(), {caminho}, l.shareErrorGeneric(), l.clientPostShareText()));
        co_await partilha;
    });
    co_await operacao;
}

bool ClienteFeedTabState::permissaoDownload(const std::optional<Obra> &obra)
{
    return ClienteController::permissaoDownload(obra);
}

// A null value passes the turn to the next key, but a value of another type ends the search:
// `uid_proprietario` 42 with `usuario_id` "abc" gives none, not "abc". With no key set the result
// is an empty text, which carregarDadosGestor tells apart from none only for its log.
std::optional<QString> ClienteFeedTabState::uidDono(const Obra &obra)
{
    for (const QString &chave : {Obra::Chave::uidProprietario, Obra::Chave::usuarioId, QStringLiteral("uid")}) {
        const QVariant v = obra.valor(chave);
        if (!v.isValid() || v.isNull())
            continue;
        if (v.typeId() != QMetaType::QString)
            return std::nullopt;
        return v.toString();
    }
    return QString();
}

QString ClienteFeedTabState::nomeDaEmpresa(const std::optional<PerfilUsuario> &dono, const Obra &obra, const QString &padrao)
{
    if (dono) {
        // An empty text counts as a value: `razao_social` "" with `nome` "Ana" gives "", and
        // neither the project's name for the owner nor the default is tried.
        for (const QString &chave : {records::key<PerfilUsuario>("razao_social"), records::key<PerfilUsuario>("nome")})
            if (const std::optional<QString> v = presente(dono->valor(chave)))
                return *v;
    }
    return presente(obra.valor(QStringLiteral("proprietario_nome"))).value_or(padrao);
}

QString ClienteFeedTabState::logoDaEmpresa(const std::optional<PerfilUsuario> &dono)
{
    if (!dono)
        return {};
    for (const QString &chave : {records::key<PerfilUsuario>("logo_empresa_url"), records::key<PerfilUsuario>("foto_url"), records::key<PerfilUsuario>("url_foto")})
        if (const std::optional<QString> v = presente(dono->valor(chave)))
            return *v;
    return {};
}

QList<PostFeed> PostsDoFeed::posts(const QList<FotoAlbum> &fotos, const QDateTime &agora, const QString &localeName)
{
    // The kept texts are right for one language and one time zone only. The system's zone is read
    // at each call, so a change while the application runs drops them.
    const QByteArray zona = QTimeZone::systemTimeZoneId();
    if (localeName != m_locale || zona != m_zona) {
        m_textos.clear();
        m_locale = localeName;
        m_zona = zona;
    }
    // The texts of times no longer shown go once they are many.
    if (m_textos.size() > 2 * fotos.size() + 64)
        m_textos.clear();
    const QLocale locale(localeName);
    QList<PostFeed> posts;
    posts.reserve(fotos.size());
    for (const FotoAlbum &f : fotos) {
        PostFeed post = FotoAlbum::entradaFeed(f, agora);
        const qint64 instante = post.data.toMSecsSinceEpoch();
        // The key is the instant in milliseconds, so posts of the same instant share one text and
        // a feed grown from 15 to 30 formats only the times not yet kept.
        auto texto = m_textos.constFind(instante);
        if (texto == m_textos.constEnd())
            texto = m_textos.insert(instante, ClienteFeedTabState::dataDoPost(post.data, locale));
        post.dataTexto = *texto;
        posts.append(std::move(post));
    }
    return posts;
}

QString ClienteFeedTabState::dataDoPost(const QDateTime &quando, const QString &localeName)
{
    return dataDoPost(quando, QLocale(localeName));
}

QString ClienteFeedTabState::dataDoPost(const QDateTime &quando, const QLocale &locale)
{
    const QDateTime local = quando.toLocalTime();
    if (locale.language() == QLocale::English)
        return locale.toString(local, QStringLiteral("MMMM d, h:mm AP"));
    // The quotes keep "de" as plain text; without them Qt would read its d as the day number.
    return locale.toString(local, QStringLiteral("d 'de' MMMM, HH:mm"));
}

// The milliseconds keep shares made at different moments in different files: 1700000000000 in /tmp
// gives /tmp/vindral_share_1700000000000.jpg. A format that is not PNG gets .jpg.
QString ClienteFeedTabState::arquivoCompartilhado(const QString &pasta, qint64 ms, bool png)
{
    return pasta + QStringLiteral("/vindral_share_") + QString::number(ms) + (png ? QStringLiteral(".png") : QStringLiteral(".jpg"));
}

} // namespace vindral

#include "moc_ClienteFeedTabState.cpp"
