import QtQuick
import QtQuick.Templates as T

// Stands for the control it fills before screen readers, with the role, name and state given
// here. A control of Qt Quick Controls answers a screen reader with its own built-in role
// whatever role it is given (a button reads as a push button, a plain control as a "client"), and
// puts that role back whenever accessibility starts. So a control that must read as something
// else (a radio button, a check box, a page tab, a menu button) stays out of the accessible tree
// (`Accessible.ignored: true`) and holds one of these as a child: a reader meets this item in the
// control's place, and its press (or toggle) action clicks the control.
//   AbstractButton { Accessible.ignored: true
//       AccessibleStandIn { role: Accessible.RadioButton; name: parent.text; checked: ... } }
Item {
    id: standIn

    property int role: Accessible.Button
    property string name: ""
    property string description: ""
    // Said for radio buttons, check boxes and page tabs.
    property bool checked: false
    property bool selected: false
    // The button it stands for: its parent.
    readonly property T.AbstractButton control: parent as T.AbstractButton

    anchors.fill: parent

    Accessible.role: standIn.role
    Accessible.name: standIn.name
    Accessible.description: standIn.description
    Accessible.checkable: standIn.role === Accessible.CheckBox || standIn.role === Accessible.RadioButton
    Accessible.checked: standIn.checked
    Accessible.selected: standIn.selected
    Accessible.onPressAction: if (standIn.control) standIn.control.clicked()
    Accessible.onToggleAction: if (standIn.control) standIn.control.clicked()
}
