import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The client gallery's full-screen pager: the album's photos on black from the one tapped, the
// position "n de total" in the top bar, and one action: download this photo (or, when downloads
// were not allowed at opening, the lock); either way the gallery checks the permission again.
//   fotos, indice, permitido, estado (the gallery's state).
BasePage {
    id: page

    property var fotos: []
    property int indice: 0
    property bool permitido: false
    property GaleriaMasterState estado: null

    background: Rectangle { color: App.theme.colors.black }

    VisorFotos {
        id: visor
        objectName: "visorCliente"
        anchors.fill: parent
        fotos: page.fotos
        indiceInicial: page.indice
    }

    RowLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        height: 56
        anchors.leftMargin: AppTheme.space4
        anchors.rightMargin: AppTheme.space4
        ToolButton {
            objectName: "pagerVoltar"
            Accessible.name: L10n.t.commonBtnBack
            onClicked: App.navigator.pop()
            contentItem: AppIcon { name: "arrow_back"; size: 24; color: App.theme.colors.white }
        }
        Label {
            objectName: "pagerTitulo"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: L10n.t.clientGalleryFullscreenOf(visor.indiceAtual + 1, page.fotos ? page.fotos.length : 0)
            font.pixelSize: AppTheme.fontSize16
            color: App.theme.colors.white
        }
        ToolButton {
            objectName: "pagerBaixar"
            Accessible.name: page.permitido ? L10n.t.clientGalleryFullscreenTooltipDownload : L10n.t.clientGalleryFullscreenTooltipRestricted
            ToolTip.text: Accessible.name
            ToolTip.visible: hovered
            onClicked: if (page.estado && page.fotos && visor.indiceAtual < page.fotos.length)
                           page.estado.baixarDoPager(page.fotos[visor.indiceAtual].original)
            contentItem: AppIcon { name: page.permitido ? "download" : "lock"; size: 24; color: App.theme.colors.white }
        }
    }
}
