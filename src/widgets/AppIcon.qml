import QtQuick
import QtQuick.Shapes
import Vindral

// A vector icon of AppIcons in any colour and size (the grid is 24 by 24).
Item {
    id: root

    property string name: ""
    property color color: App.theme.colors.icon
    property real size: 24

    readonly property real factor: size / 24

    implicitWidth: size
    implicitHeight: size

    Shape {
        anchors.centerIn: parent
        width: root.size
        height: root.size
        visible: AppIcons.has(root.name)
        layer.enabled: visible
        layer.samples: 4

        ShapePath {
            scale: Qt.size(root.factor, root.factor)
            fillColor: root.color
            fillRule: ShapePath.OddEvenFill
            strokeColor: "transparent"
            strokeWidth: 0
            PathSvg { path: AppIcons.fill(root.name) }
        }
        ShapePath {
            scale: Qt.size(root.factor, root.factor)
            fillColor: "transparent"
            strokeColor: root.color
            strokeWidth: 2 * root.factor
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            PathSvg { path: AppIcons.stroke(root.name) }
        }
    }
}
