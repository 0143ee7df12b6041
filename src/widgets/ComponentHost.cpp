/*
 * Builds one item from a component in that component's creation context and gives it the host's
 * size. A new component, a change of activity and the host's completion lead to rebuild(), which
 * drops the present item, makes the next and tells of the change once. HostedComponent passes
 * creation calls to another component, changing only the context.
 */
#include "widgets/ComponentHost.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlInfo>

namespace vindral {

ComponentHost::ComponentHost(QQuickItem *parent)
    : QQuickItem(parent)
{
}

ComponentHost::~ComponentHost() = default;

void ComponentHost::setSourceComponent(QQmlComponent *component)
{
    if (m_component == component)
        return;
    m_component = component;
    Q_EMIT sourceComponentChanged();
    rebuild();
}

void ComponentHost::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    Q_EMIT activeChanged();
    rebuild();
}

void ComponentHost::componentComplete()
{
    QQuickItem::componentComplete();
    rebuild();
}

void ComponentHost::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (m_item)
        m_item->setSize(newGeometry.size());
}

void ComponentHost::dropItem()
{
    if (!m_item)
        return;
    QQuickItem *old = m_item;
    m_item = nullptr;
    // The old item lives on until the event loop deletes it; its late size changes must not reach
    // followImplicitSize().
    disconnect(old, nullptr, this, nullptr);
    // Kept as a child until it goes, so that its bindings still find their parent.
    old->setVisible(false);
    old->deleteLater();
}

void ComponentHost::rebuild()
{
    // Setters also run while QML fills in the host; componentComplete() then builds once, with the
    // properties set.
    if (!isComponentComplete())
        return;
    const bool had = m_item != nullptr;
    dropItem();
    if (m_active && m_component) {
        // A component without a creation context is built in the host's own; with neither, nothing
        // is made.
        QQmlContext *context = m_component->creationContext();
        if (!context)
            context = qmlContext(this);
        QObject *made = context ? m_component->beginCreate(context) : nullptr;
        if (!made) {
            for (const QQmlError &error : m_component->errors())
                qmlWarning(this, error);
        } else if (auto *item = qobject_cast<QQuickItem *>(made)) {
            // The host frees the item as its parent, so the QML garbage collector must leave it
            // alone.
            QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
            // Both parents are set before completeCreate(), so that bindings on the parent find it
            // when they are first evaluated.
            item->setParent(this);
            item->setParentItem(this);
            m_component->completeCreate();
            // A host that has a size gives it to the item; one that has none takes the item's.
            if (width() > 0)
                item->setWidth(width());
            if (height() > 0)
                item->setHeight(height());
            m_item = item;
            connect(item, &QQuickItem::implicitWidthChanged, this, &ComponentHost::followImplicitSize);
            connect(item, &QQuickItem::implicitHeightChanged, this, &ComponentHost::followImplicitSize);
            followImplicitSize();
        } else {
            m_component->completeCreate();
            qmlWarning(this) << "the component does not make an item";
            delete made;
        }
    }
    if (had || m_item)
        Q_EMIT itemChanged();
}

void ComponentHost::followImplicitSize()
{
    if (!m_item)
        return;
    // An item without an implicit size (an Item given a height) is measured by its size.
    const qreal w = m_item->implicitWidth() > 0 ? m_item->implicitWidth() : m_item->width();
    const qreal h = m_item->implicitHeight() > 0 ? m_item->implicitHeight() : m_item->height();
    // In a host without a size, an item with implicit width 120, no implicit height and height 40
    // gives 120 by 40.
    setImplicitSize(w, h);
}

HostedComponent::HostedComponent(QObject *parent)
    : QQmlComponent(parent)
{
}

void HostedComponent::setComponent(QQmlComponent *component)
{
    if (m_component == component)
        return;
    m_component = component;
    Q_EMIT componentChanged();
}

QQmlContext *HostedComponent::contextFor(QQmlContext *asked) const
{
    QQmlContext *own = m_component->creationContext();
    return own ? own : asked;
}

QObject *HostedComponent::create(QQmlContext *context)
{
    return m_component ? m_component->create(contextFor(context)) : nullptr;
}

QObject *HostedComponent::beginCreate(QQmlContext *context)
{
    return m_component ? m_component->beginCreate(contextFor(context)) : nullptr;
}

// Finishes what beginCreate() began in the inner component, so `component` must stay the same
// between the two calls.
void HostedComponent::completeCreate()
{
    if (m_component)
        m_component->completeCreate();
}

} // namespace vindral

#include "moc_ComponentHost.cpp"
