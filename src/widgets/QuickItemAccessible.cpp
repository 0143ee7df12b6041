#include "widgets/QuickItemAccessible.h"

#include <QAccessible>
#include <QQuickWindow>

namespace vindral {

namespace {

QObject *attachedOf(const QQuickItem *item)
{
    for (QObject *child : item->children())
        if (child->inherits("QQuickAccessibleAttached"))
            return child;
    return nullptr;
}

// Whether an item set Accessible.ignored. Its interface may already exist (the accessibility
// bridge asks for one as soon as the item announces itself, before the binding ran), so the
// interface's existence alone does not tell.
bool ignoredItem(const QQuickItem *item)
{
    const QObject *attached = attachedOf(item);
    return attached && attached->property("ignored").toBool();
}

// The accessible items right below `item` in the tree an assistive tool sees: an item that is
// accessible itself and not ignored, or else the accessible ones below it.
void accessibleChildren(QQuickItem *item, QList<QQuickItem *> &out)
{
    for (QQuickItem *child : item->childItems()) {
        if (!ignoredItem(child) && QAccessible::queryAccessibleInterface(child))
            out.append(child);
        else
            accessibleChildren(child, out);
    }
}

} // namespace

QuickItemAccessible::QuickItemAccessible(QQuickItem *item)
    : QAccessibleObject(item)
    , m_item(item)
{
}

bool QuickItemAccessible::hasAttached(const QQuickItem *item)
{
    return attachedOf(item) != nullptr;
}

QWindow *QuickItemAccessible::window() const
{
    return m_item ? m_item->window() : nullptr;
}

QAccessibleInterface *QuickItemAccessible::parent() const
{
    if (!m_item)
        return nullptr;
    QQuickWindow *win = m_item->window();
    QQuickItem *content = win ? win->contentItem() : nullptr;
    for (QQuickItem *p = m_item->parentItem(); p; p = p->parentItem()) {
        if (p == content)
            break;
        if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(p))
            return iface;
    }
    return win ? QAccessible::queryAccessibleInterface(win) : nullptr;
}

QAccessibleInterface *QuickItemAccessible::child(int index) const
{
    const QList<QQuickItem *> items = children();
    return index >= 0 && index < items.size() ? QAccessible::queryAccessibleInterface(items.at(index)) : nullptr;
}

int QuickItemAccessible::childCount() const
{
    return int(children().size());
}

int QuickItemAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    return child ? int(children().indexOf(qobject_cast<QQuickItem *>(child->object()))) : -1;
}

QAccessibleInterface *QuickItemAccessible::childAt(int x, int y) const
{
    for (QQuickItem *c : children()) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(c);
        if (iface && iface->rect().contains(x, y))
            return iface;
    }
    return nullptr;
}

QRect QuickItemAccessible::rect() const
{
    if (!m_item || !m_item->window())
        return {};
    const QPointF topLeft = m_item->mapToGlobal(QPointF(0, 0));
    return QRect(topLeft.toPoint(), QSize(qRound(m_item->width()), qRound(m_item->height())));
}

QObject *QuickItemAccessible::attached() const
{
    return m_item ? attachedOf(m_item) : nullptr;
}

QVariant QuickItemAccessible::attachedProperty(const char *name) const
{
    const QObject *a = attached();
    return a ? a->property(name) : QVariant();
}

bool QuickItemAccessible::shown() const
{
    return m_item && m_item->isVisible() && m_item->window() && m_item->window()->isVisible() && !qFuzzyIsNull(m_item->opacity());
}

QList<QQuickItem *> QuickItemAccessible::children() const
{
    QList<QQuickItem *> out;
    if (m_item)
        accessibleChildren(m_item, out);
    return out;
}

} // namespace vindral
