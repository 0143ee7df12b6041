/*
 * Feeds the client's side menu from sources that arrive independently: the signed-in account,
 * copied in adoptApp; the profile document, followed by a listener; and the two reads started by
 * atualizar, for the logo and for the project count. The getters choose between the just-picked,
 * profile and account values when they are called, so a late source only stores its value and
 * emits. Photo changes and sign-out are coroutines that hold their own copy of the services across
 * their waits.
 */
#include "screens/area_cliente/widgets/ClienteSidebarState.h"

#include "backend/ProjectRoles.h"
#include "core/ModuleFiles.h"
#include "domain/DataContext.h"
#include "domain/arquivos/FotoEnviada.h"
#include "domain/conta/PerfilUsuario.h"
#include "domain/conta/UsuariosRepository.h"
#include "domain/obras/Obra.h"
#include "domain/obras/ObrasRepository.h"
#include "functions/PerfilPublicoFunctions.h"
#include "l10n/AppLocalizations.h"
#include "services/ErrorMessage.h"
#include "shell/AppServices.h"
#include "shell/DialogHost.h"
#include "shell/MessageBarService.h"
#include "shell/Navigator.h"
#include "services/StorageService.h"

#include <QLoggingCategory>
#include <QUrl>

namespace vindral {

Q_LOGGING_CATEGORY(lcClienteSidebar, "vindral.client.menu")

ClienteSidebarState::ClienteSidebarState(QObject *parent)
    : ScreenState(parent)
{
}

ClienteSidebarState::~ClienteSidebarState()
{
    // The listener's callback writes to members of this object, so it is removed before they go.
    m_perfil.remove();
}

QUrl ClienteSidebarState::selecaoUrl()
{
    return moduleUrl(u"screens/area_cliente/ClienteSelecaoObraScreen.qml");
}

QUrl ClienteSidebarState::configuracoesUrl()
{
    return moduleUrl(u"screens/area_cliente/configuracoes/ClienteConfiguracoesScreen.qml");
}

void ClienteSidebarState::setObraId(const QString &id)
{
    // The same id again starts no new reads and emits nothing.
    if (m_obraId == id)
        return;
    m_obraId = id;
    Q_EMIT obraIdChanged();
    // Before the services are there only the id is kept; adoptApp calls atualizar itself once they
    // arrive.
    if (services())
        atualizar();
}

void ClienteSidebarState::adoptApp()
{
    const std::shared_ptr<const AppServices> s = services();
    // The account values are copied once, as the fallback for what the profile lacks. Without a
    // user all three become empty, which also clears those of an earlier account.
    const std::optional<AuthUser> user = s && s->currentUser ? s->currentUser() : std::nullopt;
    m_fotoConta = user ? user->photoURL : QString();
    m_nomeConta = user ? user->displayName : QString();
    m_email = user ? user->email : QString();
    ouvirPerfil();
    atualizar();
    Q_EMIT perfilChanged();
}

QString ClienteSidebarState::foto() const
{
    // The picked file wins over the stored photo, so the card does not flicker back to the old
    // picture during the upload.
    if (!m_fotoLocal.isEmpty())
        return m_fotoLocal;
    // An empty text stored in the profile still counts as a photo value and is returned as it is;
    // the account's photo is used only when the profile holds no text there.
    return m_fotoPerfil.value_or(m_fotoConta);
}

QString ClienteSidebarState::nome() const
{
    // Unlike the photo, an empty profile name falls through to the account's name, and an empty
    // account name to the catalogue's default.
    if (!m_nomePerfil.isEmpty())
        return m_nomePerfil;
    return m_nomeConta.isEmpty() ? catalogue().clientProfileDefaultName() : m_nomeConta;
}

QString ClienteSidebarState::email() const
{
    return m_email;
}

void ClienteSidebarState::ouvirPerfil()
{
    // The earlier subscription goes first, so that a second call never leaves two listeners, and a
    // call without a user leaves none.
    m_perfil.remove();
    const std::shared_ptr<const AppServices> s = services();
    const std::optional<AuthUser> user = s && s->currentUser ? s->currentUser() : std::nullopt;
    if (!s || !s->data || !s->data->available() || !user)
        return;
    m_perfil = UsuariosRepository(s->data).listen(
        user->uid, this,
        [this](const std::optional<PerfilUsuario> &perfil) {
            // The stored photo, else the account's; the stored name, else the account's.
            const QVariant foto = perfil ? perfil->valor(records::key<PerfilUsuario>("foto_url")) : QVariant();
            // Only a text value is accepted. A missing profile, a missing key or a value of
            // another type gives nullopt, which lets foto() fall back to the account.
            m_fotoPerfil = foto.metaType().id() == QMetaType::QString ? std::optional<QString>(foto.toString()) : std::nullopt;
            m_nomePerfil = perfil ? perfil->nome() : QString();
            Q_EMIT perfilChanged();
        },
        [](const BackendError &e) { qCDebug(lcClienteSidebar) << "profile not followed:" << e.what(); });
}

void ClienteSidebarState::atualizar()
{
    lerLogo();
    testarMultiplasObras();
}

QCoro::Task<> ClienteSidebarState::lerLogo()
{
    const std::shared_ptr<const AppServices> s = services();
    if (!s || !s->callFunction || m_obraId.isEmpty())
        co_return;
    // The services are captured by value, so they outlive the wait even if this object adopts
    // others meanwhile.
    auto operacao = guarded([this, s](Guard step) -> QCoro::Task<> {
        QString logo;
        // Any failure shows no logo.
        try {
            auto chamada = step(PerfilPublicoFunctions::perfilDoGestor(s->callFunction, m_obraId));
            const PerfilUsuario dono = co_await chamada;
            logo = dono.logoEmpresaUrl();
        } catch (const std::exception &e) {
            qCDebug(lcClienteSidebar) << "logo not read:" << errorMessage(e);
        }
        // The signal is sent only for a real change. After a failure the text is empty, so a logo
        // shown before is taken away here.
        if (m_logo == logo)
            co_return;
        m_logo = logo;
        Q_EMIT logoChanged();
    });
    co_await operacao;
}

QCoro::Task<> ClienteSidebarState::testarMultiplasObras()
{
    const std::shared_ptr<const AppServices> s = services();
    const std::optional<AuthUser> user = s && s->currentUser ? s->currentUser() : std::nullopt;
    if (!s || !s->data || !user || user->email.isEmpty())
        co_return;
    auto operacao = guarded([this, s, user = *user](Guard step) -> QCoro::Task<> {
        // The same trimmed, lower-case address serves the query and the role test, so both compare
        // the same text.
        const QString email = user.email.trimmed().toLower();
        bool varias = false;
        // Any failure leaves the entry out.
        try {
            auto leitura = step(ObrasRepository(s->data).withMemberEmail(email));
            const QList<Obra> obras = co_await leitura;
            // Counted as the project choice lists them: the projects where the user is the client.
            int clientes = 0;
            for (const Obra &o : obras)
                if (projectroles::roleIn(o.toDocument(), user.uid, email) == ProjectRole::Client)
                    ++clientes;
            // One project as client gives false, two give true; a user who is client in one and
            // has another role in three still counts 1 and gets false.
            varias = clientes > 1;
        } catch (const std::exception &e) {
            qCDebug(lcClienteSidebar) << "projects not read:" << errorMessage(e);
        }
        if (m_multiplas == varias)
            co_return;
        m_multiplas = varias;
        Q_EMIT multiplasObrasChanged();
    });
    co_await operacao;
}

void ClienteSidebarState::trocarProjeto()
{
    if (services() && services()->navigator)
        services()->navigator->pushAndRemoveAll(selecaoUrl());
}

void ClienteSidebarState::abrirConfiguracoes()
{
    if (services() && services()->navigator)
        services()->navigator->push(configuracoesUrl());
}

QCoro::Task<> ClienteSidebarState::executarAlteracaoFoto()
{
    const std::shared_ptr<const AppServices> s = services();
    const std::optional<AuthUser> user = s && s->currentUser ? s->currentUser() : std::nullopt;
    // m_enviando refuses a second change while a photo is being sent.
    if (!s || !user || m_enviando || !s->pickImage || !s->uploadPhotoOfKind)
        co_return;
    auto operacao = guarded([this, s, uid = user->uid](Guard step) -> QCoro::Task<> {
        std::optional<QString> arquivo;
        try {
            auto escolha = step(s->pickImage(false, 70));
            arquivo = co_await escolha;
        } catch (const std::exception &e) {
            qCWarning(lcClienteSidebar).noquote() << "Erro upload perfil: " + errorMessage(e);
        }
        // A pick that failed leaves this unset and an empty path counts as no choice; either way
        // the card stays as it was.
        if (!arquivo || arquivo->isEmpty())
            co_return;
        // The local file is shown at once as a file URL, before anything is sent.
        m_fotoLocal = QUrl::fromLocalFile(*arquivo).toString();
        m_enviando = true;
        Q_EMIT perfilChanged();
        // Once picked, the photo is sent and stored also when the menu closes meanwhile; only
        // what the menu shows waits for it to be there.
        const AppLocalizations l = catalogue();
        // Set only after the last write, so a failure at any of the three steps below counts as
        // not sent.
        bool enviada = false;
        try {
            auto envio = s->uploadPhotoOfKind(*arquivo, QStringLiteral("usuarios/") + uid + QStringLiteral("/perfil"), TipoUpload::perfil);
            const FotoEnviada foto = co_await envio;
            // The account is updated before the profile, both with the thumbnail's address. If
            // this step throws, the profile is not written.
            if (s->updateAccountPhoto) {
                auto conta = s->updateAccountPhoto(foto.urlThumb);
                co_await conta;
            }
            // An update: a client without a profile document keeps none.
            auto gravacao = UsuariosRepository(s->data).update(uid, PerfilPatch::fotoDoCliente(foto.urlThumb));
            co_await gravacao;
            enviada = true;
        } catch (const std::exception &e) {
            qCWarning(lcClienteSidebar).noquote() << "Erro upload perfil: " + errorMessage(e);
        }
        // The waits above are not wrapped in step, so the check comes here, before members are
        // touched again.
        step.check();
        if (enviada && stillShown() && s->messages)
            s->messages->show(MessageBarService::Success, l.clientProfilePhotoUpdated(), 2000);
        // A failure drops the picked picture and the card returns to the stored one. After a
        // success it stays, whatever the listener delivers.
        if (!enviada)
            m_fotoLocal.clear();
        m_enviando = false;
        Q_EMIT perfilChanged();
    });
    co_await operacao;
}

// After the wait for the sign-out only locals are used (the services, the texts, the dialog's id),
// never members of this object, which may have gone with its page.
QCoro::Task<> ClienteSidebarState::executarLogout()
{
    const std::shared_ptr<const AppServices> s = services();
    if (!s || !s->logout || !s->navigator)
        co_return;
    const AppLocalizations l = catalogue();
    DialogHost *dialogos = s->dialogs;
    int espera = 0;
    if (dialogos) {
        dialogos->open(moduleUrl(u"widgets/ModalCarregando.qml"), {}, DialogHost::Modal, false);
        // The id is read straight after opening, while the waiting dialog is still the top one; 0
        // means that none was opened.
        espera = dialogos->topId();
    }
    // Closes by id and only while it is open, so a dialog opened above it is not closed in its
    // place.
    const auto fechar = [dialogos, espera] {
        if (dialogos && espera && dialogos->isOpen(espera))
            dialogos->close(espera);
    };
    try {
        auto saida = s->logout();
        co_await saida;
        // The waiting dialog is closed before the pages are replaced, and on the failure path
        // before the error is shown.
        fechar();
        s->navigator->pushNamedAndRemoveAll(QStringLiteral("/"));
    } catch (const std::exception &e) {
        fechar();
        if (s->messages)
            s->messages->showError(l.clientSidebarLogoutError(errorMessage(e)));
    }
}

} // namespace vindral

#include "moc_ClienteSidebarState.cpp"
