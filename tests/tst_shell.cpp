// The shell services: page stack, dialogs, message bar, virtual time and time-outs.

#include "support/TestSupport.h"

#include "core/ClockTimer.h"
#include "core/Timeout.h"
#include "core/VirtualClock.h"
#include "shell/DialogHost.h"
#include "shell/MessageBarService.h"
#include "shell/Navigator.h"

#include <QSignalSpy>
#include <QTest>

using namespace vindral;

namespace {
// The clock is held by reference across the suspension, so it must outlive the task; `ms` and
// `value` are copied into the coroutine's frame. The task stays pending until a test advances the
// clock far enough.
QCoro::Task<int> answerAfter(Clock &clock, qint64 ms, int value)
{
    co_await sleepFor(clock, ms);
    co_return value;
}

// Throws only after the sleep, so the exception is stored in the task and reaches whoever awaits
// it, not the caller that created it.
QCoro::Task<int> failAfter(Clock &clock, qint64 ms)
{
    co_await sleepFor(clock, ms);
    throw std::runtime_error("boom");
}

// Builds a distinct address for each name, so page("b") is qrc:/test/b.qml. The navigator tests
// compare addresses and ids only, and nothing here loads the QML.
QUrl page(const char *name)
{
    return QUrl(QStringLiteral("qrc:/test/%1.qml").arg(QLatin1String(name)));
}
} // namespace

