/*
 * Keeps the stack of open dialogs and hands each caller the result of its own. open() appends an
 * entry, registers a waiter under the same id and suspends; the view draws the entries from the
 * model and calls close(), which removes the entry and wakes that waiter. DialogListModel holds no
 * data of its own: it reads m_entries, so a change to that vector has to sit between the model's
 * begin and end calls.
 */
#include "services/DialogHost.h"

namespace vindral {

namespace {
enum Role { DialogIdRole = Qt::UserRole + 1, SourceRole, PropertiesRole, KindRole, DismissibleRole };
} // namespace

DialogListModel::DialogListModel(DialogHost &host)
    : QAbstractListModel(&host)
    , m_host(host)
{
}

int DialogListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is itself a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_host.m_entries.size());
}

QVariant DialogListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_host.m_entries.size()))
        return {};
    const DialogHost::Entry &e = m_host.m_entries[size_t(index.row())];
    switch (role) {
    case DialogIdRole: return e.id;
    case SourceRole: return e.source;
    case PropertiesRole: return e.properties;
    case KindRole: return int(e.kind);
    case DismissibleRole: return e.dismissible;
    default: return {};
    }
}

QHash<int, QByteArray> DialogListModel::roleNames() const
{
    return {{DialogIdRole, "dialogId"},
            {SourceRole, "source"},
            {PropertiesRole, "properties"},
            {KindRole, "kind"},
            {DismissibleRole, "dismissible"}};
}

DialogHost::DialogHost(QObject *parent)
    : QObject(parent)
    , m_model(new DialogListModel(*this))
{
}

DialogHost::~DialogHost()
{
    // The map is emptied into a local first, so code woken by a completion cannot change what this
    // loop is walking.
    auto waiters = std::move(m_waiters);
    for (auto &[id, completion] : waiters)
        completion.complete({});
}

QCoro::Task<QVariant> DialogHost::open(const QUrl &source, const QVariantMap &properties, Kind kind, bool dismissible)
{
    const int id = m_nextId++;
    // The new row's index is the size before the append: with two dialogs open, the third gets row
    // 2.
    const int row = int(m_entries.size());
    m_model->beginInsertRows({}, row, row);
    m_entries.push_back(Entry{id, source, properties, kind, dismissible});
    m_model->endInsertRows();
    Completion<QVariant> completion;
    // Stored before the signals go out: a handler of opened() may close the dialog at once, and
    // close() has to find the waiter.
    m_waiters.emplace(id, completion);
    Q_EMIT dialogsChanged();
    Q_EMIT opened(id);
    auto result = completion.wait();
    co_return co_await std::move(result);
}

void DialogHost::close(int id, const QVariant &result)
{
    // An unknown id does nothing, so closing the same dialog twice is harmless and the first
    // result stands.
    auto it = std::find_if(m_entries.begin(), m_entries.end(), [id](const Entry &e) { return e.id == id; });
    if (it == m_entries.end())
        return;
    const int row = int(it - m_entries.begin());
    m_model->beginRemoveRows({}, row, row);
    m_entries.erase(it);
    m_model->endRemoveRows();
    Q_EMIT dialogsChanged();
    auto wit = m_waiters.find(id);
    if (wit == m_waiters.end())
        return;
    // The waiter leaves the map before it is woken, since the woken caller may open or close other
    // dialogs and so change m_waiters.
    Completion<QVariant> completion = wit->second;
    m_waiters.erase(wit);
    completion.complete(result);
}

void DialogHost::closeAll()
{
    // Goes from the top down and tests the list afresh each time, so a dialog opened by a caller
    // woken here is closed as well.
    while (!m_entries.empty())
        close(m_entries.back().id);
}

QVariantList DialogHost::dialogs() const
{
    QVariantList list;
    for (const Entry &e : m_entries)
        list.append(QVariantMap{{QStringLiteral("dialogId"), e.id},
                                {QStringLiteral("source"), e.source},
                                {QStringLiteral("properties"), e.properties},
                                {QStringLiteral("kind"), int(e.kind)},
                                {QStringLiteral("dismissible"), e.dismissible}});
    return list;
}

bool DialogHost::isOpen(int id) const
{
    return std::any_of(m_entries.begin(), m_entries.end(), [id](const Entry &e) { return e.id == id; });
}

} // namespace vindral

#include "moc_DialogHost.cpp"
