// Several team server programs on one PostgreSQL database, as behind a load balancer: a commit
// through one reaches the live queries of another's clients in commit order, every instance
// names the same store, and a client cut from one instance resumes on another.

#include "backend/pg/PgDatabase.h"
#include "support/ScratchPostgres.h"
#include "support/ServerProcess.h"

#include <QCborArray>
#include <QScopeGuard>
#include <QTest>

#include <memory>
#include <optional>

#include <sqlite3.h>

using namespace vindral;
using test::ServerAccount;
using test::ServerProcess;
using test::WireClient;

namespace {

QCborMap project(const ServerAccount &owner, const QString &name)
{
    return QCborMap{{QStringLiteral("usuario_id"), owner.uid}, {QStringLiteral("uid"), owner.uid}, {QStringLiteral("nome"), name}};
}

QCborMap setWrite(const QString &path, const QCborMap &data)
{
    return QCborMap{{QStringLiteral("w"), QCborArray{QCborArray{QStringLiteral("set"), path, data}}}};
}

QCborMap ownProjects(const ServerAccount &owner)
{
    return QCborMap{{QStringLiteral("c"), QStringLiteral("obras")},
                    {QStringLiteral("f"), QCborArray{QCborArray{QStringLiteral("f"), QStringLiteral("usuario_id"), QStringLiteral("=="), owner.uid}}}};
}

QString pushedName(const QCborMap &push, const QString &path)
{
    for (const WireClient::Document &d : WireClient::documents(push.value(QLatin1String("docs"))))
        if (d.path == path)
            return d.data.value(QLatin1String("nome")).toString();
    return {};
}

// What a client holds of a live query's results after a push, as the application applies it
// (path and name of each document): the documents listed, those named unchanged as it held them;
// a delta goes on top of what it held, the documents that left taken out.
using Held = QMap<QString, QString>;
Held applied(const Held &held, const QCborMap &push)
{
    const bool delta = push.value(QLatin1String("delta")).toBool();
    Held next = delta ? held : Held();
    for (const WireClient::Document &d : WireClient::documents(push.value(QLatin1String("docs"))))
        next.insert(d.path, d.unchanged ? held.value(d.path) : d.data.value(QLatin1String("nome")).toString());
    if (delta)
        for (const QString &path : WireClient::paths(push.value(QLatin1String("gone"))))
            next.remove(path);
    return next;
}

// The name in a document listener's push (an embedded item holding the document's map).
QString docName(const QCborMap &push)
{
    const QCborValue doc = push.value(QLatin1String("doc"));
    return QCborValue::fromCbor(doc.isTag() ? doc.taggedValue().toByteArray() : doc.toByteArray())
        .toMap()
        .value(QLatin1String("nome"))
        .toString();
}

} // namespace

