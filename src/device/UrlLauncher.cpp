/*
 * Tests an address against a fixed list of schemes, then hands it to the system or, in the fake,
 * records it. Both launchers ask canOpen() first, so a test sees the same refusals as the desktop.
 */
#include "device/UrlLauncher.h"

#include <QDesktopServices>

namespace vindral {

bool UrlLauncher::canOpen(const QUrl &url) const
{
    if (!url.isValid() || url.scheme().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    // Web addresses alone need a host; a form such as mailto: has none.
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    return scheme == QLatin1String("mailto") || scheme == QLatin1String("tel") || scheme == QLatin1String("file")
        || scheme == QLatin1String("whatsapp");
}

QCoro::Task<bool> DesktopUrlLauncher::open(const QUrl &url)
{
    if (!canOpen(url))
        co_return false;
    co_return QDesktopServices::openUrl(url);
}

QCoro::Task<bool> FakeUrlLauncher::open(const QUrl &url)
{
    if (failing || !canOpen(url))
        co_return false;
    // Only accepted addresses are recorded; a refused one leaves no trace.
    opened.append(url);
    co_return true;
}

} // namespace vindral

#include "moc_UrlLauncher.cpp"
