import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The deletion of the selected purchases: cancel closes, "Excluir" answers true.
//   dialogId, quantidade (how many are selected).
Pane {
    id: root

    property int dialogId: 0
    property int quantidade: 0
    readonly property var colors: App.theme.colors

    objectName: "ModalExcluirSuprimentos"
    padding: AppTheme.space24
    implicitWidth: 440
    background: Rectangle { color: root.colors.dialog; radius: AppTheme.radius16 }

    ColumnLayout {
        anchors.fill: parent
        spacing: AppTheme.space12
        Label { text: L10n.t.supplyDeleteDialogTitle; font.pixelSize: AppTheme.fontSize18; font.bold: true; color: root.colors.text }
        Label { Layout.fillWidth: true; text: L10n.t.supplyDeleteDialogDesc(root.quantidade); wrapMode: Text.Wrap; color: root.colors.text }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            Button {
                objectName: "exclusaoCancelar"
                text: L10n.t.commonBtnCancel
                flat: true
                Accessible.name: text
                onClicked: App.dialogs.close(root.dialogId)
            }
            Button {
                objectName: "exclusaoConfirmar"
                text: L10n.t.commonBtnDelete
                Accessible.name: text
                background: Rectangle { radius: AppTheme.radius8; color: root.colors.redAccent }
                contentItem: Label { text: L10n.t.commonBtnDelete; font.bold: true; color: root.colors.white; horizontalAlignment: Text.AlignHCenter }
                onClicked: App.dialogs.close(root.dialogId, true)
            }
        }
    }
}
