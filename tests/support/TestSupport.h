#pragma once
// Helpers shared by the tests: fake profiles in virtual time, running tasks to completion, and
// a message handler that turns unexpected warnings into failures.

#include <QCoro/QCoroTask>
#include <QImage>
#include <QList>
#include <QTemporaryDir>

#include <memory>
#include <optional>

class QQuickWindow;

namespace vindral {
class AppContext;
class Backend;
struct FakeDevice;
class VirtualClock;
namespace remote {
class RemoteConnection;
}
}

namespace vindral::test {

// A profile over fake device services in a temporary folder, with a virtual clock. The header
// names the types only: a test includes what it uses of them (shell/AppContext.h,
// core/VirtualClock.h, device/Device.h).
struct Fixture
{
    Fixture();
    ~Fixture();
    QTemporaryDir dir;

private:
    std::unique_ptr<VirtualClock> m_clock;

public:
    VirtualClock &clock;
    std::unique_ptr<AppContext> app;
    FakeDevice &device() const;
    // Attaches a started backend in the fixture's folder (free port, cheap password hashes).
    Backend &enableBackend();
};

// Starts a task and keeps its result once it finishes (it may need virtual time to advance).
template<typename T>
struct Started
{
    std::shared_ptr<std::optional<T>> result = std::make_shared<std::optional<T>>();
    bool done() const { return result->has_value(); }
    T &value() { return **result; }
};

template<typename T>
Started<T> start(QCoro::Task<T> task)
{
    Started<T> s;
    [](QCoro::Task<T> t, std::shared_ptr<std::optional<T>> out) -> QCoro::Task<> {
        *out = co_await std::move(t);
    }(std::move(task), s.result);
    return s;
}

// Moves the clock on by ms against a server on loopback without jumping over a round trip: in
// steps of a second (shorter than any time-out of a connection), and before each step and at the
// end it waits (real time, at most 5 s each) until none of the connections is opening or waiting
// for an answer. A request that a timer sends during a step is thus answered before virtual time
// reaches its deadline. False when a connection stayed busy.
bool advanceSettled(VirtualClock &clock, qint64 ms, const QList<const remote::RemoteConnection *> &connections);

// A picture encoded as a file would hold it ("PNG", "JPEG"; quality -1 is the encoder's default).
QByteArray encodedImage(const QImage &image, const char *format, int quality = -1);

// A small photo of one colour (64x48, JPEG), for uploads whose content only has to be told apart.
QByteArray filledJpeg(const QColor &color);

// Writes a fixture file whole and returns its path; a fixture that cannot be written stops the test.
QString writeFile(const QString &path, const QByteArray &bytes);

// Waits until the window is exposed, laid out (nothing left to polish) and has drawn a frame: the
// condition for "the view has settled", in place of a fixed sleep. False after timeoutMs.
bool waitForFrame(QQuickWindow *window, int timeoutMs = 5000);

// Collects warnings and criticals while alive; `expect()` marks messages that are fine.
class MessageCatcher
{
public:
    MessageCatcher();
    ~MessageCatcher();
    QStringList messages() const;
    void clear();

private:
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &message);
};

} // namespace vindral::test
