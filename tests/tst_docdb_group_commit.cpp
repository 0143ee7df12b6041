// Commits of the team server's clients applied together (Engine::commitQueued): each one stays
// all-or-nothing with its own rule checks inside the shared transaction, a failed one leaves its
// neighbours' results as they would have been without it, and nothing else of the engine sees the
// queue (a read that comes after the commits sees them; a commit runs as the caller who sent it).
// And a write rolled back takes the indexes its rules' queries made with it. A wait for the
// listeners to hear of the commits made so far (a ping's) ends after they did.

#include "backend/BackendError.h"
#include "backend/docdb/Database.h"
#include "backend/docdb/Encoding.h"
#include "backend/docdb/Engine.h"
#include "backend/docdb/Internal.h"
#include "core/VirtualClock.h"
#include "device/Connectivity.h"
#include "tst_docdb_support.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

using namespace vindral;
using namespace vindral::docdb;

namespace {

// What a queued commit came to.
struct Outcome
{
    bool finished = false;
    CommitResult result;
    QString error; // the BackendError's code; "conflict" for a TransactionConflict
    QString message;
};

void watch(QCoro::Task<CommitResult> task, Outcome &out)
{
    [](QCoro::Task<CommitResult> t, Outcome &o) -> QCoro::Task<> {
        try {
            o.result = co_await std::move(t);
        } catch (const BackendError &e) {
            o.error = e.code();
            o.message = e.message();
        } catch (const TransactionConflict &) {
            o.error = QStringLiteral("conflict");
        }
        o.finished = true;
    }(std::move(task), out);
}

WriteOp setOp(const QString &collectionPath, const QString &id, const QVariantMap &data)
{
    return WriteOp{WriteOp::Kind::Set, collectionPath, id, data};
}

WriteOp updateOp(const QString &collectionPath, const QString &id, const QVariantMap &data)
{
    return WriteOp{WriteOp::Kind::Update, collectionPath, id, data};
}

// A store served as the team server serves it, with users whose writes the rules check.
struct Served
{
    Served()
        : store(dir.filePath(QStringLiteral("docs.db")), clock, network)
        , engine(Access::engine(store))
    {
        engine->enableChangeFeed();
        engine->deferListeners();
        engine->groupCommits();
        // Items: written by a signed-in caller, in their own name, with a positive amount.
        store.rules().add(QStringLiteral("itens/{id}"), [](const RuleRequest &r) {
            if (!r.caller.isSignedIn())
                return false;
            if (r.isRead() || r.operation == RuleRequest::Operation::Delete)
                return true;
            return r.incoming && r.incoming->value(QStringLiteral("dono")) == QVariant(r.caller.uid)
                   && r.incoming->value(QStringLiteral("valor")).toLongLong() > 0;
        });
        // A collection nobody may write: a refused write there made its table first.
        store.rules().add(QStringLiteral("fechada/{id}"), [](const RuleRequest &r) { return r.isRead(); });
        // Secrets: written by anyone signed in, read only when open.
        store.rules().add(QStringLiteral("segredos/{id}"), [](const RuleRequest &r) {
            if (!r.caller.isSignedIn())
                return false;
            if (r.isRead())
                return r.existing && r.existing->value(QStringLiteral("aberto")) == QVariant(true);
            return true;
        });
    }

    std::shared_ptr<ClientState> client(const QString &uid)
    {
        auto c = std::make_shared<ClientState>();
        c->engine = engine;
        c->identity = [uid] { return Identity::user(uid); };
        return c;
    }

    std::optional<QVariantMap> stored(const QString &path) { return engine->lookup(path); }

    // Runs the event loop until every outcome is in.
    static bool settle(const std::vector<Outcome *> &outcomes)
    {
        return QTest::qWaitFor([&] {
            return std::all_of(outcomes.begin(), outcomes.end(), [](const Outcome *o) { return o->finished; });
        });
    }

