#pragma once
// Image and file pickers and the save dialog. The desktop picker asks the QML layer to show
// Qt Quick Dialogs; the fake answers from a queue of fixture files.

#include <QObject>
#include <QStringList>
#include <QUrl>

#include "core/Completion.h"

#include <QCoro/QCoroTask>

#include <coroutine>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QQmlEngine;

namespace vindral {

class FilePicker : public QObject
{
    Q_OBJECT
public:
    enum class ImageSource { Gallery, Camera };

    using QObject::QObject;

    // A local image path, or none when the user cancels. maxWidth/quality are the picker hints
    // the callers pass; the desktop returns the file as chosen.
    virtual QCoro::Task<std::optional<QString>> pickImage(ImageSource source, int maxWidth = 0, int quality = 100) = 0;
    virtual QCoro::Task<QStringList> pickImages(int maxWidth = 0, int quality = 100) = 0;
    // Files matching the name filters ("PDF (*.pdf)"); empty when cancelled.
    virtual QCoro::Task<QStringList> pickFiles(const QStringList &nameFilters, bool multiple) = 0;
    // The path the user chose to save to, or none. `title` is the dialog's title; empty: the
    // general title of a save dialog.
    virtual QCoro::Task<std::optional<QString>> saveFile(const QString &suggestedName, const QStringList &nameFilters,
                                                         const QString &title = {}) = 0;
};

// Shows the dialogs through QML: emits dialogRequested() and waits for answer(). Before each
// dialog it runs the dialog check: a dialog whose implementation would not load (Qt's own file
// dialog ends the process then) is not shown; the request ends as cancelled and
// dialogUnavailable() names what is missing.
class DesktopFilePicker final : public FilePicker
{
    Q_OBJECT
public:
    enum Mode { OpenFile, OpenFiles, SaveFile };
    Q_ENUM(Mode)
    // What the dialog is for (its title): one image, several images, files, a file to save.
    enum Purpose { ImagePurpose, ImagesPurpose, FilesPurpose, SavePurpose };
    Q_ENUM(Purpose)

    // The QML modules the file dialog's own implementation imports.
    static const QStringList &dialogModules();
    // The modules of `modules` that `engine` cannot import ("" for none).
    static QStringList missingQmlModules(QQmlEngine &engine, const QStringList &modules);
    // Returns the modules that are missing; none set means nothing is checked.
    using DialogCheck = std::function<QStringList()>;
    void setDialogCheck(DialogCheck check) { m_check = std::move(check); }

    // startFolders: where the save dialog may open with its suggested name, in order of
    // preference (the documents folder, then the home folder); it opens in the first that exists
    // when it is asked for, as a new account may have no documents folder.
    explicit DesktopFilePicker(QStringList startFolders = {}, QObject *parent = nullptr);
    ~DesktopFilePicker() override;

    QCoro::Task<std::optional<QString>> pickImage(ImageSource source, int maxWidth, int quality) override;
    QCoro::Task<QStringList> pickImages(int maxWidth, int quality) override;
    QCoro::Task<QStringList> pickFiles(const QStringList &nameFilters, bool multiple) override;
    QCoro::Task<std::optional<QString>> saveFile(const QString &suggestedName, const QStringList &nameFilters,
                                                 const QString &title = {}) override;

    // Called by QML with the dialog's chosen files (empty when cancelled); the callers get them
    // as local paths.
    Q_INVOKABLE void answer(int requestId, const QList<QUrl> &urls);
    // Called by QML with the answer to replaceRequested(): true replaces the file, false goes
    // back to the save dialog.
    Q_INVOKABLE void answerReplace(int requestId, bool replace);
    // Called by QML once the user has read folderMissing(): the save dialog opens again.
    Q_INVOKABLE void answerFolderMissing(int requestId);

    // The address the save dialog starts on: the suggested name inside the first start folder
    // that exists (a name that already carries a folder is kept as it is).
    QUrl suggestedFileUrl(const QString &suggestedName) const;
    // The globs of the image dialogs' filter; the window names the filter in the user's language.
    static QString imageGlobs();

Q_SIGNALS:
    // suggestedFile is a file address (empty when there is no suggestion); purpose a Purpose;
    // title the caller's title of the dialog (empty: the purpose's own).
    void dialogRequested(int requestId, int mode, const QStringList &nameFilters, const QUrl &suggestedFile,
                         int purpose, const QString &title);
    // A dialog was not shown because these modules are missing (joined with ", ").
    void dialogUnavailable(const QString &missing);
    // The file chosen in a save dialog exists (Qt's own dialog does not ask): confirm replacing
    // the file of this name, answered through answerReplace().
    void replaceRequested(int requestId, const QString &fileName);
    // The path chosen in a save dialog (typed with its folder) lies in a folder that does not
    // exist: say so, answered through answerFolderMissing().
    void folderMissing(int requestId, const QString &folder);

private:
    QCoro::Task<QStringList> request(Mode mode, Purpose purpose, const QStringList &filters,
                                     const QString &suggestedName, const QString &title = {});
    QCoro::Task<bool> confirmReplace(const QString &path);
    QCoro::Task<> tellFolderMissing(const QString &folder);
    QStringList m_startFolders;
    DialogCheck m_check;
    std::map<int, Completion<QStringList>> m_waiters;
    int m_next = 1;
    bool m_closing = false;
};

// Answers with queued fixture files; an empty queue means the user cancelled.
class FakeFilePicker final : public FilePicker
{
    Q_OBJECT
public:
    using FilePicker::FilePicker;

    void enqueue(const QStringList &paths) { m_queue.append(paths); }
    // The next request fails with this message (a picker that cannot open).
    void enqueueFailure(const QString &message) { m_queue.append(QStringList{FailureMark + message}); }
    // What the last image request asked for.
    std::optional<ImageSource> lastSource() const { return m_lastSource; }
    int lastQuality() const { return m_lastQuality; }
    QStringList lastFilters() const { return m_lastFilters; }
    QString lastSuggestedName() const { return m_lastSuggested; }
    QString lastTitle() const { return m_lastTitle; }

    QCoro::Task<std::optional<QString>> pickImage(ImageSource source, int maxWidth, int quality) override;
    QCoro::Task<QStringList> pickImages(int maxWidth, int quality) override;
    QCoro::Task<QStringList> pickFiles(const QStringList &nameFilters, bool multiple) override;
    QCoro::Task<std::optional<QString>> saveFile(const QString &suggestedName, const QStringList &nameFilters,
                                                 const QString &title = {}) override;

private:
    static inline const QString FailureMark = QStringLiteral("\x01fail:");
    QStringList next();
    QList<QStringList> m_queue;
    std::optional<ImageSource> m_lastSource;
    int m_lastQuality = 0;
    QStringList m_lastFilters;
    QString m_lastSuggested;
    QString m_lastTitle;
};

} // namespace vindral
