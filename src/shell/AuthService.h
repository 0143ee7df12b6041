#pragma once
// AuthService: the one gateway between the application and accounts: sign-in with e-mail or
// Google, account creation with its profile document, the password rule, the verification and
// password-reset e-mails, sign-out, account deletion, and the synchronisation that turns pending
// project invitations into access grants. AppContext owns the single instance.
//
// Operations a user must see the outcome of return a message: none means success.

#include "backend/auth/AuthUser.h"

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <exception>
#include <optional>

namespace vindral {

class AppLocalizations;
class Auth;
class Backend;
class FunctionsClient;
class MessageBarService;
class Navigator;
class SyncStatusService;

class AuthService : public QObject
{
    Q_OBJECT
public:
    // The answer of loginGoogle for an account without a profile document, followed by the
    // account's e-mail, "||" and its display name.
    static inline const QString RedirectToRegister = QStringLiteral("REDIRECT_TO_REGISTER||");
    // How long the resend buttons wait for the verification e-mail.
    static constexpr qint64 ReenvioTimeoutMs = 3000;

    AuthService(Backend &backend, Navigator &navigator, MessageBarService &messages, QObject *parent = nullptr);

    // The signed-in user, or none.
    std::optional<AuthUser> currentUser() const;

    QCoro::Task<std::optional<QString>> loginEmail(QString email, QString senha, AppLocalizations l);
    // A message, RedirectToRegister + e-mail + "||" + name, or none. pageId: the calling screen.
    QCoro::Task<std::optional<QString>> loginGoogle(AppLocalizations l, int pageId);
    QCoro::Task<std::optional<QString>> cadastrarCompleto(QString documento, QString email, AppLocalizations l,
                                                          QString nome, QString senha, QString sobrenome,
                                                          QString telefone, QString tipoConta);
    QCoro::Task<std::optional<QString>> completarCadastroOAuth(QString documento, AppLocalizations l,
                                                               QString nome, QString sobrenome, QString telefone,
                                                               QString tipoConta);
    // At least 6 characters, one capital A-Z and one of ! @ # $ & * ~.
    static bool isSenhaForte(const QString &senha);
    QCoro::Task<std::optional<QString>> recuperarSenha(QString email, AppLocalizations l);
    // Sends the verification e-mail again, waiting at most ReenvioTimeoutMs. None when it was
    // sent or the wait ran out (it then counts as sent); otherwise the error's text.
    QCoro::Task<std::optional<QString>> reenviarEmailVerificacao(QString email, AppLocalizations l);

    // Turns the invitations addressed to the e-mail into access grants of the user. Only for the
    // signed-in user with that address verified; never fails (problems are logged).
    QCoro::Task<> sincronizarConvitesPendentes(QString uid, QString email);
    // Never fails. Work still waiting for the server gets a while to go out first (online);
    // what still waits then stays with the account on this computer (warned about).
    QCoro::Task<> logout();
    void setSyncStatus(SyncStatusService *status) { m_syncStatus = status; }
    // Deletes the profile document and the account, then opens "/login" when the calling screen
    // (pageId) is still shown. A refused deletion puts the profile back.
    QCoro::Task<> deleteAccount(int pageId, AppLocalizations l);
    // Deletes the signed-in account alone (its profile is the caller's to handle); throws the
    // backend's error ("requires-recent-login" when the sign-in is too old).
    QCoro::Task<> deleteUser();
    // Changes the signed-in account's password; throws the backend's error
    // ("requires-recent-login" when the sign-in is too old).
    QCoro::Task<> updatePassword(QString senha);
    // The signed-in account's own photo address.
    QCoro::Task<> updatePhotoURL(QString url);

    // Trimmed and lower-cased.
    static QString normalizarEmail(const QString &email);

    // The messages of failed sign-ins, account creations and Google sign-ins.
    static QString mensagemErroLogin(const std::exception &erro, const AppLocalizations &l);
    static QString mensagemErroCadastro(const std::exception &erro, const AppLocalizations &l);
    static QString mensagemErroGoogle(const std::exception &erro, const AppLocalizations &l);

private:
    // Starts the synchronisation without waiting for it.
    void iniciarSincronizacao(const QString &uid, const QString &email);

    Backend &m_backend;
    Navigator &m_navigator;
    MessageBarService &m_messages;
    SyncStatusService *m_syncStatus = nullptr;
};

} // namespace vindral
