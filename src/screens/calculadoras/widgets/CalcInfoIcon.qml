import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Vindral

// An information icon whose tip opens on a tap and stays for a while (5 s by default).
//   dica (the tip), duracao (ms), nome (its accessible name).
T.AbstractButton {
    id: root

    property string dica: ""
    property int duracao: 5000
    property string nome: ""
    readonly property alias balao: balao

    implicitWidth: 28
    implicitHeight: 28
    Accessible.name: nome
    Accessible.description: dica
    onClicked: balao.open()

    HoverHandler { cursorShape: Qt.PointingHandCursor }

    contentItem: Item {
        AppIcon {
            anchors.centerIn: parent
            name: "info_outline"
            size: 18
            color: App.theme.colors.grey
        }
    }

    ToolTip {
        id: balao
        text: root.dica
        timeout: root.duracao
        width: Math.min(implicitWidth, 320)
    }
}
