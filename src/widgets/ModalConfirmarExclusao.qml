import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// Asks before a destructive action: a red warning, the title, what goes, and a red confirm button.
// Cancel answers false, the confirm button true; closing it answers nothing.
//   dialogId, titulo, mensagem, rotuloConfirmar (the delete label by default).
Pane {
    id: root

    property int dialogId: 0
    property string titulo: ""
    property string mensagem: ""
    property string rotuloConfirmar: L10n.t.commonBtnDelete
    readonly property var colors: App.theme.colors

    objectName: "ModalConfirmarExclusao"
    padding: AppTheme.space24
    implicitWidth: 420
    background: Rectangle { color: root.colors.dialog; radius: AppTheme.radius16 }

    ColumnLayout {
        anchors.fill: parent
        spacing: AppTheme.space12
        RowLayout {
            spacing: AppTheme.space8
            AppIcon { name: "warning"; size: 24; color: root.colors.redAccent }
            Label {
                objectName: "exclusaoTitulo"
                Layout.fillWidth: true
                text: root.titulo
                font.pixelSize: AppTheme.fontSize18
                font.bold: true
                color: root.colors.text
                wrapMode: Text.Wrap
            }
        }
        Label {
            objectName: "exclusaoMensagem"
            Layout.fillWidth: true
            text: root.mensagem
            wrapMode: Text.Wrap
            color: root.colors.text
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: AppTheme.space8
            Button {
                objectName: "exclusaoCancelar"
                text: L10n.t.commonBtnCancel
                flat: true
                Accessible.name: text
                contentItem: Label { text: L10n.t.commonBtnCancel; color: root.colors.grey; horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter }
                onClicked: App.dialogs.close(root.dialogId, false)
            }
            Button {
                objectName: "exclusaoConfirmar"
                text: root.rotuloConfirmar
                Accessible.name: text
                background: Rectangle { radius: AppTheme.radius8; color: root.colors.redAccent }
                contentItem: Label { text: root.rotuloConfirmar; font.bold: true; color: root.colors.white; horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter }
                onClicked: App.dialogs.close(root.dialogId, true)
            }
        }
    }
}