    QTemporaryDir dir;
    VirtualClock clock;
    Connectivity network;
    DocumentStore store;
    std::shared_ptr<Engine> engine;
};

QVariantMap item(const QString &owner, qint64 amount)
{
    return {{QStringLiteral("dono"), owner}, {QStringLiteral("valor"), amount}};
}

// What the caller of a queued commit sees of some documents right when the commit is answered
// (as the team server answers it): each one's data, "missing", or the error of reading it.
struct Seen
{
    bool finished = false;
    QString error;
    QHash<QString, QVariant> docs;
};

void watchSeen(std::shared_ptr<Engine> engine, std::shared_ptr<const ClientState> client, std::vector<WriteOp> ops,
               QStringList paths, Seen &out)
{
    [](std::shared_ptr<Engine> e, std::shared_ptr<const ClientState> c, std::vector<WriteOp> o, QStringList ps,
       Seen &seen) -> QCoro::Task<> {
        try {
            co_await e->commitQueued(c, std::move(o), {}, true);
        } catch (const BackendError &error) {
            seen.error = error.code();
        }
        for (const QString &p : ps) {
            const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
            try {
                const std::optional<QByteArray> stored = e->seenAs(c, p.left(slash), p.mid(slash + 1));
                seen.docs.insert(p, stored ? QVariant(detail::decodeDocument(*stored)) : QVariant(QStringLiteral("missing")));
            } catch (const BackendError &error) {
                seen.docs.insert(p, error.code());
            }
        }
        seen.finished = true;
    }(std::move(engine), std::move(client), std::move(ops), std::move(paths), out);
}

// The last connection SQLite opened on a file named docs.db, caught as it opens (a test sets its
// limits through it).
sqlite3 *s_caught = nullptr;

int catchConnection(sqlite3 *db, const char **, const sqlite3_api_routines *)
{
    const char *name = sqlite3_db_filename(db, "main");
    if (name && QByteArray(name).endsWith("/docs.db"))
        s_caught = db;
    return SQLITE_OK;
}

// Catches the connection SQLite opens while it lives (its first base, built before Served).
struct CatchingConnections
{
    CatchingConnections()
    {
        s_caught = nullptr;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&catchConnection));
    }
};

// A served store whose SQLite connection the test holds in s_caught.
struct ServedCaught : CatchingConnections, Served
{
    ServedCaught() { sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&catchConnection)); }
};

qint64 pragmaValue(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *s = nullptr;
    qint64 value = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        value = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    return value;
}

// A connection lost while a group commits, and still lost right after: the COMMIT of the caught
// connection is refused once, and from then on every statement it runs fails until `s_refusing`
// is cleared (as the database server's statements fail while it cannot be reached).
bool s_refuseCommit = false;
bool s_refusing = false;

int refuseCommit(void *)
{
    if (!std::exchange(s_refuseCommit, false))
        return 0;
    s_refusing = true;
    return 1;
}

int refuseStatement(void *)
{
    return s_refusing ? 1 : 0;
}

} // namespace

Q_DECLARE_METATYPE(std::vector<vindral::docdb::WriteOp>)

