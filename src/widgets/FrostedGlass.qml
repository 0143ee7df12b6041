import QtQuick
import Qt5Compat.GraphicalEffects

// The dark glass's frosting: what lies behind the card, blurred and clipped to its corners.
// GlassCard loads it only when it has something to blur.
Item {
    id: root

    property GlassCard card: null
    property real radius: 0
    readonly property Item source: card ? card.blurSource : null

    Rectangle {
        id: blurMask
        anchors.fill: parent
        radius: root.radius
        visible: false
    }
    ShaderEffectSource {
        id: behind
        anchors.fill: parent
        visible: false
        sourceItem: root.source
        sourceRect: root.source ? root.card.mapToItem(root.source, 0, 0, root.card.width, root.card.height)
                                : Qt.rect(0, 0, 0, 0)
    }
    GaussianBlur {
        id: frosted
        anchors.fill: parent
        source: behind
        radius: 24
        samples: 49
        deviation: 12
        visible: false
    }
    OpacityMask {
        anchors.fill: parent
        source: frosted
        maskSource: blurMask
    }
}
