import QtQuick
import QtQuick.Shapes

// A ring gauge 80 across: a full track and an arc from the top for the value (percent, clamped
// to 0..100), with rounded ends. Children go in its centre.
Item {
    id: root
    property real value: 0
    property color color: "transparent"
    property color trackColor: "transparent"
    property real thickness: 6
    property real size: 80
    readonly property real fraction: Math.max(0, Math.min(1, value / 100))
    implicitWidth: size
    implicitHeight: size

    Shape {
        anchors.fill: parent
        layer.enabled: true
        layer.samples: 4
        ShapePath {
            strokeColor: root.trackColor
            strokeWidth: root.thickness
            fillColor: "transparent"
            PathAngleArc {
                centerX: root.size / 2; centerY: root.size / 2
                radiusX: (root.size - root.thickness) / 2; radiusY: radiusX
                startAngle: 0; sweepAngle: 360
            }
        }
        ShapePath {
            strokeColor: root.fraction > 0 ? root.color : "transparent"
            strokeWidth: root.thickness
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: root.size / 2; centerY: root.size / 2
                radiusX: (root.size - root.thickness) / 2; radiusY: radiusX
                startAngle: -90; sweepAngle: 360 * root.fraction
            }
        }
    }
}
