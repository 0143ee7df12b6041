#pragma once
// What the accessibility interface tells about a one-line text field. Qt Quick's own interface
// hands out the field's real text, so any client of the session's accessibility bus could read a
// password as it is typed. Here a field gives the text as it is drawn: a password field gives
// only its mask characters, everywhere the interface exposes text (value, text interface, the
// text around an offset). Name and description are the field's Accessible.name and
// Accessible.description; the rest (place, state, parent and children, editing) is what a text
// field offers.

class QAccessibleInterface;
class QObject;
class QString;

namespace vindral {

// Installs the interface for every one-line text field of Qt Quick (TextInput and the
// controls built on it). Call once, before the first window; installing again does nothing.
void installTextFieldAccessibility();

// The factory itself (tests ask it directly).
QAccessibleInterface *textFieldAccessibleFactory(const QString &className, QObject *object);

} // namespace vindral
