import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// A field of the project registration: its label (with a red " *" when required), a filled field
// with an icon in front, an optional suffix and an optional button behind, and the field's error
// under it.
//   label, obrigatorio, text, hintText, prefixIcon, suffixText, readOnly, accent (the focus and
//   icon colour; the theme's primary colour by default), errorText, actionIcon / actionTooltip
//   (the button behind; actionTriggered() when pressed), inputMethodHints, validator;
//   edited(text) on every change by the user.
ColumnLayout {
    id: root

    property string label: ""
    property bool obrigatorio: false
    property alias text: field.text
    property string hintText: ""
    property string prefixIcon: ""
    property string suffixText: ""
    property bool readOnly: false
    property color accent: App.theme.colors.primary
    property string errorText: ""
    property string actionIcon: ""
    property string actionTooltip: ""
    property alias inputMethodHints: field.inputMethodHints
    property alias validator: field.validator
    readonly property alias field: field

    readonly property var colors: App.theme.colors

    signal edited(string text)
    signal actionTriggered()

    spacing: AppTheme.space6

    Text {
        Layout.fillWidth: true
        visible: root.label !== ""
        textFormat: Text.StyledText
        text: root.obrigatorio ? root.label + "<font color=\"" + root.colors.error + "\"> *</font>" : root.label
        font.pixelSize: AppTheme.fontSize12
        font.bold: true
        color: root.colors.fieldLabel
        elide: Text.ElideRight
    }

    T.TextField {
        id: field
        objectName: "input"

        Layout.fillWidth: true
        implicitWidth: Math.max(160, contentWidth + leftPadding + rightPadding)
        implicitHeight: Math.max(48, contentHeight + topPadding + bottomPadding)
        padding: AppTheme.space14
        leftPadding: root.prefixIcon !== "" ? 14 + 20 + 10 : 14
        rightPadding: 14 + (suffix.visible ? suffix.implicitWidth + 6 : 0) + (action.visible ? 40 : 0)
        readOnly: root.readOnly
        placeholderText: root.hintText
        placeholderTextColor: AppTheme.alpha(root.colors.hint, 0.4)
        color: root.readOnly ? AppTheme.alpha(root.colors.text, 0.8) : root.colors.text
        selectionColor: root.accent
        selectedTextColor: root.colors.white
        verticalAlignment: TextInput.AlignVCenter
        selectByMouse: true

        Accessible.name: root.label !== "" ? root.label : root.hintText
        Accessible.description: root.errorText
        onTextEdited: root.edited(text)

        background: Rectangle {
            radius: AppTheme.radius12
            color: root.readOnly ? AppTheme.alpha(root.colors.midGrey, 0.08) : root.colors.fieldFill
            border.width: field.activeFocus && !root.readOnly ? 1.5 : 1
            border.color: root.errorText !== "" ? root.colors.error
                        : field.activeFocus && !root.readOnly ? root.accent
                        : AppTheme.alpha(root.colors.divider, 0.2)
        }

        DicaDoCampo { alvo: field }

        AppIcon {
            visible: root.prefixIcon !== ""
            anchors.left: parent.left
            anchors.leftMargin: AppTheme.space14
            anchors.verticalCenter: parent.verticalCenter
            size: 20
            name: root.prefixIcon
            color: field.activeFocus ? root.accent : root.colors.icon
        }

        Text {
            id: suffix
            visible: root.suffixText !== ""
            anchors.right: action.visible ? action.left : parent.right
            anchors.rightMargin: action.visible ? 4 : 14
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: root.suffixText
            font: field.font
            color: root.colors.hint
        }

        T.AbstractButton {
            id: action
            objectName: "fieldAction"
            visible: root.actionIcon !== ""
            Accessible.ignored: !visible
            anchors.right: parent.right
            anchors.rightMargin: AppTheme.space4
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: 40
            implicitHeight: 40
            focusPolicy: Qt.NoFocus
            hoverEnabled: true
            text: root.actionTooltip
            Accessible.name: text
            ToolTip.visible: hovered && text !== ""
            ToolTip.text: text
            onClicked: root.actionTriggered()
            HoverHandler { cursorShape: Qt.PointingHandCursor }
            contentItem: Item {
                AppIcon {
                    anchors.centerIn: parent
                    size: 22
                    name: root.actionIcon
                    color: root.accent
                }
            }
            background: Rectangle {
                radius: width / 2
                color: action.hovered ? AppTheme.alpha(root.accent, 0.12) : "transparent"
            }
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
