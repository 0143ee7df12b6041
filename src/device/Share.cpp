/*
 * Shares text through the clipboard and files by opening their folder with the launcher, and turns
 * the outcome into a Result. The fake records its arguments and answers a preset result. The
 * clipboard and launcher are held by reference and must outlive the object.
 */
#include "device/Share.h"

#include <QFileInfo>
#include <QUrl>

namespace vindral {

DesktopShare::DesktopShare(Clipboard &clipboard, UrlLauncher &launcher, QObject *parent)
    : Share(parent)
    , m_clipboard(clipboard)
    , m_launcher(launcher)
{
}

QCoro::Task<Share::Result> DesktopShare::shareText(const QString &text, const QString &subject)
{
    if (text.isEmpty())
        co_return Result::Failed;
    // A subject becomes a heading above a blank line: "Obra" and "Pronta" give "Obra", an empty
    // line, then "Pronta".
    m_clipboard.setText(subject.isEmpty() ? text : subject + QStringLiteral("\n\n") + text);
    co_return Result::CopiedToClipboard;
}

QCoro::Task<Share::Result> DesktopShare::shareFiles(const QStringList &paths, const QString &text)
{
    if (paths.isEmpty())
        co_return Result::Failed;
    const QFileInfo info(paths.first());
    if (!info.exists())
        co_return Result::Failed;
    // Copied before the folder opens, so the text stays on the clipboard even when the launcher
    // refuses.
    if (!text.isEmpty())
        m_clipboard.setText(text);
    // absolutePath() is the folder holding the first file, not the file; the other paths are not
    // looked at.
    const bool shown = co_await m_launcher.open(QUrl::fromLocalFile(info.absolutePath()));
    co_return shown ? Result::ShownInFolder : Result::Failed;
}

QCoro::Task<Share::Result> FakeShare::shareText(const QString &text, const QString &)
{
    texts.append(text);
    co_return result;
}

QCoro::Task<Share::Result> FakeShare::shareFiles(const QStringList &paths, const QString &)
{
    files.append(paths);
    co_return result;
}

} // namespace vindral

#include "moc_Share.cpp"
