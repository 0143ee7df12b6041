import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vindral

// The delete confirmation of a stage, naming it; answers true when confirmed.
//   dialogId, nome.
Pane {
    id: root

    property int dialogId: 0
    property string nome: ""
    readonly property var colors: App.theme.colors

    padding: AppTheme.space24
    implicitWidth: 420
    background: Rectangle { color: root.colors.dialog; radius: AppTheme.radius16 }

    ColumnLayout {
        anchors.fill: parent
        spacing: AppTheme.space12
        Label {
            text: L10n.t.scheduleActionDeleteStep
            font.pixelSize: AppTheme.fontSize18
            font.bold: true
            color: root.colors.error
        }
        Label {
            Layout.fillWidth: true
            text: L10n.t.scheduleActionDeleteWarn(root.nome)
            wrapMode: Text.Wrap
            color: root.colors.text
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: AppTheme.space8
            Button {
                objectName: "exclusaoEtapaCancelar"
                text: L10n.t.commonBtnCancel
                flat: true
                Accessible.name: text
                onClicked: App.dialogs.close(root.dialogId)
            }
            Button {
                objectName: "exclusaoEtapaConfirmar"
                text: L10n.t.hubBtnDeleteDefinitive
                highlighted: true
                Accessible.name: text
                Material.accent: root.colors.error
                Material.foreground: root.colors.white
                onClicked: App.dialogs.close(root.dialogId, true)
            }
        }
    }
}
