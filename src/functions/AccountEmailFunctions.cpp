#include "functions/AccountEmailFunctions.h"

#include "backend/Backend.h"
#include "backend/docdb/Fields.h"
#include "domain/DataContext.h"
#include "domain/MailRepository.h"
#include "l10n/AppLocalizations.h"
#include "services/PasswordRule.h"

#include "core/Clock.h"

#include <QLoggingCategory>
#include <QUrl>
#include <QUrlQuery>

#include <memory>

namespace vindral {

Q_LOGGING_CATEGORY(lcAccountEmail, "vindral.auth.email")

namespace {

enum class Kind { Verify, Reset };

// "pt", "en" or "es": the language of an e-mail and of the page its link opens.
QString languageOf(const QString &lang)
{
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
    query.removeAllQueryItems(QStringLiteral("lang"));
    query.addQueryItem(QStringLiteral("lang"), language);
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

ActionPageTexts pageTexts(const QString &lang)
{
    const AppLocalizations &l = catalogueFor(lang);
    ActionPageTexts t;
    t.htmlLang = l.localeName().replace(u'_', u'-');
    t.verifiedTitle = l.authPageVerifiedTitle();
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

// The answer of a request taken.
QVariant sucesso()
{
    return docdb::Fields{{QStringLiteral("success"), true}}.toValue();
}

QCoro::Task<QVariant> sendAccountEmail(Backend *backend, Kind kind, Identity who, QVariant data)
{
    // Read before the first wait, while the registry still names this call's address.
    const QString address = backend->functions().callerAddress();
    const docdb::Fields payload = docdb::Fields::fromValue(data);
    const QString email = AuthBackend::normalizeEmail(payload.text(QStringLiteral("email")));
    if (email.isEmpty())
        throw BackendError(QStringLiteral("invalid-argument"), QStringLiteral("O e-mail é obrigatório."));
    auto lookup = backend->authBackend().getUserByEmail(email);
    const std::optional<AuthUser> user = co_await lookup;
    if (!user)
        throw BackendError(QStringLiteral("not-found"), QStringLiteral("Nenhuma conta com este e-mail."));
    // How many account e-mails went out in the last hour: per receiving address and caller
    // together, per caller (an account, or the network of a caller without one), and per inbox
    // from everyone but its owner together, so that no one caller nor many of them can fill
    // someone's inbox, nor use up the hour's share of that inbox for its owner (whose own
    // requests count against a share of their own). Past a share the answer is the same success
    // (the screens say the e-mail was sent, and whoever asks learns nothing of the limit), but
    // nothing more goes to that inbox.
    const Settings &settings = backend->settings();
    auto taking = backend->authBackend().takeEmailBudget(
        user->email, who.uid, address,
        {settings.accountEmailsPerAddressPerHour(), settings.accountEmailsPerCallerPerHour(), settings.accountEmailsPerInboxPerHour()});
    if (!co_await taking) {
        qCWarning(lcAccountEmail).noquote() << (kind == Kind::Verify ? "E-mail de verificação não enviado:"
                                                                     : "E-mail de redefinição de senha não enviado:")
                                            << "limite por hora atingido.";
        co_return sucesso();
    }

    const AppLocalizations &l = catalogueFor(payload.text(QStringLiteral("lang")));
    auto generate = kind == Kind::Verify ? backend->authBackend().generateEmailVerificationLink(user->email)
                                         : backend->authBackend().generatePasswordResetLink(user->email);
    const QString link = withLanguage(co_await generate, languageOf(payload.text(QStringLiteral("lang"))));
    const QString escaped = link.toHtmlEscaped();
    EmailSaida mensagem;
    mensagem.para = user->email;
    mensagem.assunto = kind == Kind::Verify ? l.authEmailVerifySubject() : l.authEmailResetSubject();
    mensagem.html = kind == Kind::Verify ? l.authEmailVerifyHtml(escaped) : l.authEmailResetHtml(escaped);
    // The outbox is the backend's own: the function queues with the backend's rights.
    auto queue = MailRepository(DataContext::withBackendRights(*backend)).enfileirar(mensagem);
    co_await queue;
    qCInfo(lcAccountEmail).noquote() << (kind == Kind::Verify ? "E-mail de verificação enfileirado"
                                                              : "E-mail de redefinição de senha enfileirado");
    co_return sucesso();
}

} // namespace

void AccountEmailFunctions::registerOn(Backend &backend)
{
    // The pages behind the links speak the e-mail's language and hold a new password to the
    // same rule as the application's forms.
    backend.authBackend().setActionPagePolicy({&pageTexts, &isStrongPassword});
    FunctionRegistry &registry = backend.functions();
    Backend *b = &backend;
    // One budget for both kinds of e-mail (kept with the accounts).
    if (!registry.hasCallable(VerifyEmail))
        registry.addCallable(VerifyEmail, [b](Identity who, QVariant data) {
            return sendAccountEmail(b, Kind::Verify, std::move(who), data);
        });
    // The reset e-mail serves someone who cannot sign in.
    if (!registry.hasCallable(PasswordResetEmail))
        registry.addCallable(
            PasswordResetEmail,
            [b](Identity who, QVariant data) { return sendAccountEmail(b, Kind::Reset, std::move(who), data); },
            FunctionRegistry::Access::Anyone);
}

} // namespace vindral
