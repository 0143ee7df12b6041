/*
 * Owns the list of open pages and announces each change to it, so that a view can mirror the
 * stack. Named routes go through the generator, direct pushes carry their own source, and both end
 * in doPush(), doReplace() or doReset(). Each operation alters the stack first, then emits its
 * specific signal and stackChanged(), and only then completes the results of the pages it removed,
 * so a waiting caller resumes against the new stack.
 */
#include "shell/Navigator.h"

namespace vindral {

Navigator::Navigator(QObject *parent)
    : QObject(parent)
{
}

Navigator::~Navigator()
{
    // A page still waited on when the navigator goes away completes with no result.
    auto waiters = std::move(m_waiters);
    // Walks a local map, so code that runs on a completion cannot alter the map being iterated.
    for (auto &[id, completion] : waiters)
        completion.complete({});
}

void Navigator::setRouteGenerator(RouteGenerator generator)
{
    m_generator = std::move(generator);
}

Navigator::Page Navigator::pageForRoute(const QString &name) const
{
    Page page;
    if (m_generator)
        page = m_generator(name);
    // Set after the generator has run, so the route is the requested name whatever the generator
    // put there; an empty name is recorded as "/".
    page.route = name.isEmpty() ? QStringLiteral("/") : name;
    return page;
}

int Navigator::add(Page page)
{
    // Ids count up from 1 and are not reused, which leaves 0 free to mean "no page" in topId() and
    // doReplace().
    page.id = m_nextId++;
    m_stack.push_back(std::move(page));
    return m_stack.back().id;
}

int Navigator::pushNamed(const QString &name)
{
    return doPush(pageForRoute(name));
}

int Navigator::push(const QUrl &source, const QVariantMap &properties)
{
    return doPush(Page{0, QString(), source, properties});
}

void Navigator::prepareNamed(const QString &name)
{
    const Page page = pageForRoute(name);
    if (page.source.isValid())
        Q_EMIT prepareRequested(page.source);
}

int Navigator::replaceNamed(const QString &name)
{
    return doReplace(pageForRoute(name));
}

int Navigator::replace(const QUrl &source, const QVariantMap &properties)
{
    return doReplace(Page{0, QString(), source, properties});
}

int Navigator::pushNamedAndRemoveAll(const QString &name)
{
    return doReset(pageForRoute(name));
}

int Navigator::pushAndRemoveAll(const QUrl &source, const QVariantMap &properties)
{
    return doReset(Page{0, QString(), source, properties});
}

int Navigator::doPush(Page page)
{
    const int id = add(std::move(page));
    const Page &p = m_stack.back();
    Q_EMIT pushed(id, p.source, p.properties);
    Q_EMIT stackChanged();
    return id;
}

int Navigator::doReplace(Page page)
{
    // Stays 0 on an empty stack, where replacing amounts to a first push and there is no result to
    // complete.
    int oldId = 0;
    if (!m_stack.empty()) {
        oldId = m_stack.back().id;
        m_stack.pop_back();
    }
    const int id = add(std::move(page));
    const Page &p = m_stack.back();
    Q_EMIT replacedTop(id, p.source, p.properties);
    Q_EMIT stackChanged();
    if (oldId)
        completeResult(oldId, {});
    return id;
}

int Navigator::doReset(Page page)
{
    // The ids are noted before the stack is cleared, because the waiters are completed after the
    // new page has been announced.
    std::vector<int> removed;
    for (const Page &p : m_stack)
        removed.push_back(p.id);
    m_stack.clear();
    const int id = add(std::move(page));
    const Page &p = m_stack.back();
    Q_EMIT resetTo(id, p.source, p.properties);
    Q_EMIT stackChanged();
    for (int r : removed)
        completeResult(r, {});
    return id;
}

bool Navigator::pop(const QVariant &result)
{
    // The last page stays; `result` is then dropped and no signal is sent.
    if (m_stack.size() <= 1)
        return false;
    const int id = m_stack.back().id;
    m_stack.pop_back();
    Q_EMIT popped(1);
    Q_EMIT stackChanged();
    completeResult(id, result);
    return true;
}

void Navigator::popUntil(int pageId)
{
    // An id that is not on the stack would otherwise make the loop below remove every page.
    if (!isShown(pageId))
        return;
    std::vector<int> removed;
    while (!m_stack.empty() && m_stack.back().id != pageId) {
        removed.push_back(m_stack.back().id);
        m_stack.pop_back();
    }
    if (removed.empty())
        return;
    // One signal covers the whole run: with pages 1, 2, 3, 4 and popUntil(2), popped(2) is
    // emitted, then 4 and 3 complete with empty results.
    Q_EMIT popped(int(removed.size()));
    Q_EMIT stackChanged();
    for (int r : removed)
        completeResult(r, {});
}

bool Navigator::isShown(int pageId) const
{
    for (const Page &p : m_stack)
        if (p.id == pageId)
            return true;
    return false;
}

void Navigator::completeResult(int pageId, const QVariant &result)
{
    auto it = m_waiters.find(pageId);
    if (it == m_waiters.end())
        return;
    // Taken out and erased before completing, so the iterator is not used after resumed code may
    // have changed the map.
    Completion<QVariant> completion = it->second;
    m_waiters.erase(it);
    completion.complete(result);
}

QCoro::Task<QVariant> Navigator::pushForResult(const QUrl &source, const QVariantMap &properties)
{
    return resultOf(push(source, properties));
}

QCoro::Task<QVariant> Navigator::pushNamedForResult(const QString &name)
{
    return resultOf(pushNamed(name));
}

QCoro::Task<QVariant> Navigator::resultOf(int pageId)
{
    Completion<QVariant> completion;
    // The map keeps a copy of the completion awaited below, found again by page id in
    // completeResult() when the page leaves the stack.
    m_waiters.emplace(pageId, completion);
    auto result = completion.wait();
    co_return co_await std::move(result);
}

} // namespace vindral

#include "moc_Navigator.cpp"
