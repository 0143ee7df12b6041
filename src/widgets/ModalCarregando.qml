import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vindral

// A white progress indicator over the dimmed screen while an operation runs; it cannot be
// dismissed.
//   dialogId.
Item {
    id: dialogo

    property int dialogId: 0

    implicitWidth: 80
    implicitHeight: 80

    BusyIndicator {
        objectName: "carregando"
        anchors.centerIn: parent
        running: true
        Material.accent: App.theme.colors.white
    }
}
