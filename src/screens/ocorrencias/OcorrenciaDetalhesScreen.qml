pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// One incident in full: its data and photos, then the resolution panel (open, viewer not the
// client), the waiting note (open, client) or the resolution record. A photo opens the
// full-screen viewer. Its logic is OcorrenciaDetalhesState's.
//   ocorrencia (the list's view of the incident), isCliente.
BasePage {
    id: page

    property ocorrenciaVista ocorrencia
    property bool isCliente: false

    screenState: estado
    OcorrenciaDetalhesState {
        id: estado
        ocorrencia: page.ocorrencia
        isCliente: page.isCliente
        controller: Root.ocorrencias
    }

    readonly property var colors: App.theme.colors
    readonly property color corResolvida: OcorrenciaLogic.corStatus("Resolvida", App.theme.dark)
    readonly property color corStatus: estado.aberta ? OcorrenciaLogic.corStatus("Aberta", App.theme.dark) : page.corResolvida

    background: Rectangle { color: page.colors.background }

    component InfoRow: RowLayout {
        id: linha
        property string icone
        property string rotulo
        property string valor
        Layout.fillWidth: true
        Layout.bottomMargin: AppTheme.space12
        spacing: AppTheme.space8
        AppIcon { name: linha.icone; size: 18; color: page.colors.grey }
        Label {
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: linha.rotulo + ": " + linha.valor
            font.pixelSize: AppTheme.fontSize13
            color: page.colors.text
        }
    }

    // A titled strip of 90 by 90 thumbnails; nothing without photos.
    component Galeria: ColumnLayout {
        id: galeria
        property var fotos: []
        property string titulo
        Layout.fillWidth: true
        visible: galeria.fotos.length > 0
        spacing: AppTheme.space8
        Label {
            textFormat: Text.PlainText
            text: galeria.titulo.toUpperCase()
            font.pixelSize: AppTheme.fontSize11
            font.bold: true
            color: page.colors.grey
        }
        ListView {
            Layout.fillWidth: true
            Layout.preferredHeight: 90
            orientation: ListView.Horizontal
            spacing: AppTheme.space12
            clip: true
            model: galeria.fotos
            delegate: T.AbstractButton {
                id: miniatura
                required property string modelData
                required property int index
                width: 90
                height: 90
                text: galeria.titulo + " " + (miniatura.index + 1)
                Accessible.name: text
                onClicked: visor.abrir(galeria.fotos, miniatura.index)
                HoverHandler { cursorShape: Qt.PointingHandCursor }
                contentItem: ImagemSegura {
                    url: miniatura.modelData
                    radius: AppTheme.radius12
                }
            }
        }
    }

    Flickable {
        id: rolagem
        anchors.fill: parent
        contentHeight: coluna.implicitHeight + 40
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: coluna
            width: Math.min(rolagem.width, 760)
            x: (rolagem.width - width) / 2
            spacing: AppTheme.space16

            GlassCard {
                Layout.fillWidth: true
                Layout.margins: AppTheme.space16
                Layout.bottomMargin: 0
                padding: AppTheme.space12
                radius: AppTheme.radius16
                PageHeader {
                    backName: "voltarDetalhes"
                    onBack: App.navigator.pop()
                    width: parent ? parent.width : implicitWidth
                    Label {
                        objectName: "detalhesTitulo"
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: L10n.t.occDetailTitle.toUpperCase()
                        font.pixelSize: AppTheme.fontSize16
                        font.bold: true
                        color: page.colors.text
                    }
                    Item { implicitWidth: 40 }
                }
            }

            GlassCard {
                Layout.fillWidth: true
                Layout.leftMargin: AppTheme.space16
                Layout.rightMargin: AppTheme.space16
                radius: AppTheme.radius12
                ColumnLayout {
                    width: parent ? parent.width : implicitWidth
                    spacing: AppTheme.space8
                    RowLayout {
                        Layout.fillWidth: true
                        Label {
                            objectName: "detalhesOcorrenciaTitulo"
                            Layout.fillWidth: true
                            wrapMode: Text.Wrap
                            textFormat: Text.PlainText
                            text: estado.titulo
                            font.pixelSize: AppTheme.fontSize20
                            font.bold: true
                            color: page.colors.text
                        }
                        // At the top of the row: beside the title's first line however many
                        // lines the title wraps to.
                        Rectangle {
                            Layout.alignment: Qt.AlignTop | Qt.AlignRight
                            implicitWidth: rotuloStatus.implicitWidth + 20
                            implicitHeight: rotuloStatus.implicitHeight + 8
                            radius: AppTheme.radius20
                            color: AppTheme.alpha(page.corStatus, 0.15)
                            border.width: 1.5
                            border.color: page.corStatus
                            Label {
                                id: rotuloStatus
                                objectName: "detalhesStatus"
                                anchors.centerIn: parent
                                text: estado.aberta ? L10n.t.occDetailStatusOpen : L10n.t.occDetailStatusResolved
                                font.pixelSize: AppTheme.fontSize11
                                font.bold: true
                                color: page.corStatus
                            }
                        }
                    }
                    Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: page.colors.divider }
                    InfoRow { icone: "person"; rotulo: L10n.t.occDetailAuthor; valor: estado.autorNome }
                    InfoRow {
                        icone: "calendar_today"
                        rotulo: L10n.t.occDetailDate
                        valor: estado.dataAbertura
                    }
                    InfoRow {
                        icone: "checklist"
                        rotulo: L10n.t.occDetailCategory
                        valor: OcorrenciaLogic.rotuloCategoria(estado.tipo, L10n.localeName)
                    }
                    Label {
                        text: L10n.t.occDetailProblemDesc.toUpperCase()
                        font.pixelSize: AppTheme.fontSize12
                        font.bold: true
                        color: page.colors.grey
                    }
                    Label {
                        objectName: "detalhesDescricao"
                        Layout.fillWidth: true
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                        text: estado.descricaoExibida
                        lineHeight: 1.5
                        font.pixelSize: AppTheme.fontSize14
                        color: page.colors.text
                    }
                    Galeria { objectName: "fotosProblema"; fotos: estado.fotosProblema; titulo: L10n.t.occFormPhotos }
                }
            }

            // Open, the client: waiting.
            Column {
                objectName: "aguardandoResolucao"
                visible: estado.aberta && estado.isCliente
                Layout.alignment: Qt.AlignHCenter
                spacing: AppTheme.space8
                AppIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "hourglass_empty"; size: 48; color: page.colors.disabled }
                Label {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: L10n.t.occDetailWaiting
                    font.pixelSize: AppTheme.fontSize14
                    color: page.colors.disabled
                }
            }

            // Open, not the client: the resolution panel.
            GlassCard {
                objectName: "painelResolucao"
                visible: estado.mostraPainel
                Layout.fillWidth: true
                Layout.leftMargin: AppTheme.space16
                Layout.rightMargin: AppTheme.space16
                radius: AppTheme.radius12
                ColumnLayout {
                    width: parent ? parent.width : implicitWidth
                    spacing: AppTheme.space10
                    Label {
                        text: L10n.t.occDetailResolutionPanel.toUpperCase()
                        font.pixelSize: AppTheme.fontSize13
                        font.bold: true
                        color: page.colors.text
                    }
                    Label {
                        text: L10n.t.occDetailResolutionDescLabel
                        font.pixelSize: AppTheme.fontSize12
                        color: page.colors.grey
                    }
                    TextArea {
                        id: campoResolucao
                        objectName: "campoResolucao"
                        Layout.fillWidth: true
                        Layout.preferredHeight: 120
                        wrapMode: TextEdit.Wrap
                        placeholderText: L10n.t.occDetailResolutionHint
                        Accessible.name: placeholderText
                        // At most 500 characters: what goes past the limit is cut off.
                        onTextChanged: if (length > estado.maxResolucao) remove(estado.maxResolucao, length)
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        Label {
                            Layout.fillWidth: true
                            visible: estado.erroResolucao !== ""
                            textFormat: Text.PlainText
                            text: estado.erroResolucao
                            font.pixelSize: AppTheme.fontSize12
                            color: page.colors.error
                        }
                        Item { Layout.fillWidth: estado.erroResolucao === "" }
                        Label {
                            objectName: "contadorResolucao"
                            textFormat: Text.PlainText
                            text: campoResolucao.length + "/" + estado.maxResolucao
                            font.pixelSize: AppTheme.fontSize11
                            color: page.colors.grey
                        }
                    }
                    Label {
                        text: L10n.t.occDetailResolutionPhotos.toUpperCase()
                        font.pixelSize: AppTheme.fontSize12
                        font.bold: true
                        color: page.colors.grey
                    }
                    FotosOcorrencia {
                        Layout.fillWidth: true
                        fotos: estado.fotos
                        onAdicionar: function(camera) { estado.escolherFotos(camera) }
                        onRemover: function(indice) { estado.removerFoto(indice) }
                    }
                    BotaoAcaoOcorrencia {
                        objectName: "resolverOcorrencia"
                        Layout.fillWidth: true
                        text: L10n.t.occDetailActionResolve
                        cor: page.corResolvida
                        onClicked: estado.resolver(campoResolucao.text)
                    }
                }
            }

            // Resolved: the resolution record.
            GlassCard {
                objectName: "registroResolucao"
                visible: !estado.aberta
                Layout.fillWidth: true
                Layout.leftMargin: AppTheme.space16
                Layout.rightMargin: AppTheme.space16
                radius: AppTheme.radius12
                backgroundColor: AppTheme.alpha(page.corResolvida, 0.05)
                ColumnLayout {
                    width: parent ? parent.width : implicitWidth
                    spacing: AppTheme.space8
                    RowLayout {
                        spacing: AppTheme.space8
                        AppIcon { name: "check_circle"; size: 20; color: page.corResolvida }
                        Label {
                            text: L10n.t.occDetailResolutionPanel.toUpperCase()
                            font.pixelSize: AppTheme.fontSize13
                            font.bold: true
                            color: page.corResolvida
                        }
                    }
                    Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: page.colors.divider }
                    InfoRow { objectName: "resolvidoPor"; icone: "person"; rotulo: L10n.t.occDetailResolvedBy; valor: estado.resolvidoPor }
                    Label {
                        text: L10n.t.occDetailSolutionApplied.toUpperCase()
                        font.pixelSize: AppTheme.fontSize12
                        font.bold: true
                        color: page.colors.grey
                    }
                    Label {
                        objectName: "solucaoAplicada"
                        Layout.fillWidth: true
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                        text: estado.solucao
                        lineHeight: 1.5
                        font.pixelSize: AppTheme.fontSize14
                        color: page.colors.text
                    }
                    Galeria { objectName: "fotosSolucao"; fotos: estado.fotosSolucao; titulo: L10n.t.occDetailResolutionPhotos }
                }
            }
        }
    }

    // The full-screen viewer: one photo per page, zoomable, with the counter and, on a wide
    // window, the arrows.
    Popup {
        id: visor
        objectName: "visorFotos"
        property var fotos: []
        property int indice: 0
        readonly property visaoGaleria visao: OcorrenciaLogic.visaoGaleria(visor.indice, visor.fotos.length, visor.width)
        function abrir(lista, i) {
            fotos = lista
            indice = i
            open()
            paginas.currentIndex = i
        }
        parent: Overlay.overlay
        x: 0
        y: 0
        width: parent ? parent.width : 0
        height: parent ? parent.height : 0
        modal: true
        padding: 0
        background: Rectangle { color: page.colors.black }

        SwipeView {
            id: paginas
            anchors.fill: parent
            onCurrentIndexChanged: visor.indice = currentIndex
            Repeater {
                model: visor.fotos
                delegate: Flickable {
                    id: zoom
                    required property string modelData
                    clip: true
                    contentWidth: width * escala.scale
                    contentHeight: height * escala.scale
                    Item {
                        id: escala
                        width: zoom.width
                        height: zoom.height
                        transformOrigin: Item.TopLeft
                        scale: 1
                        ImagemSegura {
                            anchors.fill: parent
                            url: zoom.modelData
                            fillMode: Image.PreserveAspectFit
                        }
                    }
                    PinchHandler {
                        target: escala
                        minimumScale: 0.8
                        maximumScale: 4
                    }
                }
            }
        }

        Rectangle {
            objectName: "contadorFotos"
            visible: visor.visao.contador !== ""
            x: 20
            y: 16
            radius: AppTheme.radius20
            color: AppTheme.alpha(page.colors.black, 0.54)
            implicitWidth: contador.implicitWidth + 20
            implicitHeight: contador.implicitHeight + 10
            Label {
                id: contador
                anchors.centerIn: parent
                textFormat: Text.PlainText
                text: visor.visao.contador
                font.bold: true
                color: page.colors.white
            }
        }
        T.AbstractButton {
            objectName: "fecharVisor"
            anchors.right: parent.right
            anchors.rightMargin: 16
            y: 10
            implicitWidth: 44
            implicitHeight: 44
            text: L10n.t.dashboardBtnClose
            Accessible.name: text
            onClicked: visor.close()
            contentItem: Item { AppIcon { anchors.centerIn: parent; name: "close"; size: 30; color: page.colors.white } }
        }
        T.AbstractButton {
            objectName: "fotoAnterior"
            visible: visor.visao.anterior
            anchors.left: parent.left
            anchors.leftMargin: 20
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: 52
            implicitHeight: 52
            text: L10n.t.commonBtnPreviousPhoto
            Accessible.name: text
            onClicked: paginas.currentIndex = visor.indice - 1
            background: Rectangle { radius: width / 2; color: AppTheme.alpha(page.colors.black, 0.54) }
            contentItem: Item { AppIcon { anchors.centerIn: parent; name: "chevron_left"; size: 32; color: page.colors.white } }
        }
        T.AbstractButton {
            objectName: "fotoProxima"
            visible: visor.visao.proxima
            anchors.right: parent.right
            anchors.rightMargin: 20
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: 52
            implicitHeight: 52
            text: L10n.t.commonBtnNextPhoto
            Accessible.name: text
            onClicked: paginas.currentIndex = visor.indice + 1
            background: Rectangle { radius: width / 2; color: AppTheme.alpha(page.colors.black, 0.54) }
            contentItem: Item { AppIcon { anchors.centerIn: parent; name: "chevron_right"; size: 32; color: page.colors.white } }
        }
    }
}
