// The document database across processes: a writer killed in the middle of a stream of writes
// leaves every completed write and no partial batch; a listener sees another process's write.
// The child processes are this test binary started with --child-* arguments.

#include "tst_docdb_support.h"

#include <QProcess>
#include <QTest>

#include <cstdio>

using namespace vindral;
using namespace vindral::docdb;

namespace {

// The writing child and the checking parent are one binary, so both use this same size and a batch
// counts as whole only at exactly this many documents.
constexpr int BatchSize = 20;

// The 200-character text gives every document some bulk, and the "lote" field is what the parent
// later groups and counts by.
QVariantMap lote(int batch, int index)
{
    return {{QStringLiteral("lote"), batch},
            {QStringLiteral("i"), index},
            {QStringLiteral("texto"), QString(200, QLatin1Char('x'))}};
}

// Writes batches (and single documents between them) until killed; reports each commit.
int childWriter(const QString &file)
{
    // The clock and connectivity are declared before the store that is given them, so they are
    // destroyed after it.
    VirtualClock clock;
    Connectivity net;
    DocumentStore store(file, clock, net);
    Database db = store.admin();
    // There is no exit condition: this process ends only when the parent kills it, or when the
    // parent goes away.
    for (int batch = 0;; ++batch) {
        WriteBatch b = db.batch();
        for (int i = 0; i < BatchSize; ++i)
            b.set(db.doc(QStringLiteral("lotes/%1-%2").arg(batch).arg(i)), lote(batch, i));
        // Both writes are awaited before the line is printed, so "ok N" means that batches 0 to N
        // and the single documents 0 to N have all completed.
        test::await(b.commit());
        test::await(db.doc(QStringLiteral("unicos/%1").arg(batch)).set({{QStringLiteral("lote"), batch}}));
        std::printf("ok %d\n", batch);
        // Output to a pipe is buffered in blocks, so without the flush finished lines would stay
        // in this process, the parent would wait for them in vain, and the kill would discard
        // them.
        std::fflush(stdout);
    }
}

// Makes one awaited write through a store of its own and returns 0, which the parent reads as the
// exit code.
int childSet(const QString &file, const QString &path, qint64 value)
{
    VirtualClock clock;
    Connectivity net;
    DocumentStore store(file, clock, net);
    test::await(store.admin().doc(path).set({{QStringLiteral("v"), value}}));
    return 0;
}

// Needs the application object that main creates first.
QString self()
{
    return QCoreApplication::applicationFilePath();
}

} // namespace

