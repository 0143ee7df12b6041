#pragma once
// Shared by the tests of the application services: a profile with a started backend whose
// outside addresses stay on this machine, signed-in users, running a task in virtual time, and
// the log lines the services write.

#include "backend/Backend.h"
#include "core/VirtualClock.h"
#include "device/Connectivity.h"
#include "device/Device.h"
#include "shell/AppContext.h"
#include "support/BackendTest.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QMutex>
#include <QStringList>
#include <QTest>

namespace vindral::test {

// A started backend for the profile. The public IP service points at a loopback port where
// nothing listens, so an audit record never reaches the network; `extra` overrides settings.
inline Backend &backendDeServicos(Fixture &f, const QVariantMap &extra = {})
{
    if (!f.app->backend()) {
        QVariantMap valores{
            {QStringLiteral("backend_port"), 0},
            {QStringLiteral("public_ip_service_url"), QStringLiteral("http://127.0.0.1:9/")},
        };
        valores.insert(extra);
        Backend::Options o;
        o.dataDir = f.app->device().paths.dataDir();
        o.settings = Settings::fromMap(QJsonObject::fromVariantMap(valores));
        o.hashCost = AuthBackend::HashCost::Minimal;
        f.app->setBackend(std::make_unique<Backend>(std::move(o), f.clock, *f.app->device().connectivity));
        f.app->backend()->start();
    }
    return *f.app->backend();
}

inline const QString SenhaTeste = QStringLiteral("Senha#1");

// A team server in this process (loopback, the real rules), on the fixture's clock.
inline std::unique_ptr<Backend> servidorDaEquipe(Fixture &f)
{
    static Connectivity serverNet;
    Backend::Options so;
    so.dataDir = f.dir.filePath(QStringLiteral("servidor"));
    so.settings = Settings::fromMap({{QStringLiteral("backend_port"), 0}});
    so.hashCost = AuthBackend::HashCost::Minimal;
    so.teamServer = Backend::Options::TeamServer{QStringLiteral("127.0.0.1"), 0, {}, QUrl(), {}};
    auto server = std::make_unique<Backend>(std::move(so), f.clock, serverNet);
    if (!server->start())
        throw std::runtime_error("the team server did not start");
    return server;
}

// The profile's backend in the remote mode, pointed at the server.
inline Backend &abrirRemoto(Fixture &f, Backend &server)
{
    Backend::RemoteOptions o;
    o.dataDir = f.app->device().paths.dataDir();
    o.serverUrl = QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(server.server().port()));
    f.app->setBackend(std::make_unique<Backend>(std::move(o), f.clock, *f.app->device().connectivity));
    return *f.app->backend();
}

// Signs in as the user of this e-mail, creating the account the first time.
inline AuthUser entrarComo(Backend &b, const QString &email)
{
    await(b.auth().signOut());
    try {
        return await(b.auth().signInWithEmailAndPassword(email, SenhaTeste));
    } catch (const BackendError &) {
        return await(b.auth().createUserWithEmailAndPassword(email, SenhaTeste));
    }
}

// Verifies the signed-in user's address through the link the verification e-mail carries.
inline AuthUser verificarEmail(Backend &b)
{
    const QUrl link(await(b.authBackend().generateEmailVerificationLink(b.auth().currentUser()->email)));
    await(b.authBackend().applyActionCode(QUrlQuery(link).queryItemValue(QStringLiteral("oobCode"))));
    return await(b.auth().reload());
}

// Signs in as the user of this e-mail (creating the account the first time) with the address
// verified, as the screens past the verification screen have it.
inline AuthUser entrarVerificado(Backend &b, const QString &email)
{
    entrarComo(b, email);
    return verificarEmail(b);
}

// Runs a task to its end, advancing the virtual clock by `passoMs` whenever it waits, and hands
// back its value or rethrows its error. Loopback sockets get real time to answer between steps.
template<typename T>
T emTempoVirtual(VirtualClock &clock, QCoro::Task<T> task, qint64 passoMs = 50, int passos = 20000)
{
    auto state = std::make_shared<detail::AwaitState<T>>();
    detail::runToEnd<T>(std::move(task), state);
    for (int i = 0; !state->done && i < passos; ++i) {
        QCoreApplication::processEvents();
        if (state->done)
            break;
        QTest::qWait(1);
        clock.advance(passoMs);
    }
    if (!state->done)
        throw std::runtime_error("the task did not finish");
    if (state->error)
        std::rethrow_exception(state->error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*state->value);
}

// Starts a task without waiting; done() tells when it has finished (its error is dropped).
template<typename T>
struct EmCurso
{
    std::shared_ptr<detail::AwaitState<T>> state = std::make_shared<detail::AwaitState<T>>();
    bool done() const { return state->done; }
};

template<typename T>
EmCurso<T> iniciar(QCoro::Task<T> task)
{
    EmCurso<T> e;
    detail::runToEnd<T>(std::move(task), e.state);
    return e;
}

// Every message logged while it lives (all levels), for checks of the services' log lines.
class Registro
{
public:
    Registro()
    {
        limpar();
        s_anterior = qInstallMessageHandler(&Registro::handler);
    }
    ~Registro() { qInstallMessageHandler(s_anterior); }
    QStringList linhas() const
    {
        QMutexLocker lock(&mutex());
        return s_linhas;
    }
    qsizetype contar(const QString &inicio) const
    {
        qsizetype n = 0;
        for (const QString &l : linhas())
            n += l.startsWith(inicio) ? 1 : 0;
        return n;
    }
    void limpar()
    {
        QMutexLocker lock(&mutex());
        s_linhas.clear();
    }

private:
    static QMutex &mutex()
    {
        static QMutex m;
        return m;
    }
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        {
            QMutexLocker lock(&mutex());
            s_linhas.append(message);
        }
        if (s_anterior)
            s_anterior(type, context, message);
    }
    static inline QtMessageHandler s_anterior = nullptr;
    static inline QStringList s_linhas;
};

} // namespace vindral::test
