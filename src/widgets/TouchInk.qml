pragma ComponentBehavior: Bound

import QtQuick
import Qt5Compat.GraphicalEffects
import Vindral

// The splash of a tap on a card, in the accent colour, clipped to the card's corners. GlassCard
// makes it on the first press: a press spreads the splash from (pressX, pressY), its end fades it.
Item {
    id: ink

    property real radius: 0
    property bool pressed: false
    property real pressX: 0
    property real pressY: 0

    onPressedChanged: pressed ? spread(pressX, pressY) : retract()

    function spread(x, y) {
        splash.x = Qt.binding(() => x - splash.size / 2)
        splash.y = Qt.binding(() => y - splash.size / 2)
        splashOut.stop()
        splashIn.restart()
    }
    function retract() {
        splashOut.restart()
    }

    layer.enabled: true
    layer.effect: OpacityMask { maskSource: inkMask }

    Rectangle {
        anchors.fill: parent
        color: App.theme.colors.secondary
        opacity: ink.pressed ? 0.05 : 0
        Behavior on opacity { NumberAnimation { duration: 150 } }
    }
    Rectangle {
        id: splash
        property real size: 0
        width: size
        height: size
        radius: size / 2
        color: App.theme.colors.secondary
        opacity: 0
    }
    ParallelAnimation {
        id: splashIn
        NumberAnimation { target: splash; property: "size"; from: 0; to: 2 * Math.sqrt(ink.width * ink.width + ink.height * ink.height); duration: 300 }
        NumberAnimation { target: splash; property: "opacity"; to: 0.1; duration: 100 }
    }
    NumberAnimation { id: splashOut; target: splash; property: "opacity"; to: 0; duration: 250 }

    Rectangle {
        id: inkMask
        anchors.fill: parent
        radius: ink.radius
        visible: false
    }
}
