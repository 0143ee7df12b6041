pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The company tool store of the signed-in user: a header, the tools and the history of every
// movement in two tabs, a card per tool with its state, the per-tool menu (move, edit, delete)
// and the button that adds a tool. Its logic is AlmoxarifadoController's.
BasePage {
    id: page

    readonly property var colors: App.theme.colors

    objectName: "AlmoxarifadoHomeScreen"
    screenState: controller
    AlmoxarifadoController { id: controller }

    background: Rectangle { color: page.colors.background }

    function corDe(nome) {
        return nome === "vermelho" ? page.colors.redAccent : nome === "ambar" ? page.colors.warning : page.colors.success
    }

    component Chip: Rectangle {
        property string texto
        property color cor
        implicitWidth: rotulo.implicitWidth + 2 * AppTheme.space8
        implicitHeight: rotulo.implicitHeight + AppTheme.space4
        radius: AppTheme.radius6
        color: AppTheme.alpha(cor, 0.15)
        Label {
            id: rotulo
            anchors.centerIn: parent
            textFormat: Text.PlainText
            text: parent.texto
            font.pixelSize: AppTheme.fontSize11
            font.bold: true
            color: parent.cor
        }
    }

    BusyIndicator {
        objectName: "carregandoAlmoxarifado"
        anchors.centerIn: parent
        visible: controller.carregando
        running: visible
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: AppTheme.space16
        visible: !controller.carregando
        spacing: AppTheme.space12

        GlassCard {
            Layout.fillWidth: true
            Layout.maximumWidth: 900
            Layout.alignment: Qt.AlignHCenter
            PageHeader {
                backName: "voltarAlmoxarifado"
                backSize: 44
                iconSize: 24
                onBack: controller.voltar()
                width: parent.width
                Item { Layout.fillWidth: true }
                Rectangle {
                    implicitWidth: 44
                    implicitHeight: 44
                    radius: width / 2
                    color: AppTheme.alpha(page.colors.primary, 0.15)
                    AppIcon { anchors.centerIn: parent; name: "inventory"; size: 24; color: page.colors.primary }
                }
                ColumnLayout {
                    spacing: 0
                    Label { text: L10n.t.almoxarifadoHeaderTitle; font.pixelSize: AppTheme.fontSize18; font.bold: true; color: page.colors.text }
                    Label { text: L10n.t.almoxarifadoHeaderSubtitle; font.pixelSize: AppTheme.fontSize12; color: page.colors.grey }
                }
                Item { Layout.fillWidth: true }
                Item { implicitWidth: 44 }
            }
        }

        AbasPilula {
            objectName: "abasAlmoxarifado"
            Layout.fillWidth: true
            Layout.maximumWidth: 900
            Layout.alignment: Qt.AlignHCenter
            rotulos: [L10n.t.inventoryTab, L10n.t.historyTab]
            atual: controller.abaSelecionada
            onSelecionada: indice => controller.abaSelecionada = indice
        }

        StackLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.maximumWidth: 900
            Layout.alignment: Qt.AlignHCenter
            currentIndex: controller.abaSelecionada

            // Tools.
            Item {
                BusyIndicator {
                    anchors.centerIn: parent
                    visible: !controller.ferramentasProntas
                    running: visible
                }
                EstadoVazio {
                    objectName: "almoxarifadoVazio"
                    anchors.fill: parent
                    visible: controller.ferramentasProntas && controller.ferramentas.count === 0
                    icon: "inventory"
                    title: L10n.t.emptyInventoryTitle
                    subtitle: L10n.t.emptyInventorySubtitle
                }
                ListView {
                    id: listaFerramentas
                    objectName: "listaFerramentas"
                    anchors.fill: parent
                    visible: controller.ferramentasProntas && count > 0
                    clip: true
                    spacing: AppTheme.space8
                    model: controller.ferramentas
                    // Room below the last card for the add button.
                    footer: rodape
                    HostedComponent {
                        id: rodape
                        component: Component { Item { height: 88 } }
                    }
                    ScrollPager {
                        flickable: listaFerramentas
                        // Asked again once the pause between two pages is over.
                        active: !controller.carregandoMais
                        onNearEnd: (posicao, maximo) => controller.rolou(0, posicao, maximo)
                    }
                    delegate: CartaoFerramenta {}
                }
                RoundButton {
                    objectName: "novaFerramenta"
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.margins: AppTheme.space16
                    highlighted: true
                    radius: AppTheme.radius16
                    text: L10n.t.buttonNewTool
                    Accessible.name: text
                    icon.source: ""
                    contentItem: RowLayout {
                        spacing: AppTheme.space8
                        AppIcon { name: "add"; size: 20; color: page.colors.white }
                        Label { text: L10n.t.buttonNewTool; font.bold: true; color: page.colors.white }
                    }
                    onClicked: controller.novaFerramenta()
                }
            }

            // History.
            Item {
                BusyIndicator {
                    anchors.centerIn: parent
                    visible: !controller.movimentacoesProntas
                    running: visible
                }
                EstadoVazio {
                    objectName: "historicoVazio"
                    anchors.fill: parent
                    visible: controller.movimentacoesProntas && controller.movimentacoes.count === 0
                    icon: "history"
                    title: L10n.t.emptyHistoryGlobalTitle
                    subtitle: L10n.t.emptyHistoryGlobalSubtitle
                }
                ListView {
                    id: listaMovimentacoes
                    objectName: "listaMovimentacoes"
                    anchors.fill: parent
                    visible: controller.movimentacoesProntas && count > 0
                    clip: true
                    spacing: AppTheme.space8
                    model: controller.movimentacoes
                    ScrollPager {
                        flickable: listaMovimentacoes
                        active: !controller.carregandoMais
                        onNearEnd: (posicao, maximo) => controller.rolou(1, posicao, maximo)
                    }
                    delegate: CartaoMovimentacao {
                        required property string docId
                        required nomeFerramenta
                        required responsavel
                        required foto
                        required dataTexto
                        onAbrir: controller.detalhesMovimentacao(docId)
                    }
                }
            }
        }
    }

    component CartaoFerramenta: T.AbstractButton {
        id: cartao
        required property string docId
        required property cartaoFerramenta info
        width: ListView.view ? ListView.view.width : 0
        implicitHeight: linhaCartao.implicitHeight + 2 * AppTheme.space12
        text: info.nome
        Accessible.name: text
        onClicked: controller.detalhesFerramenta(docId)
        background: Rectangle {
            radius: AppTheme.radius12
            color: page.colors.surface
            border.color: page.colors.divider
        }
        contentItem: linhaCartao
        // The content is made with the control, not deferred: its parts refer to each other by id.
        RowLayout {
            id: linhaCartao
            spacing: AppTheme.space12
            ImagemSegura {
                Layout.leftMargin: AppTheme.space12
                implicitWidth: 48
                implicitHeight: 48
                radius: AppTheme.radius8
                url: cartao.info.foto
                replacement: Rectangle {
                    radius: AppTheme.radius8
                    color: AppTheme.alpha(page.colors.primary, 0.1)
                    AppIcon { anchors.centerIn: parent; name: cartao.info.icone; size: 24; color: page.colors.primary }
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: AppTheme.space2
                Label { Layout.fillWidth: true; textFormat: Text.PlainText; text: cartao.info.nome; font.bold: true; color: page.colors.text; elide: Text.ElideRight }
                Label { Layout.fillWidth: true; textFormat: Text.PlainText; text: cartao.info.linha; font.pixelSize: AppTheme.fontSize12; color: page.colors.grey; elide: Text.ElideRight }
                Flow {
                    Layout.fillWidth: true
                    spacing: AppTheme.space6
                    Repeater {
                        model: cartao.info.chipTextos
                        delegate: Chip {
                            required property string modelData
                            required property int index
                            texto: modelData
                            cor: page.corDe(cartao.info.chipCores[index])
                        }
                    }
                }
            }
            ToolButton {
                objectName: "menuFerramenta"
                Layout.rightMargin: AppTheme.space4
                text: L10n.t.actionMoveTool + " / " + L10n.t.actionEditTool
                display: AbstractButton.IconOnly
                Accessible.name: text
                onClicked: menu.open()
                contentItem: AppIcon { name: "more_vert"; size: 22; color: page.colors.icon }
                Menu {
                    id: menu
                    y: parent.height
                    MenuItem {
                        objectName: "menuMovimentar"
                        text: L10n.t.actionMoveTool
                        Accessible.name: text
                        icon.source: ""
                        onTriggered: controller.movimentar(cartao.docId, cartao.info.nome)
                    }
                    MenuItem {
                        objectName: "menuEditar"
                        text: L10n.t.actionEditTool
                        Accessible.name: text
                        onTriggered: controller.editarFerramenta(cartao.docId)
                    }
                    MenuItem {
                        id: itemExcluir
                        objectName: "menuExcluir"
                        text: L10n.t.commonBtnDelete
                        Accessible.name: text
                        onTriggered: controller.excluir(cartao.docId, cartao.info.nome)
                        contentItem: Label { leftPadding: itemExcluir.leftPadding; textFormat: Text.PlainText; text: itemExcluir.text; color: page.colors.redAccent }
                    }
                }
            }
        }
    }
}
