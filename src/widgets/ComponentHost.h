#pragma once
// ComponentHost: shows the item of one component, as a Loader does, but builds it in the context
// the component was declared in. Qt 6.4's Loader (and a list's header and footer) builds a
// component in a new context of its own, and a file that says `pragma ComponentBehavior: Bound`
// refuses that ("Cannot instantiate bound component outside its creation context"); built in its
// own context, the item reads the ids of its file as the file's text says.
//   sourceComponent   the component shown (none: nothing)
//   active            whether the item exists (true)
//   item              the item made, null while there is none
// The item fills the host once the host has a size; until then the host's implicit size is the
// item's (its implicit size, or its size when it has none). A change of component or an
// inactive host hides the old item at once and deletes it once the event loop runs again, so a
// binding of the old item that caused the change finishes first.

#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace vindral {

class ComponentHost : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQmlComponent *sourceComponent READ sourceComponent WRITE setSourceComponent NOTIFY sourceComponentChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(QQuickItem *item READ item NOTIFY itemChanged)

public:
    explicit ComponentHost(QQuickItem *parent = nullptr);
    ~ComponentHost() override;

    QQmlComponent *sourceComponent() const { return m_component; }
    void setSourceComponent(QQmlComponent *component);
    bool active() const { return m_active; }
    void setActive(bool active);
    QQuickItem *item() const { return m_item; }

Q_SIGNALS:
    void sourceComponentChanged();
    void activeChanged();
    void itemChanged();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void rebuild();
    void dropItem();
    void followImplicitSize();

    QPointer<QQmlComponent> m_component;
    QPointer<QQuickItem> m_item;
    bool m_active = true;
};

// HostedComponent: a component that builds another (`component`) in the context that one was
// declared in, for the places that take a component and build it in a context of their own (a
// list's header and footer):
//   HostedComponent { id: rodape; component: Component { ... } }
//   ListView { footer: rodape }
class HostedComponent : public QQmlComponent
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQmlComponent *component READ component WRITE setComponent NOTIFY componentChanged)

public:
    explicit HostedComponent(QObject *parent = nullptr);

    QQmlComponent *component() const { return m_component; }
    void setComponent(QQmlComponent *component);

    QObject *create(QQmlContext *context = nullptr) override;
    QObject *beginCreate(QQmlContext *context) override;
    void completeCreate() override;

Q_SIGNALS:
    void componentChanged();

private:
    QQmlContext *contextFor(QQmlContext *asked) const;

    QPointer<QQmlComponent> m_component;
};

} // namespace vindral
