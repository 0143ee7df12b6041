// The team server copies its write-ahead log into the file on a thread of its own
// (Engine::checkpointInBackground()). Under commits that never pause the log must still start
// over now and then: it stays a bounded size on disk, and every commit stays readable.
// And the writer's log writes, gathered per commit (WalVfs.h), are in the file by the time
// another connection can see the commit.

#include "backend/docdb/Database.h"
#include "backend/docdb/Engine.h"
#include "backend/docdb/Internal.h"
#include "backend/docdb/WalVfs.h"
#include "core/VirtualClock.h"
#include "device/Connectivity.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

using namespace vindral;
using namespace vindral::docdb;

// A document store on a file with its checkpoint thread, and commits of one 40 KB text each
// (about 11 pages) over 50 documents, the n-th commit writing n into its document.
struct TextsStore
{
    QTemporaryDir dir;
    VirtualClock clock;
    Connectivity network;
    const QString file = dir.filePath(QStringLiteral("docs.db"));
    DocumentStore store{file, clock, network};
    const std::shared_ptr<Engine> engine = Access::engine(store);
    std::shared_ptr<ClientState> admin = std::make_shared<ClientState>();
    const QString text{40 * 1024, QLatin1Char('x')};
    int commits = 0;

    TextsStore()
    {
        engine->enableChangeFeed();
        engine->checkpointInBackground();
        admin->admin = true;
        admin->engine = engine;
    }

    void commit()
    {
        const WriteOp op{WriteOp::Kind::Set, QStringLiteral("textos"), QStringLiteral("t%1").arg(commits % 50),
                         QVariantMap{{QStringLiteral("n"), commits}, {QStringLiteral("texto"), text}}};
        engine->commit(*admin, {op});
        ++commits;
    }

    qint64 logLength() const { return QFileInfo(file + QStringLiteral("-wal")).size(); }

    // The last commit's document holds what it wrote.
    bool lastCommitReadsBack() const
    {
        const std::optional<QVariantMap> last = engine->lookup(QStringLiteral("textos/t%1").arg((commits - 1) % 50));
        return last && last->value(QStringLiteral("n")).toLongLong() == commits - 1;
    }
};

