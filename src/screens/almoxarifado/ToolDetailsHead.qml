import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The head of a tool's details dialog: the title and the close button, the photo (when there is
// one), the tool's name and its control type. The dialog names the title, the close button's
// object name and the photo's height.
//   dialogId, detalhes: those of the dialog.
ColumnLayout {
    id: head

    property int dialogId: 0
    property detalhesFerramenta detalhes
    property string titulo: ""
    property string closeObjectName: ""
    property int photoHeight: 0
    readonly property var colors: App.theme.colors

    Layout.fillWidth: true
    spacing: AppTheme.space10

    RowLayout {
        Layout.fillWidth: true
        Label { Layout.fillWidth: true; textFormat: Text.PlainText; text: head.titulo; font.pixelSize: AppTheme.fontSize18; font.bold: true; color: head.colors.text }
        ToolButton {
            objectName: head.closeObjectName
            text: L10n.t.dashboardBtnClose
            display: AbstractButton.IconOnly
            Accessible.name: text
            contentItem: AppIcon { name: "close"; size: 22; color: head.colors.icon }
            onClicked: App.dialogs.close(head.dialogId)
        }
    }
    ImagemSegura {
        visible: head.detalhes.foto !== ""
        Layout.fillWidth: true
        Layout.preferredHeight: visible ? head.photoHeight : 0
        radius: AppTheme.radius12
        url: head.detalhes.foto
    }
    Label { Layout.fillWidth: true; textFormat: Text.PlainText; text: head.detalhes.nome; font.pixelSize: AppTheme.fontSize22; font.bold: true; color: head.colors.text; wrapMode: Text.Wrap }
    Label { textFormat: Text.PlainText; text: head.detalhes.tipo; color: head.colors.primary; font.bold: true }
}
