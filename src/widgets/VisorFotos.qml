import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Templates as T
import Vindral

// The pager of the full-screen photo viewers: one page per photo on black, the full-size image
// fitted in the page and zoomable between 0.5 and 4 times (wheel, pinch) and movable, a white
// progress indicator while it loads and a large broken-image icon when it fails; round
// half-transparent arrows at mid-height move to the neighbouring photo in 300 ms (swiping does
// too).
//   fotos (each with `original`), indiceInicial; indiceAtual (read).
Item {
    id: root

    property var fotos: []
    property int indiceInicial: 0
    readonly property int indiceAtual: pager.currentIndex
    readonly property int total: fotos ? fotos.length : 0

    Rectangle { anchors.fill: parent; color: App.theme.colors.black }

    SwipeView {
        id: pager
        anchors.fill: parent
        clip: true
        currentIndex: Math.max(0, Math.min(root.indiceInicial, root.total - 1))
        Repeater {
            model: root.fotos
            delegate: Item {
                id: pagina
                required property var modelData
                required property int index
                clip: true
                Image {
                    id: foto
                    width: pagina.width
                    height: pagina.height
                    source: pagina.SwipeView.isCurrentItem || pagina.SwipeView.isNextItem || pagina.SwipeView.isPreviousItem
                            ? WidgetLogic.picture(pagina.modelData.original) : ""
                    fillMode: Image.PreserveAspectFit
                    asynchronous: true
                    cache: true
                    transformOrigin: Item.Center
                    DragHandler { enabled: foto.scale > 1 }
                    PinchHandler {
                        minimumScale: 0.5
                        maximumScale: 4
                        minimumRotation: 0
                        maximumRotation: 0
                    }
                    WheelHandler {
                        onWheel: event => foto.scale = Math.max(0.5, Math.min(4, foto.scale * (event.angleDelta.y > 0 ? 1.1 : 0.9)))
                    }
                }
                BusyIndicator {
                    anchors.centerIn: parent
                    running: foto.status === Image.Loading
                    visible: running
                    Material.accent: App.theme.colors.white
                }
                AppIcon {
                    anchors.centerIn: parent
                    visible: foto.status === Image.Error
                    name: "broken_image"
                    size: 64
                    color: App.theme.colors.white
                }
            }
        }
    }

    component Seta: T.AbstractButton {
        id: seta
        property string icone: ""
        width: 48
        height: 48
        anchors.verticalCenter: parent.verticalCenter
        Accessible.name: text
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        background: Rectangle { radius: width / 2; color: AppTheme.alpha(App.theme.colors.black, 0.3) }
        contentItem: Item { AppIcon { anchors.centerIn: parent; name: seta.icone; size: 32; color: App.theme.colors.white } }
    }

    Seta {
        objectName: "fotoAnterior"
        anchors.left: parent.left
        anchors.leftMargin: AppTheme.space20
        visible: pager.currentIndex > 0
        icone: "chevron_left"
        text: L10n.t.galleryPreviousPhoto
        onClicked: pager.decrementCurrentIndex()
    }
    Seta {
        objectName: "fotoSeguinte"
        anchors.right: parent.right
        anchors.rightMargin: AppTheme.space20
        visible: pager.currentIndex < root.total - 1
        icone: "chevron_right"
        text: L10n.t.galleryNextPhoto
        onClicked: pager.incrementCurrentIndex()
    }
}
