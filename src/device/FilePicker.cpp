/*
 * Turns dialogs shown by QML into calls a coroutine can await. Each request takes a number, stores
 * a Completion under it in m_waiters, emits a signal carrying the number and suspends; QML hands
 * the number back to an answer method, which removes the entry and completes it. An empty list
 * stands for a cancelled or declined dialog. Saving repeats such round trips until it has a usable
 * path or a cancel. The fake shows nothing and takes its answers from a queue, recording parts of
 * what was asked.
 */
#include "device/FilePicker.h"

#include <stdexcept>

#include <QDir>
#include <QFileInfo>
#include <QQmlComponent>
#include <QQmlEngine>

namespace vindral {

DesktopFilePicker::DesktopFilePicker(QStringList startFolders, QObject *parent)
    : FilePicker(parent)
    , m_startFolders(std::move(startFolders))
{
}

QString DesktopFilePicker::imageGlobs()
{
    // The formats pictures are decoded from (services/PictureDecoder): nothing else is offered.
    return QStringLiteral("*.jpg *.jpeg *.png");
}

QUrl DesktopFilePicker::suggestedFileUrl(const QString &suggestedName) const
{
    if (suggestedName.isEmpty())
        return {};
    const QFileInfo info(suggestedName);
    if (info.isAbsolute())
        return QUrl::fromLocalFile(suggestedName);
    // A dialog started in a folder that does not exist would offer a path that cannot be written.
    for (const QString &folder : m_startFolders) {
        // If the documents folder is missing and /home/u exists, report.pdf becomes
        // /home/u/report.pdf; with no usable folder the current directory serves.
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return QUrl::fromLocalFile(QDir(folder).filePath(suggestedName));
    }
    return QUrl::fromLocalFile(QDir::current().filePath(suggestedName));
}

DesktopFilePicker::~DesktopFilePicker()
{
    // A save waiting for its confirmation ends as cancelled, without asking again.
    m_closing = true;
    // Emptied into a local first, so a coroutine resumed by complete() cannot disturb this loop by
    // changing m_waiters.
    auto waiters = std::move(m_waiters);
    for (auto &[id, completion] : waiters)
        completion.complete({});
}

const QStringList &DesktopFilePicker::dialogModules()
{
    static const QStringList modules{QStringLiteral("QtQuick.Dialogs"), QStringLiteral("Qt.labs.folderlistmodel")};
    return modules;
}

QStringList DesktopFilePicker::missingQmlModules(QQmlEngine &engine, const QStringList &modules)
{
    QStringList missing;
    for (const QString &module : modules) {
        QQmlComponent probe(&engine);
        // Compiles a tiny document that imports only this module, so a status other than Ready
        // points at the import. The address just names the inline source; nothing is fetched from
        // it.
        probe.setData(QStringLiteral("import QtQml\nimport %1\nQtObject {}\n").arg(module).toUtf8(),
                      QUrl(QStringLiteral("qrc:/dialog-check.qml")));
        if (probe.status() != QQmlComponent::Ready)
            missing.append(module);
    }
    return missing;
}

QCoro::Task<QStringList> DesktopFilePicker::request(Mode mode, Purpose purpose, const QStringList &filters,
                                                    const QString &suggestedName, const QString &title)
{
    // Runs for each dialog, including those a save opens again, and a missing module looks like a
    // cancel to the caller.
    if (m_check) {
        const QStringList missing = m_check();
        if (!missing.isEmpty()) {
            Q_EMIT dialogUnavailable(missing.join(QStringLiteral(", ")));
            co_return QStringList();
        }
    }
    const int id = m_next++;
    Completion<QStringList> completion;
    // Registered before the signal, because a directly connected slot may answer before the emit
    // returns and an unknown number is ignored. The map gets a copy while this frame waits on its
    // own, so the copies must share one state.
    m_waiters.emplace(id, completion);
    Q_EMIT dialogRequested(id, mode, filters, suggestedFileUrl(suggestedName), purpose, title);
    auto paths = completion.wait();
    co_return co_await std::move(paths);
}

void DesktopFilePicker::answer(int requestId, const QList<QUrl> &urls)
{
    // A late or repeated answer finds no entry and does nothing.
    auto it = m_waiters.find(requestId);
    if (it == m_waiters.end())
        return;
    QStringList paths;
    paths.reserve(urls.size());
    for (const QUrl &url : urls)
        paths.append(url.isLocalFile() ? url.toLocalFile() : url.toString());
    // Copied and erased before completing, since the resumed coroutine may add its next request to
    // m_waiters.
    Completion<QStringList> completion = it->second;
    m_waiters.erase(it);
    completion.complete(paths);
}

QCoro::Task<std::optional<QString>> DesktopFilePicker::pickImage(ImageSource, int, int)
{
    const QStringList filters{imageGlobs()};
    const QStringList paths = co_await request(OpenFile, ImagePurpose, filters, {});
    if (paths.isEmpty())
        co_return std::nullopt;
    co_return paths.first();
}

QCoro::Task<QStringList> DesktopFilePicker::pickImages(int, int)
{
    const QStringList filters{imageGlobs()};
    co_return co_await request(OpenFiles, ImagesPurpose, filters, {});
}

QCoro::Task<QStringList> DesktopFilePicker::pickFiles(const QStringList &nameFilters, bool multiple)
{
    co_return co_await request(multiple ? OpenFiles : OpenFile, FilesPurpose, nameFilters, {});
}

QCoro::Task<std::optional<QString>> DesktopFilePicker::saveFile(const QString &suggestedName, const QStringList &nameFilters,
                                                                const QString &title)
{
    // The dialog may open again after the first answer, when the caller's arguments (often
    // temporaries) are gone: keep copies in this frame.
    QString suggested = suggestedName;
    const QStringList filters = nameFilters;
    const QString dialogTitle = title;
    for (;;) {
        const QStringList paths = co_await request(SaveFile, SavePurpose, filters, suggested, dialogTitle);
        if (paths.isEmpty())
            co_return std::nullopt;
        const QString chosen = paths.first();
        const QFileInfo info(chosen);
        // A path typed with a folder that does not exist is refused, and the dialog opens again
        // with the name alone; a folder typed without a name opens the dialog in that folder.
        if (info.isDir()) {
            // Choosing /srv/out with report.pdf suggested reopens on /srv/out/report.pdf. Only the
            // file name is passed on, because filePath() returns an absolute path unchanged and
            // the old folder would win.
            suggested = QDir(chosen).filePath(QFileInfo(suggested).fileName());
            continue;
        }
        if (!QFileInfo(info.absolutePath()).isDir()) {
            co_await tellFolderMissing(QDir::toNativeSeparators(info.absolutePath()));
            // The destructor completes this wait too; looping on would start a new request on a
            // picker that is being destroyed.
            if (m_closing)
                co_return std::nullopt;
            // Without its folder, the name makes suggestedFileUrl() choose a start folder again.
            suggested = info.fileName();
            continue;
        }
        // Qt's own save dialog replaces an existing file without asking: ask here. Declined, the
        // dialog opens again on the same folder and name.
        if (!info.isFile())
            co_return chosen;
        const bool replace = co_await confirmReplace(chosen);
        if (replace)
            co_return chosen;
        // A declined replacement and a closing picker both arrive as false; this flag tells them
        // apart.
        if (m_closing)
            co_return std::nullopt;
        // The chosen path is kept whole, and an absolute one passes through suggestedFileUrl()
        // unchanged.
        suggested = chosen;
    }
}

QCoro::Task<bool> DesktopFilePicker::confirmReplace(const QString &path)
{
    const int id = m_next++;
    Completion<QStringList> completion;
    m_waiters.emplace(id, completion);
    Q_EMIT replaceRequested(id, QFileInfo(path).fileName());
    auto answered = completion.wait();
    const QStringList answer = co_await std::move(answered);
    // Waiters carry string lists, so yes is a list with one entry and no is an empty one; the
    // entry's text is not read.
    co_return !answer.isEmpty();
}

QCoro::Task<> DesktopFilePicker::tellFolderMissing(const QString &folder)
{
    const int id = m_next++;
    Completion<QStringList> completion;
    m_waiters.emplace(id, completion);
    Q_EMIT folderMissing(id, folder);
    auto answered = completion.wait();
    co_await std::move(answered);
}

void DesktopFilePicker::answerFolderMissing(int requestId)
{
    // The waiting coroutine ignores the result, so false merely wakes it.
    answerReplace(requestId, false);
}

void DesktopFilePicker::answerReplace(int requestId, bool replace)
{
    auto it = m_waiters.find(requestId);
    if (it == m_waiters.end())
        return;
    Completion<QStringList> completion = it->second;
    m_waiters.erase(it);
    completion.complete(replace ? QStringList{QStringLiteral("replace")} : QStringList());
}

QStringList FakeFilePicker::next()
{
    // An empty queue and a queued empty list both read as a cancel.
    const QStringList paths = m_queue.isEmpty() ? QStringList() : m_queue.takeFirst();
    // A single entry starting with the mark is a queued failure: the mark is cut off and the rest
    // thrown, which reaches the caller when it awaits the task.
    if (paths.size() == 1 && paths.first().startsWith(FailureMark))
        throw std::runtime_error(paths.first().mid(FailureMark.size()).toStdString());
    return paths;
}

QCoro::Task<std::optional<QString>> FakeFilePicker::pickImage(ImageSource source, int, int quality)
{
    // Recorded before next(), so a test can inspect the request even when it fails.
    m_lastSource = source;
    m_lastQuality = quality;
    const QStringList paths = next();
    if (paths.isEmpty())
        co_return std::nullopt;
    co_return paths.first();
}

QCoro::Task<QStringList> FakeFilePicker::pickImages(int, int quality)
{
    // This call has no source parameter, so the gallery is recorded, replacing the source of an
    // earlier pickImage().
    m_lastSource = ImageSource::Gallery;
    m_lastQuality = quality;
    co_return next();
}

QCoro::Task<QStringList> FakeFilePicker::pickFiles(const QStringList &nameFilters, bool)
{
    m_lastFilters = nameFilters;
    co_return next();
}

QCoro::Task<std::optional<QString>> FakeFilePicker::saveFile(const QString &suggestedName, const QStringList &nameFilters,
                                                             const QString &title)
{
    m_lastFilters = nameFilters;
    m_lastSuggested = suggestedName;
    m_lastTitle = title;
    const QStringList paths = next();
    if (paths.isEmpty())
        co_return std::nullopt;
    co_return paths.first();
}

} // namespace vindral

#include "moc_FilePicker.cpp"
