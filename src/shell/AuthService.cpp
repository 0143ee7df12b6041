/*
 * Signs users in and out, registers them, and changes or deletes accounts through the backend's
 * authentication part. The sign-in, registration and e-mail methods return an empty optional when
 * there is nothing to show and otherwise a text; loginGoogle also uses the text to ask for a
 * registration. After a sign-in or registration, iniciarSincronizacao starts a background task
 * that turns project invitations into access grants, provided the address is verified.
 * deleteAccount removes the profile before the account and puts it back when the account deletion
 * is refused.
 */
#include "shell/AuthService.h"

#include "services/PapelMembro.h"
#include "services/PasswordRule.h"

#include "shell/Navigator.h"
#include "backend/Backend.h"
#include "backend/docdb/Fields.h"
#include "l10n/AppLocalizations.h"
#include "domain/DataContext.h"
#include "domain/conta/UsuariosRepository.h"
#include "domain/obras/AcessoMembro.h"
#include "domain/obras/MembrosRepository.h"
#include "domain/obras/Obra.h"
#include "domain/obras/ObrasRepository.h"
#include "functions/AccountEmailFunctions.h"
#include "domain/conta/PerfilUsuario.h"
#include "shell/MessageBarService.h"
#include "shell/SyncStatusService.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QRegularExpression>

