pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Templates as T
import Vindral

// A report's photos full screen, one to a page: a black title bar with the back arrow and the
// position "n / N", each photo centred in a zoomable view (0.5 to 4 times; pinch or the wheel),
// a spinner while it loads and the broken-image icon when it cannot; previous and next buttons
// where there is a photo to move to. Its logic is VisualizadorGaleriaState's.
//   urls, indiceInicial.
BasePage {
    id: page

    property var urls: []
    property int indiceInicial: 0

    readonly property var colors: App.theme.colors
    readonly property alias estado: estado

    screenState: estado
    VisualizadorGaleriaState {
        id: estado
        urls: page.urls
        indice: page.indiceInicial
    }

    background: Rectangle { color: page.colors.black }

    header: ToolBar {
        Material.background: page.colors.black
        Material.elevation: 0
        T.AbstractButton {
            id: voltar
            objectName: "galeriaVoltar"
            anchors.left: parent.left
            anchors.leftMargin: AppTheme.space4
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: 44
            implicitHeight: 44
            text: L10n.t.commonBtnBack
            Accessible.name: text
            onClicked: estado.fechar()
            HoverHandler { cursorShape: Qt.PointingHandCursor }
            contentItem: Item {
                AppIcon { anchors.centerIn: parent; name: "arrow_back"; size: 24; color: page.colors.white }
            }
        }
        Label {
            objectName: "galeriaTitulo"
            anchors.left: voltar.right
            anchors.leftMargin: AppTheme.space12
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: estado.titulo
            font.pixelSize: AppTheme.fontSize18
            color: page.colors.white
        }
    }

    ListView {
        id: paginas
        objectName: "galeriaPaginas"
        anchors.fill: parent
        orientation: ListView.Horizontal
        snapMode: ListView.SnapOneItem
        highlightRangeMode: ListView.StrictlyEnforceRange
        highlightMoveDuration: 300
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        model: estado.urls
        currentIndex: estado.indice
        onCurrentIndexChanged: estado.indice = currentIndex
        Component.onCompleted: positionViewAtIndex(estado.indice, ListView.Beginning)

        delegate: Flickable {
            id: zoom
            required property string modelData
            required property int index
            width: paginas.width
            height: paginas.height
            clip: true
            interactive: imagem.scale > 1
            contentWidth: Math.max(width, imagem.width * imagem.scale)
            contentHeight: Math.max(height, imagem.height * imagem.scale)
            Accessible.role: Accessible.Graphic
            Accessible.name: estado.titulo

            Image {
                id: imagem
                objectName: "galeriaImagem_" + zoom.index
                anchors.centerIn: parent
                width: zoom.width
                height: zoom.height
                source: WidgetLogic.picture(zoom.modelData)
                fillMode: Image.PreserveAspectFit
                asynchronous: true
                cache: true
            }
            PinchHandler {
                target: imagem
                minimumScale: 0.5
                maximumScale: 4
            }
            WheelHandler {
                target: imagem
                property: "scale"
                acceptedModifiers: Qt.NoModifier
                onWheel: imagem.scale = Math.max(0.5, Math.min(4, imagem.scale))
            }
            BusyIndicator {
                anchors.centerIn: parent
                visible: imagem.status === Image.Loading
                running: visible
                Material.accent: page.colors.white
            }
            AppIcon {
                anchors.centerIn: parent
                visible: imagem.status === Image.Error || zoom.modelData === ""
                name: "broken_image"
                size: 50
                color: page.colors.white
            }
        }
    }

    // Previous and next, over the photo.
    component Seta: T.AbstractButton {
        id: seta
        property string icone: ""
        implicitWidth: 48
        implicitHeight: 48
        anchors.verticalCenter: parent.verticalCenter
        Accessible.name: text
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        background: Rectangle { radius: width / 2; color: AppTheme.alpha(page.colors.black, 0.5) }
        contentItem: Item {
            AppIcon { anchors.centerIn: parent; name: seta.icone; size: 24; color: page.colors.white }
        }
    }
    Seta {
        objectName: "galeriaAnterior"
        anchors.left: parent.left
        anchors.leftMargin: AppTheme.space20
        visible: estado.temAnterior
        icone: "arrow_back"
        text: L10n.t.commonBtnPreviousPhoto
        onClicked: estado.paginaAnterior()
    }
    Seta {
        objectName: "galeriaProxima"
        anchors.right: parent.right
        anchors.rightMargin: AppTheme.space20
        visible: estado.temProximo
        icone: "arrow_forward"
        text: L10n.t.commonBtnNextPhoto
        onClicked: estado.proximaPagina()
    }
}
