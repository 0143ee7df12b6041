import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vindral

// Asks whether to schedule the account's deletion: closes with true for the amber confirmation,
// false for cancel (a tap outside closes it with no answer).
//   dialogId (the dialog host's).
Rectangle {
    id: root

    property int dialogId: 0

    readonly property var colors: App.theme.colors
    readonly property color ambar: "#FFAB00"

    implicitWidth: 420
    implicitHeight: conteudo.implicitHeight + 48
    radius: 16
    color: colors.dialog

    ColumnLayout {
        id: conteudo
        anchors.fill: parent
        anchors.margins: 24
        spacing: 16

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 64
            implicitHeight: 64
            radius: 32
            color: Qt.rgba(1, 0.67, 0, 0.15)
            AppIcon {
                anchors.centerIn: parent
                name: "schedule"
                size: 34
                color: root.ambar
            }
        }
        Text {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: L10n.t.profileModalSuspendTitle
            font.pixelSize: 20
            font.bold: true
            color: root.ambar
        }
        Text {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: L10n.t.profileModalSuspendDesc
            font.pixelSize: 14
            lineHeight: 1.3
            color: root.colors.text
            wrapMode: Text.Wrap
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            Button {
                objectName: "cancelButton"
                Layout.fillWidth: true
                flat: true
                text: L10n.t.commonBtnCancelCaps
                Accessible.name: text
                onClicked: App.dialogs.close(root.dialogId, false)
            }
            Button {
                objectName: "confirmButton"
                Layout.fillWidth: true
                text: L10n.t.profileModalSuspendBtnConfirm
                highlighted: true
                Material.accent: root.ambar
                Material.foreground: "black"
                Accessible.name: text
                onClicked: App.dialogs.close(root.dialogId, true)
            }
        }
    }
}
