#include "widgets/ButtonAccessibility.h"

#include "widgets/QuickItemAccessible.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QKeyEvent>

namespace vindral {

namespace {

class ButtonAccessible final : public QuickItemAccessible, public QAccessibleActionInterface
{
public:
    using QuickItemAccessible::QuickItemAccessible;

    QAccessible::Role role() const override
    {
        const QAccessible::Role r = givenRole();
        // A push button that is checkable reads as a check box, as the control itself answers
        // for a checkable button (also when it became checkable after its role was given).
        if (r == QAccessible::Button && item() && item()->property("checkable").toBool())
            return QAccessible::CheckBox;
        return r;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        QQuickItem *b = item();
        if (!b)
            return s;
        s.invisible = !shown();
        s.disabled = !b->isEnabled();
        s.focusable = b->activeFocusOnTab() || attachedProperty("focusable").toBool();
        s.focused = b->hasActiveFocus();
        s.pressed = b->property("pressed").toBool() || attachedProperty("pressed").toBool();
        s.checkable = b->property("checkable").toBool() || attachedProperty("checkable").toBool();
        s.checked = (s.checkable && b->property("checked").toBool()) || attachedProperty("checked").toBool();
        s.checkStateMixed = attachedProperty("checkStateMixed").toBool();
        s.defaultButton = attachedProperty("defaultButton").toBool();
        s.selected = attachedProperty("selected").toBool();
        s.selectable = attachedProperty("selectable").toBool();
        return s;
    }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            // Accessible.name, which a control sets from its text unless QML names it.
            return attachedProperty("name").toString();
        case QAccessible::Description:
            return attachedProperty("description").toString();
        default:
            return {};
        }
    }

    void setText(QAccessible::Text, const QString &) override {}

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    // --- QAccessibleActionInterface -----------------------------------------------------------
    QStringList actionNames() const override
    {
        QStringList names;
        if (!item() || !item()->isEnabled())
            return names;
        names << pressAction();
        if (state().checkable)
            names << toggleAction();
        if (state().focusable)
            names << setFocusAction();
        return names;
    }

    void doAction(const QString &name) override
    {
        QQuickItem *b = item();
        if (!b || !b->isEnabled())
            return;
        if (name == setFocusAction()) {
            b->forceActiveFocus(Qt::OtherFocusReason);
            return;
        }
        // Pressing and toggling are what the space bar does to the control: a click.
        if (name != pressAction() && name != toggleAction())
            return;
        QKeyEvent baixa(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QCoreApplication::sendEvent(b, &baixa);
        QKeyEvent solta(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QCoreApplication::sendEvent(b, &solta);
    }

    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    // The role the control gives its Accessible attached object, or one set on it in QML; before
    // the control gave one, its kind's.
    QAccessible::Role givenRole() const
    {
        bool ok = false;
        const int r = attachedProperty("role").toInt(&ok);
        if (ok && r != QAccessible::NoRole)
            return QAccessible::Role(r);
        static const struct
        {
            const char *className;
            QAccessible::Role role;
        } kinds[] = {
            {"QQuickCheckBox", QAccessible::CheckBox},       {"QQuickSwitch", QAccessible::CheckBox},
            {"QQuickRadioButton", QAccessible::RadioButton}, {"QQuickTabButton", QAccessible::PageTab},
            {"QQuickMenuItem", QAccessible::MenuItem},       {"QQuickItemDelegate", QAccessible::ListItem},
        };
        for (const auto &k : kinds)
            if (item() && item()->inherits(k.className))
                return k.role;
        return QAccessible::Button;
    }
};

} // namespace

QAccessibleInterface *buttonAccessibleFactory(const QString &className, QObject *object)
{
    Q_UNUSED(className)
    // Answered for the control's most derived class, before Qt Quick's own factory, which only
    // answers once the class chain reaches QQuickItem; and, as that one, only for a control
    // that has its Accessible attached object (the controls make it while accessibility is on).
    if (!object || !object->inherits("QQuickAbstractButton"))
        return nullptr;
    auto *item = static_cast<QQuickItem *>(object);
    if (!QuickItemAccessible::hasAttached(item))
        return nullptr;
    return new ButtonAccessible(item);
}

void installButtonAccessibility()
{
    QAccessible::installFactory(&buttonAccessibleFactory);
}

} // namespace vindral
