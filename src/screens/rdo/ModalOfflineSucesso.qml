import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vindral

// A report saved without a network: the offline note and a close button counting down from 5;
// the dialog closes itself when the count ends (the count lives in the controller).
//   dialogId (from the dialog host), controller (NovoRdoController).
ConfirmFrame {
    id: root

    property int dialogId: 0
    property var controller: null

    implicitWidth: 380
    columnSpacing: AppTheme.space16
    radius: AppTheme.radius20

    AppIcon {
        Layout.alignment: Qt.AlignHCenter
        name: "wifi_off"
        size: 48
        color: root.colors.warning
    }
    Label {
        Layout.alignment: Qt.AlignHCenter
        text: L10n.t.connectivityOfflineTitle
        font.pixelSize: AppTheme.fontSize20
        font.bold: true
        color: root.colors.text
    }
    Label {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        text: L10n.t.newRdoOfflineDesc
        wrapMode: Text.WordWrap
        font.pixelSize: AppTheme.fontSize14
        color: root.colors.text
    }
    Button {
        objectName: "rdoOfflineClose"
        Layout.fillWidth: true
        text: L10n.t.newRdoOfflineBtnClose(root.controller ? root.controller.segundosOffline : 0)
        Accessible.name: text
        Material.background: root.colors.warning
        Material.foreground: root.colors.black
        font.bold: true
        onClicked: if (root.controller) root.controller.fecharDialogoOffline()
    }
}
