#include "services/AccountEmailFunctions.h"

#include "backend/Backend.h"
#include "backend/docdb/FieldValue.h"
#include "l10n/AppLocalizations.h"

#include <QLoggingCategory>

namespace vindral {

Q_LOGGING_CATEGORY(lcAccountEmail, "vindral.auth.email")

namespace {

enum class Kind { Verify, Reset };

const AppLocalizations &catalogueFor(const QString &lang)
{
    const QString language = lang.trimmed().toLower().left(2);
    return AppLocalizations::lookup(AppLocalizations::isSupported(language) ? QStringView(language) : QStringView(u"pt"));
}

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
    auto generate = kind == Kind::Verify ? backend->authBackend().generateEmailVerificationLink(user->email)
                                         : backend->authBackend().generatePasswordResetLink(user->email);
    const QString link = co_await generate;
    const QString escaped = link.toHtmlEscaped();
    const QVariantMap message{
        {QStringLiteral("subject"), kind == Kind::Verify ? l.authEmailVerifySubject() : l.authEmailResetSubject()},
        {QStringLiteral("html"), kind == Kind::Verify ? l.authEmailVerifyHtml(escaped) : l.authEmailResetHtml(escaped)},
    };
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
    FunctionRegistry &registry = backend.functions();
    Backend *b = &backend;
    if (!registry.hasCallable(VerifyEmail))
        registry.addCallable(VerifyEmail, [b](Identity, QVariant data) { return sendAccountEmail(b, Kind::Verify, data); });
    // The reset e-mail serves someone who cannot sign in.
    if (!registry.hasCallable(PasswordResetEmail))
        registry.addCallable(
            PasswordResetEmail, [b](Identity, QVariant data) { return sendAccountEmail(b, Kind::Reset, data); },
            FunctionRegistry::Access::Anyone);
}

} // namespace vindral
