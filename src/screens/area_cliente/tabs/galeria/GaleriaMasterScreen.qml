import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vindral

// The client's gallery: the album by month under a floating header (back or close, the title,
// "Baixar Tudo" or the locked download button, the selection button), pulled down to refresh,
// and the "Baixar Foto" button in selection mode. Its logic is GaleriaMasterState's.
//   obraId.
BasePage {
    id: page
    messageLift: baixar.visible ? baixar.height + baixar.anchors.margins : 0
    screenState: estado

    property string obraId: ""

    readonly property var colors: App.theme.colors
    readonly property bool dark: App.theme.dark

    GaleriaMasterState {
        id: estado
        obraId: page.obraId
    }

    background: Rectangle { color: page.colors.background }

    BusyIndicator {
        anchors.centerIn: parent
        visible: !estado.obraCarregada || (estado.quantidade === 0 && estado.carregando)
        running: visible
    }

    EstadoVazio {
        objectName: "galeriaClienteVazia"
        anchors.fill: parent
        anchors.topMargin: 80
        visible: estado.obraCarregada && estado.quantidade === 0 && !estado.carregando
        boundsBehavior: Flickable.DragOverBounds
        onDragEnded: if (verticalOvershoot < -60) estado.atualizar()
        icon: "photo_library"
        title: L10n.t.clientGalleryEmptyTitle
        subtitle: L10n.t.clientGalleryEmptyDesc
    }

    Flickable {
        id: lista
        objectName: "galeriaClienteLista"
        anchors.fill: parent
        visible: estado.obraCarregada && estado.quantidade > 0
        contentWidth: width
        contentHeight: coluna.implicitHeight + 90 + 80
        boundsBehavior: Flickable.DragOverBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}
        ScrollPager {
            flickable: lista
            onNearEnd: (posicao, maximo) => estado.aoRolar(posicao, maximo)
        }
        onDragEnded: if (verticalOvershoot < -60) estado.atualizar()
        ColumnLayout {
            id: coluna
            x: AppTheme.space16
            y: 90
            width: lista.width - 2 * AppTheme.space16
            spacing: AppTheme.space8
            GruposMensais {
                Layout.fillWidth: true
                nomeTile: "fotoCliente"
                alinharDataDireita: true
                grupos: estado.grupos
                selecao: estado.selecao
                onClicado: (docId, indice, modifiers) => estado.clique(docId, indice)
                onPressionadoLongo: docId => estado.toqueLongo(docId)
            }
            BusyIndicator {
                Layout.alignment: Qt.AlignHCenter
                visible: estado.carregando
                running: visible
            }
        }
    }

    Rectangle {
        id: cabecalho
        objectName: "galeriaClienteCabecalho"
        visible: estado.obraCarregada
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: AppTheme.space12
        height: 60
        radius: AppTheme.radius20
        color: AppTheme.alpha(page.dark ? page.colors.black : page.colors.white, 0.65)
        border.width: 1
        border.color: AppTheme.alpha(page.colors.divider, 0.3)
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: AppTheme.space4
            anchors.rightMargin: AppTheme.space8
            spacing: AppTheme.space4
            ToolButton {
                objectName: "galeriaClienteVoltar"
                Accessible.name: estado.modoSelecao ? L10n.t.commonBtnCancel : L10n.t.commonBtnBack
                onClicked: estado.modoSelecao ? estado.cancelarSelecao() : App.navigator.pop()
                contentItem: AppIcon { name: estado.modoSelecao ? "close" : "arrow_back"; size: 24; color: page.colors.icon }
            }
            Label {
                objectName: "galeriaClienteTitulo"
                Layout.fillWidth: true
                text: estado.modoSelecao ? L10n.t.clientGallerySelectedOne : L10n.t.clientGalleryTitle
                font.pixelSize: AppTheme.fontSize16
                font.bold: true
                elide: Text.ElideRight
                color: page.colors.text
            }
            Button {
                objectName: "galeriaBaixarTudo"
                visible: !estado.modoSelecao && estado.downloadPermitido
                flat: true
                text: L10n.t.clientGalleryDownloadAllBtn
                Accessible.name: text
                font.bold: true
                Material.foreground: page.colors.primary
                onClicked: estado.baixarTudo()
                icon.source: ""
                leftPadding: 36
                AppIcon { anchors.left: parent.left; anchors.leftMargin: AppTheme.space10; anchors.verticalCenter: parent.verticalCenter; name: "folder_zip"; size: 20; color: page.colors.primary }
            }
            Button {
                objectName: "galeriaDownloadBloqueado"
                visible: !estado.modoSelecao && !estado.downloadPermitido
                flat: true
                text: L10n.t.clientGalleryDownloadBtn
                Accessible.name: text
                Material.foreground: page.colors.grey
                onClicked: estado.mostrarAvisoPermissao()
                leftPadding: 36
                AppIcon { anchors.left: parent.left; anchors.leftMargin: AppTheme.space10; anchors.verticalCenter: parent.verticalCenter; name: "lock"; size: 18; color: page.colors.grey }
            }
            ToolButton {
                objectName: "galeriaSelecionar"
                visible: !estado.modoSelecao
                Accessible.name: L10n.t.supplyBtnSelect
                ToolTip.text: L10n.t.supplyBtnSelect
                ToolTip.visible: hovered
                onClicked: estado.ativarModoSelecaoManual()
                contentItem: AppIcon { name: "check_box"; size: 24; color: page.colors.icon }
            }
        }
    }

    Button {
        id: baixar
        objectName: "galeriaBaixarFoto"
        visible: estado.modoSelecao
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: AppTheme.space20
        text: L10n.t.clientGalleryDownloadSingleBtn
        Accessible.name: text
        Material.background: page.colors.primary
        Material.foreground: page.colors.white
        leftPadding: 44
        onClicked: estado.baixarFotoSelecionada()
        AppIcon { anchors.left: parent.left; anchors.leftMargin: AppTheme.space16; anchors.verticalCenter: parent.verticalCenter; name: "download"; size: 20; color: page.colors.white }
    }
}
