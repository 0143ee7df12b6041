import QtQuick
import QtQuick.Shapes
import Vindral

// A rounded horizontal bar filled to `fracao` (0..1), drawn with shapes.
//   fracao, cor, altura (8), gradiente (a fading fill of the colour).
Item {
    id: root

    property real fracao: 0
    property color cor: App.theme.colors.primary
    property real altura: 8
    property bool gradiente: false
    readonly property real preenchido: Math.max(0, Math.min(1, fracao)) * width

    implicitHeight: altura

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: AppTheme.alpha(root.cor, 0.15)
    }
    Shape {
        visible: root.preenchido > 0
        width: root.preenchido
        height: root.altura
        ShapePath {
            strokeWidth: 0
            strokeColor: "transparent"
            fillGradient: LinearGradient {
                x1: 0; y1: 0; x2: root.preenchido; y2: 0
                GradientStop { position: 0; color: root.gradiente ? AppTheme.alpha(root.cor, 0.6) : root.cor }
                GradientStop { position: 1; color: root.cor }
            }
            startX: root.altura / 2; startY: 0
            PathLine { x: Math.max(root.altura / 2, root.preenchido - root.altura / 2); y: 0 }
            PathArc { x: Math.max(root.altura / 2, root.preenchido - root.altura / 2); y: root.altura; radiusX: root.altura / 2; radiusY: root.altura / 2 }
            PathLine { x: root.altura / 2; y: root.altura }
            PathArc { x: root.altura / 2; y: 0; radiusX: root.altura / 2; radiusY: root.altura / 2 }
        }
    }
}
