/*
 * Runs the home screen's state: turns the signed-in account, live backend reads and the user's
 * filters into properties, and the user's actions into pages, dialogs and writes. adoptApp() is
 * the entry point: it drops what belonged to the previous application, takes the user, creates the
 * periodic project read and starts the live listeners, whose callbacks set flags and emit signals.
 * A new read result or a filter change goes through atualizarLista() to the project model. The
 * background tasks catch their own failures because no caller waits for them. Longer operations
 * keep their own hold on the services and recheck the screen after waiting.
 */
#include "screens/dashboard/DashboardController.h"

#include "backend/BackendError.h"
#include "backend/ProjectRoles.h"
#include "core/Clock.h"
#include "core/ModuleFiles.h"
#include "device/UrlLauncher.h"
#include "domain/DataContext.h"
#include "domain/DocumentFields.h"
#include "domain/arquivos/StoredFiles.h"
#include "domain/conta/PerfilUsuario.h"
#include "domain/conta/TicketsRepository.h"
#include "domain/conta/UsuariosRepository.h"
#include "domain/equipe/EquipeRepository.h"
#include "domain/notificacoes/NotificacoesRepository.h"
#include "domain/obras/Obra.h"
#include "domain/obras/ObrasRepository.h"
#include "l10n/AppLocalizations.h"
#include "screens/dashboard/ProjectListModel.h"
#include "shell/AppContext.h"
#include "shell/AppServices.h"
#include "shell/DialogHost.h"
#include "shell/Navigator.h"
#include "shell/NovidadesService.h"
#include "services/StoreLink.h"
#include "domain/obras/ObraStatusManager.h"
#include "widgets/SafeStreamBuilder.h"

#include <QLoggingCategory>
#include <QPointer>

