import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The batch export was accepted: a green check, "Exportando Lote", the server is building the
// ZIP and a notification will bring the download, where to find it, and OK.
ConfirmFrame {
    id: root

    property int dialogId: 0

    objectName: "exportacaoEnviada"
    implicitWidth: 420
    color: colors.surface
    radius: AppTheme.radius12

    AppIcon {
        Layout.alignment: Qt.AlignHCenter
        name: "check_circle"
        size: 60
        color: root.colors.success
    }
    Label {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        text: L10n.t.rdoCloudExportTitle
        font.pixelSize: AppTheme.fontSize18
        font.bold: true
        color: root.colors.text
    }
    Label {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        text: L10n.t.rdoCloudExportSuccess
        wrapMode: Text.Wrap
        color: root.colors.text
    }
    Label {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        text: L10n.t.rdoCloudExportBellHint
        wrapMode: Text.Wrap
        font.pixelSize: AppTheme.fontSize12
        color: root.colors.grey
    }
    T.AbstractButton {
        id: ok
        objectName: "exportacaoEnviadaOk"
        Layout.fillWidth: true
        Layout.topMargin: AppTheme.space8
        implicitHeight: 45
        text: "OK"
        Accessible.name: text
        onClicked: App.dialogs.close(root.dialogId)
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        background: Rectangle { radius: AppTheme.radius8; color: root.colors.primary }
        contentItem: Label {
            textFormat: Text.PlainText
            text: ok.text
            font.bold: true
            color: root.colors.white
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }
}
