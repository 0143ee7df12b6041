// The backend's loopback HTTP server and the deployment settings.

#include "backend/LocalServer.h"
#include "backend/Settings.h"
#include "backend/BackendError.h"
#include "backend/PrivateFiles.h"
#include "support/TestSupport.h"

#include <QCoroNetworkReply>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

using namespace vindral;

namespace {
struct Reply
{
    int status = 0;
    QByteArray body;
};

Reply fetch(QNetworkAccessManager &nam, const QNetworkRequest &request, const QByteArray &verb = "GET",
            const QByteArray &body = {})
{
    QNetworkReply *reply = nam.sendCustomRequest(request, verb, body);
    QSignalSpy done(reply, &QNetworkReply::finished);
    if (!reply->isFinished())
        done.wait(5000);
    Reply r{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
    reply->deleteLater();
    return r;
}
} // namespace

class TestBackendServer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void routesByMethodAndLongestPrefix()
    {
        LocalServer server;
        QVERIFY(server.start(QStringLiteral("127.0.0.1"), 0));
        QVERIFY(server.port() > 0);
        server.route("GET", QStringLiteral("/v0"), [](HttpRequest r) -> QCoro::Task<HttpResponse> {
            co_return HttpResponse::bytes("short:" + r.path.toUtf8(), "text/plain");
        });
        server.route("GET", QStringLiteral("/v0/b"), [](HttpRequest r) -> QCoro::Task<HttpResponse> {
            co_return HttpResponse::json(QJsonObject{{QStringLiteral("token"), r.bearerToken()},
                                                     {QStringLiteral("q"), r.query.queryItemValue(QStringLiteral("q"))}});
        });
        server.route("POST", QStringLiteral("/echo"), [](HttpRequest r) -> QCoro::Task<HttpResponse> {
            co_return HttpResponse::bytes(r.body, "application/octet-stream", 201);
        });

        QNetworkAccessManager nam;
        const QUrl base = server.baseUrl();
        QNetworkRequest a(base.resolved(QUrl(QStringLiteral("/v0/x%20y"))));
        Reply ra = fetch(nam, a);
        QCOMPARE(ra.status, 200);
        QCOMPARE(ra.body, QByteArray("short:/v0/x y"));

        QNetworkRequest b(base.resolved(QUrl(QStringLiteral("/v0/b/o?q=1"))));
        b.setRawHeader("Authorization", "Bearer abc.def");
        Reply rb = fetch(nam, b);
        const QJsonObject o = QJsonDocument::fromJson(rb.body).object();
        QCOMPARE(o.value(QStringLiteral("token")).toString(), QStringLiteral("abc.def"));
        QCOMPARE(o.value(QStringLiteral("q")).toString(), QStringLiteral("1"));

        QNetworkRequest c(base.resolved(QUrl(QStringLiteral("/echo"))));
        c.setHeader(QNetworkRequest::ContentTypeHeader, "application/octet-stream");
        Reply rc = fetch(nam, c, "POST", QByteArray("\x00\x01payload", 9));
        QCOMPARE(rc.status, 201);
        QCOMPARE(rc.body, QByteArray("\x00\x01payload", 9));

        QCOMPARE(fetch(nam, QNetworkRequest(base.resolved(QUrl(QStringLiteral("/v0x"))))).status, 404);
        QCOMPARE(fetch(nam, QNetworkRequest(base.resolved(QUrl(QStringLiteral("/echo"))))).status, 404); // GET
    }

