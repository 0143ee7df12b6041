import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The labelled text field: the label in small text above a filled field with corner radius 6.
//   label, text (the field's text, read and written), prefixIcon (an AppIcons name), prefixText
//   (a fixed text before the value, such as a telephone's dialling code), password, readOnly,
//   locked, inputMethodHints (the keyboard type), validator and inputMask (the input
//   formatters), hintText; edited(text) on every change by the user.
// validate() runs the field's check ("Campo obrigatório" for an empty field that is not a
// password) and shows its message under the field; it returns whether the field passed.
ColumnLayout {
    id: root

    property string label: ""
    property alias text: field.text
    property string prefixIcon: ""
    property string prefixText: ""
    property bool password: false
    property bool readOnly: false
    property bool locked: false
    property alias inputMethodHints: field.inputMethodHints
    property alias validator: field.validator
    property alias inputMask: field.inputMask
    property string hintText: ""
    property string errorText: ""
    // Whether the password is shown; a press on the eye toggles it.
    property bool passwordVisible: false
    readonly property alias field: field

    readonly property bool inactive: readOnly || locked
    readonly property var colors: App.theme.colors

    signal edited(string text)

    function validate() {
        errorText = WidgetLogic.requiredFieldFails(field.text, password) ? L10n.t.neonFieldRequired : ""
        return errorText === ""
    }

    spacing: AppTheme.space6

    Text {
        Layout.fillWidth: true
        visible: root.label !== ""
        textFormat: Text.PlainText
        text: root.label
        font.pixelSize: AppTheme.fontSize12
        color: root.colors.fieldLabel
        elide: Text.ElideRight
    }

    T.TextField {
        id: field
        objectName: "input"

        Layout.fillWidth: true
        implicitWidth: Math.max(200, contentWidth + leftPadding + rightPadding)
        implicitHeight: Math.max(48, contentHeight + topPadding + bottomPadding)
        padding: AppTheme.space16
        leftPadding: (root.prefixIcon !== "" ? 16 + 20 + 12 : 16) + (root.prefixText !== "" ? prefixo.implicitWidth + AppTheme.space6 : 0)
        rightPadding: root.password ? 16 + 24 + 8 : 16
        readOnly: root.inactive
        echoMode: root.password && !root.passwordVisible ? TextInput.Password : TextInput.Normal
        placeholderText: root.hintText
        placeholderTextColor: AppTheme.alpha(root.colors.hint, 0.3)
        color: root.locked ? root.colors.disabled : root.colors.text
        font.weight: root.locked ? Font.Medium : Font.Normal
        selectionColor: root.colors.primary
        selectedTextColor: root.colors.onPrimary
        verticalAlignment: TextInput.AlignVCenter
        selectByMouse: true

        Accessible.name: root.hintText !== "" ? root.hintText : root.label
        onTextEdited: root.edited(text)

        background: Rectangle {
            radius: AppTheme.radius6
            color: root.locked ? AppTheme.alpha(root.colors.disabled, 0.1)
                               : root.colors.fieldFill
            border.width: root.locked ? 0 : (field.activeFocus ? 1.5 : 1)
            border.color: root.errorText !== "" ? root.colors.error
                        : field.activeFocus && !root.inactive ? root.colors.primary
                        : AppTheme.alpha(root.colors.divider, 0.2)
        }

        DicaDoCampo { objectName: "hint"; alvo: field }

        Text {
            id: prefixo
            objectName: "prefix"
            visible: root.prefixText !== ""
            x: (root.prefixIcon !== "" ? 16 + 20 + 12 : 16)
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: root.prefixText
            font: field.font
            color: root.inactive ? root.colors.disabled : root.colors.text
        }

        AppIcon {
            visible: root.prefixIcon !== ""
            anchors.left: parent.left
            anchors.leftMargin: AppTheme.space16
            anchors.verticalCenter: parent.verticalCenter
            size: 20
            name: root.prefixIcon
            color: root.inactive ? root.colors.disabled : root.colors.icon
        }

        T.AbstractButton {
            id: eye
            objectName: "passwordToggle"
            visible: root.password
            anchors.right: parent.right
            anchors.rightMargin: AppTheme.space8
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: 36
            implicitHeight: 36
            focusPolicy: Qt.NoFocus
            Accessible.name: root.passwordVisible ? L10n.t.neonFieldHidePassword : L10n.t.neonFieldShowPassword
            // Only a password field has it: a hidden one is not offered to screen readers.
            Accessible.ignored: !visible
            onClicked: root.passwordVisible = !root.passwordVisible

            contentItem: AppIcon {
                size: 22
                name: root.passwordVisible ? "visibility" : "visibility_off"
                color: root.colors.icon
            }
            background: null
        }
    }

    Text {
        objectName: "errorLabel"
        Layout.fillWidth: true
        Layout.leftMargin: 12
        visible: root.errorText !== ""
        textFormat: Text.PlainText
        text: root.errorText
        font.pixelSize: AppTheme.fontSize12
        color: root.colors.error
        wrapMode: Text.Wrap
    }
}
