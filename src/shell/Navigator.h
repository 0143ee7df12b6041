#pragma once
// The application's page stack. QML's StackView mirrors it; C++ decides what is shown.

#include "core/Completion.h"
#include "shell/Page.h"

#include <QObject>
#include <QUrl>
#include <QVariantMap>

#include <QCoro/QCoroTask>

#include <coroutine>
#include <functional>
#include <map>
#include <vector>

namespace vindral {

class Navigator : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int depth READ depth NOTIFY stackChanged)
    Q_PROPERTY(int topId READ topId NOTIFY stackChanged)
    Q_PROPERTY(QString topRoute READ topRoute NOTIFY stackChanged)

public:
    using Page = vindral::Page;
    // Turns a route name (with its query) into the page to show.
    using RouteGenerator = std::function<Page(const QString &name)>;

    explicit Navigator(QObject *parent = nullptr);
    ~Navigator() override;

    void setRouteGenerator(RouteGenerator generator);
    Page pageForRoute(const QString &name) const;

    // Each returns the id of the new page.
    Q_INVOKABLE int pushNamed(const QString &name);
    Q_INVOKABLE int push(const QUrl &source, const QVariantMap &properties = {});
    Q_INVOKABLE int replaceNamed(const QString &name);
    Q_INVOKABLE int replace(const QUrl &source, const QVariantMap &properties = {});
    // Push a page and remove every page below it.
    Q_INVOKABLE int pushNamedAndRemoveAll(const QString &name);
    Q_INVOKABLE int pushAndRemoveAll(const QUrl &source, const QVariantMap &properties = {});
    // The page of this route is likely next: its view may make it ready meanwhile (compiled,
    // with everything it imports), so that it shows at once when it is opened.
    Q_INVOKABLE void prepareNamed(const QString &name);

    // Pops the top page (never the last one) and completes its result with `result`.
    Q_INVOKABLE bool pop(const QVariant &result = {});
    // Pops until the page with this id is on top.
    Q_INVOKABLE void popUntil(int pageId);

    // Pushes a page and waits until it is popped; completes with the value given to pop().
    QCoro::Task<QVariant> pushForResult(const QUrl &source, const QVariantMap &properties = {});
    // The same for a page opened by its route (another subsystem's screen).
    QCoro::Task<QVariant> pushNamedForResult(const QString &name);

    // "Is this page still shown": true while the page is on the stack (covered or not).
    Q_INVOKABLE bool isShown(int pageId) const;
    int depth() const { return int(m_stack.size()); }
    int topId() const { return m_stack.empty() ? 0 : m_stack.back().id; }
    QString topRoute() const { return m_stack.empty() ? QString() : m_stack.back().route; }
    const std::vector<Page> &pages() const { return m_stack; }

Q_SIGNALS:
    // Fine-grained operations for the QML StackView mirror.
    void pushed(int id, const QUrl &source, const QVariantMap &properties);
    void replacedTop(int id, const QUrl &source, const QVariantMap &properties);
    void resetTo(int id, const QUrl &source, const QVariantMap &properties);
    void popped(int count);
    void stackChanged();
    void prepareRequested(const QUrl &source);

private:
    int add(Page page);
    int doPush(Page page);
    int doReplace(Page page);
    int doReset(Page page);
    void completeResult(int pageId, const QVariant &result);
    QCoro::Task<QVariant> resultOf(int pageId);

    RouteGenerator m_generator;
    std::vector<Page> m_stack;
    int m_nextId = 1;
    std::map<int, Completion<QVariant>> m_waiters;
};

} // namespace vindral
