import QtQuick
import Qt5Compat.GraphicalEffects

// The gold label (AppColors.buildProBadge): the administrator badge of the profile header.
//   text.
Item {
    id: root

    property string text: ""

    implicitWidth: label.implicitWidth + 20
    implicitHeight: label.implicitHeight + 6

    RectangularGlow {
        anchors.fill: parent
        anchors.margins: -1
        glowRadius: 10
        cornerRadius: 6 + glowRadius
        color: Qt.rgba(1, 0.843, 0, 0.4)
    }
    Rectangle {
        anchors.fill: parent
        radius: 6
        color: "#FFD700"
    }
    Text {
        id: label
        anchors.centerIn: parent
        text: root.text
        color: "black"
        font.pixelSize: 10
        font.weight: Font.Black
        font.letterSpacing: 0.5
    }
}
