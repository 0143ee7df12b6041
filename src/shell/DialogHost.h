#pragma once
// Modal dialogs and bottom sheets. open() is a task that completes with the dialog's result;
// QML shows the open dialogs and reports back through close().

#include <QAbstractListModel>
#include <QObject>
#include <QUrl>
#include <QVariantMap>

#include "core/Completion.h"

#include <QCoro/QCoroTask>

#include <map>
#include <vector>

namespace vindral {

class DialogListModel;

class DialogHost : public QObject
{
    Q_OBJECT
    Q_PROPERTY(vindral::DialogListModel *model READ model CONSTANT)

public:
    enum Kind { Modal, BottomSheet };
    Q_ENUM(Kind)

    struct Entry
    {
        int id = 0;
        QUrl source;
        QVariantMap properties;
        Kind kind = Modal;
        bool dismissible = true;
    };

    explicit DialogHost(QObject *parent = nullptr);
    ~DialogHost() override;

    // Shows the dialog and completes with the value passed to close(); an invalid QVariant when
    // it is dismissed (outside tap, Escape) or the host goes away.
    QCoro::Task<QVariant> open(const QUrl &source, const QVariantMap &properties = {}, Kind kind = Modal,
                               bool dismissible = true);

    // Answers the waiting caller (once: a dialog already closed is left alone) and closes the
    // dialog's popup; the view drops the popup once its exit animation has ended.
    Q_INVOKABLE void close(int id, const QVariant &result = {});
    // Closes every dialog open at the call, without a result.
    Q_INVOKABLE void closeAll();

    DialogListModel *model() const { return m_model; }
    // The dialogs open, bottom first; a closing one is no longer open.
    const std::vector<Entry> &entries() const { return m_entries; }
    int topId() const { return m_entries.empty() ? 0 : m_entries.back().id; }
    bool isOpen(int id) const;

Q_SIGNALS:
    void dialogsChanged();
    void opened(int id);

private:
    std::vector<Entry> m_entries;
    DialogListModel *m_model;
    std::map<int, Completion<QVariant>> m_waiters;
    int m_nextId = 1;
};

// The dialogs shown, as a list model, one row per dialog, bottom first. A row is added or removed
// alone, so the view keeps the dialogs that stay open (their state, their animations) when
// another one opens or closes. Roles: dialogId, source, properties, kind, dismissible, closing.
//
// A dialog the host closes is not taken out of the model at once: its row is first marked
// closing, so the view closes its popup and plays the exit animation; the row goes in a later
// turn of the event loop, once every popup holding it (hold()) has closed or gone. Removing the
// row at once would destroy a popup that is still open (its context cleared while the next press
// still reaches it) or destroy it inside one of its own signal handlers.
class DialogListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit DialogListModel(DialogHost &host);
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The popup showing the dialog keeps its row until it emits closed() or is destroyed. False
    // when the dialog is already closing (or gone): the popup is then not to be opened.
    Q_INVOKABLE bool hold(int dialogId, QObject *popup);

private Q_SLOTS:
    void popupClosed();

private:
    friend class DialogHost;
    struct Row
    {
        DialogHost::Entry entry;
        bool closing = false;
        std::vector<QObject *> holders;
    };
    void append(const DialogHost::Entry &entry);
    void markClosing(int dialogId);
    void release(QObject *popup);
    void removeWhenDone(int dialogId);
    int rowOf(int dialogId) const;

    std::vector<Row> m_rows;
};

} // namespace vindral
