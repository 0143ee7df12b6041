import QtQuick
import QtQuick.Controls
import Vindral

// A stored photo on a black page, zoomable and pannable from 0.5 to 4 times, with a back button.
//   dialogId, url.
Rectangle {
    id: root

    property int dialogId: 0
    property string url: ""
    readonly property var colors: App.theme.colors

    objectName: "ModalFotoAmpliada"
    color: root.colors.deepBlack
    implicitWidth: 900
    implicitHeight: 640

    Flickable {
        id: vista
        anchors.fill: parent
        anchors.topMargin: 48
        clip: true
        contentWidth: Math.max(width, imagem.width * imagem.scale)
        contentHeight: Math.max(height, imagem.height * imagem.scale)
        Accessible.role: Accessible.Graphic
        Accessible.name: root.url
        Image {
            id: imagem
            width: vista.width
            height: vista.height
            source: WidgetLogic.picture(root.url)
            fillMode: Image.PreserveAspectFit
            asynchronous: true
            transformOrigin: Item.TopLeft
        }
        PinchHandler { target: imagem; minimumScale: 0.5; maximumScale: 4 }
        WheelHandler {
            target: imagem
            property: "scale"
            acceptedModifiers: Qt.NoModifier
            onWheel: imagem.scale = Math.max(0.5, Math.min(4, imagem.scale))
        }
    }
    BusyIndicator { anchors.centerIn: parent; visible: imagem.status === Image.Loading; running: visible }
    AppIcon { anchors.centerIn: parent; visible: imagem.status === Image.Error; name: "broken_image"; size: 48; color: root.colors.white }
    ToolButton {
        objectName: "fecharFoto"
        x: AppTheme.space8
        y: AppTheme.space4
        text: L10n.t.commonBtnBack
        display: AbstractButton.IconOnly
        Accessible.name: text
        contentItem: AppIcon { name: "arrow_back"; size: 24; color: root.colors.white }
        onClicked: App.dialogs.close(root.dialogId)
    }
}
