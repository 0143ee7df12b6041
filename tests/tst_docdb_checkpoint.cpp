// The team server copies its write-ahead log into the file on a thread of its own
// (Engine::checkpointInBackground()). Under commits that never pause the log must still start
// over now and then: it stays a bounded size on disk, and every commit stays readable.

#include "backend/docdb/Database.h"
#include "backend/docdb/Engine.h"
#include "backend/docdb/Internal.h"
#include "core/VirtualClock.h"
#include "device/Connectivity.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace vindral;
using namespace vindral::docdb;

class TestDocdbCheckpoint : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theLogStaysBoundedUnderSteadyCommits()
    {
        QTemporaryDir dir;
        VirtualClock clock;
        Connectivity network;
        const QString file = dir.filePath(QStringLiteral("docs.db"));
        DocumentStore store(file, clock, network);
        const std::shared_ptr<Engine> engine = Access::engine(store);
        engine->enableChangeFeed();
        engine->checkpointInBackground();
        auto admin = std::make_shared<ClientState>();
        admin->admin = true;
        admin->engine = engine;

        // About 11 pages a commit, 6,000 commits back to back: some 260 MB through the log,
        // many times the length at which it starts over (32 MB).
        const QString text(40 * 1024, QLatin1Char('x'));
        constexpr int Commits = 6000;
        for (int i = 0; i < Commits; ++i) {
            const WriteOp op{WriteOp::Kind::Set, QStringLiteral("textos"), QStringLiteral("t%1").arg(i % 50),
                             QVariantMap{{QStringLiteral("n"), i}, {QStringLiteral("texto"), text}}};
            engine->commit(*admin, {op});
        }
        const qint64 logBytes = QFileInfo(file + QStringLiteral("-wal")).size();
        QVERIFY2(logBytes < 48LL * 1024 * 1024, qPrintable(QStringLiteral("the log grew to %1 bytes").arg(logBytes)));

        QCOMPARE(engine->version(), qint64(Commits));
        const std::optional<QVariantMap> last = engine->lookup(QStringLiteral("textos/t%1").arg((Commits - 1) % 50));
        QVERIFY(last);
        QCOMPARE(last->value(QStringLiteral("n")).toLongLong(), qint64(Commits - 1));
    }
};

QTEST_GUILESS_MAIN(TestDocdbCheckpoint)

#include "tst_docdb_checkpoint.moc"
