/*
 * Registers two callable functions that e-mail an account a verification link or a password-reset
 * link, and sets the texts and password rule of the pages those links open. Both callables run the
 * same coroutine, which finds the account, asks the auth backend for the link, tags it with the
 * reader's language and adds a document to the `mail` collection. E-mail and page agree on the
 * language because both reduce it through the same helper.
 */
#include "services/AccountEmailFunctions.h"

#include "backend/Backend.h"
#include "backend/docdb/FieldValue.h"
#include "l10n/AppLocalizations.h"
#include "services/AuthService.h"

#include <QLoggingCategory>
#include <QUrl>
#include <QUrlQuery>

namespace vindral {

Q_LOGGING_CATEGORY(lcAccountEmail, "vindral.auth.email")

namespace {

enum class Kind { Verify, Reset };

// "pt", "en" or "es": the language of an e-mail and of the page its link opens.
QString languageOf(const QString &lang)
{
    // Only the first two letters count: " EN-us " becomes "en". An empty or unsupported code ends
    // as Portuguese, so callers can pass raw client input.
    const QString language = lang.trimmed().toLower().left(2);
    return AppLocalizations::isSupported(language) ? language : QStringLiteral("pt");
}

const AppLocalizations &catalogueFor(const QString &lang)
{
    return AppLocalizations::lookup(languageOf(lang));
}

// The link opens its page in the e-mail's language.
QString withLanguage(const QString &link, const QString &language)
{
    QUrl url(link);
    QUrlQuery query(url);
    // Any earlier `lang` goes first, so the link carries exactly one; its other query parameters
    // stay.
    query.removeAllQueryItems(QStringLiteral("lang"));
    query.addQueryItem(QStringLiteral("lang"), language);
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

ActionPageTexts pageTexts(const QString &lang)
{
    const AppLocalizations &l = catalogueFor(lang);
    ActionPageTexts t;
    // HTML language tags use a hyphen: "pt_BR" becomes "pt-BR".
    t.htmlLang = l.localeName().replace(u'_', u'-');
    t.verifiedTitle = l.authPageVerifiedTitle();
    // Passing "%1" as the argument keeps that marker in the finished text, since no account is
    // known here. The same holds for resetAccount.
    t.verifiedBody = l.authPageVerifiedBody(QStringLiteral("%1"));
    t.resetTitle = l.authPageResetTitle();
    t.resetAccount = l.authPageResetAccount(QStringLiteral("%1"));
    t.newPasswordLabel = l.authPageResetLabel();
    t.passwordRule = l.registerPasswordRequirementsList();
    t.saveButton = l.authPageResetButton();
    t.weakPassword = l.authErrPassReqs();
    t.changedTitle = l.authPageResetDoneTitle();
    t.changedBody = l.authPageResetDoneBody();
    t.failedTitle = l.authPageFailedTitle();
    t.invalidLink = l.authPageInvalidLink();
    t.expiredLink = l.authPageExpiredLink();
    t.accountGone = l.authPageAccountGone();
    t.genericFailure = l.authPageGenericFailure();
    return t;
}

// The payload is taken by value so that it lives in the coroutine's frame across each co_await;
// `backend` is a bare pointer and must outlive the task.
QCoro::Task<QVariant> sendAccountEmail(Backend *backend, Kind kind, QVariant data)
{
    const QVariantMap payload = data.toMap();
    const QString email = AuthBackend::normalizeEmail(payload.value(QStringLiteral("email")).toString());
    if (email.isEmpty())
        throw BackendError(QStringLiteral("invalid-argument"), QStringLiteral("O e-mail é obrigatório."));
    auto lookup = backend->authBackend().getUserByEmail(email);
    const std::optional<AuthUser> user = co_await lookup;
    if (!user)
        throw BackendError(QStringLiteral("not-found"), QStringLiteral("Nenhuma conta com este e-mail."));

    const AppLocalizations &l = catalogueFor(payload.value(QStringLiteral("lang")).toString());
    // The link and the recipient both use the address stored in the account, not the one typed in
    // the request.
    auto generate = kind == Kind::Verify ? backend->authBackend().generateEmailVerificationLink(user->email)
                                         : backend->authBackend().generatePasswordResetLink(user->email);
    const QString link = withLanguage(co_await generate, languageOf(payload.value(QStringLiteral("lang")).toString()));
    // The link goes into HTML, where each "&" between its parameters must read "&amp;".
    const QString escaped = link.toHtmlEscaped();
    const QVariantMap message{
        {QStringLiteral("subject"), kind == Kind::Verify ? l.authEmailVerifySubject() : l.authEmailResetSubject()},
        {QStringLiteral("html"), kind == Kind::Verify ? l.authEmailVerifyHtml(escaped) : l.authEmailResetHtml(escaped)},
    };
    // Success means that this document was added, not that the e-mail was delivered. A failure at
    // any earlier step throws and queues nothing.
    auto queue = backend->adminDb().collection(QStringLiteral("mail")).add({
        {QStringLiteral("to"), user->email},
        {QStringLiteral("message"), message},
        {QStringLiteral("createdAt"), docdb::FieldValue::serverTimestamp()},
    });
    co_await queue;
    qCInfo(lcAccountEmail).noquote() << (kind == Kind::Verify ? "E-mail de verificação enfileirado"
                                                              : "E-mail de redefinição de senha enfileirado");
    co_return QVariantMap{{QStringLiteral("success"), true}};
}

} // namespace

void AccountEmailFunctions::registerOn(Backend &backend)
{
    // The pages behind the links speak the e-mail's language and hold a new password to the
    // same rule as the application's forms.
    backend.authBackend().setActionPagePolicy({&pageTexts, &AuthService::isSenhaForte});
    FunctionRegistry &registry = backend.functions();
    Backend *b = &backend;
    // A name already registered keeps its callable, so a repeated call adds no duplicate.
    if (!registry.hasCallable(VerifyEmail))
        registry.addCallable(VerifyEmail, [b](Identity, QVariant data) { return sendAccountEmail(b, Kind::Verify, data); });
    // The reset e-mail serves someone who cannot sign in.
    if (!registry.hasCallable(PasswordResetEmail))
        registry.addCallable(
            PasswordResetEmail, [b](Identity, QVariant data) { return sendAccountEmail(b, Kind::Reset, data); },
            FunctionRegistry::Access::Anyone);
}

} // namespace vindral
