/*
 * Puts an application context over fake device services in a temporary folder and drives it in
 * virtual time. `Fixture` builds the clock first and the context on it, makes that context the
 * current one, and attaches a backend on the same clock when a test asks for it. The remaining
 * helpers write fixture files, wait in real time for connections or frames, and record warnings
 * through one process-wide message handler.
 */
#include "support/TestSupport.h"

#include "backend/Backend.h"
#include "backend/remote/RemoteConnection.h"
#include "core/VirtualClock.h"
#include "device/Device.h"
#include "shell/AppContext.h"

#include <QBuffer>
#include <QFile>
#include <QMutex>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include <algorithm>

namespace vindral::test {

Fixture::Fixture()
    : m_clock(std::make_unique<VirtualClock>())
    , clock(*m_clock)
{
    auto device = std::make_unique<FakeDevice>(dir.path());
    app = std::make_unique<AppContext>(std::move(device), clock);
    AppContext::setCurrent(app.get());
}

Fixture::~Fixture()
{
    // The profile goes before the clock its services run on.
    app.reset();
}

FakeDevice &Fixture::device() const
{
    // The cast holds because the constructor gives the context a FakeDevice.
    return static_cast<FakeDevice &>(app->device());
}

bool advanceSettled(VirtualClock &clock, qint64 ms, const QList<const remote::RemoteConnection *> &connections)
{
    constexpr qint64 stepMs = 1000;
    const auto settled = [&connections] {
        return std::none_of(connections.begin(), connections.end(),
                            [](const remote::RemoteConnection *c) { return c && c->isBusy(); });
    };
    // With ms = 2500 the steps are 1000, 1000 and 500, with a wait before each and one after the
    // last. Zero or a negative ms just waits once.
    for (qint64 left = std::max<qint64>(0, ms);;) {
        if (!QTest::qWaitFor(settled, 5000))
            return false;
        if (left == 0)
            return true;
        const qint64 step = std::min(left, stepMs);
        clock.advance(step);
        left -= step;
    }
}

Backend &Fixture::enableBackend()
{
    // A second call returns the backend already attached, still running with its data.
    if (!app->backend()) {
        Backend::Options o;
        o.dataDir = app->device().paths.dataDir();
        o.settings = Settings::fromMap({{QStringLiteral("backend_port"), 0}});
        o.hashCost = AuthBackend::HashCost::Minimal;
        app->setBackend(std::make_unique<Backend>(std::move(o), clock, *app->device().connectivity));
        app->backend()->start();
    }
    return *app->backend();
}

QByteArray encodedImage(const QImage &image, const char *format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

QByteArray filledJpeg(const QColor &color)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(color);
    return encodedImage(image, "JPEG");
}

QString writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("fixture not written: %s", qPrintable(path));
    return path;
}

bool waitForFrame(QQuickWindow *window, int timeoutMs)
{
    if (!window || !QTest::qWaitForWindowExposed(window, timeoutMs))
        return false;
    if (!QQuickTest::qWaitForPolish(window, timeoutMs))
        return false;
    // The spy exists before the update is asked for, so the frame it causes cannot be missed.
    QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
    window->update();
    return swapped.wait(timeoutMs);
}

namespace {
QMutex g_mutex;
QStringList g_messages;
QtMessageHandler g_previous = nullptr;
// Catchers nest (a scene inside a test that already catches): only the outermost installs the
// handler, so it never calls itself as "the previous one".
int g_catchers = 0;
} // namespace

MessageCatcher::MessageCatcher()
{
    // Saving the previous handler on a nested call would store our own handler there, and it would
    // then call itself without end.
    if (g_catchers++ == 0)
        g_previous = qInstallMessageHandler(&MessageCatcher::handler);
}

MessageCatcher::~MessageCatcher()
{
    if (--g_catchers == 0)
        qInstallMessageHandler(g_previous);
}

QStringList MessageCatcher::messages() const
{
    QMutexLocker lock(&g_mutex);
    return g_messages;
}

void MessageCatcher::clear()
{
    // The list is shared, so clearing it in a nested catcher empties it for the outer one too.
    QMutexLocker lock(&g_mutex);
    g_messages.clear();
}

void MessageCatcher::handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // The lock ends with this block: the previous handler runs without it, and may log again
    // without blocking on the mutex.
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg) {
        QMutexLocker lock(&g_mutex);
        g_messages.append(message);
    }
    if (g_previous)
        g_previous(type, context, message);
}

} // namespace vindral::test
