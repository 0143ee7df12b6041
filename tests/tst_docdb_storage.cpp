// What the document engine asks of the database that keeps its tables, asked of both: a file of
// SQLite and a PostgreSQL database (a cluster of the test's own). One body per promise, run over
// the two (the rows "sqlite" and "postgres"): versions and the change rows of each commit, a
// commit whole or not at all, a read connection that sees one state from its beginning to its end
// while writes commit beside it (and the catalog its snapshot holds; a lost connection), a client's batch number kept with the commit that applied it, the same documents in
// the same order for the same query, and the store's identity kept when it is opened again.

#include "backend/BackendError.h"
#include "backend/docdb/Database.h"
#include "backend/docdb/Engine.h"
#include "backend/docdb/Internal.h"
#include "backend/docdb/ServerDatabase.h"
#include "backend/pg/PgDatabase.h"
#include "core/VirtualClock.h"
#include "device/Connectivity.h"
#include "support/ScratchPostgres.h"

#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <memory>

using namespace vindral;
using namespace vindral::docdb;

namespace {

ClientState adminClient()
{
    ClientState admin;
    admin.admin = true;
    return admin;
}

WriteOp setOp(const QString &collectionPath, const QString &id, const QVariantMap &data)
{
    return WriteOp{WriteOp::Kind::Set, collectionPath, id, data};
}

QStringList ids(const QuerySnapshot &snap)
{
    QStringList out;
    for (const DocumentSnapshot &d : snap.docs())
        out << d.id();
    return out;
}

QStringList paths(const std::vector<FeedChange> &changes)
{
    QStringList out;
    for (const FeedChange &c : changes)
        out << c.path + (c.deleted ? QStringLiteral(" (deleted)") : QString());
    out.sort();
    return out;
}

} // namespace

