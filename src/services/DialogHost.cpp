#include "services/DialogHost.h"

namespace vindral {

namespace {
struct DialogAwaiter
{
    bool *done;
    std::coroutine_handle<> *slot;
    bool await_ready() const noexcept { return *done; }
    void await_suspend(std::coroutine_handle<> h) noexcept { *slot = h; }
    void await_resume() const noexcept {}
};
} // namespace

DialogHost::DialogHost(QObject *parent)
    : QObject(parent)
{
}

DialogHost::~DialogHost()
{
    auto waiters = std::move(m_waiters);
    for (auto &[id, w] : waiters) {
        w->done = true;
        if (auto h = std::exchange(w->handle, {}))
            h.resume();
    }
}

QCoro::Task<QVariant> DialogHost::open(const QUrl &source, const QVariantMap &properties, Kind kind, bool dismissible)
{
    const int id = m_nextId++;
    m_entries.push_back(Entry{id, source, properties, kind, dismissible});
    auto w = std::make_shared<Waiter>();
    m_waiters.emplace_back(id, w);
    Q_EMIT dialogsChanged();
    Q_EMIT opened(id);
    co_await DialogAwaiter{&w->done, &w->handle};
    co_return w->result;
}

void DialogHost::close(int id, const QVariant &result)
{
    auto it = std::find_if(m_entries.begin(), m_entries.end(), [id](const Entry &e) { return e.id == id; });
    if (it == m_entries.end())
        return;
    m_entries.erase(it);
    Q_EMIT dialogsChanged();
    auto wit = std::find_if(m_waiters.begin(), m_waiters.end(), [id](const auto &p) { return p.first == id; });
    if (wit == m_waiters.end())
        return;
    auto w = wit->second;
    m_waiters.erase(wit);
    w->result = result;
    w->done = true;
    if (auto h = std::exchange(w->handle, {}))
        h.resume();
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
