import QtQuick
import QtQuick.Shapes
import Vindral

// A ring gauge 80 across: a full track and an arc from the top for the value (percent, clamped
// to 0..100), with rounded ends. Children go in its centre.
Item {
    id: root
    property real valor: 0
    property color cor: "transparent"
    property color trilha: "transparent"
    property real espessura: 6
    property real tamanho: 80
    readonly property real fracao: Math.max(0, Math.min(1, valor / 100))
    implicitWidth: tamanho
    implicitHeight: tamanho

    Shape {
        anchors.fill: parent
        layer.enabled: true
        layer.samples: 4
        ShapePath {
            strokeColor: root.trilha
            strokeWidth: root.espessura
            fillColor: "transparent"
            PathAngleArc {
                centerX: root.tamanho / 2; centerY: root.tamanho / 2
                radiusX: (root.tamanho - root.espessura) / 2; radiusY: radiusX
                startAngle: 0; sweepAngle: 360
            }
        }
        ShapePath {
            strokeColor: root.fracao > 0 ? root.cor : "transparent"
            strokeWidth: root.espessura
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: root.tamanho / 2; centerY: root.tamanho / 2
                radiusX: (root.tamanho - root.espessura) / 2; radiusY: radiusX
                startAngle: -90; sweepAngle: 360 * root.fracao
            }
        }
    }
}
