// SafeStreamBuilder: a read at once and then every 5 seconds, the snapshots it offers, and answers
// that arrive out of order, all in virtual time.

#include "backend/BackendError.h"

#include "core/VirtualClock.h"
#include "support/Scene.h"
#include "widgets/SafeStreamBuilder.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <deque>

Q_IMPORT_QML_PLUGIN(VindralPlugin)

using namespace vindral;

namespace {

// One scripted read: how long it takes and what it answers (an invalid value: it fails).
struct Answer
{
    qint64 delayMs = 0;
    QVariant value;
};

// A builder over a reader that plays the scripted answers in order (then repeats the last one)
// and counts its calls.
struct StreamFixture
{
    VirtualClock clock;
    std::deque<Answer> script;
    Answer last;
    int reads = 0;
    std::unique_ptr<SafeStreamBuilder> stream;

    StreamFixture()
    {
        stream = std::make_unique<SafeStreamBuilder>(clock, [this]() -> QCoro::Task<QVariant> {
            ++reads;
            if (!script.empty()) {
                last = script.front();
                script.pop_front();
            }
            const Answer answer = last;
            co_await sleepFor(clock, answer.delayMs);
            if (!answer.value.isValid())
                throw BackendError(QStringLiteral("unavailable"), QStringLiteral("sem rede"));
            co_return answer.value;
        });
    }

    // What the view shows: "waiting: <error>", "error: <error>" or the value.
    QString shown() const
    {
        if (stream->isWaiting())
            return QStringLiteral("waiting: ") + stream->error();
        if (stream->hasError())
            return QStringLiteral("error: ") + stream->error();
        return stream->value().toString();
    }
};

const QVariant kFails;

} // namespace

