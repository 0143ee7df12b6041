#include "support/TestSupport.h"

#include "backend/Backend.h"

#include <QBuffer>
#include <QFile>
#include <QMutex>

namespace vindral::test {

Fixture::Fixture()
{
    auto device = std::make_unique<FakeDevice>(dir.path());
    app = std::make_unique<AppContext>(std::move(device), clock);
    AppContext::setCurrent(app.get());
}

Backend &Fixture::enableBackend()
{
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

QString writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("fixture not written: %s", qPrintable(path));
    return path;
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
    QMutexLocker lock(&g_mutex);
    g_messages.clear();
}

void MessageCatcher::handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg) {
        QMutexLocker lock(&g_mutex);
        g_messages.append(message);
    }
    if (g_previous)
        g_previous(type, context, message);
}

} // namespace vindral::test
