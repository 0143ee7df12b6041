import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vindral

// The report deletion's confirmation: cancel (or a tap outside) answers nothing, the definitive
// deletion answers true.
Pane {
    id: root

    property int dialogId: 0
    readonly property var colors: App.theme.colors

    padding: AppTheme.space24
    implicitWidth: 420
    background: Rectangle { color: root.colors.dialog; radius: AppTheme.radius16 }

    ColumnLayout {
        anchors.fill: parent
        spacing: AppTheme.space12
        Label {
            Layout.fillWidth: true
            text: L10n.t.rdoViewDetailsDeleteDialogTitle
            font.pixelSize: AppTheme.fontSize18
            font.bold: true
            color: root.colors.text
        }
        Label {
            Layout.fillWidth: true
            text: L10n.t.rdoViewDetailsDeleteDialogDesc
            color: root.colors.text
            wrapMode: Text.Wrap
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: AppTheme.space8
            spacing: AppTheme.space8
            Button {
                objectName: "exclusaoRdoCancelar"
                Layout.fillWidth: true
                text: L10n.t.commonBtnCancel.toUpperCase()
                flat: true
                Accessible.name: text
                onClicked: App.dialogs.close(root.dialogId)
            }
            Button {
                objectName: "exclusaoRdoConfirmar"
                Layout.fillWidth: true
                text: L10n.t.hubBtnDeleteDefinitive.toUpperCase()
                flat: true
                Accessible.name: text
                Material.foreground: root.colors.error
                onClicked: App.dialogs.close(root.dialogId, true)
            }
        }
    }
}
