import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vindral

// While the batch-export request is on its way: a spinner, "Exportando Lote" and the wait text.
// It has no button and a tap outside does not close it; the list closes it with the answer.
ConfirmFrame {
    id: root

    property int dialogId: 0

    objectName: "exportandoLote"
    implicitWidth: 380
    columnSpacing: AppTheme.space16
    color: colors.surface
    radius: AppTheme.radius12

    BusyIndicator {
        Layout.alignment: Qt.AlignHCenter
        running: true
        Material.accent: root.colors.primary
    }
    Label {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        text: L10n.t.rdoCloudExportTitle
        font.pixelSize: AppTheme.fontSize16
        font.bold: true
        color: root.colors.text
    }
    Label {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        text: L10n.t.rdoCloudExportWait
        wrapMode: Text.Wrap
        color: root.colors.text
    }
}
