import QtQuick
import Qt5Compat.GraphicalEffects

// The page behind the reactivation dialog, blurred and clipped to the dialog's corners. A file of
// its own, loaded by the dialog only when it is shown: the blur needs the effects library.
//   dialogo (the dialog it lies under), fundo (the page), radius.
Item {
    id: root

    property Item dialogo: null
    property Item fundo: null
    property real radius: 0

    ShaderEffectSource {
        id: atras
        anchors.fill: parent
        visible: false
        sourceItem: root.fundo
        sourceRect: root.fundo && root.dialogo ? root.dialogo.mapToItem(root.fundo, 0, 0, root.dialogo.width, root.dialogo.height)
                                               : Qt.rect(0, 0, 0, 0)
    }
    GaussianBlur {
        id: desfocado
        anchors.fill: parent
        source: atras
        radius: 30
        samples: 61
        deviation: 15
        visible: false
    }
    Rectangle {
        id: mascara
        anchors.fill: parent
        radius: root.radius
        visible: false
    }
    OpacityMask {
        anchors.fill: parent
        source: desfocado
        maskSource: mascara
    }
}
