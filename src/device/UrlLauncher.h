#pragma once
// Opens web pages, e-mail links and click-to-chat links with the system's handlers.

#include <QObject>
#include <QUrl>

#include <QCoro/QCoroTask>

namespace vindral {

class UrlLauncher : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual bool canOpen(const QUrl &url) const;
    // True when the system accepted the address.
    virtual QCoro::Task<bool> open(const QUrl &url) = 0;
};

class DesktopUrlLauncher final : public UrlLauncher
{
    Q_OBJECT
public:
    using UrlLauncher::UrlLauncher;
    QCoro::Task<bool> open(const QUrl &url) override;
};

// Records what it was asked to open; refuses everything while `failing` is set.
class FakeUrlLauncher final : public UrlLauncher
{
    Q_OBJECT
public:
    using UrlLauncher::UrlLauncher;
    QCoro::Task<bool> open(const QUrl &url) override;
    QList<QUrl> opened;
    bool failing = false;
};

} // namespace vindral