    void settingsFileAndEnvironment()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("settings.json"));
        QProcessEnvironment env;
        env.insert(QStringLiteral("VINDRAL_SUPER_ADMIN_EMAIL"), QStringLiteral("  Admin@Example.COM "));
        env.insert(QStringLiteral("VINDRAL_BACKEND_PORT"), QStringLiteral("5555"));
        const Settings s = Settings::load(file, env);
        QVERIFY(QFile::exists(file)); // defaults written for the operator to edit
        QCOMPARE(s.backendPort(), 5555);
        QCOMPARE(s.superAdminEmail(), QStringLiteral("admin@example.com"));
        QCOMPARE(s.recentLoginMaxAgeSeconds(), 300);
        QVERIFY(!s.smtpConfigured());
        QVERIFY(!s.webAddress().isEmpty());

        const Settings again = Settings::load(file);
        QCOMPARE(again.backendPort(), Settings::defaults().value(QStringLiteral("backend_port")).toInt());
        QCOMPARE(QFileInfo(file).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
    }

    void badSettingsAreAClearErrorAndStayAsWritten_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("environment"); // NAME=value
        QTest::addColumn<QString>("named");       // what the message names
        QTest::newRow("trailing comma") << QByteArray("{\"backend_port\": 47615,}") << "" << "JSON";
        QTest::newRow("not an object") << QByteArray("[1, 2]") << "" << "objeto";
        QTest::newRow("port is text") << QByteArray(R"({"backend_port": "abc"})") << "" << "backend_port";
        QTest::newRow("port too large") << QByteArray(R"({"backend_port": 70000})") << "" << "backend_port";
        QTest::newRow("port with a fraction") << QByteArray(R"({"backend_port": 4761.5})") << "" << "backend_port";
        QTest::newRow("port from the environment") << QByteArray("{}") << "VINDRAL_BACKEND_PORT=-1" << "backend_port";
        QTest::newRow("host on every interface") << QByteArray(R"({"backend_host": "0.0.0.0"})") << "" << "backend_host";
        QTest::newRow("host on the network") << QByteArray(R"({"backend_host": "192.168.0.10"})") << "" << "backend_host";
        QTest::newRow("host by name") << QByteArray(R"({"backend_host": "example.com"})") << "" << "backend_host";
        QTest::newRow("no idle time") << QByteArray(R"({"http_idle_timeout_seconds": 0})") << "" << "http_idle_timeout_seconds";
        QTest::newRow("no uploads") << QByteArray(R"({"upload_max_bytes": 0})") << "" << "upload_max_bytes";
        QTest::newRow("unknown mail security") << QByteArray(R"({"smtp_security": "ssl3"})") << "" << "smtp_security";
        QTest::newRow("bucket with blanks") << QByteArray(R"({"storage_bucket": "Meu Bucket"})") << "" << "storage_bucket";
    }

    void badSettingsAreAClearErrorAndStayAsWritten()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, environment);
        QFETCH(QString, named);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("settings.json"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        QProcessEnvironment env;
        if (!environment.isEmpty())
            env.insert(environment.section(QLatin1Char('='), 0, 0), environment.section(QLatin1Char('='), 1));
        try {
            Settings::load(file, env);
            QFAIL("loaded");
        } catch (const BackendError &e) {
            QCOMPARE(e.code(), QStringLiteral("invalid-argument"));
            QVERIFY2(e.message().contains(named) && e.message().contains(file), qPrintable(e.message()));
        }
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), content);
    }

    void loopbackHostsAreAccepted_data()
    {
        QTest::addColumn<QString>("host");
        QTest::newRow("IPv4") << "127.0.0.1";
        QTest::newRow("other IPv4 loopback") << "127.0.0.2";
        QTest::newRow("IPv6") << "::1";
        QTest::newRow("name") << "localhost";
    }

    void loopbackHostsAreAccepted()
    {
        QFETCH(QString, host);
        QCOMPARE(Settings::fromMap({{QStringLiteral("backend_host"), host}}).backendHost(), host);
    }

    void fullDiskLeavesNoHalfWrittenSettings()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("settings.json"));
        // Files may not grow past 16 bytes: the defaults cannot be written.
        struct rlimit before;
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &before), 0);
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = before;
        small.rlim_cur = 16;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        const Settings s = Settings::load(file, QProcessEnvironment());
        // Replacing a file that is there leaves it whole.
        const QString kept = dir.filePath(QStringLiteral("kept.json"));
        QString error;
        QVERIFY(privatefiles::writeAtomically(kept, "{}", &error));
        QVERIFY(!privatefiles::writeAtomically(kept, QByteArray(4096, ' '), &error));
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, previous);
        // The defaults serve this run; no truncated file is left to break the next one.
        QCOMPARE(s.backendPort(), Settings::defaults().value(QStringLiteral("backend_port")).toInt());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("kept.json")});
        QFile f(kept);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("{}"));
        Settings::load(file, QProcessEnvironment());
        QVERIFY(QFile::exists(file));
    }
};

QTEST_GUILESS_MAIN(TestBackendServer)
#include "tst_backend_server.moc"
