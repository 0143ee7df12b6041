#pragma once
// The parts of Qt's own file dialog (its Qt Quick implementation) that the window works with,
// found through the implementation's own references to them once the dialog is open:
// - every control gets an accessible name (the name field, the filter box, the folder field,
//   the up button, each entry of the list by its file's name, and the buttons that show a text
//   by that text), in the texts given;
// - a save dialog keeps the file name when the folder changes (Qt's dialog puts the new folder's
//   first entry, or nothing, in its place, which leaves its accept button disabled), and what
//   is typed in the name field is the file chosen at once, without Enter; a name typed with a
//   folder (absolute, relative to the folder shown, or from the home folder with "~") is the
//   file chosen in that folder (Qt's dialog would keep its own folder);
// - each entry of the list keeps the name of the file it shows, also when the list reuses it for
//   another file, so that what a screen reader or a driver finds by name is what a click there
//   picks.

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <QString>
#include <QUrl>

class QQuickItem;

namespace vindral {

class FileDialogParts : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The FileDialog of QtQuick.Dialogs.
    Q_PROPERTY(QObject *dialog READ dialog WRITE setDialog NOTIFY dialogChanged)
    // On for a save dialog: the file name survives a change of folder.
    Q_PROPERTY(bool keepFileName READ keepFileName WRITE setKeepFileName NOTIFY keepFileNameChanged)
    // The accessible names of the controls that show no text of their own.
    Q_PROPERTY(QString fileNameText MEMBER m_fileNameText NOTIFY textsChanged)
    Q_PROPERTY(QString filterText MEMBER m_filterText NOTIFY textsChanged)
    Q_PROPERTY(QString folderText MEMBER m_folderText NOTIFY textsChanged)
    Q_PROPERTY(QString upText MEMBER m_upText NOTIFY textsChanged)

public:
    explicit FileDialogParts(QObject *parent = nullptr);

    QObject *dialog() const { return m_dialog; }
    void setDialog(QObject *dialog);
    bool keepFileName() const { return m_keep; }
    void setKeepFileName(bool keep);

    // Called once the dialog is open: finds its implementation and its parts, names them, and
    // takes the folder and file it opened on as the ones to keep.
    Q_INVOKABLE void attach();
    // The file a save dialog accepted: `selected` (the dialog's own), or the path typed in the
    // name field when it names a folder.
    Q_INVOKABLE QUrl chosenFile(const QUrl &selected) const;
    // A typed name with a folder, as a path: "~" is the home folder, a relative path lies in
    // `folder`. Empty for a bare name.
    static QString typedPath(const QString &typed, const QString &folder);

    // The implementation's name field, filter box, folder field and up button (null before
    // attach() or when the implementation lacks one).
    QQuickItem *fileNameField() const { return m_fileNameField; }
    QQuickItem *filterBox() const { return m_filterBox; }
    QQuickItem *folderField() const { return m_folderField; }
    QQuickItem *upButton() const { return m_upButton; }

Q_SIGNALS:
    void dialogChanged();
    void keepFileNameChanged();
    void textsChanged();

private Q_SLOTS:
    void onFolderChanged();
    void onFileChanged();
    void onNameTyped();
    void nameParts();
    void nameEntries();
    void nameEntry();
    void nameButtons();
    void nameFromText();

private:
    void name(QQuickItem *item, const QString &text) const;
    QString folderPath() const;

    QPointer<QObject> m_dialog;
    QPointer<QObject> m_impl;
    QPointer<QQuickItem> m_fileNameField;
    QPointer<QQuickItem> m_filterBox;
    QPointer<QQuickItem> m_folderField;
    QPointer<QQuickItem> m_upButton;
    QPointer<QQuickItem> m_entries;
    QPointer<QQuickItem> m_buttonBox;
    QPointer<QQuickItem> m_bar;
    bool m_keep = false;
    bool m_restoring = false;
    QUrl m_folder;
    QString m_name;
    QString m_typed; // the name field's text as the user last typed it
    QString m_fileNameText;
    QString m_filterText;
    QString m_folderText;
    QString m_upText;
};

} // namespace vindral
