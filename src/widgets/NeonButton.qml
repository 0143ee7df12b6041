import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The outlined button: full width (in a layout), corner radius 6, label and border in the primary
// colour; `clicked` is its press (a disabled button is greyed). While `loading` a progress indicator
// replaces the label. In the dark theme the hovered button turns white and
// glows.
T.AbstractButton {
    id: root

    property bool loading: false

    readonly property bool glowing: App.theme.dark && hovered && enabled
    readonly property color tint: !enabled ? App.theme.colors.disabled
                                           : (glowing ? App.theme.colors.white : App.theme.colors.primary)

    hoverEnabled: true
    implicitWidth: Math.max(120, contentItem.implicitWidth + 32)
    implicitHeight: 50
    Layout.fillWidth: true

    Accessible.name: text

    background: Item {
        RectangularShadow {
            anchors.fill: parent
            anchors.margins: -1
            radius: AppTheme.radius6
            blur: 19
            color: AppTheme.alpha(App.theme.colors.white, 0.15)
            opacity: root.glowing ? 1 : 0
            visible: opacity > 0
            Behavior on opacity { NumberAnimation { duration: 200 } }
        }
        Rectangle {
            anchors.fill: parent
            radius: AppTheme.radius6
            color: root.glowing ? AppTheme.alpha(App.theme.colors.white, 0.05) : "transparent"
            border.width: 1
            border.color: root.tint
            Behavior on color { ColorAnimation { duration: 200 } }
            Behavior on border.color { ColorAnimation { duration: 200 } }
        }
    }

    contentItem: Item {
        // The label's size (the label is the first child).
        implicitWidth: children[0].implicitWidth
        implicitHeight: children[0].implicitHeight

        Text {
            anchors.fill: parent
            visible: !root.loading
            textFormat: Text.PlainText
            text: root.text
            color: root.tint
            font.bold: true
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            Behavior on color { ColorAnimation { duration: 200 } }
        }
        BusyIndicator {
            anchors.centerIn: parent
            width: 20
            height: 20
            padding: 0
            running: root.loading
            visible: root.loading
            Material.accent: App.theme.colors.primary
        }
    }
}