class TestDocdbGroupCommit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Three commits arrive together; the middle one fails in one way or another. The first and
    // the last are stored with their own versions, one after the other; of the middle one,
    // nothing (not even a table it made for a new collection), and it hears why.
    void aFailedCommitLeavesItsNeighboursAlone_data()
    {
        QTest::addColumn<std::vector<WriteOp>>("middle");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("untouched");

        QTest::newRow("refused by the rules")
            << std::vector<WriteOp>{setOp(QStringLiteral("itens"), QStringLiteral("b1"), item(QStringLiteral("ana"), 5)),
                                    setOp(QStringLiteral("itens"), QStringLiteral("b2"), item(QStringLiteral("ana"), -1))}
            << QStringLiteral("permission-denied") << QStringLiteral("itens/b1");
        QTest::newRow("update of a missing document")
            << std::vector<WriteOp>{setOp(QStringLiteral("itens"), QStringLiteral("b1"), item(QStringLiteral("ana"), 5)),
                                    updateOp(QStringLiteral("itens"), QStringLiteral("nada"), item(QStringLiteral("ana"), 2))}
            << QStringLiteral("not-found") << QStringLiteral("itens/b1");
        QTest::newRow("a new collection nobody may write")
            << std::vector<WriteOp>{setOp(QStringLiteral("fechada"), QStringLiteral("x"), item(QStringLiteral("ana"), 1))}
            << QStringLiteral("permission-denied") << QStringLiteral("fechada/x");
        QTest::newRow("a field deleted by a plain set")
            << std::vector<WriteOp>{setOp(QStringLiteral("itens"), QStringLiteral("b1"), item(QStringLiteral("ana"), 5)),
                                    setOp(QStringLiteral("itens"), QStringLiteral("b3"),
                                          {{QStringLiteral("dono"), QStringLiteral("ana")}, {QStringLiteral("valor"), 1},
                                           {QStringLiteral("x"), FieldValue::deleteField()}})}
            << QStringLiteral("invalid-argument") << QStringLiteral("itens/b1");
    }
    void aFailedCommitLeavesItsNeighboursAlone()
    {
        QFETCH(std::vector<WriteOp>, middle);
        QFETCH(QString, error);
        QFETCH(QString, untouched);
        Served s;
        const qint64 before = s.engine->version();
        Outcome first, failed, last;
        watch(s.engine->commitQueued(s.client(QStringLiteral("ana")),
                                     {setOp(QStringLiteral("itens"), QStringLiteral("a"), item(QStringLiteral("ana"), 1))}, {}, true),
              first);
        watch(s.engine->commitQueued(s.client(QStringLiteral("ana")), middle, {}, true), failed);
        // Nobody hears of a commit before the group is stored.
        QVERIFY(!first.finished && !failed.finished);
        // The last one has nothing behind it: the group is stored with it at once.
        watch(s.engine->commitQueued(s.client(QStringLiteral("bia")),
                                     {setOp(QStringLiteral("itens"), QStringLiteral("c"), item(QStringLiteral("bia"), 3))}, {}, false),
              last);
        QVERIFY(first.finished && failed.finished && last.finished);

        QCOMPARE(first.error, QString());
        QCOMPARE(last.error, QString());
        QCOMPARE(failed.error, error);
        QCOMPARE(first.result.version, before + 1);
        QCOMPARE(last.result.version, before + 2);
        QCOMPARE(s.engine->version(), before + 2);
        {
            // The version the group reached is on file: an engine opened on it now starts there.
            DocumentStore again(s.dir.filePath(QStringLiteral("docs.db")), s.clock, s.network);
            const std::shared_ptr<Engine> reopened = Access::engine(again);
            reopened->enableChangeFeed();
            QCOMPARE(reopened->version(), before + 2);
        }
        QCOMPARE(s.stored(QStringLiteral("itens/a")), std::optional<QVariantMap>(item(QStringLiteral("ana"), 1)));
        QCOMPARE(s.stored(QStringLiteral("itens/c")), std::optional<QVariantMap>(item(QStringLiteral("bia"), 3)));
        QVERIFY(!s.stored(untouched));
        // The change feed holds the two stored commits only.
        QCOMPARE(s.engine->changedSince(before, *Access::shape(s.store.admin().collection(QStringLiteral("itens")))).size(),
                 size_t(2));

        // The engine goes on as before: the collection of a refused first write can be written
        // (and queried) once allowed.
        test::await(s.store.admin().collection(QStringLiteral("fechada")).doc(QStringLiteral("y")).set(item(QStringLiteral("x"), 1)));
        QCOMPARE(test::await(s.store.admin().collection(QStringLiteral("fechada")).get()).size(), 1);
    }

    // A later commit of the group sees what an earlier one wrote, as it would one after the other;
    // and a read that comes while commits wait sees them (they take effect first).
    void commitsTakeEffectInTheOrderTheyCame()
    {
        Served s;
        const auto ana = s.client(QStringLiteral("ana"));
        Outcome created, updated;
        watch(s.engine->commitQueued(ana, {setOp(QStringLiteral("itens"), QStringLiteral("a"), item(QStringLiteral("ana"), 1))}, {}, true),
              created);
        watch(s.engine->commitQueued(ana, {updateOp(QStringLiteral("itens"), QStringLiteral("a"), {{QStringLiteral("valor"), 7}})}, {}, true),
              updated);
        const DocumentSnapshot read = test::await(Access::database(ana).collection(QStringLiteral("itens")).doc(QStringLiteral("a")).get());
        QVERIFY(created.finished && updated.finished);
        QCOMPARE(created.error, QString());
        QCOMPARE(updated.error, QString());
        QCOMPARE(read.data(), item(QStringLiteral("ana"), 7));
    }

    // Each caller of a group is answered with the written documents as the whole group left
    // them: a later commit's write shows, a refused one's does not, a deleted document is
    // missing, and one the caller may not read is refused.
    void theWrittenDocumentsAreSeenAsTheGroupLeftThem()
    {
        Served s;
        const auto ana = s.client(QStringLiteral("ana"));
        const auto bia = s.client(QStringLiteral("bia"));
        const QString a = QStringLiteral("itens/a"), b = QStringLiteral("itens/b"), d = QStringLiteral("itens/d"),
                      secret = QStringLiteral("segredos/s");
        test::await(s.store.admin().collection(QStringLiteral("itens")).doc(QStringLiteral("d")).set(item(QStringLiteral("ana"), 4)));
        Seen first, refused, second, last;
        watchSeen(s.engine, ana, {setOp(QStringLiteral("itens"), QStringLiteral("a"), item(QStringLiteral("ana"), 1))}, {a}, first);
        watchSeen(s.engine, bia, {updateOp(QStringLiteral("itens"), QStringLiteral("a"), {{QStringLiteral("valor"), 5}})}, {a}, refused);
        watchSeen(s.engine, ana,
                  {setOp(QStringLiteral("itens"), QStringLiteral("b"), item(QStringLiteral("ana"), 2)),
                   WriteOp{WriteOp::Kind::Delete, QStringLiteral("itens"), QStringLiteral("d"), {}},
                   setOp(QStringLiteral("segredos"), QStringLiteral("s"), {{QStringLiteral("aberto"), false}})},
                  {b, d, secret}, second);
        watchSeen(s.engine, ana, {updateOp(QStringLiteral("itens"), QStringLiteral("a"), {{QStringLiteral("valor"), 9}})}, {a}, last);
        QVERIFY(QTest::qWaitFor([&] { return first.finished && refused.finished && second.finished && last.finished; }));

        const QVariant nine = item(QStringLiteral("ana"), 9);
        QCOMPARE(first.error, QString());
        QCOMPARE(first.docs.value(a), nine);
        QCOMPARE(refused.error, QStringLiteral("permission-denied"));
        QCOMPARE(refused.docs.value(a), nine);
        QCOMPARE(second.error, QString());
        QCOMPARE(second.docs.value(b), QVariant(item(QStringLiteral("ana"), 2)));
        QCOMPARE(second.docs.value(d), QVariant(QStringLiteral("missing")));
        QCOMPARE(second.docs.value(secret), QVariant(QStringLiteral("permission-denied")));
        QCOMPARE(last.docs.value(a), nine);
    }

    // A commit runs as the caller who sent it, whoever the connection stands for by the time the
    // group is applied.
    void aCommitRunsAsTheCallerWhoSentIt()
    {
        Served s;
        auto connection = std::make_shared<ClientState>();
        connection->engine = s.engine;
        QString uid = QStringLiteral("ana");
        connection->identity = [&uid] { return Identity::user(uid); };
        Outcome outcome;
        watch(s.engine->commitQueued(connection,
                                     {setOp(QStringLiteral("itens"), QStringLiteral("a"), item(QStringLiteral("ana"), 1))}, {}, true),
              outcome);
        uid = QStringLiteral("bia");
        QVERIFY(Served::settle({&outcome}));
        QCOMPARE(outcome.error, QString());
        QVERIFY(s.stored(QStringLiteral("itens/a")));
    }

    // A commit without writes in a group stands at the version the group reached before it, and
    // leaves the store's version where the group's last write put it.
    void aCommitWithoutWritesTakesNoVersion()
    {
        Served s;
        const auto ana = s.client(QStringLiteral("ana"));
        Outcome written, empty;
        watch(s.engine->commitQueued(ana, {setOp(QStringLiteral("itens"), QStringLiteral("a"), item(QStringLiteral("ana"), 1))}, {}, true),
              written);
        watch(s.engine->commitQueued(ana, {}, {}, false), empty);
        QVERIFY(written.finished && empty.finished);
        QCOMPARE(empty.error, QString());
        QCOMPARE(empty.result.version, written.result.version);
        QCOMPARE(s.engine->version(), written.result.version);
    }

    // Two commits whose messages wait behind one another form one group: the first one's answer
    // shows the second one's write. Neither a flush left over from an earlier group (applied
    // sooner, by a read) nor the delivery of an earlier group to live queries closes the group
    // after its first commit.
    void commitsWaitingTogetherFormOneGroup_data()
    {
        QTest::addColumn<bool>("listening");
        QTest::newRow("an earlier group's flush") << false;
        QTest::newRow("an earlier group's delivery") << true;
    }

    void commitsWaitingTogetherFormOneGroup()
    {
        QFETCH(bool, listening);
        Served s;
        const auto ana = s.client(QStringLiteral("ana"));
        QObject context;
        int snapshots = 0;
        std::optional<ListenerRegistration> listener;
        if (listening) {
            listener = Access::database(ana).collection(QStringLiteral("itens")).addSnapshotListener(
                &context, [&snapshots](const QuerySnapshot &) { ++snapshots; });
            QVERIFY(QTest::qWaitFor([&] { return snapshots == 1; }));
        }
        // The first message waits in the event queue...
        Seen first;
        QMetaObject::invokeMethod(
            &context,
            [&] {
                watchSeen(s.engine, ana, {setOp(QStringLiteral("itens"), QStringLiteral("a"), item(QStringLiteral("ana"), 1))},
                          {QStringLiteral("itens/a")}, first);
            },
            Qt::QueuedConnection);
        // ...behind an earlier group's flush, or its delivery (that group is stored at once)...
        Outcome earlier;
        watch(s.engine->commitQueued(ana, {setOp(QStringLiteral("itens"), QStringLiteral("e"), item(QStringLiteral("ana"), 3))},
                                     {}, !listening),
              earlier);
        if (!listening)
            QVERIFY(s.stored(QStringLiteral("itens/e")));
        QVERIFY(earlier.finished);
        // ...and the second message comes after it.
        Outcome second;
        QMetaObject::invokeMethod(
            &context,
            [&] {
                watch(s.engine->commitQueued(ana, {updateOp(QStringLiteral("itens"), QStringLiteral("a"), {{QStringLiteral("valor"), 9}})},
                                             {}, true),
                      second);
            },
            Qt::QueuedConnection);
        QVERIFY(QTest::qWaitFor([&] { return first.finished && second.finished; }));
        QCOMPARE(first.error, QString());
        QCOMPARE(second.error, QString());
        QCOMPARE(first.docs.value(QStringLiteral("itens/a")), QVariant(item(QStringLiteral("ana"), 9)));
        if (listening)
            QVERIFY(QTest::qWaitFor([&] { return snapshots >= 2; }));
    }

    // A wait for the listeners (a ping's, answered once the pushes it must follow are out) ends
    // after they heard of every commit made before it, also when it begins once the delivery was
    // evaluated but its calls, posted as one event, have not reached them yet: the sync of the
    // log that lets a delivery start ends at any moment, between a ping's arrival and its wait.
    void aWaitForTheListenersEndsAfterTheyHeard()
    {
        Served s;
        const auto ana = s.client(QStringLiteral("ana"));
        QObject context;
        QList<qsizetype> heard;
        const ListenerRegistration listener = Access::database(ana).collection(QStringLiteral("itens")).addSnapshotListener(
            &context, [&heard](const QuerySnapshot &snapshot) { heard << snapshot.size(); });
        QVERIFY(QTest::qWaitFor([&] { return heard.size() == 1; }));
        test::await(s.store.admin().collection(QStringLiteral("itens")).doc(QStringLiteral("a")).set(item(QStringLiteral("ana"), 1)));
        s.engine->deliverPending();
        std::optional<QList<qsizetype>> heardWhenDone;
        s.engine->afterDelivery([&] { heardWhenDone = heard; });
        QVERIFY(QTest::qWaitFor([&] { return heardWhenDone.has_value(); }));
        QCOMPARE(*heardWhenDone, (QList<qsizetype>{0, 1}));
    }

    // A numbered batch sent twice in one group is applied once; the second hears it was a
    // duplicate, with the version of the first.
    void aBatchSentTwiceInOneGroupIsAppliedOnce()
    {
        Served s;
        const auto ana = s.client(QStringLiteral("ana"));
        const MutationKey key{QStringLiteral("ana"), QStringLiteral("c1"), 4};
        const std::vector<WriteOp> ops{updateOp(QStringLiteral("itens"), QStringLiteral("a"),
                                                {{QStringLiteral("valor"), FieldValue::increment(1)}})};
        test::await(s.store.admin().collection(QStringLiteral("itens")).doc(QStringLiteral("a")).set(item(QStringLiteral("ana"), 1)));
        Outcome once, again;
        watch(s.engine->commitQueued(ana, ops, key, true), once);
        watch(s.engine->commitQueued(ana, ops, key, true), again);
        QVERIFY(Served::settle({&once, &again}));
        QCOMPARE(once.error, QString());
        QVERIFY(!once.result.duplicate);
        QVERIFY(again.result.duplicate);
        QCOMPARE(again.result.version, once.result.version);
        QCOMPARE(s.stored(QStringLiteral("itens/a")), std::optional<QVariantMap>(item(QStringLiteral("ana"), 2)));
    }

    // A file's log is synced beside the commits: with no sync under way, a commit with nothing
    // behind it is applied at once. During a sync, the commits that come are answered after the
    // next one whenever they go in: they wait for the sync under way to end, or for as many
    // commits as the last sync answered (their callers send their next ones about together), and
    // go in together.
    void durableCommitsWaitForTheSyncUnderWay_data()
    {
        QTest::addColumn<bool>("thirdComes");
        QTest::newRow("the sync under way ends") << false;
        QTest::newRow("as many as the last sync answered come") << true;
    }

    void durableCommitsWaitForTheSyncUnderWay()
    {
        QFETCH(bool, thirdComes);
        Served s;
        s.engine->commitDurably();
        const auto ana = s.client(QStringLiteral("ana"));
        const auto commit = [&](const QString &id, bool othersWaiting, Outcome &out) {
            watch(s.engine->commitQueued(ana, {setOp(QStringLiteral("itens"), id, item(QStringLiteral("ana"), 1))}, {}, othersWaiting), out);
        };
        Outcome a, b, c;
        commit(QStringLiteral("a"), true, a);
        commit(QStringLiteral("b"), true, b);
        commit(QStringLiteral("c"), false, c);
        QVERIFY(a.finished && b.finished && c.finished);
        QVERIFY(QTest::qWaitFor([&] { return s.engine->awaitedSync() == 0; }));

        Outcome d;
        commit(QStringLiteral("d"), false, d);
        QVERIFY(d.finished);
        QVERIFY(s.stored(QStringLiteral("itens/d")));
        // d's sync is under way (its end is heard on a later turn of the event loop).
        Outcome e, f, g;
        commit(QStringLiteral("e"), false, e);
        commit(QStringLiteral("f"), false, f);
        QVERIFY(!e.finished && !f.finished);
        if (thirdComes) {
            commit(QStringLiteral("g"), false, g);
            QVERIFY(e.finished && f.finished && g.finished);
        } else {
            QVERIFY(QTest::qWaitFor([&] { return e.finished && f.finished; }));
        }
        QCOMPARE(e.error, QString());
        QCOMPARE(f.error, QString());
        QCOMPARE(e.result.version, d.result.version + 1);
        QCOMPARE(f.result.version, d.result.version + 2);
        QVERIFY(s.stored(QStringLiteral("itens/e")) && s.stored(QStringLiteral("itens/f")));
        QVERIFY(QTest::qWaitFor([&] { return s.engine->awaitedSync() == 0; }));
    }

    // A full disk met by any statement of a commit (a new collection's table, the document, its
    // array index, the change feed's row, the batch's number) is "unavailable", never "internal":
    // a client keeps such a write to send again. The disk is made full at each page the commit
    // would add in turn (SQLite's page limit), so that each statement meets it; nothing of the
    // commit is stored then, and with room for all of it, it goes through.
    void aFullDiskAtAnyStatementOfACommitPasses()
    {
        ServedCaught s;
        QVERIFY(s_caught);
        sqlite3 *db = s_caught;
        s.store.rules().add(QStringLiteral("novas/{id}"), [](const RuleRequest &r) { return r.caller.isSignedIn(); });
        // The items' array field is indexed (a query asked for it).
        test::await(s.store.admin().doc(QStringLiteral("itens/primeiro")).set(item(QStringLiteral("ana"), 1)));
        test::await(s.store.admin().collection(QStringLiteral("itens")).where(QStringLiteral("tags"), Op::ArrayContains, QStringLiteral("t0")).get());
        // Rows too long to share a page: each statement needs pages of its own.
        QVariantList tags;
        for (int i = 0; i < 60; ++i)
            tags.append(QStringLiteral("t%1-").arg(i) + QString(80, QLatin1Char('x')));
        QVariantMap big = item(QStringLiteral("ana"), 3);
        big.insert(QStringLiteral("tags"), tags);
        big.insert(QStringLiteral("texto"), QString(1000, QLatin1Char('y')));
        std::vector<WriteOp> ops{setOp(QStringLiteral("novas"), QStringLiteral("n1"), item(QStringLiteral("ana"), 1))};
        QStringList bigIds;
        for (int k = 0; k < 10; ++k) {
            bigIds.append(QString(700, QLatin1Char('b')) + QString::number(k));
            ops.push_back(setOp(QStringLiteral("itens"), bigIds.last(), big));
        }
        const MutationKey batch{QStringLiteral("ana"), QString(1500, QLatin1Char('c')), 1};
        const qint64 before = s.engine->version();

        QSet<QString> met;
        bool stored = false;
        for (int room = 0; room < 400 && !stored; ++room) {
            const qint64 pages = pragmaValue(db, "PRAGMA page_count");
            QCOMPARE(pragmaValue(db, QStringLiteral("PRAGMA max_page_count=%1").arg(pages + room).toUtf8().constData()), pages + room);
            Outcome out;
            watch(s.engine->commitQueued(s.client(QStringLiteral("ana")), ops, batch, false), out);
            QVERIFY(Served::settle({&out}));
            if (out.error.isEmpty()) {
                stored = true;
                break;
            }
            QVERIFY2(out.error == QLatin1String("unavailable"), qPrintable(out.error + QLatin1Char(' ') + out.message));
            met.insert(out.message.section(QLatin1Char(':'), 0, 0));
            QCOMPARE(s.engine->version(), before);
            QVERIFY(!s.stored(QStringLiteral("novas/n1")));
            QVERIFY(!s.stored(QStringLiteral("itens/") + bigIds.first()));
        }
        QVERIFY(stored);
        for (const char *statement : {"Cannot write", "Cannot index array", "Cannot record a change", "Cannot record the batch's number"})
            QVERIFY2(met.contains(QLatin1String(statement)),
                     qPrintable(QStringLiteral("%1 never met the full disk; met: %2").arg(QLatin1String(statement), QStringList(met.values()).join(QStringLiteral(", ")))));
        QCOMPARE(s.engine->version(), before + 1);
        QVERIFY(s.stored(QStringLiteral("novas/n1")));
        QCOMPARE(s.stored(QStringLiteral("itens/") + bigIds.last())->value(QStringLiteral("tags")).toList().size(), 60);
        const QuerySnapshot tagged = test::await(
            s.store.admin().collection(QStringLiteral("itens")).where(QStringLiteral("tags"), Op::ArrayContains, tags.first()).get());
        QCOMPARE(tagged.size(), 10);
    }

    // The group is lost at its COMMIT after one of its commits made a new collection, and the
    // catalog cannot be read again right then: every commit of the group is answered (with the
    // failure: nothing of it is stored), and once the database answers again the next commit is
    // applied, into that collection made anew.
    void aGroupLostWhileTheCatalogCannotBeReadIsAnswered()
    {
        ServedCaught s;
        QVERIFY(s_caught);
        s.store.rules().add(QStringLiteral("novas/{id}"), [](const RuleRequest &r) { return r.caller.isSignedIn(); });
        const qint64 before = s.engine->version();
        sqlite3_commit_hook(s_caught, &refuseCommit, nullptr);
        sqlite3_progress_handler(s_caught, 1, &refuseStatement, nullptr);
        const auto lifted = qScopeGuard([db = s_caught] {
            s_refuseCommit = s_refusing = false;
            sqlite3_commit_hook(db, nullptr, nullptr);
            sqlite3_progress_handler(db, 0, nullptr, nullptr);
        });
        s_refuseCommit = true;

        Outcome first, last;
        watch(s.engine->commitQueued(s.client(QStringLiteral("ana")),
                                     {setOp(QStringLiteral("novas"), QStringLiteral("n1"), item(QStringLiteral("ana"), 1))}, {}, true),
              first);
        watch(s.engine->commitQueued(s.client(QStringLiteral("bia")),
                                     {setOp(QStringLiteral("itens"), QStringLiteral("c"), item(QStringLiteral("bia"), 3))}, {}, false),
              last);
        QVERIFY(s_refusing);
        QVERIFY(Served::settle({&first, &last}));
        QVERIFY(!first.error.isEmpty());
        QVERIFY(!last.error.isEmpty());

        s_refusing = false;
        QCOMPARE(s.engine->version(), before);
        Outcome next;
        watch(s.engine->commitQueued(s.client(QStringLiteral("ana")),
                                     {setOp(QStringLiteral("novas"), QStringLiteral("n2"), item(QStringLiteral("ana"), 2))}, {}, false),
              next);
        QVERIFY(Served::settle({&next}));
        QCOMPARE(next.error, QString());
        QCOMPARE(next.result.version, before + 1);
        QCOMPARE(s.stored(QStringLiteral("novas/n2")), std::optional<QVariantMap>(item(QStringLiteral("ana"), 2)));
        QVERIFY(!s.stored(QStringLiteral("novas/n1")));
        QVERIFY(!s.stored(QStringLiteral("itens/c")));
    }

    // A rule that queries another collection may make an index inside a write; when the write is
    // refused, the index goes with it, and later queries of that shape still run.
    void anIndexMadeInARefusedWriteGoesWithIt()
    {
        QTemporaryDir dir;
        VirtualClock clock;
        Connectivity network;
        DocumentStore store(dir.filePath(QStringLiteral("docs.db")), clock, network);
        const Database admin = store.admin();
        test::await(admin.collection(QStringLiteral("marcas")).doc(QStringLiteral("m")).set(
            {{QStringLiteral("cor"), QStringLiteral("azul")}, {QStringLiteral("tamanho"), 2}}));
        test::await(admin.collection(QStringLiteral("alvos")).doc(QStringLiteral("z")).set({{QStringLiteral("x"), 0}}));
        // The field has its key column already (another shape asked for it).
        test::await(admin.collection(QStringLiteral("marcas")).orderBy(QStringLiteral("tamanho")).orderBy(QStringLiteral("cor")).get());
        store.rules().add(QStringLiteral("alvos/{id}"), [](const RuleRequest &r) {
            return !r.documentsWhere(QStringLiteral("marcas"), QStringLiteral("cor"), QStringLiteral("verde")).isEmpty();
        });
        const Database user = store.client([] { return Identity::user(QStringLiteral("ana")); });
        try {
            test::await(user.collection(QStringLiteral("alvos")).doc(QStringLiteral("a")).set({{QStringLiteral("x"), 1}}));
            QFAIL("the write was allowed");
        } catch (const BackendError &e) {
            QCOMPARE(e.code(), QStringLiteral("permission-denied"));
        }
        const QuerySnapshot found = test::await(
            admin.collection(QStringLiteral("marcas")).where(QStringLiteral("cor"), Op::Equal, QStringLiteral("azul")).get());
        QCOMPARE(found.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestDocdbGroupCommit)
#include "tst_docdb_group_commit.moc"
