import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vindral

// The delete confirmation of a note: answers true for the delete button, false for cancel; a tap
// outside answers nothing (and deletes nothing).
//   dialogId.
Rectangle {
    id: dialogo

    property int dialogId: 0

    readonly property var colors: App.theme.colors

    implicitWidth: 420
    implicitHeight: conteudo.implicitHeight + 48
    radius: AppTheme.radius16
    color: colors.dialog
    border.width: 1
    border.color: colors.error

    ColumnLayout {
        id: conteudo
        anchors.fill: parent
        anchors.margins: AppTheme.space24
        spacing: AppTheme.space16

        RowLayout {
            spacing: AppTheme.space8
            AppIcon { name: "warning"; size: 24; color: dialogo.colors.error }
            Text {
                Layout.fillWidth: true
                text: L10n.t.notesDeleteTitle
                font.pixelSize: AppTheme.fontSize18
                font.bold: true
                color: dialogo.colors.text
                wrapMode: Text.Wrap
            }
        }
        Text {
            Layout.fillWidth: true
            text: L10n.t.notesDeleteDesc
            font.pixelSize: AppTheme.fontSize14
            color: dialogo.colors.text
            wrapMode: Text.Wrap
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: AppTheme.space8
            Button {
                objectName: "noteDeleteCancel"
                flat: true
                text: L10n.t.commonBtnCancelCaps
                Accessible.name: text
                onClicked: App.dialogs.close(dialogo.dialogId, false)
            }
            Button {
                objectName: "noteDeleteConfirm"
                text: L10n.t.notesBtnDelete
                Accessible.name: text
                highlighted: true
                Material.accent: dialogo.colors.error
                onClicked: App.dialogs.close(dialogo.dialogId, true)
            }
        }
    }
}
