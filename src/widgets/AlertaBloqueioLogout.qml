import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// Shown instead of signing out while offline: signing in again would need the network.
Rectangle {
    id: alerta

    property int dialogId: 0

    implicitWidth: 400
    implicitHeight: conteudo.implicitHeight + 48
    radius: 16
    color: "#1E1E1E"

    ColumnLayout {
        id: conteudo
        anchors.fill: parent
        anchors.margins: 24
        spacing: 16

        RowLayout {
            spacing: 12

            Label {
                text: "📵"
                color: "#FF9800"
                font.pixelSize: 28
            }
            Label {
                Layout.fillWidth: true
                text: L10n.t.connectivityOfflineTitle
                color: "white"
                font.pixelSize: 18
                font.bold: true
                wrapMode: Text.Wrap
            }
        }

        Label {
            Layout.fillWidth: true
            text: L10n.t.connectivityOfflineDesc
            color: Qt.rgba(1, 1, 1, 0.7)
            wrapMode: Text.Wrap
        }

        Button {
            Layout.alignment: Qt.AlignRight
            text: L10n.t.connectivityOfflineBtnOk
            flat: true
            Accessible.name: text
            onClicked: App.dialogs.close(alerta.dialogId)
        }
    }
}
