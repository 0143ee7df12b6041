pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The priced proposal of a single-family house, opened by the cost estimate: the project's data,
// the estimated total, the notice on the official spreadsheet of the public bank, the nineteen
// standard stages, the items the estimate leaves out, and two actions: the PDF and the start of
// the project's registration. Its logic is PropostaOrcamentoTelaState's.
//   total, area, nomePadrao, uf, custoUnitario, dataReferencia (none: not known), nomeSugerido.
BasePage {
    id: page

    property real total: 0
    property real area: 0
    property string nomePadrao: ""
    property string uf: ""
    property real custoUnitario: 0
    property var dataReferencia: undefined
    property string nomeSugerido: ""

    readonly property var colors: App.theme.colors
    readonly property alias estado: estado
    // The seven services the estimate leaves out, the same in every language.
    readonly property var extras: [
        "Fundações Profundas (Estacas escavadas, hélice contínua, tubulões, strauss).",
        "Muros de divisa, muros de arrimo, cercamentos e gradis.",
        "Portões sociais, de garagem e automatização de acesso.",
        "Obras de paisagismo elaborado (jardins verticais, espécies adultas) e piscinas.",
        "Instalação de Usina Fotovoltaica (Placas, Inversores e Homologação).",
        "Mobiliário planejado (marcenaria), decoração e eletrodomésticos.",
        "BDI (Lucro/Despesas Indiretas)."
    ]

    // The notice's paragraph as words (each with the blank after it), the acronym among them.
    readonly property var palavrasDoAviso: {
        const partes = [[L10n.t.proposalAttentionDesc1, false], [L10n.t.proposalAttentionDesc2, true],
                        [L10n.t.proposalAttentionDesc3, false], null, [L10n.t.proposalAttentionDesc4, false],
                        [L10n.t.proposalAttentionDesc5, true], [L10n.t.proposalAttentionDesc6, false]]
        const palavras = []
        for (const parte of partes) {
            if (parte === null) {
                palavras.push({ sigla: true, texto: "", negrito: true })
                continue
            }
            for (const p of (parte[0].match(/\S+\s*|\s+/g) || []))
                palavras.push({ sigla: false, texto: p, negrito: parte[1] })
        }
        return palavras
    }

    screenState: estado
    PropostaOrcamentoTelaState {
        id: estado
        total: page.total
        area: page.area
        nomePadrao: page.nomePadrao
        uf: page.uf
        custoUnitario: page.custoUnitario
        dataReferencia: page.dataReferencia instanceof Date ? page.dataReferencia : new Date(NaN)
        nomeSugerido: page.nomeSugerido
        onRolarParaTopo: subida.restart()
        onFocarNome: campoNome.field.forceActiveFocus()
    }

    background: Rectangle { color: page.colors.background }

    NumberAnimation {
        id: subida
        target: rolagem
        property: "contentY"
        to: 0
        duration: 600
        easing.type: Easing.OutQuart
    }

    header: ToolBar {
        Material.background: "transparent"
        Material.elevation: 0
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: AppTheme.space4
            anchors.rightMargin: AppTheme.space4
            T.AbstractButton {
                objectName: "backButton"
                implicitWidth: 40
                implicitHeight: 40
                text: L10n.t.commonBtnBack
                Accessible.name: text
                HoverHandler { cursorShape: Qt.PointingHandCursor }
                onClicked: App.navigator.pop()
                contentItem: Item {
                    AppIcon { anchors.centerIn: parent; name: "arrow_back"; size: 22; color: page.colors.icon }
                }
            }
            Item { Layout.fillWidth: true }
            Text {
                objectName: "proposalTitle"
                text: L10n.t.proposalScreenTitle
                font.pixelSize: AppTheme.fontSize16
                font.bold: true
                font.letterSpacing: 1.2
                color: page.colors.text
            }
            SiglaTooltipInline {
                Layout.leftMargin: AppTheme.space8
                sigla: "CUB"
                tooltip: "Custo Unitário Básico (Sinduscon)"
                tamanho: AppTheme.fontSize14
            }
            Item { Layout.fillWidth: true }
            Item { implicitWidth: 40 }
        }
    }

    Flickable {
        id: rolagem
        objectName: "proposalScroll"
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: coluna.implicitHeight + 48
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: coluna
            width: Math.min(rolagem.width - 32, 720)
            x: (rolagem.width - width) / 2
            y: AppTheme.space16
            spacing: AppTheme.space20

            // The project's data.
            GlassCard {
                Layout.fillWidth: true
                ColumnLayout {
                    width: parent.width
                    spacing: AppTheme.space12
                    Text {
                        text: L10n.t.proposalSectionClientData
                        font.pixelSize: AppTheme.fontSize12
                        font.bold: true
                        font.letterSpacing: 1.2
                        color: page.colors.primary
                    }
                    NeonTextField {
                        id: campoNome
                        objectName: "projectNameField"
                        Layout.fillWidth: true
                        label: L10n.t.proposalLabelProjectName
                        hintText: L10n.t.proposalHintProjectName
                        prefixIcon: "apartment"
                        text: estado.nome
                        onEdited: texto => { estado.nome = texto }
                    }
                    NeonTextField {
                        objectName: "ownerField"
                        Layout.fillWidth: true
                        label: L10n.t.proposalLabelOwnerName
                        hintText: L10n.t.proposalHintOwnerName
                        prefixIcon: "person"
                        text: estado.proprietario
                        onEdited: texto => { estado.proprietario = texto }
                    }
                    NeonTextField {
                        objectName: "addressField"
                        Layout.fillWidth: true
                        label: L10n.t.proposalLabelAddress
                        hintText: L10n.t.proposalHintAddress(estado.uf)
                        prefixIcon: "location_on"
                        text: estado.endereco
                        onEdited: texto => { estado.endereco = texto }
                    }
                }
            }

            TotalEstimadoCard {
                objectName: "totalCard"
                Layout.fillWidth: true
                total: estado.total
                uf: estado.uf
                nomePadrao: estado.nomePadrao
            }

            // The notice on the official spreadsheet.
            Rectangle {
                objectName: "attentionBox"
                Layout.fillWidth: true
                implicitHeight: aviso.implicitHeight + 32
                radius: AppTheme.radius16
                color: AppTheme.alpha(page.colors.orange, 0.1)
                border.width: 1
                border.color: AppTheme.alpha(page.colors.orange, 0.5)

                ColumnLayout {
                    id: aviso
                    x: AppTheme.space16
                    y: AppTheme.space16
                    width: parent.width - 32
                    spacing: AppTheme.space12

                    RowLayout {
                        Layout.alignment: Qt.AlignHCenter
                        spacing: AppTheme.space8
                        AppIcon { name: "warning_amber"; size: 22; color: page.colors.orange }
                        Text {
                            text: L10n.t.proposalAttentionTitle
                            font.pixelSize: AppTheme.fontSize14
                            font.bold: true
                            color: page.colors.orange
                        }
                    }
                    // One paragraph, word by word, so that the acronym and its tooltip flow with it.
                    Flow {
                        id: paragrafo
                        objectName: "attentionParagraph"
                        Layout.fillWidth: true
                        Repeater {
                            model: page.palavrasDoAviso
                            delegate: ComponentHost {
                                id: palavra
                                required property var modelData
                                sourceComponent: modelData.sigla ? siglaPci : textoPalavra
                                Component {
                                    id: textoPalavra
                                    Text {
                                        textFormat: Text.PlainText
                                        text: palavra.modelData.texto
                                        font.pixelSize: AppTheme.fontSize13
                                        font.bold: palavra.modelData.negrito
                                        color: page.colors.text
                                    }
                                }
                            }
                        }
                    }

                    RowLayout {
                        Layout.alignment: Qt.AlignHCenter
                        spacing: AppTheme.space12
                        Button {
                            objectName: "officialSpreadsheetButton"
                            text: L10n.t.proposalBtnDownloadOfficial
                            Accessible.name: text
                            flat: true
                            Material.foreground: page.colors.orange
                            HoverHandler { cursorShape: Qt.PointingHandCursor }
                            onClicked: estado.abrirPlanilhaOficial()
                        }
                        SiglaTooltipInline {
                            objectName: "caixaStepsTooltip"
                            sigla: ""
                            tooltip: L10n.t.proposalTooltipCaixaSteps(estado.siteBanco)
                            icone: "help"
                            tamanho: AppTheme.fontSize12
                            tocavel: true
                            onTocado: estado.abrirPaginaDownloads()
                        }
                    }
                }
            }

            // The stages.
            Row {
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: L10n.t.proposalScheduleTitle
                    font.pixelSize: AppTheme.fontSize14
                    font.bold: true
                    font.letterSpacing: 1.2
                    color: page.colors.text
                }
                SiglaTooltipInline {
                    anchors.verticalCenter: parent.verticalCenter
                    sigla: " PCI"
                    tooltip: "Proposta de Construção Individual"
                    tamanho: AppTheme.fontSize12
                }
            }
            Repeater {
                objectName: "stageList"
                model: estado.etapas
                delegate: Item {
                    id: linhaEtapa
                    required property string item
                    required property string etapa
                    required property real valor
                    required property real percentual
                    required property string descricao
                    required property string fonte
                    Layout.fillWidth: true
                    implicitHeight: cartao.implicitHeight
                    EtapaPciCard {
                        id: cartao
                        width: parent.width
                        item: linhaEtapa.item
                        etapa: linhaEtapa.etapa
                        valor: linhaEtapa.valor
                        percentual: linhaEtapa.percentual
                        descricao: linhaEtapa.descricao
                        fonte: linhaEtapa.fonte
                    }
                }
            }

            // What the estimate leaves out.
            Text {
                text: L10n.t.proposalExtrasTitle
                font.pixelSize: AppTheme.fontSize14
                font.bold: true
                color: page.colors.redAccent
            }
            GlassCard {
                Layout.fillWidth: true
                ColumnLayout {
                    width: parent.width
                    spacing: AppTheme.space8
                    Text {
                        Layout.fillWidth: true
                        text: L10n.t.proposalExtrasDesc
                        font.italic: true
                        font.pixelSize: AppTheme.fontSize12
                        wrapMode: Text.Wrap
                        color: page.colors.grey
                    }
                    Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: page.colors.divider }
                    Repeater {
                        model: page.extras
                        RowLayout {
                            id: extra
                            required property string modelData
                            Layout.fillWidth: true
                            spacing: AppTheme.space8
                            AppIcon { Layout.alignment: Qt.AlignTop; name: "remove_circle_outline"; size: 16; color: page.colors.redAccent }
                            Text {
                                Layout.fillWidth: true
                                textFormat: Text.PlainText
                                text: extra.modelData
                                wrapMode: Text.Wrap
                                font.pixelSize: AppTheme.fontSize13
                                color: page.colors.text
                            }
                        }
                    }
                }
            }

            // The actions.
            RowLayout {
                Layout.fillWidth: true
                Layout.bottomMargin: AppTheme.space24
                spacing: AppTheme.space12
                HoverButton {
                    objectName: "pdfButton"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    label: L10n.t.proposalBtnDownloadPDF
                    icone: "picture_as_pdf"
                    cor: page.colors.primary
                    busy: estado.exportando
                    ativo: !estado.exportando
                    onAcionado: estado.exportarDocumento()
                }
                HoverButton {
                    objectName: "createProjectButton"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    label: L10n.t.proposalBtnCreateProject
                    icone: "rocket_launch"
                    cor: page.colors.success
                    onAcionado: estado.tentarCriarObra()
                }
            }
        }
    }

    Component {
        id: siglaPci
        SiglaTooltipInline {
            sigla: "PCI"
            tooltip: "Proposta de Construção Individual - Modelo Caixa Econômica Federal"
            tamanho: AppTheme.fontSize12
        }
    }
}