namespace vindral {

Q_LOGGING_CATEGORY(lcDashboard, "vindral.home")

namespace {

// A category apart from the home's own, so that the team refresh can be filtered in the log by
// itself.
Q_LOGGING_CATEGORY(lcEquipe, "vindral.team")

// The offline warm-up: the reads only fill the local cache; every failure ends it quietly.
QCoro::Task<> aquecerCache(std::shared_ptr<const DataContext> data, QString uid)
{
    // Callers may drop the returned task, which goes on running by itself. The parameters are
    // therefore taken by value, so that they live in the coroutine's frame, and the exception must
    // end here because nobody would receive it.
    try {
        const ObrasRepository obras(data);
        auto leitura = obras.warmUpLocalCopy(uid);
        co_await leitura;
    } catch (const std::exception &e) {
        qCDebug(lcDashboard) << "warm-up ended:" << e.what();
    }
}

// Started by lerNotificacao() without waiting: the dialog opens whether or not this write
// succeeds, and a failure leaves just a debug line.
QCoro::Task<> marcarLida(std::shared_ptr<const DataContext> data, QString id)
{
    try {
        NotificacoesRepository::Marcas marcas;
        marcas.lida = true;
        auto escrita = NotificacoesRepository(data).marcar(Notificacao::Colecao, id, marcas);
        co_await escrita;
    } catch (const std::exception &e) {
        qCDebug(lcDashboard) << "read flag not written:" << e.what();
    }
}

// The signed-in manager's team read again from the server, so that the local copy holds it
// offline; a failure is only logged.
QCoro::Task<> atualizarColaboradores(std::shared_ptr<const DataContext> data, QString uid)
{
    try {
        auto leitura = EquipeRepository(data).refreshCache(uid);
        co_await leitura;
    } catch (const std::exception &e) {
        qCWarning(lcEquipe).noquote() << QStringLiteral("⚠️ Falha ao sincronizar colaboradores: ") + QString::fromUtf8(e.what());
    }
}

} // namespace

// These page addresses are static, so they can be had without a controller. The paths are plain
// strings that the compiler does not check: when a QML file moves, its path here has to move with
// it.
QUrl DashboardController::cadastroObraUrl()
{
    return moduleUrl(u"screens/cadastro_obra/CadastroObraTela.qml");
}

QUrl DashboardController::areaClienteUrl()
{
    return moduleUrl(u"screens/area_cliente/AreaClienteHome.qml");
}

QUrl DashboardController::obraHubUrl()
{
    return moduleUrl(u"screens/obra_hub/ObraHubTela.qml");
}

QUrl DashboardController::loginUrl()
{
    return moduleUrl(u"screens/login/LoginTela.qml");
}

QUrl DashboardController::perfilUrl()
{
    return moduleUrl(u"screens/perfil_gestor/PerfilGestorScreen.qml");
}

QUrl DashboardController::adminUrl()
{
    return moduleUrl(u"screens/admin/layout/AdminLayout.qml");
}

QUrl DashboardController::painelNotificacoesUrl()
{
    return moduleUrl(u"screens/dashboard/widgets/PainelNotificacoesModal.qml");
}

QUrl DashboardController::modalNotificacaoUrl()
{
    return moduleUrl(u"screens/dashboard/widgets/ModalNotificacao.qml");
}

QUrl DashboardController::modalStatusUrl()
{
    return moduleUrl(u"widgets/ModalStatusObra.qml");
}

DashboardController::DashboardController(QObject *parent)
    : ScreenState(parent)
    , m_statusFiltro(ProjectListModel::Todas)
    , m_projetos(new ProjectListModel(this))
{
    // The greeting depends on both the clock, which comes with the application, and the language,
    // so a change of either makes the views read it again.
    connect(this, &ScreenState::appChanged, this, &DashboardController::saudacaoChanged);
    connect(this, &ScreenState::catalogueChanged, this, &DashboardController::saudacaoChanged);
    // The services are looked up at each call, so a count uses the application held at that
    // moment. The lambda is a plain function that returns a task, not a coroutine: without a
    // backend the exception leaves the call itself instead of waiting inside the task.
    m_projetos->setContador([this](QString obraId) -> QCoro::Task<qint64> {
        const std::shared_ptr<const AppServices> s = services();
        if (!s || !s->data)
            throw BackendError(QStringLiteral("unavailable"), QStringLiteral("sem backend"));
        return ObrasRepository(s->data).countSub(obraId, Obra::Sub::diarios);
    });
}

DashboardController::~DashboardController()
{
    // The listeners end before the members their callbacks write to are destroyed. The periodic
    // read and the project model were given this object as parent and go with it.
    pararOuvintes();
}

// Also runs when some of the listeners were never started: the first adoptApp() calls it on four
// empty subscriptions, and the support ones stay empty for an ordinary account.
void DashboardController::pararOuvintes()
{
    m_usuarioListener.remove();
    m_naoLidasListener.remove();
    m_mensagensListener.remove();
    m_ticketsListener.remove();
}

void DashboardController::adoptApp()
{
    // What was tied to the previous application goes first. The pointer is cleared at once because
    // the early return below may leave the home without a read, and atualizarLista() and
    // executarLogout() test it for null.
    pararOuvintes();
    delete m_leitura;
    m_leitura = nullptr;
    const std::shared_ptr<const AppServices> s = services();
    // Taken before the backend is tested, so uid() and email() answer even when there is no data
    // to read.
    m_user = s && s->currentUser ? s->currentUser() : std::nullopt;
    if (!s || !s->data || !s->data->available())
        return;
    const QString uid = m_user ? m_user->uid : QString();
    const QString email = m_user ? m_user->email : QString();
    // The lambda holds copies of the data context, uid and address, so the periodic read does not
    // depend on m_user later. It is not itself a coroutine: it passes the copies by value to
    // lerProjetosDe(), which keeps them in its own frame while it waits.
    m_leitura = new SafeStreamBuilder(*s->clock, [data = s->data, uid, email] { return lerProjetosDe(data, uid, email); },
                                      SafeStreamBuilder::kRefreshMs, this);
    connect(m_leitura, &SafeStreamBuilder::snapshotChanged, this, &DashboardController::atualizarLista);
    // Everything below dereferences m_user. Without a user the project read exists, but no
    // listener and no background refresh is started.
    if (!m_user)
        return;
    ouvirUsuario();
    ouvirSinos();
    // This task and the next are not awaited: they run on while the home is already usable, and
    // their failures are caught inside them.
    atualizarColaboradores(s->data, m_user->uid);
    forcarSincronizacaoOfflineRdo();
}

void DashboardController::onStart()
{
    AppContext *a = app();
    const std::shared_ptr<const AppServices> &s = services();
    // Without a reachable backend neither the cleanup nor the news is started.
    if (!a || !s || !s->data || !s->data->available())
        return;
    a->iniciarLimpezaSilenciosa();
    prepararNovidades();
}

QCoro::Task<> DashboardController::prepararNovidades()
{
    // The service is held weakly because it may be destroyed while this coroutine is suspended.
    // That is why the pointer is tested again after the load, before the card's visibility is
    // asked and the dialog shown.
    const QPointer<NovidadesService> novidades(services() ? services()->novidades : nullptr);
    if (!novidades)
        co_return;
    auto operacao = guarded([novidades](Guard step) -> QCoro::Task<> {
        auto carga = step.shown(novidades->carregar());
        co_await carga;
        if (!novidades || !novidades->cardVisivel())
            co_return;
        auto dialogo = novidades->mostrarModalLembretes();
        co_await dialogo;
    });
    co_await operacao;
}

QCoro::Task<> DashboardController::forcarSincronizacaoOfflineRdo()
{
    if (!services() || !services()->data || !m_user)
        co_return;
    // The uid is copied into the task, so a later change of m_user does not affect a warm-up
    // already under way.
    auto aquecimento = aquecerCache(services()->data, m_user->uid);
    co_await aquecimento;
}

// ---- the user document ----

void DashboardController::ouvirUsuario()
{
    // The live reads end with this object (their context): their callbacks never outlive it.
    m_usuarioListener = UsuariosRepository(services()->data).listen(
        m_user->uid, this,
        [this](const std::optional<PerfilUsuario> &perfil) {
            // A snapshot without a document changes nothing: the name, photo and flag last shown
            // stay. The error callback likewise only logs.
            if (perfil)
                aplicarUsuario(*perfil);
        },
        [](const BackendError &e) {
            qCWarning(lcDashboard).noquote() << QStringLiteral("Erro ao escutar dados do usuário: ") + e.message();
        });
}

// The stored fields are chosen by presence, not by content. With `url_foto` "" and `foto_url`
// "a.png", the photo is "", and just a Google account replaces it, with its own photo. In the same
// way a stored `nome` of "" is kept and the display name is used when the field is missing or
// null.
DashboardController::DadosUsuario DashboardController::dadosDoUsuario(const PerfilUsuario &doc, const AuthUser &user)
{
    DadosUsuario d;
    const QVariant urlFoto = doc.valor(records::key<PerfilUsuario>("url_foto"));
    d.foto = urlFoto.isValid() && !urlFoto.isNull() ? urlFoto.toString() : textoDe(doc.valor(records::key<PerfilUsuario>("foto_url")));
    if (user.hasProvider(providers::google) && d.foto.isEmpty())
        d.foto = user.photoURL;
    const QVariant nome = doc.valor(records::key<PerfilUsuario>("nome"));
    d.nome = nome.isValid() && !nome.isNull() ? nome.toString() : user.displayName;
    return d;
}

// Needs m_user, which holds because the listener that calls it is started after adoptApp() has
// tested the user.
void DashboardController::aplicarUsuario(const PerfilUsuario &doc)
{
    const DadosUsuario d = dadosDoUsuario(doc, *m_user);
    // The old flag is kept to detect the step from false to true. The document's listener may
    // report many times, and without this test each snapshot for an administrator would subscribe
    // to the support requests again.
    const bool eraAdmin = m_isAdmin;
    m_nomeUsuario = d.nome;
    m_fotoUrl = d.foto;
    // The flag comes from the services, not from the document: the snapshot is just the moment at
    // which it is read again.
    m_isAdmin = services()->isSuperAdmin();
    Q_EMIT usuarioChanged();
    if (m_isAdmin && !eraAdmin)
        ouvirSuporte();
}

// ---- bells ----

void DashboardController::ouvirSinos()
{
    // The signal goes out when the value differs, so repeated snapshots with the same answer do
    // not disturb the views. On an error the dot is put out, since its state is no longer
    // followed.
    m_naoLidasListener = NotificacoesRepository(services()->data).listenNaoLidas(
        m_user->uid, this,
        [this](bool existem) {
            if (m_naoLidas != existem) {
                m_naoLidas = existem;
                Q_EMIT sinosChanged();
            }
        },
        [this](const BackendError &e) {
            qCDebug(lcDashboard) << "unread notifications not followed:" << e.message();
            if (m_naoLidas) {
                m_naoLidas = false;
                Q_EMIT sinosChanged();
            }
        });
}

// The two outer lambdas build the callbacks for whichever flag they are given. The inner ones copy
// `this` and the member pointer, so they stay valid after this method has returned and its locals
// are gone.
void DashboardController::ouvirSuporte()
{
    auto aoMudar = [this](bool DashboardController::*alvo) {
        return [this, alvo](bool existem) {
            // Each flag is compared by itself, while the view sees the two joined by "or". If
            // messages are already pending and the first open ticket arrives, the signal is
            // emitted although temSuportePendente was true before and stays true.
            if (this->*alvo != existem) {
                this->*alvo = existem;
                Q_EMIT sinosChanged();
            }
        };
    };
    auto aoFalhar = [this](bool DashboardController::*alvo) {
        return [this, alvo](const BackendError &e) {
            qCDebug(lcDashboard) << "support requests not followed:" << e.message();
            if (this->*alvo) {
                this->*alvo = false;
                Q_EMIT sinosChanged();
            }
        };
    };
    const TicketsRepository suporte(services()->data);
    m_mensagensListener = suporte.listenMensagensNaoLidas(this, aoMudar(&DashboardController::m_mensagensSuporte),
                                                          aoFalhar(&DashboardController::m_mensagensSuporte));
    m_ticketsListener = suporte.listenAbertos(this, aoMudar(&DashboardController::m_ticketsAbertos),
                                              aoFalhar(&DashboardController::m_ticketsAbertos));
}

// ---- filters ----

void DashboardController::setFiltroTexto(const QString &texto)
{
    // Sets the filter alone and leaves the text of the search field as it was; setTextoBusca() is
    // the way to change both.
    m_filtroTexto = texto.toLower();
    Q_EMIT filtrosChanged();
    atualizarLista();
}

void DashboardController::setTextoBusca(const QString &texto)
{
    // Stored before the call below, which emits the signal shared by both texts. Typing "Casa"
    // thus shows "Casa" in the field and "casa" in the filter by the time the views read them.
    m_textoBusca = texto;
    setFiltroTexto(texto);
}

void DashboardController::setStatusFiltro(const QString &status)
{
    m_statusFiltro = status;
    Q_EMIT filtrosChanged();
    atualizarLista();
}

void DashboardController::setMenuIndex(int index)
{
    // The index is stored without a range check; abaMobile() maps values outside 0 to 2 to the
    // first tab. Choosing the current section again still clears the search.
    m_menuIndex = index;
    m_filtroTexto.clear();
    m_textoBusca.clear();
    Q_EMIT filtrosChanged();
    atualizarLista();
}

// Starts from the full result of the last read, not from the rows now shown, so loosening a filter
// brings projects back without a new read. Until the first result arrives the model is left alone,
// and a filter set meanwhile is applied when the result comes.
void DashboardController::atualizarLista()
{
    if (!m_leitura || !m_leitura->hasData())
        return;
    m_projetos->mostrar(ProjectListModel::filtrarEOrdenar(m_leitura->value().value<QList<Obra>>(), m_filtroTexto, m_statusFiltro));
}

// The list's one read: own projects and those shared with the account's address, in one OR query
// (a project both owned and shared comes back once).
QCoro::Task<QVariant> DashboardController::lerProjetosDe(std::shared_ptr<const DataContext> data, QString uid, QString email)
{
    // The repository is a local of the coroutine, so it and the data context moved into it live on
    // while the read is suspended.
    const ObrasRepository obras(std::move(data));
    auto leitura = obras.ownedOrShared(uid, email);
    const QList<Obra> lidas = co_await leitura;
    co_return QVariant::fromValue(lidas);
}

QCoro::Task<QVariant> DashboardController::lerProjetos()
{
    const std::shared_ptr<const AppServices> s = services();
    // Unlike in the counter set by the constructor, this throw happens inside a coroutine: the
    // error is kept in the task and reaches the caller when it awaits.
    if (!s || !s->data || !s->data->available())
        throw BackendError(QStringLiteral("unavailable"), QStringLiteral("backend indisponível"));
    auto leitura = lerProjetosDe(s->data, uid(), email());
    co_return co_await leitura;
}

// ---- decisions ----

QString DashboardController::saudacao(int hora, const AppLocalizations &l)
{
    // Both ranges include their ends, so 11:59 is still morning and 17:59 still afternoon. Hours 0
    // to 4 and 18 to 23 fail both tests and fall through to the evening.
    if (hora >= 5 && hora <= 11)
        return l.greetingMorning();
    if (hora >= 12 && hora <= 17)
        return l.greetingAfternoon();
    return l.greetingEvening();
}

QString DashboardController::saudacaoAgora() const
{
    // Read by the page before it hands over the application: no greeting until there is a clock.
    if (!services())
        return {};
    return saudacao(agora().toLocalTime().time().hour(), catalogue());
}

QString DashboardController::nomeCurto(const QString &nome)
{
    // Two spaces in a row give an empty part, but just in the middle, because the name is trimmed
    // first: "Ana  Lima" splits into "Ana", "" and "Lima" and gives "Ana Lima". A single word
    // comes back as it is, and an empty name gives an empty text.
    const QStringList partes = nome.trimmed().split(QLatin1Char(' '));
    if (partes.size() <= 1)
        return partes.value(0);
    return partes.first() + QLatin1Char(' ') + partes.last();
}

int DashboardController::colunasGrid(qreal largura)
{
    // The two limits differ at their edge: exactly 1400 still gives 3 columns, exactly 900 already
    // gives 3, and 899 gives 2.
    if (largura > 1400)
        return 4;
    if (largura >= 900)
        return 3;
    return 2;
}

bool DashboardController::podeAlterarStatus(const Obra &obra) const
{
    // Without a signed-in user the answer is no, and the project's roles are not looked at.
    return m_user && projectroles::runsProject(projectroles::roleIn(obra.toDocument(), m_user->uid, m_user->email));
}

QString DashboardController::statusDoCartao(const Obra &obra)
{
    return obra.status(ObraStatusManager::LimiarConcluidaCartao);
}

QString DashboardController::textoEnviadaEm(const QVariant &data)
{
    // A value that cannot be read as a time gives an empty text, so the dialog receives no date
    // instead of an invalid one.
    const std::optional<QDateTime> quando = Obra::data(data);
    return quando ? quando->toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")) : QString();
}

// ---- navigation ----

void DashboardController::novaObra()
{
    if (services() && services()->navigator)
        services()->navigator->push(cadastroObraUrl());
}

void DashboardController::abrirObra(const QString &obraId, const Obra &obra)
{
    // Both destinations need the id, so an empty one opens nothing.
    if (!services() || !services()->navigator || obraId.isEmpty())
        return;
    // The project's client reads it in the client's home, not in the hub.
    if (m_user && projectroles::roleIn(obra.toDocument(), m_user->uid, m_user->emailVerified ? m_user->email : QString())
                      == ProjectRole::Client) {
        const QString nome = obra.nome();
        services()->navigator->push(areaClienteUrl(),
                                    {{QStringLiteral("obraId"), obraId},
                                     {QStringLiteral("nomeObra"), nome.isEmpty() ? catalogue().clientProjectNoName() : nome}});
        return;
    }
    // The hub receives the project already read along with its id, while the client's home above
    // gets just the id and a name to show.
    services()->navigator->push(obraHubUrl(), {{QStringLiteral("obraId"), obraId},
                                               {QStringLiteral("dadosObra"), QVariant::fromValue(obra)}});
}

void DashboardController::abrirPerfil()
{
    if (services() && services()->navigator)
        services()->navigator->push(perfilUrl());
}

void DashboardController::abrirAdmin()
{
    // The flag is false until the first user snapshot, so a call made before it does nothing,
    // whatever the view offers.
    if (m_isAdmin && services() && services()->navigator)
        services()->navigator->push(adminUrl());
}

void DashboardController::abrirStatus(const QString &obraId, const Obra &obra)
{
    // The right to change the status is tested here again, not left to the view that shows the
    // button. The editor then opens on statusDoCartao(), the same status the card shows.
    if (!podeAlterarStatus(obra) || !services() || !services()->dialogs || obraId.isEmpty())
        return;
    services()->dialogs->open(modalStatusUrl(),
                              {{QStringLiteral("obraId"), obraId}, {QStringLiteral("statusAtual"), statusDoCartao(obra)}},
                              DialogHost::BottomSheet);
}

// ---- notifications ----

void DashboardController::mostrarNotificacoes()
{
    // The sheet works on this same controller, so its actions run through the methods below. It is
    // not opened without a user.
    if (services() && services()->dialogs && m_user)
        services()->dialogs->open(painelNotificacoesUrl(), {{QStringLiteral("controller"), QVariant::fromValue<QObject *>(this)}},
                                  DialogHost::BottomSheet);
}

void DashboardController::lerNotificacao(const QString &id, const QString &titulo, const QString &mensagem,
                                         const QVariant &data, const QVariant &link, const QVariant &downloadUsado)
{
    const std::shared_ptr<const AppServices> s = services();
    if (!s || id.isEmpty())
        return;
    // Marked before the dialogs are tested, so the notification counts as read even where no
    // dialog can be shown. The bell's dot is not changed here: it follows the unread listener.
    if (s->data)
        marcarLida(s->data, id);
    // The dialog gets the address without surrounding spaces, and an empty text when the
    // notification has no link.
    const QString endereco = textoDe(link).trimmed();
    if (!s->dialogs)
        return;
    s->dialogs->open(modalNotificacaoUrl(), {
                                                {QStringLiteral("controller"), QVariant::fromValue<QObject *>(this)},
                                                {QStringLiteral("notificacaoId"), id},
                                                {QStringLiteral("titulo"), titulo},
                                                {QStringLiteral("mensagem"), mensagem},
                                                {QStringLiteral("enviadaEm"), textoEnviadaEm(data)},
                                                {QStringLiteral("link"), endereco},
                                                {QStringLiteral("mostrarZip"), StoreLink::temDownload(link, downloadUsado)},
                                            });
}

// Two results decide the end. Mark not written: the link is not opened and the dialog closes with
// just log lines. Mark written but link not opened: for this application's store the mark is taken
// back and the user sees an error; for another address the mark stays and only the log tells. In
// these cases, as after success, the dialog is closed last.
QCoro::Task<> DashboardController::executarBaixarZip(int dialogId, QString id, QString link)
{
    // Copied into the operation below, so the services stay alive across its waits.
    const std::shared_ptr<const AppServices> s = services();
    if (!s)
        co_return;
    auto operacao = guarded([this, s, dialogId, id, link](Guard step) -> QCoro::Task<> {
        bool marcado = false;
        // The mark is written also when the screen goes meanwhile.
        try {
            // The download reads the notification: from the panel's row it is never opened, and
            // the bell would keep its dot for a notification already acted on.
            if (!s->data)
                throw BackendError(QStringLiteral("unavailable"), QStringLiteral("backend indisponível"));
            NotificacoesRepository::Marcas marcas;
            marcas.downloadUsado = true;
            // Both marks go in one write, so a notification whose download is marked used is
            // marked read with it.
            marcas.lida = true;
            auto escrita = NotificacoesRepository(s->data).marcar(Notificacao::Colecao, id, marcas);
            co_await escrita;
            marcado = true;
        } catch (const std::exception &e) {
            qCWarning(lcDashboard).noquote() << QStringLiteral("Erro ao marcar o download: ") + QString::fromUtf8(e.what());
        }
        step.check();
        // A link is followed only once it is marked used, and only to this application's file store.
        bool aberto = false;
        if (marcado) {
            // The data context is known to exist here: `marcado` becomes true only after the test
            // for it and the write have passed.
            auto abertura = StoredFiles(s->data).open(s->urlLauncher, link);
            aberto = co_await abertura;
        }
        if (!aberto)
            qCWarning(lcDashboard).noquote() << QStringLiteral("Não foi possível abrir o link: ") + link;
        if (marcado && !aberto) {
            step.check();
            // Our own archive that the desktop could not open stays available: the mark goes and
            // the user is told, instead of losing the one-time link to a failure nobody saw.
            if (StoredFiles(s->data).isStoreLink(link)) {
                try {
                    NotificacoesRepository::Marcas marcas;
                    // Only the download mark is set back; `lida` is not assigned, because the user
                    // did act on the notification.
                    marcas.downloadUsado = false;
                    auto desfazer = NotificacoesRepository(s->data).marcar(Notificacao::Colecao, id, marcas);
                    co_await desfazer;
                } catch (const std::exception &e) {
                    qCWarning(lcDashboard).noquote() << QStringLiteral("Erro ao marcar o download: ") + QString::fromUtf8(e.what());
                }
                // The undo was awaited, so the screen is checked again before the error is shown
                // on it.
                step.check();
                mostrarErro(catalogue().filesErrOpenLink());
            }
        }
        step.check();
        // The user may have closed the dialog during the waits, so its id is tested first.
        if (s->dialogs && s->dialogs->isOpen(dialogId))
            s->dialogs->close(dialogId);
    });
    co_await operacao;
}

QCoro::Task<> DashboardController::executarMarcarTodas()
{
    const std::shared_ptr<const AppServices> s = services();
    if (!s || !s->data || !s->data->available() || !m_user)
        co_return;
    try {
        // Named and kept in the coroutine's frame, so the repository outlives the write that is
        // awaited. A failure is only logged and the unread listener goes on deciding the dot.
        const NotificacoesRepository notificacoes(s->data);
        auto marcacao = notificacoes.marcarTodasLidas(m_user->uid);
        co_await marcacao;
    } catch (const std::exception &e) {
        qCDebug(lcDashboard) << "notifications not marked read:" << e.what();
    }
}

// ---- signing out ----

QCoro::Task<> DashboardController::executarSair()
{
    const std::shared_ptr<const AppServices> s = services();
    if (!s)
        co_return;
    auto operacao = guarded([this, s](Guard step) -> QCoro::Task<> {
        auto verificacao = step(checkConnection(*s, true));
        const bool online = co_await verificacao;
        // Without a connection it returns before executarLogout(), so the listeners and the
        // project read are still running and the home goes on as before. The alert is optional,
        // but the sign-out is blocked without it too.
        if (!online) {
            if (s->mostrarAlertaBloqueioLogout) {
                auto alerta = s->mostrarAlertaBloqueioLogout();
                co_await alerta;
            }
            co_return;
        }
        auto saida = executarLogout();
        co_await saida;
    });
    co_await operacao;
}

QCoro::Task<> DashboardController::executarLogout()
{
    const std::shared_ptr<const AppServices> s = services();
    if (!s)
        co_return;
    // The live reads and the periodic read stop before the session ends, so they do not go on
    // asking the backend for an account that is being signed out. The read is stopped but not
    // deleted, since views may still point to it until the page is replaced.
    pararOuvintes();
    if (m_leitura)
        m_leitura->stop();
    auto operacao = guarded([this, s](Guard step) -> QCoro::Task<> {
        if (s->logout) {
            auto saida = step(s->logout());
            co_await saida;
        }
        // The sign-out was awaited, so the screen may be gone by now and must not navigate then.
        // The login replaces the home instead of going on top of it, so there is no way back to a
        // home that still holds the old user.
        if (stillShown() && s->navigator)
            s->navigator->replace(loginUrl());
    });
    co_await operacao;
}

} // namespace vindral

#include "moc_DashboardController.cpp"
