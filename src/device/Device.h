#pragma once
// The device services of one profile, created together: the desktop set for the application,
// the fake set for tests.

#include "device/AppInfo.h"
#include "device/Clipboard.h"
#include "device/Connectivity.h"
#include "device/FilePicker.h"
#include "device/LocalNotifications.h"
#include "device/Paths.h"
#include "device/Preferences.h"
#include "device/Share.h"
#include "device/UrlLauncher.h"

#include <memory>

namespace vindral {

struct Device
{
    explicit Device(Paths p)
        : paths(std::move(p))
    {
    }
    virtual ~Device() = default;

    Paths paths;
    AppInfo appInfo;
    std::unique_ptr<Preferences> preferences;
    std::unique_ptr<Connectivity> connectivity;
    std::unique_ptr<FilePicker> filePicker;
    std::unique_ptr<UrlLauncher> urlLauncher;
    std::unique_ptr<Clipboard> clipboard;
    std::unique_ptr<Share> share;
    std::unique_ptr<LocalNotifications> notifications;

    static std::unique_ptr<Device> desktop(const QString &dataDir);
};

// Fakes with typed access for tests. Preferences are real files under the root, so a test can
// check that they survive a restart.
struct FakeDevice final : Device
{
    explicit FakeDevice(const QString &rootDir);

    FakeFilePicker *fakePicker() const { return static_cast<FakeFilePicker *>(filePicker.get()); }
    FakeUrlLauncher *fakeLauncher() const { return static_cast<FakeUrlLauncher *>(urlLauncher.get()); }
    FakeShare *fakeShare() const { return static_cast<FakeShare *>(share.get()); }
};

} // namespace vindral
