import QtQuick
import QtQuick.Shapes
import Vindral

// A ring gauge drawn with shapes: the faint full track and an arc of `valor` / 100 (clamped to
// 0..1) with rounded ends, the value with one decimal and "%" in its centre.
//   valor (percent), cor, tamanho (80).
Item {
    id: root

    property real valor: 0
    property color cor: App.theme.colors.primary
    property real tamanho: 80
    readonly property real fracao: Math.max(0, Math.min(1, valor / 100))

    implicitWidth: tamanho
    implicitHeight: tamanho

    Shape {
        anchors.fill: parent
        ShapePath {
            strokeColor: AppTheme.alpha(root.cor, 0.15)
            strokeWidth: 8
            fillColor: "transparent"
            PathAngleArc {
                centerX: root.tamanho / 2
                centerY: root.tamanho / 2
                radiusX: root.tamanho / 2 - 4
                radiusY: root.tamanho / 2 - 4
                startAngle: 0
                sweepAngle: 360
            }
        }
        ShapePath {
            strokeColor: root.cor
            strokeWidth: 8
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: root.tamanho / 2
                centerY: root.tamanho / 2
                radiusX: root.tamanho / 2 - 4
                radiusY: root.tamanho / 2 - 4
                startAngle: -90
                sweepAngle: 360 * root.fracao
            }
        }
    }
    Text {
        anchors.centerIn: parent
        text: root.valor.toFixed(1) + "%"
        font.pixelSize: AppTheme.fontSize16
        font.bold: true
        color: App.theme.colors.text
    }
}
