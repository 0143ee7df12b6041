#include "services/DialogHost.h"

namespace vindral {

DialogHost::DialogHost(QObject *parent)
    : QObject(parent)
{
}

DialogHost::~DialogHost()
{
    auto waiters = std::move(m_waiters);
    for (auto &[id, completion] : waiters)
        completion.complete({});
}

QCoro::Task<QVariant> DialogHost::open(const QUrl &source, const QVariantMap &properties, Kind kind, bool dismissible)
{
    const int id = m_nextId++;
    m_entries.push_back(Entry{id, source, properties, kind, dismissible});
    Completion<QVariant> completion;
    m_waiters.emplace(id, completion);
    Q_EMIT dialogsChanged();
    Q_EMIT opened(id);
    auto result = completion.wait();
    co_return co_await std::move(result);
}

void DialogHost::close(int id, const QVariant &result)
{
    auto it = std::find_if(m_entries.begin(), m_entries.end(), [id](const Entry &e) { return e.id == id; });
    if (it == m_entries.end())
        return;
    m_entries.erase(it);
    Q_EMIT dialogsChanged();
    auto wit = m_waiters.find(id);
    if (wit == m_waiters.end())
        return;
    Completion<QVariant> completion = wit->second;
    m_waiters.erase(wit);
    completion.complete(result);
}

void DialogHost::closeAll()
{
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
