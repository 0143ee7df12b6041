// The backend's loopback HTTP server and the deployment settings.

#include "backend/LocalServer.h"
#include "backend/Settings.h"
#include "support/TestSupport.h"

#include <QCoroNetworkReply>
#include <QFile>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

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
    }
};

QTEST_GUILESS_MAIN(TestBackendServer)
#include "tst_backend_server.moc"
