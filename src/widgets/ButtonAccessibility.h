#pragma once
// What the accessibility interface tells about a button of Qt Quick Controls (every control
// built on AbstractButton: buttons, check boxes, radio buttons, tabs, menu entries). Qt Quick's
// own interface never says that a control is disabled, so a disabled button read as one that
// can be pressed. Here a button's state carries whether it is enabled, besides its role, name,
// description, check and press states and actions, which follow the control and its Accessible
// attached properties as Qt Quick's do.

class QAccessibleInterface;
class QObject;
class QString;

namespace vindral {

// Installs the interface for every button of Qt Quick Controls. Call once, before the first
// window; installing again does nothing.
void installButtonAccessibility();

// The factory itself (tests ask it directly).
QAccessibleInterface *buttonAccessibleFactory(const QString &className, QObject *object);

} // namespace vindral
