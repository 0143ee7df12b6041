/*
 * Keeps a side menu's name and photo current and carries out its sign-out and navigation. Each new
 * application, and each flip of the follow setting, goes through adoptApp(), which drops the old
 * listen and document before it may start another. Documents then arrive in applyUser(), and the
 * getters work out name, photo and initial afresh on each read, so one signal, profileChanged,
 * serves them all. Sign-out and the about screen run as guarded operations that end in a signal to
 * the host.
 */
#include "widgets/SidebarMenuState.h"

#include "core/ModuleFiles.h"
#include "domain/DataContext.h"
#include "domain/conta/PerfilUsuario.h"
#include "domain/conta/UsuariosRepository.h"
#include "models/TextoDe.h"
#include "shell/AppServices.h"
#include "shell/Navigator.h"


namespace vindral {

QUrl SidebarMenuState::aboutUrl()
{
    return moduleUrl(u"screens/sobre_app_tela/SobreAppTela.qml");
}

QUrl SidebarMenuState::teamUrl()
{
    return moduleUrl(u"screens/equipe/EquipeHomeScreen.qml");
}

QUrl SidebarMenuState::toolStoreUrl()
{
    return moduleUrl(u"screens/almoxarifado/AlmoxarifadoHomeScreen.qml");
}

SidebarMenuState::SidebarMenuState(QObject *parent)
    : ScreenState(parent)
{
}

SidebarMenuState::~SidebarMenuState()
{
    m_listener.remove();
}

void SidebarMenuState::setNomeUsuario(const QString &n)
{
    if (n == m_nomeUsuario)
        return;
    m_nomeUsuario = n;
    Q_EMIT profileChanged();
}

void SidebarMenuState::setFotoUrl(const QString &f)
{
    if (f == m_fotoUrl)
        return;
    m_fotoUrl = f;
    Q_EMIT profileChanged();
}

void SidebarMenuState::setFollowsUser(bool follows)
{
    if (follows == m_followsUser)
        return;
    // No signal of its own is needed: adoptApp() emits profileChanged, the notifier of followsUser
    // too. The flag must be set first, since adoptApp() reads it to decide whether to listen.
    m_followsUser = follows;
    adoptApp();
}

void SidebarMenuState::adoptApp()
{
    // Cleared before any early return, so that a signed-out user, or a menu that stops following,
    // doesn't keep showing the previous user's document.
    m_listener.remove();
    m_doc.reset();
    Q_EMIT profileChanged();
    if (!m_followsUser)
        return;
    const std::optional<AuthUser> user = services() && services()->currentUser ? services()->currentUser() : std::nullopt;
    if (!user || !services()->data || !services()->data->available())
        return;
    // Nothing reaches this state after it is gone: it is the listen's context.
    m_listener = UsuariosRepository(services()->data).listen(user->uid, this, [this](const std::optional<PerfilUsuario> &perfil) {
        applyUser(perfil);
    });
}

void SidebarMenuState::applyUser(const std::optional<PerfilUsuario> &perfil)
{
    m_doc = perfil;
    Q_EMIT profileChanged();
}

QString SidebarMenuState::accountPhoto() const
{
    const std::optional<AuthUser> user = services() && services()->currentUser ? services()->currentUser() : std::nullopt;
    return user ? user->photoURL : QString();
}

QString SidebarMenuState::name() const
{
    if (!m_doc || !m_followsUser)
        return m_nomeUsuario;
    // An invalid value means the document has no name, and the host's is used; a name that is
    // present but empty is kept as it is.
    const QVariant nome = m_doc->valor(records::key<PerfilUsuario>("nome"));
    return nome.isValid() ? textoDe(nome) : m_nomeUsuario;
}

QString SidebarMenuState::photo() const
{
    if (!m_followsUser)
        return m_fotoUrl;
    QString foto;
    if (!m_doc) {
        foto = m_fotoUrl;
    } else {
        // `url_foto` wins whenever the key is there, even empty; `foto_url` only in its absence.
        const QVariant urlFoto = m_doc->valor(records::key<PerfilUsuario>("url_foto"));
        foto = urlFoto.isValid() ? textoDe(urlFoto) : textoDe(m_doc->valor(records::key<PerfilUsuario>("foto_url")));
    }
    // An empty `url_foto` therefore leads to the account's photo, not to `foto_url` or the host's
    // photo.
    return foto.isEmpty() ? accountPhoto() : foto;
}

QString SidebarMenuState::initial() const
{
    // Trimmed first: "  ana" gives "A", and a name of blanks only gives "U".
    const QString n = name().trimmed();
    return n.isEmpty() ? QStringLiteral("U") : n.left(1).toUpper();
}

QCoro::Task<> SidebarMenuState::runSignOut()
{
    // The coroutine holds its own reference, so the services outlive the awaits even if the state
    // is given another application meanwhile.
    const std::shared_ptr<const AppServices> s = services();
    if (!s)
        co_return;
    auto operacao = guarded([this, s](Guard step) -> QCoro::Task<> {
        auto verificacao = step(checkConnection(*s, true));
        const bool online = co_await verificacao;
        if (online) {
            Q_EMIT logoutRequested();
            co_return;
        }
        // Nothing of this object is used after the alert, so its await needs no step().
        if (stillShown() && s->mostrarAlertaBloqueioLogout) {
            auto alerta = s->mostrarAlertaBloqueioLogout();
            co_await alerta;
        }
    });
    co_await operacao;
}

QCoro::Task<> SidebarMenuState::runAbout()
{
    const std::shared_ptr<const AppServices> s = services();
    if (!s || !s->navigator)
        co_return;
    auto operacao = guarded([this, s](Guard step) -> QCoro::Task<> {
        auto tela = step(s->navigator->pushForResult(aboutUrl()));
        const QVariant resultado = co_await tela;
        if (resultado == QVariant(true))
            Q_EMIT sectionRequested(2);
    });
    co_await operacao;
}

void SidebarMenuState::openTeam()
{
    if (services() && services()->navigator)
        services()->navigator->push(teamUrl());
}

void SidebarMenuState::openToolStore()
{
    if (services() && services()->navigator)
        services()->navigator->push(toolStoreUrl());
}

} // namespace vindral

#include "moc_SidebarMenuState.cpp"