namespace vindral {

Q_LOGGING_CATEGORY(lcAuthService, "vindral.auth")

namespace {

const QString &kVerifyFunction = AccountEmailFunctions::VerifyEmail;
const QString &kResetFunction = AccountEmailFunctions::PasswordResetEmail;

// The payload of the account e-mail functions: the address and the catalogue's language.
QVariant payloadEmail(const QString &email, const AppLocalizations &l)
{
    docdb::Fields payload;
    // The first two letters of the locale name are the language: "pt_BR" is sent as "pt".
    payload.setText(QStringLiteral("email"), email).setText(QStringLiteral("lang"), l.localeName().left(2));
    return payload.toValue();
}

QString erroTexto(const std::exception &e)
{
    return QString::fromUtf8(e.what());
}

// The part of the synchronisation that outlives the service's caller: it holds its own data
// context, so nothing of the service is touched after the first wait.
QCoro::Task<> sincronizarConvites(std::shared_ptr<const DataContext> dados, QString uid, QString email)
{
    try {
        const QString alvo = AuthService::normalizarEmail(email);
        // The exception is caught at the end of this function, so an empty uid or address ends in
        // a log line and no grant.
        if (alvo.isEmpty() || uid.isEmpty())
            throw BackendError(QStringLiteral("invalid-argument"), QStringLiteral("uid ou e-mail vazio"));
        auto leitura = ObrasRepository(dados).withMemberEmail(alvo);
        const QList<Obra> obras = co_await leitura;
        const MembrosRepository membros(dados);
        for (const Obra &obra : obras) {
            for (const MembroObra &membro : obra.membros()) {
                // A project may list many members, so the entries are filtered again by the
                // normalised address; an address entered twice in one project leads to two grants,
                // in list order.
                if (AuthService::normalizarEmail(membro.email()) != alvo)
                    continue;
                AcessoMembro acesso;
                acesso.uid = uid;
                acesso.email = alvo;
                // The grant keeps the role text as the project shows it and, beside it, the role
                // derived from that text.
                acesso.funcaoExibicao = membro.funcao();
                acesso.papel = PapelMembro::derivar(acesso.funcaoExibicao);
                auto escrita = membros.grant(obra.id(), acesso);
                // Grants are written one after another. A failure leaves the loop, so earlier
                // grants stay and later ones wait for the next synchronisation, which starts again
                // from the first project.
                co_await escrita;
            }
        }
        qCInfo(lcAuthService).noquote() << QStringLiteral("✅ [Auto-Cura] Convites pendentes sincronizados para: ") + email;
    } catch (const std::exception &e) {
        qCWarning(lcAuthService).noquote()
            << QStringLiteral("❌ [Auto-Cura] Erro na sincronização de convites: ") + erroTexto(e);
    }
}

// The verification e-mail of a new account, sent in the background: only logged.
QCoro::Task<> enviarVerificacaoInicial(FunctionsClient &functions, QVariant payload)
{
    try {
        // The payload is held by value because cadastrarCompleto does not wait for this task. The
        // client is a reference and must outlive the call.
        auto chamada = functions.call(kVerifyFunction, payload);
        co_await chamada;
        qCInfo(lcAuthService).noquote() << QStringLiteral("📧 [AuthService] E-mail de verificação inicial disparado com sucesso!");
    } catch (const std::exception &e) {
        qCWarning(lcAuthService).noquote()
            << QStringLiteral("❌ [AuthService] Erro ao disparar e-mail em background: ") + erroTexto(e);
    }
}

} // namespace

AuthService::AuthService(Backend &backend, Navigator &navigator, MessageBarService &messages, QObject *parent)
    : QObject(parent)
    , m_backend(backend)
    , m_navigator(navigator)
    , m_messages(messages)
{
    // The account e-mails are sent where the backend runs: here in the embedded mode, by the
    // team server in the remote one.
    if (!backend.isRemote())
        AccountEmailFunctions::registerOn(backend);
}

std::optional<AuthUser> AuthService::currentUser() const
{
    return m_backend.auth().currentUser();
}

QString AuthService::normalizarEmail(const QString &email)
{
    return email.trimmed().toLower();
}

bool AuthService::isSenhaForte(const QString &senha)
{
    return isStrongPassword(senha);
}

QString AuthService::mensagemErroLogin(const std::exception &erro, const AppLocalizations &l)
{
    // Backend errors carry a code that can be translated; other exceptions have just their text. A
    // code without a translation falls through to the backend's own message, so a new code still
    // shows something.
    const auto *e = dynamic_cast<const BackendError *>(&erro);
    if (!e)
        return QStringLiteral("Erro desconhecido: ") + erroTexto(erro);
    const QString &code = e->code();
    if (code == QLatin1String("user-not-found"))
        return l.authErrUserNotFound();
    if (code == QLatin1String("wrong-password"))
        return l.authErrWrongPass();
    if (code == QLatin1String("invalid-credential"))
        return l.authErrInvalidCreds();
    if (code == QLatin1String("too-many-requests"))
        return l.authErrTooManyReqs();
    return QStringLiteral("Erro: ") + e->message();
}

QString AuthService::mensagemErroCadastro(const std::exception &erro, const AppLocalizations &l)
{
    // The same scheme as mensagemErroLogin with the codes of account creation. It also serves the
    // steps after creation, such as the profile write, whose other errors show their own message.
    const auto *e = dynamic_cast<const BackendError *>(&erro);
    if (!e)
        return QStringLiteral("Erro: ") + erroTexto(erro);
    const QString &code = e->code();
    if (code == QLatin1String("weak-password"))
        return l.authErrWeakPass();
    if (code == QLatin1String("email-already-in-use"))
        return l.authErrEmailInUse();
    if (code == QLatin1String("invalid-email"))
        return l.authErrInvalidEmail();
    return QStringLiteral("Erro: ") + e->message();
}

QString AuthService::mensagemErroGoogle(const std::exception &erro, const AppLocalizations &l)
{
    const auto *e = dynamic_cast<const BackendError *>(&erro);
    // Google sign-in without a configured client (or without a browser) is this build's
    // "component not available".
    if (e && e->code() == QLatin1String("operation-not-allowed"))
        return l.authErrGoogleClean();
    // From here the error is recognised by its text, in lower case so that capitals do not matter:
    // "Popup_Closed_By_User" counts as cancelled. The fallback shows the text with its original
    // capitals.
    const QString texto = erroTexto(erro);
    const QString minusculo = texto.toLower();
    if (minusculo.contains(QLatin1String("missingpluginexception")))
        return l.authErrGoogleClean();
    if (minusculo.contains(QLatin1String("popup_closed")) || minusculo.contains(QLatin1String("canceled")))
        return l.authErrGoogleCancel();
    return QStringLiteral("Erro: ") + texto;
}

// The task takes its strings by value, so the references passed here may end before it does.
void AuthService::iniciarSincronizacao(const QString &uid, const QString &email)
{
    // Not awaited: the task runs to its end on its own.
    sincronizarConvitesPendentes(uid, email);
}

QCoro::Task<std::optional<QString>> AuthService::loginEmail(QString email, QString senha, AppLocalizations l)
{
    try {
        // Passwords are stored trimmed (see cadastrarCompleto), so they are compared trimmed.
        auto entrada = m_backend.auth().signInWithEmailAndPassword(email, senha.trimmed());
        const AuthUser user = co_await entrada;
        // Invitations are matched by address, so an account without one has nothing to
        // synchronise.
        if (!user.email.isEmpty())
            iniciarSincronizacao(user.uid, user.email);
        co_return std::nullopt;
    } catch (const std::exception &e) {
        co_return mensagemErroLogin(e, l);
    }
}

QCoro::Task<std::optional<QString>> AuthService::loginGoogle(AppLocalizations l, int pageId)
{
    try {
        auto entrada = m_backend.auth().signInWithGoogle();
        const AuthUser user = co_await entrada;
        // The user can leave the page while the Google sign-in is open. The method then ends
        // without a text or a synchronisation, so no registration is asked for from a page that is
        // gone.
        if (user.uid.isEmpty() || !m_navigator.isShown(pageId))
            co_return std::nullopt;
        auto leitura = UsuariosRepository(DataContext::over(m_backend)).read(user.uid);
        const std::optional<PerfilUsuario> perfil = co_await leitura;
        if (!perfil)
            co_return RedirectToRegister + user.email + QStringLiteral("||") + user.displayName;
        if (!user.email.isEmpty())
            iniciarSincronizacao(user.uid, user.email);
        co_return std::nullopt;
    } catch (const std::exception &e) {
        co_return mensagemErroGoogle(e, l);
    }
}

QCoro::Task<std::optional<QString>> AuthService::cadastrarCompleto(QString documento, QString email,
                                                                   AppLocalizations l, QString nome,
                                                                   QString senha, QString sobrenome, QString telefone,
                                                                   QString tipoConta)
{
    // The rule is applied to exactly the password that is stored: the trimmed one.
    senha = senha.trimmed();
    email = email.trimmed();
    // Tested before the backend is called, so a weak password creates no account.
    if (!isSenhaForte(senha))
        co_return l.authErrPassReqs();

    AuthUser user;
    try {
        // The account comes first because its uid is the key of the profile written below.
        auto criacao = m_backend.auth().createUserWithEmailAndPassword(email, senha);
        user = co_await criacao;
    } catch (const std::exception &e) {
        co_return mensagemErroCadastro(e, l);
    }
    if (user.uid.isEmpty())
        co_return std::nullopt;

    try {
        auto nomeExibicao = m_backend.auth().updateDisplayName(PerfilUsuario::nomeCompleto(nome, sobrenome));
        co_await nomeExibicao;

        // The task handles its own failures, so this block catches what is thrown while its
        // arguments are built. Either way the registration goes on to the profile.
        try {
            enviarVerificacaoInicial(m_backend.functionsClient(), payloadEmail(email, l));
        } catch (const std::exception &e) {
            qCWarning(lcAuthService).noquote() << QStringLiteral("Erro sincrono no envio do email: ") + erroTexto(e);
        }

        // E-mail addresses are stored as the accounts hold them, trimmed and in lower case, so
        // that look-ups by the lower-cased address find the profile.
        const PerfilPatch dados = PerfilPatch::cadastro(user.uid, normalizarEmail(email), nome, sobrenome, telefone, {},
                                                        tipoConta, documento);
        auto escrita = UsuariosRepository(DataContext::over(m_backend)).create(user.uid, dados);
        co_await escrita;

        // While the address is unverified this call ends in a log line without grants; a sign-in
        // after the verification starts it again.
        iniciarSincronizacao(user.uid, email);
        co_return std::nullopt;
    } catch (const std::exception &e) {
        co_return mensagemErroCadastro(e, l);
    }
}

QCoro::Task<std::optional<QString>> AuthService::completarCadastroOAuth(QString documento, AppLocalizations l,
                                                                        QString nome, QString sobrenome,
                                                                        QString telefone, QString tipoConta)
{
    // The uid and address come from the open session and not from the caller, so this works only
    // after a sign-in.
    const std::optional<AuthUser> atual = currentUser();
    if (!atual)
        co_return l.authErrSessionUserNotFound();
    try {
        auto nomeExibicao = m_backend.auth().updateDisplayName(PerfilUsuario::nomeCompleto(nome, sobrenome));
        // Uses the account returned by the name change, so the address and photo in the profile
        // are those the backend holds.
        const AuthUser user = co_await nomeExibicao;
        const PerfilPatch dados = PerfilPatch::cadastro(user.uid, user.email, nome, sobrenome, telefone, user.photoURL,
                                                        tipoConta, documento);
        auto escrita = UsuariosRepository(DataContext::over(m_backend)).merge(user.uid, dados);
        co_await escrita;
        if (!user.email.isEmpty())
            iniciarSincronizacao(user.uid, user.email);
        co_return std::nullopt;
    } catch (const std::exception &e) {
        co_return l.authErrCompleteRegister(erroTexto(e));
    }
}

QCoro::Task<std::optional<QString>> AuthService::recuperarSenha(QString email, AppLocalizations l)
{
    try {
        auto chamada = m_backend.functionsClient().call(kResetFunction, payloadEmail(email, l));
        co_await chamada;
        // Success shows no text. The handler for BackendError must stand before the general one,
        // which would otherwise catch it too and hide the "not-found" case.
        co_return std::nullopt;
    } catch (const BackendError &e) {
        if (e.code() == QLatin1String("not-found"))
            co_return l.authErrUserNotFound();
        co_return l.authErrResetFail();
    } catch (const std::exception &) {
        co_return l.authErrResetFail();
    }
}

QCoro::Task<std::optional<QString>> AuthService::reenviarEmailVerificacao(QString email, AppLocalizations l)
{
    try {
        auto chamada = m_backend.functionsClient().call(kVerifyFunction, payloadEmail(email.trimmed(), l), ReenvioTimeoutMs);
        co_await chamada;
        co_return std::nullopt;
    } catch (const std::exception &e) {
        // A time-out is recognised by its code or, for other exception types, by its text in
        // either spelling, whatever the capitals. Other errors are returned as they are, without
        // the "Erro: " prefix used elsewhere.
        const auto *be = dynamic_cast<const BackendError *>(&e);
        const QString texto = erroTexto(e);
        // A call that ran out of time may still deliver: it counts as sent.
        if ((be && be->code() == QLatin1String("deadline-exceeded"))
            || texto.contains(QLatin1String("DEADLINE_EXCEEDED"), Qt::CaseInsensitive)
            || texto.contains(QLatin1String("timeout"), Qt::CaseInsensitive))
            co_return std::nullopt;
        co_return be ? be->message() : texto;
    }
}

QCoro::Task<> AuthService::sincronizarConvitesPendentes(QString uid, QString email)
{
    // Only a verified address proves that its owner received the invitations: whoever registers
    // an invited address must confirm it before the grants are written.
    const std::optional<AuthUser> user = currentUser();
    const QString alvo = normalizarEmail(email);
    // The uid and address come from the caller, so they are compared with the open session: a call
    // for an account that is no longer signed in writes nothing. Both addresses are normalised, so
    // a difference in capitals does not block the owner.
    if (!user || user->uid != uid || normalizarEmail(user->email) != alvo || !user->emailVerified) {
        qCInfo(lcAuthService).noquote()
            << QStringLiteral("⏸️ [Auto-Cura] E-mail ainda não verificado; convites aguardam a verificação: ") + email;
        co_return;
    }
    // The new data context is handed to the task, and no member is used after this wait. The
    // service may therefore be destroyed while the grants are still being written.
    auto sincronizacao = sincronizarConvites(DataContext::over(m_backend), uid, email);
    co_await sincronizacao;
}

QCoro::Task<> AuthService::logout()
{
    // Settling has to happen while the user is still signed in, so it comes before signOut. It is
    // skipped when no status service is set or nobody is signed in.
    if (m_syncStatus && currentUser()) {
        QPointer<AuthService> self(this);
        auto assentar = m_syncStatus->settleBeforeSignOut();
        co_await assentar;
        // The wait above can outlast the service; without this test the next step would use a
        // destroyed object.
        if (!self)
            co_return;
    }
    // A failed sign-out is logged and not passed on, so deleteAccount still reaches its
    // navigation. An exception from settling lies outside this block and does reach the caller.
    try {
        auto saida = m_backend.auth().signOut();
        co_await saida;
    } catch (const std::exception &e) {
        qCWarning(lcAuthService).noquote() << QStringLiteral("Erro fatal ao fazer logout: ") + erroTexto(e);
    }
}

// Deletes the account alone and leaves the profile in place; deleteAccount handles both. A refusal
// reaches the caller as an exception.
QCoro::Task<> AuthService::deleteUser()
{
    auto exclusao = m_backend.auth().deleteUser();
    co_await exclusao;
}

// Gives no message text, like updatePhotoURL below: a refusal reaches the awaiting caller as an
// exception.
QCoro::Task<> AuthService::updatePassword(QString senha)
{
    auto troca = m_backend.auth().updatePassword(senha);
    co_await troca;
}

QCoro::Task<> AuthService::updatePhotoURL(QString url)
{
    auto troca = m_backend.auth().updatePhotoURL(url);
    co_await troca;
}

QCoro::Task<> AuthService::deleteAccount(int pageId, AppLocalizations l)
{
    const std::optional<AuthUser> user = currentUser();
    if (!user)
        co_return;
    QPointer<AuthService> self(this);
    const QString uid = user->uid;
    // One repository serves the read, the removal and the restoration, so the profile goes back to
    // the place it came from.
    const UsuariosRepository perfis(DataContext::over(m_backend));

    // The profile is kept in hand so that a refused account deletion can put it back: the account
    // must never outlive its profile because the second step was refused.
    std::optional<PerfilUsuario> guardado;
    // The read must precede the removal, or there would be nothing to put back. When either fails,
    // the exception goes to the caller and the account is not touched.
    try {
        auto leitura = perfis.read(uid);
        guardado = co_await leitura;
        auto remocao = perfis.remove(uid);
        co_await remocao;
    } catch (const std::exception &e) {
        qCWarning(lcAuthService).noquote() << QStringLiteral("Erro ao excluir conta: ") + erroTexto(e);
        throw;
    }

    // The refusal is stored because C++ does not allow co_await inside a catch block, and the
    // restoration below has to wait.
    std::exception_ptr recusa;
    bool reloginNecessario = false;
    try {
        auto exclusao = m_backend.auth().deleteUser();
        co_await exclusao;
    } catch (const std::exception &e) {
        recusa = std::current_exception();
        const auto *be = dynamic_cast<const BackendError *>(&e);
        // This code means that the backend wants a fresh sign-in before it deletes the account. It
        // is the one refusal handled here; the others are thrown again.
        reloginNecessario = be && be->code() == QLatin1String("requires-recent-login");
    }
    if (recusa) {
        // Without a profile at the start there is nothing to restore.
        if (self && guardado) {
            try {
                auto restauracao = perfis.replace(uid, *guardado);
                co_await restauracao;
            } catch (const std::exception &r) {
                // A failed restoration is logged and goes no further, so the original refusal
                // still decides what happens next.
                qCWarning(lcAuthService).noquote() << QStringLiteral("Erro ao excluir conta: ") + erroTexto(r);
            }
        }
        // The caller receives the original exception, after the restoration was tried. The user
        // stays signed in and no navigation takes place.
        if (!self || !reloginNecessario)
            std::rethrow_exception(recusa);
        // The message is tied to the page that asked for the deletion, so it does not appear over
        // another screen.
        if (m_navigator.isShown(pageId))
            m_messages.show(MessageBarService::Orange, l.authSnackReloginDelete());
        co_await logout();
    }
    // Reached after a successful deletion and after the forced sign-out. Both paths contain waits,
    // so the service and the page are tested again; self comes first because the navigator is
    // reached through it.
    if (self && m_navigator.isShown(pageId))
        m_navigator.pushNamedAndRemoveAll(QStringLiteral("/login"));
}

} // namespace vindral

#include "moc_AuthService.cpp"
