import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vindral

// The buttons at the end of a dialog: a flat cancel button, then the confirm button, at the right
// (or sharing the row's width when `fill`).
//   cancelName, confirmName: the buttons' object names; cancelText (the cancel text) and
//   confirmText; cancelGrey (false): the cancel text in grey; confirmStyle: "danger" (a red
//   button with white bold text, the default), "accent" (raised in the accent colour), "filled"
//   (raised, filled with the accent colour, its text in `confirmTextColor`), "dangerFlat" (flat
//   with red text), "flatBold" (flat with bold text in the accent colour), "raised" (the style's
//   plain button) or "flat";
//   confirmColor: the accent colour (the primary colour; red for "danger" and "dangerFlat");
//   confirmTextColor (white); confirmEnabled (true); fill (false).
//   canceled(), confirmed(): a button was pressed.
RowLayout {
    id: row

    property string cancelName: ""
    property string confirmName: ""
    property string cancelText: L10n.t.commonBtnCancel
    property string confirmText: ""
    property bool cancelGrey: false
    property string confirmStyle: "danger"
    property bool confirmEnabled: true
    property bool fill: false
    property color confirmColor: confirmStyle === "danger" ? colors.redAccent
                                 : confirmStyle === "dangerFlat" ? colors.error : colors.primary
    property color confirmTextColor: colors.white

    readonly property var colors: App.theme.colors
    readonly property bool danger: confirmStyle === "danger"

    signal canceled()
    signal confirmed()

    Layout.alignment: Qt.AlignRight
    Layout.fillWidth: fill
    spacing: AppTheme.space8

    // The cancel button in the style's text, or in grey.
    Button {
        objectName: visible ? row.cancelName : ""
        visible: !row.cancelGrey
        Layout.fillWidth: row.fill
        text: row.cancelText
        flat: true
        Accessible.name: text
        onClicked: row.canceled()
    }
    Button {
        objectName: visible ? row.cancelName : ""
        visible: row.cancelGrey
        Layout.fillWidth: row.fill
        text: row.cancelText
        flat: true
        Accessible.name: text
        contentItem: Label { textFormat: Text.PlainText; text: row.cancelText; color: row.colors.grey; horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter }
        onClicked: row.canceled()
    }

    // The confirm button: red with white bold text, or in the style's look.
    Button {
        objectName: visible ? row.confirmName : ""
        visible: row.danger
        Layout.fillWidth: row.fill
        enabled: row.confirmEnabled
        text: row.confirmText
        Accessible.name: text
        background: Rectangle { radius: AppTheme.radius8; color: row.confirmColor }
        contentItem: Label { textFormat: Text.PlainText; text: row.confirmText; font.bold: true; color: row.colors.white; horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter }
        onClicked: row.confirmed()
    }
    Button {
        objectName: visible ? row.confirmName : ""
        visible: row.confirmStyle === "accent" || row.confirmStyle === "flat" || row.confirmStyle === "raised"
        Layout.fillWidth: row.fill
        enabled: row.confirmEnabled
        text: row.confirmText
        flat: row.confirmStyle === "flat"
        highlighted: row.confirmStyle === "accent"
        Accessible.name: text
        // White text on the accent: the style's highlighted text, which an explicit foreground
        // would turn dark on a light theme.
        Material.accent: row.confirmColor
        onClicked: row.confirmed()
    }
    Button {
        objectName: visible ? row.confirmName : ""
        visible: row.confirmStyle === "filled"
        Layout.fillWidth: row.fill
        enabled: row.confirmEnabled
        text: row.confirmText
        Accessible.name: text
        Material.background: row.confirmColor
        Material.foreground: row.confirmTextColor
        onClicked: row.confirmed()
    }
    Button {
        objectName: visible ? row.confirmName : ""
        visible: row.confirmStyle === "flatBold"
        Layout.fillWidth: row.fill
        enabled: row.confirmEnabled
        text: row.confirmText
        flat: true
        Accessible.name: text
        contentItem: Label { textFormat: Text.PlainText; text: row.confirmText; font.bold: true; color: row.confirmColor; horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter }
        onClicked: row.confirmed()
    }
    Button {
        objectName: visible ? row.confirmName : ""
        visible: row.confirmStyle === "dangerFlat"
        Layout.fillWidth: row.fill
        enabled: row.confirmEnabled
        text: row.confirmText
        flat: true
        Accessible.name: text
        Material.foreground: row.confirmColor
        onClicked: row.confirmed()
    }
}