class TestInstances : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ScratchPostgres> m_pg;
    int m_databases = 0;
    // The database of the last instances().
    QString m_database;

    // Of the two instances' connections whose last statement is like `statement`, cuts the
    // second instance's (made after the first's) and refuses new connections to the database,
    // those standing kept, until the caller allows them again.
    bool cutSecondInstancesConnection(pq::PgDatabase &admin, const std::string &statement)
    {
        const auto count = [&admin](const std::string &sql) {
            const std::unique_ptr<docdb::ServerStatement> s = admin.prepare(sql);
            return s->step() == SQLITE_ROW ? s->integer(0) : -1;
        };
        const std::string readers = "FROM pg_stat_activity WHERE datname = '" + m_database.toStdString()
                                    + "' AND query LIKE '" + statement + "'";
        return QTest::qWaitFor([&] { return count("SELECT count(*) " + readers) == 2; }, 10000)
               && admin.exec("ALTER DATABASE " + m_database.toStdString() + " ALLOW_CONNECTIONS false") == SQLITE_OK
               && count("SELECT count(pg_terminate_backend(pid)) FROM (SELECT pid " + readers
                        + " ORDER BY backend_start DESC LIMIT 1) AS newest")
                      == 1
               && QTest::qWaitFor([&] { return count("SELECT count(*) " + readers) == 1; }, 10000);
    }

    // The same for the instances' readers of the feed (their last statement).
    bool cutSecondInstancesFeed(pq::PgDatabase &admin) { return cutSecondInstancesConnection(admin, "SELECT m.value AS followed%"); }

    // `count` server programs on a new database of the cluster, started, all with `settings`.
    std::vector<std::unique_ptr<ServerProcess>> instances(int count, const QVariantMap &settings = {})
    {
        const QString database = QStringLiteral("equipe%1").arg(++m_databases);
        if (!m_pg->createDatabase(database))
            throw std::runtime_error(m_pg->error().toStdString());
        m_database = database;
        std::vector<std::unique_ptr<ServerProcess>> out;
        for (int i = 0; i < count; ++i) {
            auto server = std::make_unique<ServerProcess>(QStringLiteral(VINDRAL_SERVER));
            server->setSetting(QStringLiteral("server_database_url"), m_pg->url(database));
            for (auto it = settings.begin(); it != settings.end(); ++it)
                server->setSetting(it.key(), it.value());
            if (!server->start())
                throw std::runtime_error(("an instance did not start: " + server->output()).toStdString());
            out.push_back(std::move(server));
        }
        return out;
    }

    // Signs the account in again through `server` and changes its password in that session (its
    // other sessions end); that session's account, or nothing when a step failed.
    static std::optional<ServerAccount> changePasswordInSecondSession(ServerProcess &server, const ServerAccount &account)
    {
        std::unique_ptr<WireClient> c = server.client();
        const QCborMap signedIn = c->request(QStringLiteral("auth.signIn"),
                                             {{QStringLiteral("email"), account.email}, {QStringLiteral("password"), account.password}});
        if (!WireClient::errorCode(signedIn).isEmpty())
            return std::nullopt;
        ServerAccount second = account;
        second.refreshToken = WireClient::result(signedIn).toMap().value(QLatin1String("refreshToken")).toString();
        server.renewToken(second);
        if (!c->authenticate(second.idToken))
            return std::nullopt;
        const QCborMap changed = c->request(QStringLiteral("auth.password"), {{QStringLiteral("refreshToken"), second.refreshToken},
                                                                             {QStringLiteral("password"), QStringLiteral("Outra#Senha2")}});
        if (!WireClient::errorCode(changed).isEmpty()) {
            qWarning() << "password not changed:" << WireClient::errorCode(changed);
            return std::nullopt;
        }
        return second;
    }

    // Whether the live query `id` of `c` was ended because its session ended.
    static bool endedAsRevoked(WireClient &c, qint64 id)
    {
        const QList<QCborMap> pushes = c.pushes(id);
        return !pushes.isEmpty()
               && pushes.last().value(QLatin1String("e")).toMap().value(QLatin1String("code")).toString()
                      == QLatin1String("id-token-revoked");
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_pg = std::make_unique<test::ScratchPostgres>(
            QStringList{QStringLiteral("fsync=off"), QStringLiteral("full_page_writes=off"), QStringLiteral("shared_buffers=16MB")});
        if (!m_pg->isRunning())
            QSKIP(qPrintable(QStringLiteral("no PostgreSQL to run: ") + m_pg->error()));
    }

    // Commits through one instance reach a live query and a document listener on another, each
    // in commit order with rising versions; both instances name the same store; a commit on the
    // listening instance itself after them is pushed after them.
    void pushesCrossInstances()
    {
        auto servers = instances(2);
        ServerProcess &a = *servers[0], &b = *servers[1];
        const ServerAccount owner = a.createAccount(QStringLiteral("dono@obra.com"));
        ServerAccount onB = owner;
        b.renewToken(onB);

        std::unique_ptr<WireClient> writer = a.client(owner);
        std::unique_ptr<WireClient> reader = b.client(onB);
        QVERIFY(writer->storeId() != 0);
        QCOMPARE(reader->storeId(), writer->storeId());

        QVERIFY(WireClient::errorCode(writer->request(QStringLiteral("commit"),
                                                      setWrite(QStringLiteral("obras/p1"), project(owner, QStringLiteral("Obra 0")))))
                    .isEmpty());
        QVERIFY(WireClient::errorCode(reader->listen(1, {{QStringLiteral("q"), ownProjects(owner)}})).isEmpty());
        QVERIFY(WireClient::errorCode(reader->listen(2, {{QStringLiteral("doc"), QStringLiteral("obras/p1")}})).isEmpty());
        QVERIFY(reader->waitPushes(1, 1));
        QVERIFY(reader->waitPushes(2, 1));

        // Five commits in a row through the first instance, then one through the second.
        qint64 last = 0;
        for (int n = 1; n <= 5; ++n) {
            const QCborMap answer = writer->request(QStringLiteral("commit"),
                                                    setWrite(QStringLiteral("obras/p1"), project(owner, QStringLiteral("Obra %1").arg(n))));
            QVERIFY2(WireClient::errorCode(answer).isEmpty(), qPrintable(a.output()));
            last = WireClient::result(answer).toMap().value(QLatin1String("v")).toInteger();
        }
        QVERIFY(QTest::qWaitFor([&] { return pushedName(reader->pushes(1).last(), QStringLiteral("obras/p1")) == QLatin1String("Obra 5"); },
                                10000));
        const QCborMap own = reader->request(QStringLiteral("commit"),
                                             setWrite(QStringLiteral("obras/p2"), project(owner, QStringLiteral("Segunda"))));
        QVERIFY(WireClient::errorCode(own).isEmpty());
        QVERIFY(WireClient::result(own).toMap().value(QLatin1String("v")).toInteger() > last);
        QVERIFY(QTest::qWaitFor([&] { return pushedName(reader->pushes(1).last(), QStringLiteral("obras/p2")) == QLatin1String("Segunda"); },
                                10000));

        // Versions only rise, and the names seen follow the commits' order.
        for (qint64 lid : {1, 2}) {
            const QList<QCborMap> pushes = reader->pushes(lid);
            qint64 version = 0;
            int seen = -1;
            for (const QCborMap &push : pushes) {
                const qint64 v = push.value(QLatin1String("v")).toInteger();
                QVERIFY2(v >= version, qPrintable(QStringLiteral("listener %1: version %2 after %3").arg(lid).arg(v).arg(version)));
                version = v;
                const QString name = lid == 1 ? pushedName(push, QStringLiteral("obras/p1"))
                                              : docName(push);
                if (name.startsWith(QLatin1String("Obra "))) {
                    const int n = name.mid(5).toInt();
                    QVERIFY2(n >= seen, qPrintable(name));
                    seen = n;
                }
            }
            QCOMPARE(seen, 5);
        }
        // The document listener heard the last commit on the first instance.
        QCOMPARE(docName(reader->pushes(2).last()), QStringLiteral("Obra 5"));
    }

    // With one secret in every instance's settings, the ID tokens' key is the database's: a
    // token one instance issued is taken by another; an instance with another secret refuses to
    // start and says why. A password changed through one instance ends the live queries of the
    // account's other sessions on the other instance at once.
    void tokensAndRevocationsCrossInstances()
    {
        const QVariantMap shared{{QStringLiteral("server_signing_key_secret"), QStringLiteral("segredo comum das instâncias")}};
        auto servers = instances(2, shared);
        ServerProcess &a = *servers[0], &b = *servers[1];
        const ServerAccount owner = a.createAccount(QStringLiteral("dono@obra.com"));
        std::unique_ptr<WireClient> onB = b.client(owner);
        QVERIFY(WireClient::errorCode(onB->request(QStringLiteral("commit"),
                                                   setWrite(QStringLiteral("obras/p1"), project(owner, QStringLiteral("Obra")))))
                    .isEmpty());

        ServerProcess other(QStringLiteral(VINDRAL_SERVER));
        other.setSetting(QStringLiteral("server_database_url"), m_pg->url(m_database));
        other.setSetting(QStringLiteral("server_signing_key_secret"), QStringLiteral("outro segredo"));
        QVERIFY(other.startExpectingExit() != 0);
        QVERIFY2(other.output().contains(QLatin1String("server_signing_key_secret")), qPrintable(other.output()));

        // A second session of the account, through the first instance, changes the password.
        QVERIFY(WireClient::errorCode(onB->listen(1, {{QStringLiteral("doc"), QStringLiteral("obras/p1")}})).isEmpty());
        QVERIFY(onB->waitPushes(1, 1));
        const std::optional<ServerAccount> second = changePasswordInSecondSession(a, owner);
        QVERIFY(second);
        QVERIFY2(QTest::qWaitFor([&] { return endedAsRevoked(*onB, 1); }, 10000), qPrintable(b.output()));
        QCOMPARE(WireClient::errorCode(onB->request(QStringLiteral("doc.get"), {{QStringLiteral("p"), QStringLiteral("obras/p1")}})),
                 QStringLiteral("id-token-revoked"));
        // The session that changed it goes on, on either instance.
        std::unique_ptr<WireClient> stillOnB = b.client(*second);
        QVERIFY(WireClient::errorCode(stillOnB->request(QStringLiteral("doc.get"), {{QStringLiteral("p"), QStringLiteral("obras/p1")}}))
                    .isEmpty());
    }

    // A password changed while an instance's connection that hears of ended sessions was cut
    // (and could not connect again) ends the account's other sessions there once it is back: the
    // instance reads what it missed from the database.
    void revocationsCaughtUpAfterLostConnection()
    {
        auto servers = instances(2, {{QStringLiteral("server_signing_key_secret"), QStringLiteral("segredo")}});
        ServerProcess &a = *servers[0], &b = *servers[1];
        const ServerAccount owner = a.createAccount(QStringLiteral("dono@obra.com"));
        std::unique_ptr<WireClient> onB = b.client(owner);
        QVERIFY(WireClient::errorCode(onB->request(QStringLiteral("commit"),
                                                   setWrite(QStringLiteral("obras/p1"), project(owner, QStringLiteral("Obra")))))
                    .isEmpty());
        QVERIFY(WireClient::errorCode(onB->listen(1, {{QStringLiteral("doc"), QStringLiteral("obras/p1")}})).isEmpty());
        QVERIFY(onB->waitPushes(1, 1));

        // (From another database: the instances' own cannot refuse connections while one is on it.)
        // (From another database: the instances' own cannot refuse connections while one is on it.)
        pq::PgDatabase admin(pq::Address::parse(m_pg->url(), false));
        // Each instance's connection reading the ended sessions (its last statement).
        QVERIFY(cutSecondInstancesConnection(admin, "SELECT seq, uid%"));

        QVERIFY(changePasswordInSecondSession(a, owner));
        QVERIFY(!endedAsRevoked(*onB, 1));
        QCOMPARE(admin.exec("ALTER DATABASE " + m_database.toStdString() + " ALLOW_CONNECTIONS true"), SQLITE_OK);
        QVERIFY2(QTest::qWaitFor([&] { return endedAsRevoked(*onB, 1); }, 10000), qPrintable(b.output()));
        QCOMPARE(WireClient::errorCode(onB->request(QStringLiteral("doc.get"), {{QStringLiteral("p"), QStringLiteral("obras/p1")}})),
                 QStringLiteral("id-token-revoked"));
    }

    // A client cut from its instance (killed) carries on through another: a batch whose answer
    // it lost is known there as applied (the same version), the next is applied once, and its
    // live query resumed from the last version it had gets what changed meanwhile, written
    // through either instance.
    void resumesOnAnotherInstance()
    {
        auto servers = instances(2, {{QStringLiteral("server_signing_key_secret"), QStringLiteral("segredo")}});
        ServerProcess &a = *servers[0], &b = *servers[1];
        const ServerAccount owner = a.createAccount(QStringLiteral("dono@obra.com"));
        const auto batch = [&owner](int n) {
            // Each batch raises one counter: a batch applied twice shows.
            const QCborValue plusOne(QCborTag(27), QCborArray{QStringLiteral("increment"), 1});
            QCborMap data = project(owner, QStringLiteral("Obra %1").arg(n));
            data.insert(QStringLiteral("lotes"), plusOne);
            return QCborMap{{QStringLiteral("w"), QCborArray{QCborArray{QStringLiteral("merge"), QStringLiteral("obras/p%1").arg(n), data},
                                                             QCborArray{QStringLiteral("merge"), QStringLiteral("obras/contagem"),
                                                                        QCborMap{{QStringLiteral("usuario_id"), owner.uid},
                                                                                 {QStringLiteral("uid"), owner.uid},
                                                                                 {QStringLiteral("lotes"), plusOne}}}}},
                            {QStringLiteral("c"), QStringLiteral("copia1")},
                            {QStringLiteral("m"), n}};
        };

        std::unique_ptr<WireClient> first = a.client(owner);
        QVERIFY(WireClient::errorCode(first->listen(1, {{QStringLiteral("q"), ownProjects(owner)}})).isEmpty());
        QVERIFY(first->waitPushes(1, 1));
        qint64 thirdVersion = 0;
        for (int n = 1; n <= 3; ++n) {
            const QCborMap answer = first->request(QStringLiteral("commit"), batch(n));
            QVERIFY2(WireClient::errorCode(answer).isEmpty(), qPrintable(a.output()));
            thirdVersion = WireClient::result(answer).toMap().value(QLatin1String("v")).toInteger();
        }
        // The copy stands at the version of the last push that reached it before the cut.
        QVERIFY(QTest::qWaitFor([&] { return first->pushes(1).last().value(QLatin1String("v")).toInteger() >= thirdVersion - 1; }, 10000));
        const qint64 held = first->pushes(1).last().value(QLatin1String("v")).toInteger();
        a.kill();

        // Meanwhile another application writes through the second instance.
        std::unique_ptr<WireClient> other = b.client(owner);
        QVERIFY(WireClient::errorCode(other->request(QStringLiteral("commit"),
                                                     setWrite(QStringLiteral("obras/p9"), project(owner, QStringLiteral("Outra")))))
                    .isEmpty());

        std::unique_ptr<WireClient> moved = b.client(owner);
        const QCborMap again = moved->request(QStringLiteral("commit"), batch(3));
        QVERIFY2(WireClient::errorCode(again).isEmpty(), qPrintable(b.output()));
        QVERIFY(WireClient::result(again).toMap().value(QLatin1String("dup")).toBool());
        QCOMPARE(WireClient::result(again).toMap().value(QLatin1String("v")).toInteger(), thirdVersion);
        const QCborMap fourth = moved->request(QStringLiteral("commit"), batch(4));
        QVERIFY(WireClient::errorCode(fourth).isEmpty());
        QVERIFY(!WireClient::result(fourth).toMap().value(QLatin1String("dup")).toBool());

        QVERIFY(WireClient::errorCode(moved->listen(1, {{QStringLiteral("q"), ownProjects(owner)}, {QStringLiteral("rv"), held}})).isEmpty());
        QVERIFY(moved->waitPushes(1, 1));
        const QCborMap delta = moved->pushes(1).first();
        QVERIFY(delta.value(QLatin1String("delta")).toBool());
        QStringList changed = WireClient::paths(delta.value(QLatin1String("docs")));
        changed.sort();
        // What changed after the copy's version: whatever of p3 it had not seen, p4 and p9.
        for (const QString &path : {QStringLiteral("obras/p4"), QStringLiteral("obras/p9")})
            QVERIFY2(changed.contains(path), qPrintable(changed.join(QLatin1Char(' '))));
        QVERIFY2(!changed.contains(QStringLiteral("obras/p1")), qPrintable(changed.join(QLatin1Char(' '))));
        QCOMPARE(delta.value(QLatin1String("n")).toInteger(), 6); // p1..p4, p9 and the counter

        // Each batch applied once.
        const QCborMap counter = moved->request(QStringLiteral("doc.get"), {{QStringLiteral("p"), QStringLiteral("obras/contagem")}});
        const QCborValue d = WireClient::result(counter).toMap().value(QLatin1String("d"));
        QCOMPARE(QCborValue::fromCbor(d.isTag() ? d.taggedValue().toByteArray() : d.toByteArray()).toMap().value(QLatin1String("lotes")).toInteger(),
                 4);
    }

    // An instance behind the feed (its reader of the feed cut off for a while) answers a new
    // live query with the database as it is, under its own older version: a client holding the
    // newer version of the document (its own commit, answered by the other instance) keeps its
    // copy over such a push. Once the instance has taken the commit from the feed, the document
    // goes again under a version that covers it, whether the results did not change or changed
    // otherwise too (another project came meanwhile: the document is not one of the changes).
    void pushesAgainOnceTheFeedIsTaken_data()
    {
        QTest::addColumn<bool>("anotherChange");
        QTest::newRow("results the same") << false;
        QTest::newRow("results changed otherwise") << true;
    }
    void pushesAgainOnceTheFeedIsTaken()
    {
        QFETCH(bool, anotherChange);
        auto servers = instances(2, {{QStringLiteral("server_signing_key_secret"), QStringLiteral("segredo")}});
        ServerProcess &a = *servers[0], &b = *servers[1];
        const ServerAccount owner = a.createAccount(QStringLiteral("dono@obra.com"));
        std::unique_ptr<WireClient> onA = a.client(owner);
        std::unique_ptr<WireClient> onB = b.client(owner);
        // Through the second instance itself: it stands at this version.
        QVERIFY(WireClient::errorCode(onB->request(QStringLiteral("commit"),
                                                   setWrite(QStringLiteral("obras/p1"), project(owner, QStringLiteral("Obra 0")))))
                    .isEmpty());

        pq::PgDatabase admin(pq::Address::parse(m_pg->url(), false));
        QVERIFY(cutSecondInstancesFeed(admin));

        const QCborMap written = onA->request(QStringLiteral("commit"),
                                              setWrite(QStringLiteral("obras/p1"), project(owner, QStringLiteral("Obra 1"))));
        QVERIFY(WireClient::errorCode(written).isEmpty());
        const qint64 version = WireClient::result(written).toMap().value(QLatin1String("v")).toInteger();
        QVERIFY(WireClient::errorCode(onB->listen(1, {{QStringLiteral("doc"), QStringLiteral("obras/p1")}})).isEmpty());
        QVERIFY(WireClient::errorCode(onB->listen(2, {{QStringLiteral("q"), ownProjects(owner)}})).isEmpty());
        QVERIFY(onB->waitPushes(1, 1));
        QVERIFY(onB->waitPushes(2, 1));
        QCOMPARE(docName(onB->pushes(1).first()), QStringLiteral("Obra 1"));
        QVERIFY(onB->pushes(1).first().value(QLatin1String("v")).toInteger() < version);
        if (anotherChange)
            QVERIFY(WireClient::errorCode(onA->request(QStringLiteral("commit"),
                                                       setWrite(QStringLiteral("obras/p2"), project(owner, QStringLiteral("Outra")))))
                        .isEmpty());

        QCOMPARE(admin.exec("ALTER DATABASE " + m_database.toStdString() + " ALLOW_CONNECTIONS true"), SQLITE_OK);
        const auto covered = [&](qint64 lid) {
            for (const QCborMap &push : onB->pushes(lid))
                if (push.value(QLatin1String("v")).toInteger() >= version
                    && (lid == 1 ? docName(push) : pushedName(push, QStringLiteral("obras/p1"))) == QLatin1String("Obra 1"))
                    return true;
            return false;
        };
        QVERIFY2(QTest::qWaitFor([&] { return covered(1) && covered(2); }, 10000), qPrintable(b.output()));
    }

    // One writer on the first instance commits three notes of a project at a time (each commit
    // names all three alike, or deletes all three), as fast as it is answered; a live query of
    // them on each instance. Every push, on either instance, shows the three as one commit left
    // them: none, or all three with one name. The second instance's evaluations read the notes
    // while the first commits: each reads one snapshot holding every commit up to it.
    void commitsReachAnotherInstanceWhole()
    {
        auto servers = instances(2);
        ServerProcess &a = *servers[0], &b = *servers[1];
        const ServerAccount owner = a.createAccount(QStringLiteral("dono@obra.com"));
        ServerAccount onB = owner;
        b.renewToken(onB);
        std::unique_ptr<WireClient> writer = a.client(owner);
        QVERIFY(WireClient::errorCode(writer->request(QStringLiteral("commit"),
                                                      setWrite(QStringLiteral("obras/o1"), project(owner, QStringLiteral("Obra")))))
                    .isEmpty());
        std::vector<std::unique_ptr<WireClient>> listeners;
        listeners.push_back(a.client(owner));
        listeners.push_back(b.client(onB));
        constexpr int Notes = 8;
        const auto commit = [&](int n) {
            QCborArray writes;
            for (int i = 0; i < Notes; ++i) {
                const QString path = QStringLiteral("obras/o1/notas/n%1").arg(i);
                writes.append(n % 5 == 4 ? QCborArray{QStringLiteral("delete"), path}
                                         : QCborArray{QStringLiteral("set"), path, QCborMap{{QStringLiteral("nome"), QStringLiteral("Nota %1").arg(n)}}});
            }
            return writer->send(QStringLiteral("commit"), {{QStringLiteral("w"), writes}});
        };
        QCOMPARE(WireClient::errorCode(writer->answerTo(commit(0))), QString());
        // Six queries of the notes (each selects all three): each instance evaluates each.
        const QString notes = QStringLiteral("obras/o1/notas");
        const QCborArray byName{QCborArray{QStringLiteral("nome"), false}};
        const QList<QCborMap> queries{
            {{QStringLiteral("c"), notes}},
            {{QStringLiteral("c"), notes}, {QStringLiteral("o"), byName}},
            {{QStringLiteral("c"), notes}, {QStringLiteral("o"), QCborArray{QCborArray{QStringLiteral("nome"), true}}}},
            {{QStringLiteral("c"), notes}, {QStringLiteral("l"), 10}},
            {{QStringLiteral("c"), notes}, {QStringLiteral("f"), QCborArray{QCborArray{QStringLiteral("f"), QStringLiteral("nome"), QStringLiteral(">="), QStringLiteral("Nota")}}}},
            {{QStringLiteral("c"), notes}, {QStringLiteral("o"), byName}, {QStringLiteral("l"), 20}}};
        for (const auto &l : listeners) {
            for (qsizetype q = 0; q < queries.size(); ++q) {
                QVERIFY(WireClient::errorCode(l->listen(q + 1, {{QStringLiteral("q"), queries.at(q)}})).isEmpty());
                QVERIFY(l->waitPushes(q + 1, 1));
            }
        }
        constexpr int Commits = 300;
        for (int n = 1; n <= Commits; ++n) {
            const QString error = WireClient::errorCode(writer->answerTo(commit(n)));
            QVERIFY2(error.isEmpty(), qPrintable(QStringLiteral("commit %1: %2").arg(n).arg(error)));
        }
        Held last;
        for (int i = 0; i < Notes; ++i)
            last.insert(QStringLiteral("obras/o1/notas/n%1").arg(i), QStringLiteral("Nota %1").arg(Commits));
        for (size_t i = 0; i < listeners.size(); ++i) {
            WireClient &l = *listeners[i];
            for (qint64 lid = 1; lid <= queries.size(); ++lid) {
                const auto held = [&l, lid] {
                    Held h;
                    for (const QCborMap &push : l.pushes(lid))
                        h = applied(h, push);
                    return h;
                };
                QVERIFY2(QTest::qWaitFor([&] { return held() == last; }, 20000), qPrintable(b.output()));
                Held h;
                int torn = 0;
                QString example;
                for (const QCborMap &push : l.pushes(lid)) {
                    h = applied(h, push);
                    const QSet<QString> names(h.begin(), h.end());
                    if (!h.isEmpty() && (h.size() != Notes || names.size() != 1)) {
                        ++torn;
                        if (example.isEmpty())
                            for (auto it = h.cbegin(); it != h.cend(); ++it)
                                example += it.key() + QLatin1Char('=') + it.value() + QLatin1Char(' ');
                    }
                }
                QVERIFY2(torn == 0, qPrintable(QStringLiteral("instance %1, query %2: %3 of %4 pushes showed a state no commit left, such as %5")
                                                   .arg(i)
                                                   .arg(lid)
                                                   .arg(torn)
                                                   .arg(l.pushes(lid).size())
                                                   .arg(example)));
            }
        }
    }

    // The second instance has not heard of a commit of the first (its reader of the feed cut
    // off) when its client commits through it: the push of that client's commit names its
    // version, which covers the other instance's commit, so it shows that commit too. A client
    // that then moves to the first instance resumes from that version and ends with both.
    void aPushCoversEveryCommitUpToItsVersion()
    {
        auto servers = instances(2, {{QStringLiteral("server_signing_key_secret"), QStringLiteral("segredo")}});
        ServerProcess &a = *servers[0], &b = *servers[1];
        const ServerAccount owner = a.createAccount(QStringLiteral("dono@obra.com"));
        std::unique_ptr<WireClient> onA = a.client(owner);
        std::unique_ptr<WireClient> onB = b.client(owner);
        QVERIFY(WireClient::errorCode(onA->request(QStringLiteral("commit"),
                                                   setWrite(QStringLiteral("obras/p1"), project(owner, QStringLiteral("Obra 0")))))
                    .isEmpty());
        QVERIFY(WireClient::errorCode(onB->listen(1, {{QStringLiteral("q"), ownProjects(owner)}})).isEmpty());
        QVERIFY(QTest::qWaitFor([&] { return !onB->pushes(1).isEmpty() && pushedName(onB->pushes(1).last(), QStringLiteral("obras/p1")) == QLatin1String("Obra 0"); }, 10000));

        pq::PgDatabase admin(pq::Address::parse(m_pg->url(), false));
        QVERIFY(cutSecondInstancesFeed(admin));
        const auto allowAgain = qScopeGuard([&] { admin.exec("ALTER DATABASE " + m_database.toStdString() + " ALLOW_CONNECTIONS true"); });
        const QCborMap other = onA->request(QStringLiteral("commit"), setWrite(QStringLiteral("obras/p1"), project(owner, QStringLiteral("Obra 1"))));
        QVERIFY(WireClient::errorCode(other).isEmpty());
        const QCborMap own = onB->request(QStringLiteral("commit"), setWrite(QStringLiteral("obras/p2"), project(owner, QStringLiteral("Segunda"))));
        QVERIFY(WireClient::errorCode(own).isEmpty());
        const qint64 ownVersion = WireClient::result(own).toMap().value(QLatin1String("v")).toInteger();
        QVERIFY(QTest::qWaitFor([&] { return onB->pushes(1).last().value(QLatin1String("v")).toInteger() >= ownVersion; }, 10000));
        Held held;
        for (const QCborMap &push : onB->pushes(1))
            held = applied(held, push);
        const qint64 version = onB->pushes(1).last().value(QLatin1String("v")).toInteger();
        QCOMPARE(held.value(QStringLiteral("obras/p2")), QStringLiteral("Segunda"));
        QCOMPARE(held.value(QStringLiteral("obras/p1")), QStringLiteral("Obra 1"));

        // Moved to the first instance, the client resumes from the version its copy stands at.
        std::unique_ptr<WireClient> moved = a.client(owner);
        QVERIFY(WireClient::errorCode(moved->listen(1, {{QStringLiteral("q"), ownProjects(owner)}, {QStringLiteral("rv"), version}})).isEmpty());
        QVERIFY(moved->waitPushes(1, 1));
        held = applied(held, moved->pushes(1).first());
        QCOMPARE(held, (Held{{QStringLiteral("obras/p1"), QStringLiteral("Obra 1")}, {QStringLiteral("obras/p2"), QStringLiteral("Segunda")}}));
    }

    // The account e-mails' hourly budget is counted in the database: asks through both
    // instances spend one budget, and the one past it sends nothing.
    void emailBudgetIsShared()
    {
        auto servers = instances(2, {{QStringLiteral("server_signing_key_secret"), QStringLiteral("segredo")},
                                     {QStringLiteral("account_emails_per_caller_per_hour"), 2}});
        ServerProcess &a = *servers[0], &b = *servers[1];
        const ServerAccount owner = a.createAccount(QStringLiteral("dono@obra.com"), ServerProcess::defaultPassword(), false);
        const auto ask = [&owner](ServerProcess &server) {
            std::unique_ptr<WireClient> c = server.client(owner);
            return WireClient::errorCode(c->request(
                QStringLiteral("fn.call"),
                {{QStringLiteral("name"), QStringLiteral("customVerifyEmail")},
                 {QStringLiteral("data"), QCborMap{{QStringLiteral("email"), owner.email}, {QStringLiteral("lang"), QStringLiteral("pt")}}}}));
        };
        QCOMPARE(ask(a), QString());
        QCOMPARE(ask(b), QString());
        QVERIFY(!a.output(200).contains(QLatin1String("limite por hora")));
        // The same success, and the instance says in its log that nothing went out.
        QCOMPARE(ask(a), QString());
        QVERIFY2(QTest::qWaitFor([&] { return a.output(200).contains(QLatin1String("limite por hora")); }, 5000), qPrintable(a.output()));
    }
};

QTEST_GUILESS_MAIN(TestInstances)
#include "tst_instances.moc"
