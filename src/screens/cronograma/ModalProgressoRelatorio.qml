import QtQuick
import QtQuick.Controls
import Vindral

// The wait of the measurement report while the stage's finance entries are read: a centred
// progress indicator; closed by the schedule.
//   dialogId.
Item {
    property int dialogId: 0
    implicitWidth: 120
    implicitHeight: 120
    BusyIndicator {
        objectName: "relatorioProgresso"
        anchors.centerIn: parent
        running: true
        palette.dark: App.theme.colors.blueDeep
    }
}
