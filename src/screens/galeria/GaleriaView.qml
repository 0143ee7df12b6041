pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Templates as T
import QtQuick.Window
import Vindral

// The hub's gallery: the technical tab (photos of the newest daily reports) and the album tab
// (the photos published for the client, read page by page), both by month; the selection bar,
// the batch delete and the upload button. Its logic is GaleriaViewState's.
//   obraId, isEquipe (the hub's team-mode flag), pageId (of the hub's page).
Item {
    id: root
    objectName: "GaleriaView"

    property string obraId: ""
    property bool isEquipe: false
    property int pageId: 0

    readonly property var colors: App.theme.colors
    readonly property bool dark: App.theme.dark

    implicitHeight: Math.max(480, (Window.height > 0 ? Window.height : 800) - 160)

    GaleriaViewState {
        id: estado
        pageId: root.pageId
        isEquipe: root.isEquipe
        obraId: root.obraId
        app: App
    }

    // The gallery's square upload button: filled in the light theme, outlined and glowing on
    // hover in the dark one.
    component BotaoUploadNeon: T.AbstractButton {
        id: botao
        implicitWidth: 50
        implicitHeight: 50
        hoverEnabled: true
        Accessible.name: text
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        readonly property bool brilho: root.dark && hovered
        background: Rectangle {
            radius: AppTheme.radius12
            color: !root.dark ? root.colors.primary : (botao.brilho ? AppTheme.alpha(root.colors.white, 0.1) : "transparent")
            border.width: root.dark ? 1.5 : 0
            border.color: botao.brilho ? root.colors.white : root.colors.primary
            Behavior on color { ColorAnimation { duration: 200 } }
        }
        contentItem: Item {
            AppIcon {
                anchors.centerIn: parent
                name: "add_a_photo"
                size: 24
                color: !root.dark || botao.brilho ? root.colors.white : root.colors.primary
            }
        }
    }

    component AbaGaleria: T.AbstractButton {
        id: aba
        property int indice: 0
        property string icone: ""
        readonly property bool atual: estado.aba === indice
        Layout.fillWidth: true
        implicitHeight: 44
        Accessible.name: text
        onClicked: estado.selecionarAba(indice)
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        background: Rectangle {
            radius: AppTheme.radius12
            color: aba.atual ? AppTheme.alpha(root.colors.primary, 0.12) : "transparent"
        }
        contentItem: Item {
            Row {
                anchors.centerIn: parent
                spacing: AppTheme.space8
                AppIcon { anchors.verticalCenter: parent.verticalCenter; name: aba.icone; size: 18; color: aba.atual ? root.colors.primary : root.colors.disabled }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    text: aba.text
                    font.pixelSize: AppTheme.fontSize13
                    font.bold: true
                    color: aba.atual ? root.colors.primary : root.colors.disabled
                }
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: AppTheme.space16
        anchors.rightMargin: AppTheme.space16
        spacing: AppTheme.space8

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 52
            radius: AppTheme.radius16
            color: root.colors.surface
            border.width: 1
            border.color: AppTheme.alpha(root.colors.divider, 0.5)
            RowLayout {
                anchors.fill: parent
                anchors.margins: AppTheme.space4
                spacing: AppTheme.space4
                AbaGaleria { objectName: "galeriaAbaTecnica"; indice: 0; icone: "engineering"; text: L10n.t.galleryTabTechnical }
                AbaGaleria { objectName: "galeriaAbaAlbum"; indice: 1; icone: "photo_library"; text: L10n.t.galleryTabMarketing }
            }
        }

        RowLayout {
            objectName: "barraSelecao"
            Layout.fillWidth: true
            visible: estado.modoSelecao
            spacing: AppTheme.space8
            CheckBox {
                id: caixaSelecionarTudo
                objectName: "selecionarTudo"
                checked: estado.todosSelecionados
                text: L10n.t.supplySelectionCount(estado.selecao.length)
                Accessible.name: text
                onToggled: estado.selecionarTudo()
                contentItem: Text {
                    leftPadding: caixaSelecionarTudo.indicator.width + caixaSelecionarTudo.spacing
                    verticalAlignment: Text.AlignVCenter
                    textFormat: Text.PlainText
                    text: caixaSelecionarTudo.text
                    font.pixelSize: AppTheme.fontSize14
                    font.bold: true
                    color: root.colors.primary
                }
            }
            Label {
                Layout.fillWidth: true
                text: L10n.t.gallerySelectionHint
                font.pixelSize: AppTheme.fontSize11
                color: root.colors.grey
                elide: Text.ElideRight
            }
            Button {
                objectName: "cancelarSelecao"
                flat: true
                text: L10n.t.commonBtnCancel
                Accessible.name: text
                onClicked: estado.cancelarSelecao()
            }
        }

        StackLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: estado.aba

            // The technical tab.
            Item {
                BusyIndicator {
                    anchors.centerIn: parent
                    running: !estado.tecnicoCarregado
                    visible: running
                }
                EstadoVazio {
                    objectName: "galeriaTecnicaVazia"
                    anchors.fill: parent
                    visible: estado.tecnicoCarregado && estado.gruposTecnicos.count === 0
                    icon: "photo_library"
                    title: L10n.t.galleryEmptyTechnicalTitle
                    subtitle: L10n.t.galleryEmptyTechnicalDesc
                }
                Flickable {
                    anchors.fill: parent
                    visible: estado.gruposTecnicos.count > 0
                    contentWidth: width
                    contentHeight: tecnicas.implicitHeight + 24
                    boundsBehavior: Flickable.StopAtBounds
                    clip: true
                    ScrollBar.vertical: ScrollBar {}
                    GruposMensais {
                        id: tecnicas
                        width: parent.width
                        y: AppTheme.space8
                        nomeTile: "fotoRdo"
                        grupos: estado.gruposTecnicos
                        onClicado: (docId, indice, modifiers) => estado.clique(docId, !!(modifiers & Qt.ShiftModifier), !!(modifiers & Qt.ControlModifier))
                        onPressionadoLongo: docId => estado.toqueLongo(docId)
                    }
                }
            }

            // The album tab.
            Item {
                BusyIndicator {
                    anchors.centerIn: parent
                    running: estado.fotosAlbum === 0 && estado.carregando
                    visible: running
                }
                EstadoVazio {
                    objectName: "galeriaAlbumVazio"
                    anchors.fill: parent
                    visible: estado.fotosAlbum === 0 && !estado.carregando
                    icon: "star"
                    title: L10n.t.galleryEmptyMarketingTitle
                    subtitle: L10n.t.galleryEmptyMarketingDesc
                }
                Flickable {
                    id: listaAlbum
                    objectName: "listaAlbum"
                    anchors.fill: parent
                    visible: estado.fotosAlbum > 0
                    contentWidth: width
                    contentHeight: colunaAlbum.implicitHeight + 80
                    boundsBehavior: Flickable.StopAtBounds
                    clip: true
                    ScrollBar.vertical: ScrollBar {}
                    onMovementEnded: paginaAlbum.check()
                    ScrollPager {
                        id: paginaAlbum
                        flickable: listaAlbum
                        followScroll: false
                        onNearEnd: (posicao, maximo) => estado.aoFimDaRolagem(posicao, maximo)
                    }
                    ColumnLayout {
                        id: colunaAlbum
                        width: parent.width
                        spacing: AppTheme.space8
                        Button {
                            objectName: "selecionarFotos"
                            Layout.alignment: Qt.AlignRight
                            visible: estado.mostraBotaoSelecionar
                            flat: true
                            text: L10n.t.galleryBtnSelectPhotos
                            Accessible.name: text
                            icon.source: ""
                            onClicked: estado.ativarModoSelecaoManual()
                        }
                        GruposMensais {
                            Layout.fillWidth: true
                            nomeTile: "fotoAlbum"
                            grupos: estado.gruposAlbum
                            selecao: estado.selecao
                            onClicado: (docId, indice, modifiers) => estado.clique(docId, !!(modifiers & Qt.ShiftModifier), !!(modifiers & Qt.ControlModifier))
                            onPressionadoLongo: docId => estado.toqueLongo(docId)
                        }
                        BusyIndicator {
                            Layout.alignment: Qt.AlignHCenter
                            visible: estado.carregando
                            running: visible
                        }
                    }
                }
            }
        }
    }

    // The floating buttons stay in the window's corner while the hub scrolls, and only while the
    // hub's page is the one shown.
    readonly property Item canto: Window.window ? Window.window.contentItem : root
    readonly property bool paginaAtual: App.navigator.topId === root.pageId && root.visible

    BotaoUploadNeon {
        objectName: "galeriaUpload"
        parent: root.canto
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: AppTheme.space20
        visible: root.paginaAtual && estado.aba === 1 && !estado.modoSelecao
        text: L10n.t.uploadScreenTitle
        onClicked: estado.novoUpload()
    }

    Button {
        objectName: "apagarSelecionadas"
        parent: root.canto
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: AppTheme.space20
        visible: root.paginaAtual && estado.aba === 1 && estado.modoSelecao
        text: L10n.t.galleryBtnDeleteBatch(estado.selecao.length)
        Accessible.name: text
        Material.background: root.colors.error
        Material.foreground: root.colors.white
        onClicked: estado.excluir()
    }
}