class TestDocDbStorage : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ScratchPostgres> m_pg;
    int m_databases = 0;

    // One store of the row's kind: its writer (change feed on, as the team server's) and what
    // opens another engine on the same tables.
    struct Storage
    {
        QTemporaryDir dir;
        QString url;
        VirtualClock clock;
        Connectivity net;
        std::shared_ptr<Engine> writer;
        std::shared_ptr<const ClientState> admin = std::make_shared<ClientState>(adminClient());

        std::shared_ptr<Engine> openWriter()
        {
            auto engine = url.isEmpty()
                              ? std::make_shared<Engine>(dir.filePath(QStringLiteral("docs.db")), clock, net)
                              : std::make_shared<Engine>(std::make_unique<pq::PgDatabase>(pq::Address::parse(url, false)),
                                                         clock, net);
            engine->setSelf(engine);
            engine->enableChangeFeed();
            return engine;
        }
        std::unique_ptr<Engine> openReader()
        {
            if (url.isEmpty())
                return std::make_unique<Engine>(Engine::ReadOnly{}, writer->filePath(), clock, net);
            return std::make_unique<Engine>(Engine::ReadOnly{}, writer->serverConnector()(), clock, net);
        }
        qint64 write(std::vector<WriteOp> ops, const std::vector<TransactionRead> *reads = nullptr)
        {
            return writer->commit(*admin, ops, reads);
        }
        std::optional<QVariantMap> read(Engine &engine, const QString &collectionPath, const QString &id)
        {
            const DocumentSnapshot doc = engine.getDocument(admin, collectionPath, id, Source::Default);
            if (!doc.exists())
                return std::nullopt;
            return doc.data();
        }
    };

    // A store of the row's kind, or nothing (the test skipped or failed).
    std::unique_ptr<Storage> storage()
    {
        QFETCH_GLOBAL(bool, onPostgres);
        auto s = std::make_unique<Storage>();
        if (onPostgres) {
            if (!m_pg || !m_pg->isRunning())
                return nullptr;
            const QString database = QStringLiteral("contrato%1").arg(++m_databases);
            if (!m_pg->createDatabase(database))
                return nullptr;
            s->url = m_pg->url(database);
        }
        s->writer = s->openWriter();
        return s;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_pg = std::make_unique<test::ScratchPostgres>();
        if (!m_pg->isRunning())
            qWarning().noquote() << "PostgreSQL could not be started:" << m_pg->error();
    }

    void initTestCase_data()
    {
        QTest::addColumn<bool>("onPostgres");
        QTest::newRow("sqlite") << false;
        QTest::newRow("postgres") << true;
    }

    void init()
    {
        QFETCH_GLOBAL(bool, onPostgres);
        if (onPostgres && !m_pg->isRunning())
            QFAIL(qPrintable(QStringLiteral("No PostgreSQL: ") + m_pg->error()));
    }

    // Each commit takes the next version, and its change rows name the documents it wrote.
    void eachCommitTakesTheNextVersionWithItsChanges()
    {
        auto s = storage();
        QVERIFY(s);
        QCOMPARE(s->writer->version(), 0);
        QCOMPARE(s->write({setOp(QStringLiteral("itens"), QStringLiteral("a"), {{QStringLiteral("n"), 1}}),
                           setOp(QStringLiteral("itens"), QStringLiteral("b"), {{QStringLiteral("n"), 2}})}),
                 1);
        QCOMPARE(s->write({setOp(QStringLiteral("itens"), QStringLiteral("a"), {{QStringLiteral("n"), 3}})}), 2);
        QCOMPARE(s->write({WriteOp{WriteOp::Kind::Delete, QStringLiteral("itens"), QStringLiteral("b"), {}}}), 3);
        QCOMPARE(s->writer->version(), 3);

        QueryShape every;
        every.collectionPath = every.collectionId = QStringLiteral("itens");
        QCOMPARE(paths(s->writer->changedSince(0, every)), (QStringList{QStringLiteral("itens/a"), QStringLiteral("itens/b (deleted)")}));
        QCOMPARE(paths(s->writer->changedSince(1, every)), (QStringList{QStringLiteral("itens/a"), QStringLiteral("itens/b (deleted)")}));
        QCOMPARE(paths(s->writer->changedSince(2, every)), QStringList{QStringLiteral("itens/b (deleted)")});
        QVERIFY(s->writer->changedSince(3, every).empty());
        QCOMPARE(s->read(*s->writer, QStringLiteral("itens"), QStringLiteral("a"))->value(QStringLiteral("n")).toInt(), 3);
        QVERIFY(!s->read(*s->writer, QStringLiteral("itens"), QStringLiteral("b")));

        // Another engine on the same tables starts from the version reached.
        s->writer->close();
        s->writer = s->openWriter();
        QCOMPARE(s->writer->version(), 3);
        QCOMPARE(s->write({setOp(QStringLiteral("itens"), QStringLiteral("c"), {})}), 4);
    }

    // A commit whose transaction's read went stale stores nothing of it, and takes no version.
    void aStaleTransactionStoresNothing()
    {
        auto s = storage();
        QVERIFY(s);
        s->write({setOp(QStringLiteral("itens"), QStringLiteral("a"), {{QStringLiteral("n"), 1}})});
        const std::vector<TransactionRead> stale{TransactionRead{QStringLiteral("itens"), QStringLiteral("a"), std::nullopt, false}};
        QVERIFY_THROWS_EXCEPTION(TransactionConflict,
                                 s->write({setOp(QStringLiteral("itens"), QStringLiteral("novo"), {}),
                                           setOp(QStringLiteral("itens"), QStringLiteral("a"), {{QStringLiteral("n"), 9}})},
                                          &stale));
        QCOMPARE(s->writer->version(), 1);
        QVERIFY(!s->read(*s->writer, QStringLiteral("itens"), QStringLiteral("novo")));
        QCOMPARE(s->read(*s->writer, QStringLiteral("itens"), QStringLiteral("a"))->value(QStringLiteral("n")).toInt(), 1);
        // The engine goes on: the next commit takes the next version.
        QCOMPARE(s->write({setOp(QStringLiteral("itens"), QStringLiteral("b"), {})}), 2);
    }

    // A read connection sees one state from the beginning of its read to its end, with that
    // state's version, while writes commit beside it; the next read sees them. Begun for one
    // answer, the snapshot may be taken by the read's first statement (on PostgreSQL it is):
    // what it sees and the version it says still agree.
    void aReadSeesOneStateWhileWritesCommit_data()
    {
        QTest::addColumn<bool>("forAnswer");
        QTest::newRow("read") << false;
        QTest::newRow("answer") << true;
    }
    void aReadSeesOneStateWhileWritesCommit()
    {
        QFETCH(bool, forAnswer);
        auto s = storage();
        QVERIFY(s);
        const QString itens = QStringLiteral("itens");
        const auto set = [&s, &itens](const QString &id, int n) {
            QCOMPARE(s->write({setOp(itens, id, {{QStringLiteral("n"), n}})}), qint64(n));
        };
        QueryShape every;
        every.collectionPath = every.collectionId = itens;
        const std::unique_ptr<Engine> reader = s->openReader();
        const auto begin = [&reader, forAnswer] { forAnswer ? reader->beginAnswer() : reader->beginRead(); };
        // The document's "n" is the version that wrote it.
        const auto seen = [&s, &reader, &itens](const QString &id) {
            const std::optional<QVariantMap> doc = s->read(*reader, itens, id);
            return doc ? doc->value(QStringLiteral("n")).toLongLong() : qint64(-1);
        };
        const auto queried = [&s, &reader, &every] { return Access::version(reader->runQuery(s->admin, every, Source::Default)); };

        set(QStringLiteral("a"), 1);
        begin();
        QCOMPARE(seen(QStringLiteral("a")), 1);
        set(QStringLiteral("a"), 2);
        set(QStringLiteral("b"), 3);
        QCOMPARE(seen(QStringLiteral("a")), 1);
        QCOMPARE(seen(QStringLiteral("b")), -1);
        QCOMPARE(queried(), 1);
        QCOMPARE(reader->count(s->admin, every), 1);
        reader->endRead();

        begin();
        QCOMPARE(queried(), 3);
        QCOMPARE(seen(QStringLiteral("a")), 2);
        QCOMPARE(seen(QStringLiteral("b")), 3);
        reader->endRead();

        // A commit between the beginning and the first statement: seen or not, the version says
        // which (never the later state under the earlier version, nor the other way round).
        begin();
        set(QStringLiteral("a"), 4);
        const qint64 version = queried();
        QVERIFY(version == 3 || version == 4);
        QCOMPARE(seen(QStringLiteral("a")), version == 4 ? 4 : 2);
        set(QStringLiteral("a"), 5);
        QCOMPARE(queried(), version);
        QCOMPARE(seen(QStringLiteral("a")), version == 4 ? 4 : 2);
        reader->endRead();
    }

    // The writer makes a collection, a key column and an index after a read connection read its
    // catalog: the next read finds them as its snapshot holds them. (A read whose catalog was
    // older than its snapshot's throws WriterNeeded; catalogMovedForRead() then reads it again,
    // and the read runs again in the same snapshot.)
    void aReadFindsTheCatalogItsSnapshotHolds_data()
    {
        QTest::addColumn<bool>("forAnswer");
        QTest::newRow("read") << false;
        QTest::newRow("answer") << true;
    }
    void aReadFindsTheCatalogItsSnapshotHolds()
    {
        QFETCH(bool, forAnswer);
        auto s = storage();
        QVERIFY(s);
        for (int i = 0; i < 4; ++i)
            s->write({setOp(QStringLiteral("itens"), QStringLiteral("i%1").arg(i), {{QStringLiteral("n"), i}})});
        const std::unique_ptr<Engine> reader = s->openReader();
        const auto begin = [&reader, forAnswer] { forAnswer ? reader->beginAnswer() : reader->beginRead(); };
        begin();
        QVERIFY(s->read(*reader, QStringLiteral("itens"), QStringLiteral("i0")));
        reader->endRead();
        // (An end held for the connection's next read goes now, as from a read connection left
        // idle: the read's snapshot would hold back the writer's change of the table.)
        reader->sendReadCommit();

        QueryShape byN;
        byN.collectionPath = byN.collectionId = QStringLiteral("itens");
        auto filter = std::make_shared<FilterNode>();
        filter->field = QStringLiteral("n");
        filter->op = Op::GreaterOrEqual;
        filter->value = qint64(2);
        byN.filters.push_back(filter);
        byN.orders.push_back(OrderField{QStringLiteral("n"), true});
        const QStringList expected = ids(s->writer->runQuery(s->admin, byN, Source::Default));
        QCOMPARE(expected, (QStringList{QStringLiteral("i3"), QStringLiteral("i2")}));
        s->write({setOp(QStringLiteral("novos"), QStringLiteral("x"), {})});

        begin();
        bool readAgain = false;
        const auto run = [&] {
            try {
                return ids(reader->runQuery(s->admin, byN, Source::Default));
            } catch (const Engine::WriterNeeded &) {
                readAgain = reader->catalogMovedForRead();
                if (!readAgain)
                    throw;
            }
            return ids(reader->runQuery(s->admin, byN, Source::Default));
        };
        QCOMPARE(run(), expected);
        if (!forAnswer)
            QVERIFY(!readAgain);
        QVERIFY(s->read(*reader, QStringLiteral("novos"), QStringLiteral("x")));
        reader->endRead();
        // Known from then on.
        begin();
        QCOMPARE(ids(reader->runQuery(s->admin, byN, Source::Default)), expected);
        reader->endRead();
    }

    // A lost connection: a read whose connection the database ends fails "unavailable", and the
    // next read makes it again. (A file has no connection to lose.)
    void aReadOutlivesItsLostConnection()
    {
        QFETCH_GLOBAL(bool, onPostgres);
        if (!onPostgres)
            QSKIP("A file has no connection to lose");
        auto s = storage();
        QVERIFY(s);
        s->write({setOp(QStringLiteral("itens"), QStringLiteral("a"), {{QStringLiteral("n"), 1}})});
        const std::unique_ptr<Engine> reader = s->openReader();
        // (Each waited for, up to 10 s, so that its end has reached the engines' connections.)
        const auto endEveryOtherConnection = [&s] {
            pq::PgDatabase admin(pq::Address::parse(s->url, false));
            const std::unique_ptr<ServerStatement> end = admin.prepare(
                "SELECT count(pg_terminate_backend(pid, 10000)) FROM pg_stat_activity "
                "WHERE datname = current_database() AND pid <> pg_backend_pid()");
            QCOMPARE(end->step(), SQLITE_ROW);
            QVERIFY(end->integer(0) > 0);
        };

        reader->beginAnswer();
        QVERIFY(s->read(*reader, QStringLiteral("itens"), QStringLiteral("a")));
        endEveryOtherConnection();
        try {
            s->read(*reader, QStringLiteral("itens"), QStringLiteral("a"));
            QFAIL("a read on a lost connection answered");
        } catch (const BackendError &error) {
            QCOMPARE(error.code(), QStringLiteral("unavailable"));
        }
        reader->endRead();
        reader->beginAnswer();
        QCOMPARE(s->read(*reader, QStringLiteral("itens"), QStringLiteral("a"))->value(QStringLiteral("n")).toInt(), 1);
        reader->endRead();

        // Ended while idle, between two reads: the next one makes it again first.
        reader->sendReadCommit();
        endEveryOtherConnection();
        s->write({setOp(QStringLiteral("itens"), QStringLiteral("a"), {{QStringLiteral("n"), 2}})});
        reader->beginRead();
        QCOMPARE(reader->version(), 2);
        QCOMPARE(s->read(*reader, QStringLiteral("itens"), QStringLiteral("a"))->value(QStringLiteral("n")).toInt(), 2);
        reader->endRead();
    }

    // A client's numbered batch is kept with the commit that applied it: sent again, it is
    // recognised (under that commit's version) and writes nothing, even on another engine.
    void aBatchNumberIsKeptWithItsCommit()
    {
        auto s = storage();
        QVERIFY(s);
        const MutationKey key{QStringLiteral("ana"), QStringLiteral("copia-1"), 7};
        const std::vector<WriteOp> batch{setOp(QStringLiteral("itens"), QStringLiteral("a"), {{QStringLiteral("n"), 1}})};
        const CommitResult first = s->writer->commit(*s->admin, batch, nullptr, &key);
        QCOMPARE(first.version, 1);
        QVERIFY(!first.duplicate);
        s->write({setOp(QStringLiteral("itens"), QStringLiteral("a"), {{QStringLiteral("n"), 2}})});

        s->writer->close();
        s->writer = s->openWriter();
        const CommitResult again = s->writer->commit(*s->admin, batch, nullptr, &key);
        QVERIFY(again.duplicate);
        QCOMPARE(again.version, 1);
        QCOMPARE(s->writer->version(), 2);
        QCOMPARE(s->read(*s->writer, QStringLiteral("itens"), QStringLiteral("a"))->value(QStringLiteral("n")).toInt(), 2);
        // The next number is a new batch.
        const MutationKey next{key.uid, key.clientId, 8};
        QVERIFY(!s->writer->commit(*s->admin, batch, nullptr, &next).duplicate);
    }

    // The sort keys compare byte by byte in both: the same query finds the same documents in the
    // same order, whatever the types of the values (and a value of one type never matches a
    // range of another).
    void aQueryFindsTheSameDocumentsInTheSameOrder_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("op");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<QStringList>("expected");
        const QStringList all{QStringLiteral("nulo"),  QStringLiteral("falso"), QStringLiteral("verdadeiro"),
                              QStringLiteral("menos"), QStringLiteral("zero"),  QStringLiteral("meio"),
                              QStringLiteral("dois"),  QStringLiteral("vazio"), QStringLiteral("A"),
                              QStringLiteral("a"),     QStringLiteral("acento"), QStringLiteral("lista")};
        QTest::newRow("every value, ascending") << QStringLiteral("v") << -1 << QVariant() << false << all;
        QStringList reversed = all;
        std::reverse(reversed.begin(), reversed.end());
        QTest::newRow("every value, descending") << QStringLiteral("v") << -1 << QVariant() << true << reversed;
        QTest::newRow("numbers below 1.5") << QStringLiteral("v") << int(Op::Less) << QVariant(1.5) << false
                                           << QStringList{QStringLiteral("menos"), QStringLiteral("zero"), QStringLiteral("meio")};
        QTest::newRow("texts from \"a\"") << QStringLiteral("v") << int(Op::GreaterOrEqual) << QVariant(QStringLiteral("a"))
                                          << false << QStringList{QStringLiteral("a"), QStringLiteral("acento")};
        QTest::newRow("equal to 2") << QStringLiteral("v") << int(Op::Equal) << QVariant(2) << false
                                    << QStringList{QStringLiteral("dois")};
        QTest::newRow("in texts") << QStringLiteral("v") << int(Op::In)
                                  << QVariant(QVariantList{QStringLiteral("A"), QStringLiteral("ação")}) << false
                                  << QStringList{QStringLiteral("A"), QStringLiteral("acento")};
        QTest::newRow("array contains") << QStringLiteral("v") << int(Op::ArrayContains) << QVariant(QStringLiteral("x"))
                                        << false << QStringList{QStringLiteral("lista")};
    }
    void aQueryFindsTheSameDocumentsInTheSameOrder()
    {
        QFETCH(QString, field);
        QFETCH(int, op);
        QFETCH(QVariant, value);
        QFETCH(bool, descending);
        QFETCH(QStringList, expected);
        auto s = storage();
        QVERIFY(s);
        const std::vector<std::pair<QString, QVariant>> values{
            {QStringLiteral("nulo"), QVariant::fromValue(nullptr)},
            {QStringLiteral("falso"), false},
            {QStringLiteral("verdadeiro"), true},
            {QStringLiteral("menos"), -3.25},
            {QStringLiteral("zero"), 0},
            {QStringLiteral("meio"), 0.5},
            {QStringLiteral("dois"), 2},
            {QStringLiteral("vazio"), QString()},
            {QStringLiteral("A"), QStringLiteral("A")},
            {QStringLiteral("a"), QStringLiteral("a")},
            {QStringLiteral("acento"), QStringLiteral("ação")},
            {QStringLiteral("lista"), QVariantList{QStringLiteral("x"), 1}},
        };
        std::vector<WriteOp> ops;
        for (const auto &[id, v] : values)
            ops.push_back(setOp(QStringLiteral("itens"), id, {{QStringLiteral("v"), v}}));
        // A document without the field is in no result ordered by it.
        ops.push_back(setOp(QStringLiteral("itens"), QStringLiteral("sem"), {{QStringLiteral("outro"), 1}}));
        s->write(ops);

        QueryShape shape;
        shape.collectionPath = shape.collectionId = QStringLiteral("itens");
        if (op >= 0) {
            auto filter = std::make_shared<FilterNode>();
            filter->field = field;
            filter->op = Op(op);
            filter->value = value;
            shape.filters.push_back(filter);
        }
        if (op < 0 || op != int(Op::ArrayContains))
            shape.orders.push_back(OrderField{field, descending});
        QCOMPARE(ids(s->writer->runQuery(s->admin, shape, Source::Default)), expected);
        QCOMPARE(s->writer->count(s->admin, shape), qint64(expected.size()));
    }

    // The store keeps its identity when it is opened again: a client's versions go on meaning
    // the same documents.
    void theStoreKeepsItsIdentity()
    {
        auto s = storage();
        QVERIFY(s);
        const qint64 instance = s->writer->instanceId();
        QVERIFY(instance != 0);
        s->write({setOp(QStringLiteral("itens"), QStringLiteral("a"), {})});
        s->writer->close();
        s->writer = s->openWriter();
        QCOMPARE(s->writer->instanceId(), instance);
        // And another store has another.
        auto other = storage();
        QVERIFY(other);
        QVERIFY(other->writer->instanceId() != instance);
    }
};

QTEST_GUILESS_MAIN(TestDocDbStorage)
#include "tst_docdb_storage.moc"