// Each test builds its own service and, where time matters, its own VirtualClock, so no state
// passes between tests and time moves only through advance().
class TestShell : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void navigatorOperations()
    {
        Navigator nav;
        // Only the path of the route selects the source: "/login?x=1" becomes qrc:/route/login,
        // while topRoute() still returns the full name with its query.
        nav.setRouteGenerator([](const QString &name) {
            Navigator::Page p;
            p.source = QUrl(QStringLiteral("qrc:/route") + QUrl(name).path());
            return p;
        });
        const int first = nav.pushNamed(QStringLiteral("/"));
        const int second = nav.push(page("b"));
        const int third = nav.pushNamed(QStringLiteral("/login?x=1"));
        QCOMPARE(nav.depth(), 3);
        QCOMPARE(nav.topRoute(), QStringLiteral("/login?x=1"));
        QCOMPARE(nav.pages().back().source, QUrl(QStringLiteral("qrc:/route/login")));

        // Replacing swaps the top entry under a new id: the third page is gone, yet the depth
        // stays 3.
        const int replaced = nav.replace(page("c"));
        QVERIFY(!nav.isShown(third));
        QVERIFY(nav.isShown(replaced));
        QCOMPARE(nav.depth(), 3);

        QVERIFY(nav.pop());
        QVERIFY(!nav.isShown(replaced));
        QCOMPARE(nav.topId(), second);

        // The stack holds the first and second pages here. Two more pushes make four, and
        // popUntil(first) removes everything above the first page but keeps that page itself.
        nav.push(page("d"));
        nav.push(page("e"));
        nav.popUntil(first);
        QCOMPARE(nav.depth(), 1);
        QVERIFY(!nav.pop()); // the last page stays

        // Created after the earlier operations, so the count covers only the reset made by
        // pushNamedAndRemoveAll().
        QSignalSpy reset(&nav, &Navigator::resetTo);
        const int home = nav.pushNamedAndRemoveAll(QStringLiteral("/dashboard"));
        QCOMPARE(reset.count(), 1);
        QCOMPARE(nav.depth(), 1);
        QVERIFY(!nav.isShown(first));
        QVERIFY(nav.isShown(home));
        QCOMPARE(nav.topRoute(), QStringLiteral("/dashboard"));
    }

    void pushForResultCompletesOnPopOrRemoval()
    {
        Navigator nav;
        nav.push(page("root"));
        auto chosen = test::start(nav.pushForResult(page("picker")));
        QVERIFY(!chosen.done());
        nav.pop(QStringLiteral("obra-42"));
        QVERIFY(chosen.done());
        QCOMPARE(chosen.value().toString(), QStringLiteral("obra-42"));

        // A page removed without a pop must still complete its waiter, otherwise the awaiting
        // coroutine would hang. The invalid QVariant tells this apart from a chosen value.
        auto dropped = test::start(nav.pushForResult(page("picker")));
        nav.pushAndRemoveAll(page("home"));
        QVERIFY(dropped.done());
        QVERIFY(!dropped.value().isValid());

        // A page opened by its route gives its result the same way.
        nav.setRouteGenerator([](const QString &name) {
            Navigator::Page p;
            p.source = QUrl(QStringLiteral("qrc:/route") + QUrl(name).path());
            return p;
        });
        // The "home" page lies beneath this one, which matters because pop() refuses to remove the
        // last page and the result would then not be delivered.
        auto saved = test::start(nav.pushNamedForResult(QStringLiteral("/rdo/novo?obraId=o1")));
        QCOMPARE(nav.topRoute(), QStringLiteral("/rdo/novo?obraId=o1"));
        QCOMPARE(nav.pages().back().source, QUrl(QStringLiteral("qrc:/route/rdo/novo")));
        QVERIFY(!saved.done());
        nav.pop(true);
        QVERIFY(saved.done());
        QCOMPARE(saved.value(), QVariant(true));
    }

    void dialogResults()
    {
        DialogHost host;
        auto confirm = test::start(host.open(page("ModalConfirmar"), {{QStringLiteral("titulo"), QStringLiteral("Excluir?")}}));
        auto sheet = test::start(host.open(page("ModalOpcoes"), {}, DialogHost::BottomSheet));
        QCOMPARE(host.entries().size(), size_t(2));
        QCOMPARE(host.entries().front().properties.value(QStringLiteral("titulo")).toString(), QStringLiteral("Excluir?"));
        QCOMPARE(host.entries().back().kind, DialogHost::BottomSheet);

        // The front entry is the older dialog, lying under the sheet. Closing goes by id, not by
        // stacking order, so the sheet's task stays pending.
        host.close(host.entries().front().id, true);
        QVERIFY(confirm.done());
        QCOMPARE(confirm.value(), QVariant(true));
        QVERIFY(!sheet.done());

        // With the confirmation gone, the sheet is on top. Closing without a result completes its
        // task with an invalid QVariant.
        host.close(host.topId()); // dismissed
        QVERIFY(sheet.done());
        QVERIFY(!sheet.value().isValid());
        QVERIFY(host.entries().empty());
        host.close(12345); // unknown ids are ignored
    }

    void messageBarKinds_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QRgb>("color");
        // The expected values carry the FF alpha byte because QColor::rgba() includes alpha in the
        // comparison.
        QTest::newRow("error") << int(MessageBarService::Error) << QRgb(0xFFFF5252);
        QTest::newRow("success") << int(MessageBarService::Success) << QRgb(0xFF00C853);
        QTest::newRow("warning") << int(MessageBarService::Warning) << QRgb(0xFFFFAB00);
    }

    void messageBarKinds()
    {
        QFETCH(int, kind);
        QFETCH(QRgb, color);
        VirtualClock clock;
        MessageBarService bar(clock);
        bar.show(MessageBarService::Kind(kind), QStringLiteral("Erro ao salvar: disco cheio"), 3000);
        QVERIFY(bar.isVisible());
        QCOMPARE(bar.color().rgba(), color);
        QCOMPARE(bar.text(), QStringLiteral("Erro ao salvar: disco cheio"));
        QCOMPARE(bar.history().size(), 1);
        // Checks both sides of the limit: still visible at 2999 ms, hidden at exactly 3000 ms.
        clock.advance(2999);
        QVERIFY(bar.isVisible());
        clock.advance(1);
        QVERIFY(!bar.isVisible());
    }

    void newerMessageReplacesAndKeepsItsOwnDuration()
    {
        VirtualClock clock;
        MessageBarService bar(clock);
        bar.showError(QStringLiteral("a"));
        // The second message appears at 3000 ms and is checked at 6000 ms, when it has been up for
        // 3000 ms. A hide timer left over from the first message would have taken it down by then.
        clock.advance(3000);
        bar.showSuccess(QStringLiteral("b"));
        clock.advance(3000); // the first message's hide time has passed
        QVERIFY(bar.isVisible());
        QCOMPARE(bar.text(), QStringLiteral("b"));
        QCOMPARE(bar.history().size(), 2);
    }

    void sevenSecondTimeoutInVirtualTime()
    {
        VirtualClock clock;
        QElapsedTimer real;
        real.start();
        bool fired = false;
        ClockTimer safety(clock, 7000, false);
        connect(&safety, &ClockTimer::timeout, this, [&] { fired = true; });
        safety.start();
        clock.advance(6999);
        QVERIFY(!fired);
        clock.advance(1);
        QVERIFY(fired);
        // Fired on the virtual clock, not after waiting out its seven seconds (however slowly a
        // busy machine ran the test).
        QVERIFY(real.elapsed() < 7000);

        // A timer whose context is gone never fires.
        bool late = false;
        {
            // The context dies at the end of this block, before the 100 ms deadline is reached.
            // `late` is declared outside because the callback captures it by reference.
            QObject ctx;
            clock.schedule(100, &ctx, [&] { late = true; });
        }
        clock.advance(200);
        QVERIFY(!late);
    }

    void withTimeoutOfAFinishedTaskKeepsItsValue()
    {
        VirtualClock clock;
        // The closure is a temporary destroyed at the end of this statement, and the body reaches
        // the clock through its capture. That works because a zero sleep lets the body finish at
        // once; a body that waits longer should take the clock as a parameter.
        auto ready = test::start(withTimeout(clock, [&]() -> QCoro::Task<QString> {
            co_await sleepFor(clock, 0);
            co_return QStringLiteral("pronto");
        }(), 2000));
        QVERIFY(ready.done());
        QCOMPARE(ready.value(), std::optional<QString>(QStringLiteral("pronto")));
        // The 2000 ms limit must not stay scheduled once the task has its value.
        QCOMPARE(clock.pendingTimers(), 0);
    }

    void withTimeoutBothWays()
    {
        VirtualClock clock;
        auto inTime = test::start(withTimeout(clock, answerAfter(clock, 1000, 7), 2000));
        clock.advance(1000);
        QVERIFY(inTime.done());
        QCOMPARE(inTime.value(), std::optional<int>(7));

        // The clock already stands at 1000 ms, so the limit falls at 3000 ms and the answer at
        // 6000 ms. Advancing by 2000 reaches only the limit, which yields an empty optional.
        auto late = test::start(withTimeout(clock, answerAfter(clock, 5000, 9), 2000));
        clock.advance(2000);
        QVERIFY(late.done());
        QVERIFY(!late.value().has_value());
        clock.advance(5000); // the slow task ends later without resuming anyone
        QCOMPARE(clock.pendingTimers(), 0);

        // The coroutine below outlives the statement that starts it, so it shares ownership of the
        // string and takes everything as parameters: a capture would dangle once the temporary
        // closure is gone.
        auto failing = std::make_shared<QString>();
        [](Clock &c, std::shared_ptr<QString> out) -> QCoro::Task<> {
            try {
                // The failure comes at 10 ms, well inside the limit, and must come through
                // withTimeout() as the original exception, not as an empty optional. It is caught
                // here because nobody awaits the outer task.
                co_await withTimeout(c, failAfter(c, 10), 2000);
            } catch (const std::exception &e) {
                *out = QString::fromUtf8(e.what());
            }
        }(clock, failing);
        clock.advance(10);
        QCOMPARE(*failing, QStringLiteral("boom"));
    }
};

// Runs on a QCoreApplication without a GUI, so tests added here cannot create windows or QML
// scenes.
QTEST_GUILESS_MAIN(TestShell)
#include "tst_shell.moc"
