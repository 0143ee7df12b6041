/*
 * Keeps two records of the dialogs: the host's entries, which say what is open, and the model's
 * rows, which also keep a closing dialog on view until its popup is done. open() adds to both and
 * suspends its caller on a Completion filed under the dialog's id. close() drops the entry at
 * once, marks the row closing and then resumes that caller. The row itself goes in a queued call
 * once it is closing and has no holders; markClosing() and release() both ask for this, since
 * either may come last.
 */
#include "shell/DialogHost.h"

#include <QMetaMethod>

#include <algorithm>

namespace vindral {

namespace {
enum Role { DialogIdRole = Qt::UserRole + 1, SourceRole, PropertiesRole, KindRole, DismissibleRole, ClosingRole };
} // namespace

// The host becomes the model's QObject parent and so deletes it.
DialogListModel::DialogListModel(DialogHost &host)
    : QAbstractListModel(&host)
{
}

int DialogListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat, so a valid parent, which would be one of its rows, has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant DialogListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    const Row &r = m_rows[size_t(index.row())];
    switch (role) {
    case DialogIdRole: return r.entry.id;
    case SourceRole: return r.entry.source;
    case PropertiesRole: return r.entry.properties;
    case KindRole: return int(r.entry.kind);
    case DismissibleRole: return r.entry.dismissible;
    case ClosingRole: return r.closing;
    default: return {};
    }
}

QHash<int, QByteArray> DialogListModel::roleNames() const
{
    return {{DialogIdRole, "dialogId"},     {SourceRole, "source"},           {PropertiesRole, "properties"},
            {KindRole, "kind"},             {DismissibleRole, "dismissible"}, {ClosingRole, "closing"}};
}

bool DialogListModel::hold(int dialogId, QObject *popup)
{
    const int row = rowOf(dialogId);
    if (row < 0 || m_rows[size_t(row)].closing || !popup)
        return false;
    std::vector<QObject *> &holders = m_rows[size_t(row)].holders;
    // A popup is listed once per row: release() erases a single occurrence, so a second one would
    // keep the row from ever going.
    if (std::find(holders.begin(), holders.end(), popup) != holders.end())
        return true;
    holders.push_back(popup);
    connect(popup, &QObject::destroyed, this, [this, popup] { release(popup); });
    // The popup comes as a plain QObject, so its signal is looked up by name; without a closed()
    // signal it lets go of the row only when destroyed. The slot is found by its text too, so
    // renaming popupClosed() means changing that string.
    const int closed = popup->metaObject()->indexOfSignal("closed()");
    if (closed >= 0)
        connect(popup, popup->metaObject()->method(closed), this,
                staticMetaObject.method(staticMetaObject.indexOfSlot("popupClosed()")));
    return true;
}

void DialogListModel::popupClosed()
{
    if (QObject *popup = sender())
        release(popup);
}

void DialogListModel::release(QObject *popup)
{
    // Cuts both connections first, so a popup that closes and is destroyed later is not released a
    // second time.
    disconnect(popup, nullptr, this, nullptr);
    for (Row &r : m_rows) {
        auto it = std::find(r.holders.begin(), r.holders.end(), popup);
        if (it == r.holders.end())
            continue;
        r.holders.erase(it);
        // The loop can go on after this, because removeWhenDone() merely queues the removal and
        // leaves m_rows unchanged here.
        removeWhenDone(r.entry.id);
    }
}

void DialogListModel::append(const DialogHost::Entry &entry)
{
    const int row = int(m_rows.size());
    beginInsertRows({}, row, row);
    m_rows.push_back(Row{entry, false, {}});
    endInsertRows();
}

void DialogListModel::markClosing(int dialogId)
{
    const int row = rowOf(dialogId);
    if (row < 0 || m_rows[size_t(row)].closing)
        return;
    m_rows[size_t(row)].closing = true;
    Q_EMIT dataChanged(index(row), index(row), {ClosingRole});
    // With no popup holding the row, no release() will follow, and hold() now refuses new ones, so
    // the removal has to be asked for here.
    removeWhenDone(dialogId);
}

