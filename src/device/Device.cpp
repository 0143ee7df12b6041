/*
 * Fills a Device with the desktop services, or with the set for tests, on the folders its Paths
 * settles first.
 */
#include "device/Device.h"

#include <QDir>

namespace vindral {

std::unique_ptr<Device> Device::desktop(const QString &dataDir)
{
    auto d = std::make_unique<Device>(Paths::desktop(dataDir));
    d->preferences = std::make_unique<FilePreferences>(d->paths.preferencesFile());
    d->connectivity = std::make_unique<SystemConnectivity>();
    // The order is the preference: the home folder is used when the documents folder does not
    // exist.
    d->filePicker = std::make_unique<DesktopFilePicker>(QStringList{d->paths.documentsDir(), QDir::homePath()});
    d->urlLauncher = std::make_unique<DesktopUrlLauncher>();
    d->clipboard = std::make_unique<SystemClipboard>();
    // Takes references to two services of this same Device, so both pointers must be filled before
    // this line.
    d->share = std::make_unique<DesktopShare>(*d->clipboard, *d->urlLauncher);
    d->notifications = std::make_unique<LocalNotifications>();
    return d;
}

FakeDevice::FakeDevice(const QString &rootDir)
    : Device(Paths::under(rootDir))
{
    preferences = std::make_unique<FilePreferences>(paths.preferencesFile());
    // The base class reports online until a test forces it offline.
    connectivity = std::make_unique<Connectivity>();
    filePicker = std::make_unique<FakeFilePicker>();
    urlLauncher = std::make_unique<FakeUrlLauncher>();
    clipboard = std::make_unique<MemoryClipboard>();
    share = std::make_unique<FakeShare>();
    notifications = std::make_unique<LocalNotifications>();
}

} // namespace vindral
