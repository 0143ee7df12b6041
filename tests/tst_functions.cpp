// Backend functions: callables run in-process as the current user, with their errors and a
// time-out in virtual time; HTTPS functions behind the ID-token check.

#include "backend/functions/Functions.h"

#include "core/VirtualClock.h"
#include "support/BackendTest.h"
#include "support/TestSupport.h"
#include "core/Clock.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QNetworkAccessManager>
#include <QTest>

#include <stdexcept>

using namespace vindral;
using namespace vindral::test;

namespace {

// Sample functions standing in for the real ones.
struct Functions
{
    // The clock and registry come before the client because members are initialised in declaration
    // order and the client's initialiser uses both.
    VirtualClock clock;
    FunctionRegistry registry;
    Identity current = Identity::user(QStringLiteral("u1"), QStringLiteral("u1@example.com"));
    // The client gets a function that reads `current`, not a copy of the identity, so a test can
    // change who is signed in after the client is made. The lambda captures `this`: a copied
    // Functions would have a client still reading the identity of the original.
    FunctionsClient client{registry, [this] { return current; }, clock};

    Functions()
    {
        registry.addCallable(QStringLiteral("quemSou"), [](Identity caller, QVariant data) -> QCoro::Task<QVariant> {
            if (!caller.isSignedIn())
                throw BackendError(QStringLiteral("unauthenticated"), QStringLiteral("Faça login."));
            co_return QVariantMap{{QStringLiteral("uid"), caller.uid}, {QStringLiteral("data"), data}};
        });
        registry.addCallable(QStringLiteral("proibido"), [](Identity, QVariant) -> QCoro::Task<QVariant> {
            throw BackendError(QStringLiteral("permission-denied"), QStringLiteral("Somente o gestor."));
            // Never reached, but the co_return makes this lambda a coroutine. Without it the
            // lambda would be a plain function, and the throw would leave the call itself instead
            // of being kept in the task it returns.
            co_return QVariant();
        });
        registry.addCallable(QStringLiteral("quebrado"), [](Identity, QVariant) -> QCoro::Task<QVariant> {
            // Deliberately not a BackendError: the "crashed" row expects callers to see only
            // "internal" and "INTERNAL", with this text going to the log.
            throw std::runtime_error("null dereference");
            co_return QVariant();
        });
        registry.addCallable(QStringLiteral("lento"), [this](Identity, QVariant) -> QCoro::Task<QVariant> {
            // Waits on the virtual clock, so the answer comes only once a test has advanced
            // `clock` by 5000 in all; no real time passes.
            co_await sleepFor(clock, 5000);
            co_return QStringLiteral("pronto");
        });
        registry.addHttps(QStringLiteral("exportar"), [](Identity caller, HttpsFunctionRequest r) -> QCoro::Task<HttpResponse> {
            // Arguments sit under "data" in the body. A missing body or key turns into an empty
            // map here, so the lookups below give empty strings rather than failing.
            const QVariantMap data = r.body.toMap().value(QStringLiteral("data")).toMap();
            // Only POST needs an obraId; a GET without a body goes on and answers with an empty
            // one.
            if (r.method == "POST" && data.value(QStringLiteral("obraId")).toString().isEmpty())
                throw BackendError(QStringLiteral("invalid-argument"), QStringLiteral("obraId ausente"));
            // "lang" is read from the query alone. The "post" row sends "lang":"pt" in its body
            // and still expects an empty lang, as its address has no query.
            co_return HttpResponse::json(QJsonObject{
                {QStringLiteral("result"), QJsonObject{{QStringLiteral("uid"), caller.uid},
                                                       {QStringLiteral("method"), QString::fromLatin1(r.method)},
                                                       {QStringLiteral("obraId"), data.value(QStringLiteral("obraId")).toString()},
                                                       {QStringLiteral("lang"), r.query.queryItemValue(QStringLiteral("lang"))}}}});
        });
    }
};

} // namespace