// Queued, so the row never goes inside a handler of the popup it shows (its closed() signal,
// the click that closed the dialog), and looked up again by id when the call runs.
void DialogListModel::removeWhenDone(int dialogId)
{
    const int row = rowOf(dialogId);
    if (row < 0 || !m_rows[size_t(row)].closing || !m_rows[size_t(row)].holders.empty())
        return;
    QMetaObject::invokeMethod(
        this,
        [this, dialogId] {
            // Row numbers may have shifted since queuing: if dialogs 1 and 2 in rows 0 and 1 close
            // in that order, the first call removes row 0 and dialog 2 is then found in row 0.
            const int r = rowOf(dialogId);
            if (r < 0 || !m_rows[size_t(r)].closing || !m_rows[size_t(r)].holders.empty())
                return;
            beginRemoveRows({}, r, r);
            m_rows.erase(m_rows.begin() + r);
            endRemoveRows();
        },
        Qt::QueuedConnection);
}

int DialogListModel::rowOf(int dialogId) const
{
    auto it = std::find_if(m_rows.begin(), m_rows.end(), [dialogId](const Row &r) { return r.entry.id == dialogId; });
    return it == m_rows.end() ? -1 : int(it - m_rows.begin());
}

DialogHost::DialogHost(QObject *parent)
    : QObject(parent)
    , m_model(new DialogListModel(*this))
{
}

DialogHost::~DialogHost()
{
    // Moved to a local first, since a caller resumed by complete() runs while this loop is still
    // going through the waiters.
    auto waiters = std::move(m_waiters);
    for (auto &[id, completion] : waiters)
        completion.complete({});
}

QCoro::Task<QVariant> DialogHost::open(const QUrl &source, const QVariantMap &properties, Kind kind, bool dismissible)
{
    // Ids count up from 1 and are not reused, so a late close() cannot hit a newer dialog, and 0
    // is free for topId() to mean none.
    const int id = m_nextId++;
    m_entries.push_back(Entry{id, source, properties, kind, dismissible});
    m_model->append(m_entries.back());
    Completion<QVariant> completion;
    // Filed before the signals, because a handler may call close(id) at once and the result must
    // find its waiter. This relies on copies of a Completion sharing one state: wait() is called
    // on the local one, complete() on the map's copy.
    m_waiters.emplace(id, completion);
    Q_EMIT dialogsChanged();
    Q_EMIT opened(id);
    // Nothing of the host or of the reference parameters is used after this wait, which the host's
    // destructor may also end.
    auto result = completion.wait();
    co_return co_await std::move(result);
}

void DialogHost::close(int id, const QVariant &result)
{
    auto it = std::find_if(m_entries.begin(), m_entries.end(), [id](const Entry &e) { return e.id == id; });
    if (it == m_entries.end())
        return;
    m_entries.erase(it);
    m_model->markClosing(id);
    Q_EMIT dialogsChanged();
    auto wit = m_waiters.find(id);
    if (wit == m_waiters.end())
        return;
    // Copied out and erased beforehand, so the map is no longer touched once the caller runs.
    Completion<QVariant> completion = wit->second;
    m_waiters.erase(wit);
    // Last: the waiting caller resumes here and may open or close dialogs itself.
    completion.complete(result);
}

void DialogHost::closeAll()
{
    // From the top down; a dialog a resumed caller opens meanwhile stays open.
    std::vector<int> ids;
    // The ids are collected first because close() erases from m_entries, and resumed callers may
    // change it as well. An id closed in the meantime is ignored by close().
    for (const Entry &e : m_entries)
        ids.push_back(e.id);
    for (auto it = ids.rbegin(); it != ids.rend(); ++it)
        close(*it);
}

bool DialogHost::isOpen(int id) const
{
    return std::any_of(m_entries.begin(), m_entries.end(), [id](const Entry &e) { return e.id == id; });
}

} // namespace vindral

#include "moc_DialogHost.cpp"
