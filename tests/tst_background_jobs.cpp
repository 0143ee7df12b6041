// The places of the functions' background jobs: bounded per account and for the whole backend,
// started in the order they came, given back when a job ends.

#include "backend/BackendError.h"
#include "backend/functions/BackgroundJobs.h"

#include "support/TestSupport.h"

#include <QTest>

#include <vector>

using namespace vindral;

namespace {

// The code of the error admit() throws; empty when a place was given.
QString refusal(BackgroundJobs &jobs, const QString &owner, BackgroundJobs::Place *place)
{
    try {
        *place = jobs.admit(owner);
    } catch (const BackendError &e) {
        return e.code();
    }
    return {};
}

} // namespace

class TestBackgroundJobs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void boundsPerAccountAndForTheBackend()
    {
        BackgroundJobs jobs({1, 2, 1, 2});
        BackgroundJobs::Place a1, a2, a3, b1, c1, d1;
        QCOMPARE(refusal(jobs, QStringLiteral("a"), &a1), QString());
        QCOMPARE(refusal(jobs, QStringLiteral("a"), &a2), QString());
        QCOMPARE(refusal(jobs, QStringLiteral("a"), &a3), QStringLiteral("resource-exhausted"));
        QCOMPARE(refusal(jobs, QStringLiteral("b"), &b1), QString());
        // One running and two waiting: the backend is full for everyone.
        QCOMPARE(refusal(jobs, QStringLiteral("c"), &c1), QStringLiteral("resource-exhausted"));
        // A place given back is free again, for another account.
        a2 = {};
        QCOMPARE(refusal(jobs, QStringLiteral("c"), &c1), QString());
        QCOMPARE(refusal(jobs, QStringLiteral("d"), &d1), QStringLiteral("resource-exhausted"));
    }

    void jobsStartInTheOrderTheyCame()
    {
        BackgroundJobs jobs({1, 5, 1, 5});
        QList<BackgroundJobs::Place> places;
        for (const char *owner : {"a", "b", "c"})
            places.append(jobs.admit(QLatin1String(owner)));
        QStringList started;
        std::vector<QCoro::Task<>> waits;
        // Asked for in reverse order: the first to come still starts first.
        for (int i = 2; i >= 0; --i) {
            waits.push_back([](BackgroundJobs &j, BackgroundJobs::Place p, QStringList *log, QString name) -> QCoro::Task<> {
                auto vez = j.started(p);
                co_await vez;
                log->append(name);
            }(jobs, places.at(i), &started, QString::number(i)));
        }
        QTRY_COMPARE(started, QStringList{QStringLiteral("0")});
        QCOMPARE(jobs.runningCount(), 1);
        QCOMPARE(jobs.waitingCount(), 2);
        // A finished task keeps its copy of the place until the task goes; dropped, the others
        // run on.
        waits.clear();
        places[0] = {};
        QTRY_COMPARE(started, (QStringList{QStringLiteral("0"), QStringLiteral("1")}));
        places[1] = {};
        QTRY_COMPARE(started, (QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}));
    }

    void aJobLeftWaitingGivesItsPlaceBack()
    {
        BackgroundJobs jobs({1, 1, 1, 0});
        BackgroundJobs::Place first = jobs.admit(QStringLiteral("a"));
        BackgroundJobs::Place other;
        QCOMPARE(refusal(jobs, QStringLiteral("b"), &other), QStringLiteral("resource-exhausted"));
        first = {};
        QCOMPARE(refusal(jobs, QStringLiteral("b"), &other), QString());
        QCOMPARE(jobs.waitingCount(), 1);
    }
};

QTEST_GUILESS_MAIN(TestBackgroundJobs)
#include "tst_background_jobs.moc"