// Each test slot builds its own Functions, so neither the clock's time nor a changed identity
// carries over from one data row to the next.
class TestFunctions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void callableRunsAsTheCurrentUser()
    {
        Functions f;
        const QVariantMap answer = await(f.client.call(QStringLiteral("quemSou"), QVariantMap{{QStringLiteral("n"), 3}})).toMap();
        QCOMPARE(answer.value(QStringLiteral("uid")).toString(), QStringLiteral("u1"));
        QCOMPARE(answer.value(QStringLiteral("data")).toMap().value(QStringLiteral("n")).toInt(), 3);

        f.current = Identity::anonymous(); // signed out since the client was made
        QCOMPARE(failureCode(f.client.call(QStringLiteral("quemSou"))), QStringLiteral("unauthenticated"));
    }

    void callableErrors_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        // An empty message column means that only the code is compared.
        QTest::newRow("unknown") << QStringLiteral("naoExiste") << QStringLiteral("not-found") << QString();
        QTest::newRow("refused") << QStringLiteral("proibido") << QStringLiteral("permission-denied") << QStringLiteral("Somente o gestor.");
        QTest::newRow("crashed") << QStringLiteral("quebrado") << QStringLiteral("internal") << QStringLiteral("INTERNAL");
    }

    void callableErrors()
    {
        QFETCH(QString, name);
        QFETCH(QString, code);
        QFETCH(QString, message);
        Functions f;
        // The expectation has to be set before the call that logs the warning. Qt Test also fails
        // the row if the message never comes, so this checks that the cause of the crash is
        // logged.
        if (code == QLatin1String("internal"))
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("quebrado - null dereference")));
        // Only BackendError is caught: if the runtime_error of "quebrado" came through
        // untranslated, it would escape and fail the row.
        try {
            await(f.client.call(name));
            QFAIL("the call succeeded");
        } catch (const BackendError &e) {
            QCOMPARE(e.code(), code);
            if (!message.isEmpty())
                QCOMPARE(e.message(), message);
        }
    }

    void callableTimeOut_data()
    {
        QTest::addColumn<qint64>("timeoutMs");
        QTest::addColumn<bool>("answered");
        // "lento" needs 5000 ms, so 6000 leaves room and 4999 runs out one millisecond before the
        // answer; 0 stands for no time-out.
        QTest::newRow("in time") << qint64(6000) << true;
        QTest::newRow("too slow") << qint64(4999) << false;
        QTest::newRow("no limit") << qint64(0) << true;
    }

    void callableTimeOut()
    {
        QFETCH(qint64, timeoutMs);
        QFETCH(bool, answered);
        Functions f;
        // The fixture and the limit are passed as parameters, not captured: the closure is a
        // temporary that is gone after this statement, while the coroutine is still suspended and
        // using them.
        auto outcome = start([](Functions &fs, qint64 ms) -> QCoro::Task<QString> {
            try {
                co_return (co_await fs.client.call(QStringLiteral("lento"), {}, ms)).toString();
            } catch (const BackendError &e) {
                // An error's code becomes the result, so one string tells an answer from a
                // time-out.
                co_return e.code();
            }
        }(f, timeoutMs));
        // At 4999 the short limit has just expired while the function still sleeps, so only the
        // "too slow" row may be done.
        f.clock.advance(4999);
        QCOMPARE(outcome.done(), !answered);
        // The clock now stands at 5000 and the function wakes. A call that has already timed out
        // must keep "deadline-exceeded" and not take the late answer.
        f.clock.advance(1);
        QVERIFY(outcome.done());
        QCOMPARE(outcome.value(), answered ? QStringLiteral("pronto") : QStringLiteral("deadline-exceeded"));
    }

    void httpsFunctions_data()
    {
        QTest::addColumn<QByteArray>("verb");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QByteArray>("token");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("answer"); // result.obraId, or error.message

        const QByteArray good = "good-token";
        const QByteArray body = R"({"data":{"obraId":"o1","lang":"pt"}})";
        QTest::newRow("post") << QByteArray("POST") << QStringLiteral("/functions/exportar") << good << body << 200 << QStringLiteral("o1");
        // With status 200 the empty answer is compared too: the function must return an empty
        // obraId. In the rows with an error status, empty means the message is not checked.
        QTest::newRow("get with query") << QByteArray("GET") << QStringLiteral("/functions/exportar?lang=es") << good << QByteArray() << 200 << QString();
        QTest::newRow("no token") << QByteArray("POST") << QStringLiteral("/functions/exportar") << QByteArray() << body << 401 << QString();
        QTest::newRow("forged token") << QByteArray("POST") << QStringLiteral("/functions/exportar") << QByteArray("forged") << body << 401 << QString();
        QTest::newRow("bad json") << QByteArray("POST") << QStringLiteral("/functions/exportar") << good << QByteArray("{data:") << 400 << QString();
        // The status is 400 as for bad JSON; the message shows that the request got as far as the
        // function's own check.
        QTest::newRow("refused by the function") << QByteArray("POST") << QStringLiteral("/functions/exportar") << good
                                                 << QByteArray(R"({"data":{}})") << 400 << QStringLiteral("obraId ausente");
        QTest::newRow("unknown function") << QByteArray("POST") << QStringLiteral("/functions/outra") << good << body << 404 << QString();
        // "quemSou" is in the same registry, but added with addCallable, so over HTTP it must look
        // like an unknown name.
        QTest::newRow("callables are not served") << QByteArray("POST") << QStringLiteral("/functions/quemSou") << good << body << 404 << QString();
    }

    void httpsFunctions()
    {
        QFETCH(QByteArray, verb);
        QFETCH(QString, target);
        QFETCH(QByteArray, token);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, answer);

        Functions f;
        // Declared after `f`, so the server is destroyed before the registry whose functions it
        // serves.
        LocalServer server;
        QVERIFY(server.start(QStringLiteral("127.0.0.1"), 0));
        f.registry.serve(server, verifyTestToken);
        QNetworkAccessManager nam;
        // Joined as text because the target may carry a query; QUrl::setPath would encode the "?"
        // as part of the path.
        QNetworkRequest request(QUrl(server.baseUrl().toString() + target));
        request.setRawHeader("Content-Type", "application/json");
        // An empty token sends no Authorization header at all, which keeps "no token" distinct
        // from "forged token".
        if (!token.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + token);
        const HttpReply reply = fetch(nam, request, verb, body);
        QCOMPARE(reply.status, status);
        // A reply that is not JSON gives an empty object, so the checks below fail instead of
        // crashing.
        const QJsonObject o = QJsonDocument::fromJson(reply.body).object();
        if (status == 200) {
            const QJsonObject result = o.value(QStringLiteral("result")).toObject();
            QCOMPARE(result.value(QStringLiteral("uid")).toString(), QStringLiteral("u1"));
            QCOMPARE(result.value(QStringLiteral("method")).toString(), QString::fromLatin1(verb));
            QCOMPARE(result.value(QStringLiteral("obraId")).toString(), answer);
            QCOMPARE(result.value(QStringLiteral("lang")).toString(), QUrlQuery(QUrl(target)).queryItemValue(QStringLiteral("lang")));
        } else {
            QVERIFY(o.contains(QStringLiteral("error")));
            if (!answer.isEmpty())
                QCOMPARE(o.value(QStringLiteral("error")).toObject().value(QStringLiteral("message")).toString(), answer);
        }
    }
};

// Runs under a QCoreApplication: the network requests need its event loop, but no display is
// needed.
QTEST_GUILESS_MAIN(TestFunctions)
#include "tst_functions.moc"
