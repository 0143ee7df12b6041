import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The hub gallery's full-screen viewer: the photos of the list on black, from the one tapped,
// with the title "origin - n de total" in a half-transparent bar whose back button closes it.
//   fotos (photo entries), indice.
BasePage {
    id: page

    property var fotos: []
    property int indice: 0

    readonly property var atual: fotos && visor.indiceAtual < fotos.length ? fotos[visor.indiceAtual] : null

    background: Rectangle { color: App.theme.colors.black }

    VisorFotos {
        id: visor
        objectName: "visorFotos"
        anchors.fill: parent
        fotos: page.fotos
        indiceInicial: page.indice
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        height: 52
        color: AppTheme.alpha(App.theme.colors.black, 0.5)
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: AppTheme.space4
            anchors.rightMargin: AppTheme.space16
            ToolButton {
                objectName: "viewerVoltar"
                Accessible.name: L10n.t.commonBtnBack
                onClicked: App.navigator.pop()
                contentItem: AppIcon { name: "arrow_back"; size: 24; color: App.theme.colors.white }
            }
            Label {
                objectName: "viewerTitulo"
                Layout.fillWidth: true
                text: L10n.t.galleryFullscreenTitle(page.atual && page.atual.origem ? page.atual.origem : "Foto",
                                                    visor.indiceAtual + 1, page.fotos ? page.fotos.length : 0)
                font.pixelSize: AppTheme.fontSize18
                color: App.theme.colors.white
                elide: Text.ElideRight
            }
        }
    }
}
