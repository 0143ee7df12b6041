import QtQuick
import Vindral

// The small green label that marks a feature as new.
Rectangle {
    id: badge

    property real fontSize: 10

    implicitWidth: label.implicitWidth + 12
    implicitHeight: label.implicitHeight + 4
    radius: 4
    color: "#00C853"

    Text {
        id: label
        anchors.centerIn: parent
        text: L10n.t.novidadeBadge
        color: "white"
        font.pixelSize: badge.fontSize
        font.weight: Font.Black
        font.letterSpacing: 0.5
    }
}
