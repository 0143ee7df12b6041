#include "widgets/FileDialogParts.h"

#include <QDir>
#include <QFileInfo>
#include <QQmlContext>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>

namespace vindral {

namespace {

QObject *objectProperty(const QObject *o, const char *name)
{
    return o ? o->property(name).value<QObject *>() : nullptr;
}

QQuickItem *itemProperty(const QObject *o, const char *name)
{
    return qobject_cast<QQuickItem *>(objectProperty(o, name));
}

// The implementation is made by the dialog as its own child; once shown, its item lives in the
// window's overlay.
QObject *findImplementation(QObject *dialog)
{
    if (!dialog)
        return nullptr;
    const QList<QObject *> below = dialog->findChildren<QObject *>();
    for (QObject *o : below)
        if (o->inherits("QQuickFileDialogImpl"))
            return o;
    auto *window = qobject_cast<QQuickWindow *>(objectProperty(dialog, "parentWindow"));
    if (!window)
        return nullptr;
    QList<QQuickItem *> pending{window->contentItem()->parentItem() ? window->contentItem()->parentItem()
                                                                      : window->contentItem()};
    while (!pending.isEmpty()) {
        QQuickItem *item = pending.takeFirst();
        if (item->parent() && item->parent()->inherits("QQuickFileDialogImpl"))
            return item->parent();
        pending.append(item->childItems());
    }
    return nullptr;
}

QString localPath(const QUrl &url)
{
    return url.isLocalFile() ? url.toLocalFile() : url.path();
}

} // namespace

FileDialogParts::FileDialogParts(QObject *parent)
    : QObject(parent)
{
    // A change of language while the dialog is open renames its parts.
    connect(this, &FileDialogParts::textsChanged, this, &FileDialogParts::nameParts);
}

void FileDialogParts::setDialog(QObject *dialog)
{
    if (dialog == m_dialog)
        return;
    m_dialog = dialog;
    Q_EMIT dialogChanged();
}

void FileDialogParts::setKeepFileName(bool keep)
{
    if (keep == m_keep)
        return;
    m_keep = keep;
    Q_EMIT keepFileNameChanged();
}

void FileDialogParts::attach()
{
    QObject *impl = findImplementation(m_dialog);
    if (impl != m_impl) {
        if (m_impl)
            disconnect(m_impl, nullptr, this, nullptr);
        m_impl = impl;
        if (impl) {
            connect(impl, SIGNAL(currentFolderChanged(QUrl)), this, SLOT(onFolderChanged()));
            connect(impl, SIGNAL(selectedFileChanged(QUrl)), this, SLOT(onFileChanged()));
        }
    }
    QObject *attached = nullptr;
    if (impl) {
        const QList<QObject *> children = impl->children();
        for (QObject *o : children)
            if (o->inherits("QQuickFileDialogImplAttached"))
                attached = o;
    }
    QObject *breadcrumbs = objectProperty(attached, "breadcrumbBar");
    // The buttons of the dialog's button box and of its folder bar (Qt's own, with texts but no
    // accessible name): named by their texts, also when the bar is made again for a new folder.
    QQuickItem *buttonBox = itemProperty(attached, "buttonBox");
    auto *bar = qobject_cast<QQuickItem *>(breadcrumbs);
    for (QQuickItem *holder : {buttonBox, bar}) {
        if (holder)
            connect(holder, SIGNAL(contentChildrenChanged()), this, SLOT(nameButtons()), Qt::UniqueConnection);
    }
    m_buttonBox = buttonBox;
    m_bar = bar;
    QQuickItem *field = itemProperty(attached, "fileNameTextField");
    if (field != m_fileNameField) {
        if (m_fileNameField)
            disconnect(m_fileNameField, nullptr, this, nullptr);
        m_fileNameField = field;
        // What the user types, not what the dialog writes back into the field (it keeps only
        // the last part of a typed path there once editing ends).
        if (field)
            connect(field, SIGNAL(textEdited()), this, SLOT(onNameTyped()));
    }
    m_filterBox = itemProperty(attached, "nameFiltersComboBox");
    m_folderField = itemProperty(breadcrumbs, "textField");
    m_upButton = itemProperty(breadcrumbs, "upButton");
    auto *list = itemProperty(attached, "fileDialogListView");
    QQuickItem *entries = list ? itemProperty(list, "contentItem") : nullptr;
    if (entries != m_entries) {
        if (m_entries)
            disconnect(m_entries, nullptr, this, nullptr);
        m_entries = entries;
        if (entries)
            connect(entries, &QQuickItem::childrenChanged, this, &FileDialogParts::nameEntries);
    }

    nameParts();

    // What the dialog opened on is the folder and the name to keep.
    m_folder = impl ? impl->property("currentFolder").toUrl() : QUrl();
    m_name.clear();
    m_typed.clear();
    onFileChanged();
}

void FileDialogParts::nameParts()
{
    name(m_fileNameField, m_fileNameText);
    name(m_filterBox, m_filterText);
    name(m_folderField, m_folderText);
    name(m_upButton, m_upText);
    nameEntries();
    nameButtons();
}

void FileDialogParts::name(QQuickItem *item, const QString &text) const
{
    if (!item)
        return;
    // The attached Accessible object of QtQuick, as a screen's QML would write it.
    QQmlProperty(item, QStringLiteral("Accessible.name"), qmlContext(this)).write(text);
}

void FileDialogParts::nameEntries()
{
    if (!m_entries)
        return;
    const QList<QQuickItem *> children = m_entries->childItems();
    for (QQuickItem *entry : children) {
        const QVariant file = entry->property("fileName");
        if (!file.isValid())
            continue;
        name(entry, file.toString());
        // The list gives an entry another file as it fills and sorts: the name follows.
        connect(entry, SIGNAL(fileNameChanged()), this, SLOT(nameEntry()), Qt::UniqueConnection);
    }
}

void FileDialogParts::nameEntry()
{
    if (auto *entry = qobject_cast<QQuickItem *>(sender()))
        name(entry, entry->property("fileName").toString());
}

void FileDialogParts::nameButtons()
{
    QList<QQuickItem *> pending;
    for (QQuickItem *holder : {m_buttonBox.data(), m_bar.data()})
        if (holder)
            pending << holder;
    while (!pending.isEmpty()) {
        QQuickItem *item = pending.takeFirst();
        pending << item->childItems();
        if (!item->inherits("QQuickAbstractButton") || item->property("text").toString().isEmpty())
            continue;
        connect(item, SIGNAL(textChanged()), this, SLOT(nameFromText()), Qt::UniqueConnection);
        name(item, item->property("text").toString());
    }
}

void FileDialogParts::nameFromText()
{
    if (auto *button = qobject_cast<QQuickItem *>(sender()))
        name(button, button->property("text").toString());
}

QString FileDialogParts::folderPath() const
{
    return m_impl ? localPath(m_impl->property("currentFolder").toUrl()) : QString();
}

void FileDialogParts::onFileChanged()
{
    if (!m_impl || m_restoring)
        return;
    // A change of folder first puts the new folder's own choice here: not a name to keep.
    if (m_impl->property("currentFolder").toUrl() != m_folder)
        return;
    const QString path = localPath(m_impl->property("selectedFile").toUrl());
    if (!path.isEmpty() && !QFileInfo(path).isDir())
        m_name = QFileInfo(path).fileName();
}

void FileDialogParts::onFolderChanged()
{
    if (!m_impl)
        return;
    m_folder = m_impl->property("currentFolder").toUrl();
    if (!m_keep || m_name.isEmpty())
        return;
    m_restoring = true;
    m_impl->setProperty("selectedFile", QUrl::fromLocalFile(QDir(folderPath()).filePath(m_name)));
    m_restoring = false;
}

QString FileDialogParts::typedPath(const QString &typed, const QString &folder)
{
    const QString t = typed.trimmed();
    if (!t.contains(QLatin1Char('/')) && !t.startsWith(QLatin1Char('~')))
        return {};
    QString path = t;
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/")))
        path = QDir::homePath() + path.mid(1);
    else if (QDir::isRelativePath(path))
        path = QDir(folder).filePath(path);
    return QDir::cleanPath(path);
}

QUrl FileDialogParts::chosenFile(const QUrl &selected) const
{
    if (!m_keep || !m_fileNameField)
        return selected;
    // The dialog keeps only the last part of a typed path in its field: the path as typed.
    const QString path = typedPath(m_typed, folderPath());
    return path.isEmpty() ? selected : QUrl::fromLocalFile(path);
}


void FileDialogParts::onNameTyped()
{
    if (!m_keep || !m_impl || !m_fileNameField)
        return;
    const QString typed = m_fileNameField->property("text").toString();
    m_typed = typed;
    // A name with a folder in it is read when the dialog is accepted (chosenFile()).
    if (!typedPath(typed, QString()).isEmpty())
        return;
    const QUrl file = typed.isEmpty() ? QUrl() : QUrl::fromLocalFile(QDir(folderPath()).filePath(typed));
    if (file == m_impl->property("selectedFile").toUrl())
        return;
    m_name = typed;
    m_restoring = true;
    m_impl->setProperty("selectedFile", file);
    m_restoring = false;
}

} // namespace vindral

#include "moc_FileDialogParts.cpp"
