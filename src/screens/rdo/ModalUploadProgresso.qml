import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The upload progress of a report being saved online: a spinner, the title, a rounded progress
// bar following the share of photos started, and the current step. No buttons; the back action
// does not close it.
//   dialogId (from the dialog host), controller (NovoRdoController).
ConfirmFrame {
    id: root

    property int dialogId: 0
    property var controller: null

    implicitWidth: 340
    columnSpacing: AppTheme.space16
    radius: AppTheme.radius20

    BusyIndicator {
        Layout.alignment: Qt.AlignHCenter
        running: true
    }
    Label {
        Layout.alignment: Qt.AlignHCenter
        text: L10n.t.newRdoSyncingTitle
        font.pixelSize: AppTheme.fontSize18
        font.bold: true
        color: root.colors.text
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: 8
        radius: AppTheme.radius4
        color: AppTheme.alpha(root.colors.grey, 0.2)
        Rectangle {
            objectName: "rdoUploadBar"
            width: parent.width * (root.controller ? root.controller.progressoUpload : 0)
            height: parent.height
            radius: AppTheme.radius4
            color: root.colors.primary
            Behavior on width { NumberAnimation { duration: 200 } }
        }
    }
    Label {
        objectName: "rdoUploadStatus"
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        textFormat: Text.PlainText
        text: root.controller ? root.controller.statusUpload : ""
        wrapMode: Text.WordWrap
        font.pixelSize: AppTheme.fontSize13
        color: root.colors.grey
    }
}