class TestDocdbCheckpoint : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theLogStaysBoundedUnderSteadyCommits()
    {
        TextsStore db;
        // About 11 pages a commit, 6,000 commits back to back: some 260 MB through the log,
        // many times the length at which it starts over (32 MB).
        constexpr int Commits = 6000;
        for (int i = 0; i < Commits; ++i)
            db.commit();
        const qint64 logBytes = db.logLength();
        QVERIFY2(logBytes < 48LL * 1024 * 1024, qPrintable(QStringLiteral("the log grew to %1 bytes").arg(logBytes)));

        QCOMPARE(db.engine->version(), qint64(Commits));
        QVERIFY(db.lastCommitReadsBack());
    }

    // The thread's copies reach the file as soon as the log has grown past the length that asks
    // for one, long before the serving connection would copy it all itself; once a copy is
    // over, the next commit writes the log from its start again instead of making it longer.
    void theThreadCopiesTheLogAndItStartsOver()
    {
        TextsStore db;
        // About 11 pages a commit: 130 of them take the log past the length that asks for a copy
        // (1,000 pages), and far short of the one at which the serving connection copies (8,000).
        const qint64 fileBefore = QFileInfo(db.file).size();
        for (int i = 0; i < 130; ++i)
            db.commit();
        // The 50 texts (2 MB) are in the file.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(db.file).size() > fileBefore + 2 * 1024 * 1024, 20000);
        // (The copy may still be syncing the file: the log starts over with a commit after it.)
        const auto startsOver = [&] {
            const qint64 before = db.logLength();
            db.commit();
            return db.logLength() == before;
        };
        QTRY_VERIFY_WITH_TIMEOUT(startsOver(), 20000);
        // Fewer pages than the log already holds: written over its start.
        const qint64 length = db.logLength();
        for (int i = 0; i < 60; ++i)
            db.commit();
        QCOMPARE(db.logLength(), length);
        QVERIFY(db.lastCommitReadsBack());
    }

    // Commits of every size (one small row; many pages; more pages than one write of the log
    // holds; one that overwrites its own pages; a rolled-back savepoint inside; one rolled back
    // whole) through the gathering layer, each read at once by a plain connection of SQLite's own
    // layer: it sees every commit whole and nothing of the rolled-back ones, and the file checks
    // clean.
    void eachCommitIsInTheLogBeforeAnotherConnectionSeesIt()
    {
        QTemporaryDir dir;
        const QByteArray file = dir.filePath(QStringLiteral("log.db")).toUtf8();
        sqlite3 *writer = nullptr;
        QCOMPARE(sqlite3_open_v2(file.constData(), &writer, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, bufferedLogVfs()),
                 SQLITE_OK);
        auto exec = [](sqlite3 *db, const QByteArray &sql) {
            char *error = nullptr;
            const int rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error);
            const QString why = QString::fromUtf8(error ? error : "");
            sqlite3_free(error);
            return rc == SQLITE_OK ? QString() : why;
        };
        QCOMPARE(exec(writer, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=0;"
                              "CREATE TABLE t(id INTEGER PRIMARY KEY, body BLOB NOT NULL)"),
                 QString());
        sqlite3 *reader = nullptr;
        QCOMPARE(sqlite3_open_v2(file.constData(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        auto seen = [&](qint64 &rows, qint64 &bytes) {
            sqlite3_stmt *s = nullptr;
            sqlite3_prepare_v2(reader, "SELECT count(*), coalesce(sum(length(body)), 0) FROM t", -1, &s, nullptr);
            const bool ok = sqlite3_step(s) == SQLITE_ROW;
            rows = sqlite3_column_int64(s, 0);
            bytes = sqlite3_column_int64(s, 1);
            sqlite3_finalize(s);
            return ok;
        };
        qint64 rows = 0, bytes = 0;
        for (int i = 0; i < 300; ++i) {
            // Now and then a commit of more pages than one write of the log takes.
            const int size = i % 50 == 49 ? 400 * 1000 : (i % 7) * 3000 + 10;
            const QByteArray insert = QByteArrayLiteral("INSERT INTO t(body) VALUES(zeroblob(") + QByteArray::number(size) + "));";
            QByteArray sql = "BEGIN;" + insert;
            if (i % 5 == 0)
                sql += "UPDATE t SET body = zeroblob(" + QByteArray::number(size) + ") WHERE id = last_insert_rowid();";
            if (i % 11 == 0)
                sql += "SAVEPOINT s;" + insert + insert + "ROLLBACK TO s; RELEASE s;";
            QCOMPARE(exec(writer, sql + "COMMIT"), QString());
            ++rows;
            bytes += size;
            if (i % 13 == 0)
                QCOMPARE(exec(writer, "BEGIN;" + insert + insert + "ROLLBACK"), QString());
            qint64 r = 0, b = 0;
            QVERIFY(seen(r, b));
            QCOMPARE(r, rows);
            QCOMPARE(b, bytes);
        }
        sqlite3_close_v2(reader);
        sqlite3_close_v2(writer);
        sqlite3 *check = nullptr;
        QCOMPARE(sqlite3_open_v2(file.constData(), &check, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(check, "PRAGMA integrity_check", -1, &s, nullptr);
        QCOMPARE(sqlite3_step(s), SQLITE_ROW);
        QCOMPARE(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0))), QStringLiteral("ok"));
        sqlite3_finalize(s);
        sqlite3_close_v2(check);
    }
};

QTEST_GUILESS_MAIN(TestDocdbCheckpoint)

#include "tst_docdb_checkpoint.moc"