class TestDocDbProcess : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Reads the child's reports until batch 30 is confirmed, kills it at whatever point it has
    // reached, then opens the same file here and compares what is stored with what was reported.
    void killedWriterLosesNoCompletedWrite()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("docs.db"));
        QProcess child;
        child.start(self(), {QStringLiteral("--child-writer"), file});
        QVERIFY(child.waitForStarted());
        int confirmed = -1;
        // A read can end in the middle of a line, so bytes wait here until their newline comes:
        // from "ok 1\nok" the line "ok 1" is taken and "ok" stays for the next read.
        QByteArray pending;
        // The inner loop handles every whole line of a read, so the number can pass 30 before this
        // condition is tested again.
        while (confirmed < 30) {
            QVERIFY2(child.waitForReadyRead(20000), "writer stopped reporting");
            pending += child.readAllStandardOutput();
            qsizetype nl;
            while ((nl = pending.indexOf('\n')) >= 0) {
                const QByteArray line = pending.left(nl);
                pending.remove(0, nl + 1);
                if (line.startsWith("ok "))
                    confirmed = line.mid(3).toInt();
            }
        }
        child.kill(); // SIGKILL: no chance to finish a write or close the file
        // The child must be gone before the file is opened below, or it could still be adding
        // batches while they are counted.
        QVERIFY(child.waitForFinished(20000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        VirtualClock clock;
        Connectivity net;
        DocumentStore store(file, clock, net);
        Database db = store.admin();
        const auto all = test::await(db.collection(QStringLiteral("lotes")).get());
        // Counts documents per batch number. The child may have committed batches whose report was
        // not read, so numbers above the confirmed one are allowed, but they too must have all 20
        // documents.
        QMap<qint64, int> perBatch;
        for (const auto &d : all.docs())
            perBatch[d.get(QStringLiteral("lote")).toLongLong()]++;
        for (auto it = perBatch.cbegin(); it != perBatch.cend(); ++it)
            QCOMPARE(it.value(), BatchSize); // no partial batch
        // A lost batch has no entry in the map, value() then gives 0, and the comparison fails.
        for (int b = 0; b <= confirmed; ++b) {
            QCOMPARE(perBatch.value(b), BatchSize);
            QVERIFY(test::await(db.doc(QStringLiteral("unicos/%1").arg(b)).get()).exists());
        }
        // The database is usable and its indexes agree with its documents.
        QCOMPARE(test::await(db.collection(QStringLiteral("lotes")).where(QStringLiteral("lote"), Op::Equal, confirmed).count()),
                 qint64(BatchSize));
        // Batch number -1 is one the child never uses, and this write shows that the reopened file
        // still accepts changes.
        test::await(db.doc(QStringLiteral("lotes/depois")).set(lote(-1, 0)));
    }

    void listenerSeesAnotherProcessWrite()
    {
        test::DocDb f;
        QObject context;
        QList<QVariant> docValues;
        QList<int> querySizes;
        f.db.doc(QStringLiteral("compartilhado/x")).addSnapshotListener(&context, [&](const DocumentSnapshot &s) {
            docValues << s.get(QStringLiteral("v"));
        });
        f.db.collection(QStringLiteral("compartilhado"))
            .where(QStringLiteral("v"), Op::GreaterOrEqual, 10)
            .addSnapshotListener(&context, [&](const QuerySnapshot &s) { querySizes << int(s.size()); });
        // Hands over the first snapshots, taken before any write: one call for the document and an
        // empty result for the query.
        f.deliver();
        QCOMPARE(docValues.size(), 1);
        QCOMPARE(querySizes, QList<int>{0});

        // Runs a child to its end and is true only if it finished within 20 seconds, did not crash
        // and returned 0, so the write is complete when this returns.
        auto write = [&](const QString &path, qint64 v) {
            QProcess child;
            child.start(self(), {QStringLiteral("--child-set"), f.store->filePath(), path, QString::number(v)});
            return child.waitForFinished(20000) && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
        };
        QVERIFY(write(QStringLiteral("compartilhado/x"), 42));
        QCOMPARE(docValues.size(), 1); // noticed at the next poll, not before
        // The virtual clock moves one poll interval forward, so the poll comes due without real
        // waiting. The value 42 is also at least 10, so the query grows from 0 to 1 result.
        f.clock.advance(DocumentStore::PollIntervalMs);
        QCOMPARE(docValues.size(), 2);
        QCOMPARE(docValues.last(), QVariant(qint64(42)));
        QCOMPARE(querySizes, (QList<int>{0, 1}));

        // A write elsewhere in the file changes neither result: nothing is reported.
        QVERIFY(write(QStringLiteral("outra/y"), 1));
        f.clock.advance(DocumentStore::PollIntervalMs);
        QCOMPARE(docValues.size(), 2);
        QCOMPARE(querySizes.size(), 2);

        // A collection the listener's process has never seen.
        QList<int> fresh;
        f.db.collection(QStringLiteral("nova")).addSnapshotListener(&context, [&](const QuerySnapshot &s) {
            fresh << int(s.size());
        });
        // The empty first result must be delivered before the child writes, otherwise the expected
        // 0 followed by 1 could not be told apart.
        f.deliver();
        QVERIFY(write(QStringLiteral("nova/z"), 7));
        f.clock.advance(DocumentStore::PollIntervalMs);
        QCOMPARE(fresh, (QList<int>{0, 1}));
    }
};

// The child modes are handled before Qt Test sees the arguments. In a plain run value(1) is an
// empty string or a Qt Test option, so neither mode matches and the tests run.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("--child-writer"))
        return childWriter(args.value(2));
    // The order of file, path and value must stay the same as in the test's write helper.
    if (args.value(1) == QLatin1String("--child-set"))
        return childSet(args.value(2), args.value(3), args.value(4).toLongLong());
    TestDocDbProcess test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "core/VirtualClock.h"
#include "tst_docdb_process.moc"
