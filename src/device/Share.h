#pragma once
// Sharing texts and files. The desktop has no share sheet: a text goes to the clipboard and a
// file is shown in its folder, and the result says which happened (or that nothing did).

#include "device/Clipboard.h"
#include "device/UrlLauncher.h"

#include <QObject>
#include <QStringList>

#include <QCoro/QCoroTask>

namespace vindral {

class Share : public QObject
{
    Q_OBJECT
public:
    enum class Result { CopiedToClipboard, ShownInFolder, Failed };

    using QObject::QObject;
    virtual QCoro::Task<Result> shareText(const QString &text, const QString &subject = {}) = 0;
    virtual QCoro::Task<Result> shareFiles(const QStringList &paths, const QString &text = {}) = 0;
};

class DesktopShare final : public Share
{
    Q_OBJECT
public:
    DesktopShare(Clipboard &clipboard, UrlLauncher &launcher, QObject *parent = nullptr);
    QCoro::Task<Result> shareText(const QString &text, const QString &subject) override;
    QCoro::Task<Result> shareFiles(const QStringList &paths, const QString &text) override;

private:
    Clipboard &m_clipboard;
    UrlLauncher &m_launcher;
};

// Records what was shared; answers `result`.
class FakeShare final : public Share
{
    Q_OBJECT
public:
    using Share::Share;
    QCoro::Task<Result> shareText(const QString &text, const QString &subject) override;
    QCoro::Task<Result> shareFiles(const QStringList &paths, const QString &text) override;
    QStringList texts;
    QList<QStringList> files;
    Result result = Result::CopiedToClipboard;
};

} // namespace vindral
