import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The statement download is not released: the notice and its OK button.
Pane {
    id: root

    property int dialogId: 0
    readonly property string titulo: L10n.t.clientFinBlockedResourceTitle
    readonly property var colors: App.theme.colors

    objectName: "AvisoBloqueioExtrato"
    padding: AppTheme.space24
    implicitWidth: 380
    background: Rectangle { color: root.colors.dialog; radius: AppTheme.radius16 }

    ColumnLayout {
        anchors.fill: parent
        spacing: AppTheme.space12
        Label { textFormat: Text.PlainText; text: root.titulo; font.pixelSize: AppTheme.fontSize18; font.bold: true; color: root.colors.text }
        Label { Layout.fillWidth: true; text: L10n.t.clientFinBlockedResourceDesc; wrapMode: Text.Wrap; color: root.colors.text }
        Button {
            objectName: "avisoOk"
            Layout.alignment: Qt.AlignRight
            text: "OK"
            Accessible.name: text
            onClicked: App.dialogs.close(root.dialogId)
        }
    }
}
