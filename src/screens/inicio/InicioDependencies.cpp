/*
 * Builds the table of operations for the start-up screens from the running application. The clock,
 * navigator and message bar are taken once, when the table is built; the backend, sign-in service
 * and locale are looked up at each call. A missing backend shows up in different ways: as no user,
 * as a BackendError from the tasks that read or write through it.
 */
#include "screens/inicio/InicioDependencies.h"

#include "app_router/MyApp.h"
#include "backend/Backend.h"
#include "backend/docdb/FieldValue.h"
#include "device/Connectivity.h"
#include "services/AppContext.h"
#include "services/AuthGateService.h"
#include "services/AuthService.h"
#include "theme/LocaleService.h"

namespace vindral {

namespace {

// Each operation is a named coroutine taking its arguments by value, so that it outlives the
// screen that started it.

Backend &backendOf(AppContext *app)
{
    // Called from inside the coroutines, so the error reaches the caller when it awaits the task.
    if (!app->backend())
        throw BackendError(QStringLiteral("unavailable"), QStringLiteral("backend indisponível"));
    return *app->backend();
}

QCoro::Task<> recarregarUsuario(AppContext *app)
{
    auto recarga = backendOf(app).auth().reload();
    co_await recarga;
}

QCoro::Task<std::optional<QVariantMap>> lerPerfil(AppContext *app, QString uid, docdb::Source source)
{
    auto leitura = backendOf(app).db().doc(QStringLiteral("usuarios/") + uid).get(source);
    const docdb::DocumentSnapshot doc = co_await leitura;
    // Only a missing document gives none; a failed read throws, and a document without fields
    // gives an empty map.
    if (!doc.exists())
        co_return std::nullopt;
    co_return doc.data();
}

QCoro::Task<> registrarAceiteTermos(AppContext *app, QString uid)
{
    // The acceptance date is filled in by the server, so it does not depend on the device's clock.
    auto escrita = backendOf(app).db().doc(QStringLiteral("usuarios/") + uid).update({
        {QStringLiteral("aceitou_termos"), true},
        {QStringLiteral("data_aceite_termos"), docdb::FieldValue::serverTimestamp()},
    });
    co_await escrita;
}

QCoro::Task<std::optional<QString>> reenviarVerificacao(AppContext *app, QString email)
{
    AuthService *auth = app->authService();
    // Returned as text, not thrown, because an empty result would mean that the e-mail was sent.
    if (!auth)
        co_return QStringLiteral("backend indisponível");
    auto envio = auth->reenviarEmailVerificacao(email, MyApp::catalogueFor(app->locale()->name()));
    co_return co_await envio;
}

QCoro::Task<> sair(AppContext *app)
{
    if (AuthService *auth = app->authService()) {
        auto saida = auth->logout();
        co_await saida;
    }
}

} // namespace

// The operations keep a plain pointer to the context, which must outlive the table and its copies.
InicioDependencies InicioDependencies::fromApp(AppContext &context)
{
    AppContext *app = &context;
    InicioDependencies d;
    d.clock = &app->clock();
    d.navigator = app->navigator();
    d.messages = app->messages();
    d.currentUser = [app]() -> std::optional<AuthUser> {
        return app->backend() ? app->backend()->auth().currentUser() : std::nullopt;
    };
    d.checkConnectivity = [app] { return app->connectivity()->check(); };
    // The lambdas here only call the named coroutines. A lambda that was itself a coroutine would
    // read its captures from the function object, which may be gone after a wait.
    d.reloadUser = [app] { return recarregarUsuario(app); };
    d.readUserDocument = [app](QString uid, docdb::Source source) { return lerPerfil(app, uid, source); };
    d.acceptTerms = [app](QString uid) { return registrarAceiteTermos(app, uid); };
    d.accessGate = [app](int pageId, AuthUser user) {
        return AuthGateService::redirecionarUsuario(*app, pageId, user);
    };
    d.resendVerificationEmail = [app](QString email) { return reenviarVerificacao(app, email); };
    d.logout = [app] { return sair(app); };
    // The reference return type must stay: without it the lambda would return a copy, and the
    // caller would get a reference to a destroyed temporary.
    d.textos = [app]() -> const AppLocalizations & { return MyApp::catalogueFor(app->locale()->name()); };
    return d;
}

} // namespace vindral