class TestSafeStream : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsAtOnceThenEveryFiveSeconds()
    {
        StreamFixture f;
        f.last = {0, QStringLiteral("obra")};
        QCOMPARE(f.stream->interval(), 5000);
        QCOMPARE(f.reads, 0); // nothing before it is shown

        f.stream->start();
        QCOMPARE(f.reads, 1);
        f.stream->start(); // already running: no extra read, no second timer
        f.clock.advance(4999);
        QCOMPARE(f.reads, 1);
        f.clock.advance(1);
        QCOMPARE(f.reads, 2);
        f.clock.advance(15000);
        QCOMPARE(f.reads, 5);

        f.stream->stop();
        f.clock.advance(20000);
        QCOMPARE(f.reads, 5);
        QCOMPARE(f.clock.pendingTimers(), 0);

        // Shown again: a read at once and the cadence from there.
        f.stream->start();
        QCOMPARE(f.reads, 6);
        f.clock.advance(5000);
        QCOMPARE(f.reads, 7);

        f.stream.reset(); // disposed with the view: the timer goes with it
        QCOMPARE(f.clock.pendingTimers(), 0);
    }

    void snapshots()
    {
        StreamFixture f;
        f.script = {{100, QStringLiteral("a")}, {100, kFails}, {100, QStringLiteral("b")}};
        QSignalSpy changed(f.stream.get(), &SafeStreamBuilder::snapshotChanged);

        // Before the first answer the snapshot waits, carrying the text "Carregando...".
        QCOMPARE(f.shown(), QStringLiteral("waiting: Carregando..."));
        QVERIFY(f.stream->hasError());
        QVERIFY(!f.stream->hasData());
        f.stream->start();
        f.clock.advance(100);
        QCOMPARE(f.shown(), QStringLiteral("a"));
        QCOMPARE(changed.count(), 1);

        // A failed read shows its error and keeps the last value behind it.
        f.clock.advance(5000);
        QCOMPARE(f.shown(), QStringLiteral("error: unavailable: sem rede"));
        QVERIFY(!f.stream->hasData());
        QCOMPARE(f.stream->lastValue(), QVariant(QStringLiteral("a")));

        // The next good read clears the error.
        f.clock.advance(5000);
        QCOMPARE(f.shown(), QStringLiteral("b"));
        QCOMPARE(changed.count(), 3);

        // The same value again changes nothing the view must redraw.
        f.clock.advance(5000);
        QCOMPARE(f.shown(), QStringLiteral("b"));
        QCOMPARE(changed.count(), 3);
    }

    void readerFailingAtOnceNeverShowsWaiting()
    {
        StreamFixture f;
        f.last = {0, kFails};
        f.stream->start();
        QVERIFY(!f.stream->isWaiting());
        QCOMPARE(f.shown(), QStringLiteral("error: unavailable: sem rede"));
    }

    // Reads overlap when one is slower than the interval; the answer of the newest read started
    // wins, whatever order the answers arrive in.
    void answersOutOfOrder_data()
    {
        QTest::addColumn<QVariant>("first"); // read at 0 ms, answers at 7000 ms
        QTest::addColumn<QVariant>("second"); // read at 5000 ms, answers at 6000 ms
        QTest::addColumn<QString>("at6000");
        QTest::newRow("old value after new value") << QVariant("old") << QVariant("new") << "new";
        QTest::newRow("old error after new value") << kFails << QVariant("new") << "new";
        QTest::newRow("old value after new error") << QVariant("old") << kFails
                                                   << "error: unavailable: sem rede";
    }

    void answersOutOfOrder()
    {
        QFETCH(QVariant, first);
        QFETCH(QVariant, second);
        QFETCH(QString, at6000);
        StreamFixture f;
        f.script = {{7000, first}, {1000, second}, {60000, QStringLiteral("later")}};
        f.stream->start();
        f.clock.advance(6000);
        QCOMPARE(f.reads, 2);
        QCOMPARE(f.shown(), at6000);
        f.clock.advance(1000); // the first read's stale answer arrives
        QCOMPARE(f.shown(), at6000);
    }

    void answersInOrderAreAllApplied()
    {
        StreamFixture f;
        // The first read answers at 6000 ms while the second (started at 5000 ms) is still
        // pending; it is the newest answer so far and is shown until the second one arrives.
        f.script = {{6000, QStringLiteral("first")}, {3000, QStringLiteral("second")}, {60000, QStringLiteral("x")}};
        f.stream->start();
        f.clock.advance(6000);
        QCOMPARE(f.shown(), QStringLiteral("first"));
        f.clock.advance(2000);
        QCOMPARE(f.shown(), QStringLiteral("second"));
    }

    void answersAfterTheViewIsGoneAreDropped()
    {
        StreamFixture f;
        f.last = {1000, QStringLiteral("late")};
        f.stream->start();
        f.stream->stop();
        f.clock.advance(1000);
        QVERIFY(f.stream->isWaiting());

        // Destroyed while a read is pending: the answer finds no builder and nothing breaks.
        f.stream->start();
        f.stream.reset();
        f.clock.advance(1000);
        QCOMPARE(f.reads, 2);

        // A read that fails after the builder is gone tells its owner nothing.
        StreamFixture g;
        g.last = {1000, kFails};
        int failures = 0;
        g.stream->setFailureHandler([&failures](const std::exception &) { ++failures; });
        g.stream->start();
        g.stream.reset();
        g.clock.advance(1000);
        QCOMPARE(g.reads, 1);
        QCOMPARE(failures, 0);
    }

    // The QML face starts the stream when shown, draws its builder from the snapshot and stops
    // the stream when it goes.
    void qmlFace()
    {
        test::Fixture app;
        StreamFixture f;
        f.last = {100, QStringLiteral("Obra Central")};
        auto scene = test::Scene::loadQml(R"(
            import QtQuick
            import Vindral
            SafeStreamBuilder {
                id: view
                builder: Component {
                    Text {
                        text: view.snapshot.waiting ? "…" : (view.snapshot.hasError ? view.snapshot.error : view.snapshot.value)
                    }
                }
            })",
            {{QStringLiteral("stream"), QVariant::fromValue(static_cast<QObject *>(f.stream.get()))}});
        QObject *view = scene->root();
        QVERIFY2(view, qPrintable(scene->loadError()));
        QVERIFY(f.stream->isRunning());
        QCOMPARE(f.reads, 1);
        auto *text = view->property("item").value<QQuickItem *>();
        QVERIFY(text);
        QCOMPARE(text->property("text").toString(), QStringLiteral("…"));
        f.clock.advance(100);
        QCOMPARE(text->property("text").toString(), QStringLiteral("Obra Central"));
        VERIFY_SCENE_QUIET(*scene);
        scene.reset();
        QVERIFY(!f.stream->isRunning());
    }
};

QTEST_MAIN(TestSafeStream)
#include "tst_safe_stream.moc"
