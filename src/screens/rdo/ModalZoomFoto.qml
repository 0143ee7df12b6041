import QtQuick
import QtQuick.Controls
import Vindral

// A report photo in a view that zooms and pans, on a transparent background; a tap outside or
// the back key closes it. A photo that cannot be read shows the broken-image icon.
//   dialogId, fonte (what the image loads; empty: the placeholder).
Item {
    id: root

    property int dialogId: 0
    property string fonte: ""
    readonly property var colors: App.theme.colors

    implicitWidth: 720
    implicitHeight: 540

    Flickable {
        id: vista
        objectName: "zoomFoto"
        anchors.fill: parent
        clip: true
        contentWidth: Math.max(width, imagem.width * imagem.scale)
        contentHeight: Math.max(height, imagem.height * imagem.scale)
        Accessible.role: Accessible.Graphic
        // Named by its section, not by its address: a stored photo's address carries its
        // download token, which a screen reader would read out.
        Accessible.name: L10n.t.rdoFormPhotosTitle
        Image {
            id: imagem
            objectName: "zoomFotoImagem"
            width: vista.width
            height: vista.height
            source: WidgetLogic.picture(root.fonte)
            fillMode: Image.PreserveAspectFit
            asynchronous: true
            transformOrigin: Item.TopLeft
            // The wheel has no limits of its own: keep it within the pinch's 1x to 4x.
            onScaleChanged: if (scale < 1 || scale > 4) scale = Math.min(4, Math.max(1, scale))
        }
        PinchHandler {
            target: imagem
            minimumScale: 1
            maximumScale: 4
        }
        WheelHandler {
            target: imagem
            property: "scale"
            acceptedModifiers: Qt.NoModifier
        }
    }
    BusyIndicator {
        anchors.centerIn: parent
        visible: imagem.status === Image.Loading
        running: visible
    }
    AppIcon {
        anchors.centerIn: parent
        visible: root.fonte === "" || imagem.status === Image.Error
        name: "broken_image"
        size: 48
        color: root.colors.white
    }
}
