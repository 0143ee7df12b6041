#pragma once
// The part of an accessibility interface every Qt Quick item of ours shares with the tree an
// assistive tool walks: its place (window, parent, children, rectangle) and its Accessible.name,
// Accessible.description and attached states. The interfaces of text fields and buttons build on
// it (TextFieldAccessibility, ButtonAccessibility).

#include <QAccessibleObject>
#include <QPointer>
#include <QQuickItem>

namespace vindral {

class QuickItemAccessible : public QAccessibleObject
{
public:
    explicit QuickItemAccessible(QQuickItem *item);

    QQuickItem *item() const { return m_item.data(); }
    // Whether the item has its Accessible attached object (Qt Quick offers an interface only then).
    static bool hasAttached(const QQuickItem *item);

    bool isValid() const override { return m_item; }
    QWindow *window() const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QRect rect() const override;

protected:
    // The object behind Accessible.name, Accessible.description and the attached states of the
    // item, when it has one.
    QObject *attached() const;
    // A property of that object (invalid without one).
    QVariant attachedProperty(const char *name) const;
    // Whether the item is drawn: it, its window and its opacity.
    bool shown() const;

private:
    QList<QQuickItem *> children() const;

    QPointer<QQuickItem> m_item;
};

} // namespace vindral
