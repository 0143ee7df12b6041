pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The project's tool store, a section of the hub: the owner's tools at this site and the
// movements of this site, for the owner and for members with the store right; the owner's
// permissions button. Its logic is AlmoxarifadoObraTabState's. The hub's scroll asks for more
// (aoFimDaRolagem).
//   obraId, donoUid (the project's owner; empty when the project names none), pageId (the hub's).
Item {
    id: root

    property string obraId: ""
    property string donoUid: ""
    property int pageId: 0
    readonly property alias tabState: estado
    readonly property var colors: App.theme.colors

    objectName: "AlmoxarifadoObraTab"
    implicitHeight: coluna.implicitHeight + 2 * AppTheme.space16

    function aoFimDaRolagem(posicao, extensao) {
        estado.rolou(estado.abaSelecionada, posicao, extensao)
    }
    function corDe(nome) {
        return nome === "vermelho" ? colors.redAccent : nome === "ambar" ? colors.warning
             : nome === "primaria" ? colors.primary : colors.success
    }

    AlmoxarifadoObraTabState {
        id: estado
        obraId: root.obraId
        donoUid: root.donoUid
        Component.onCompleted: {
            pageId = root.pageId
            app = App
            start()
        }
    }

    Label {
        objectName: "sessaoInvalida"
        anchors.centerIn: parent
        visible: estado.semSessao
        text: L10n.t.invalidSession
        color: root.colors.grey
    }
    BusyIndicator {
        anchors.centerIn: parent
        visible: !estado.semSessao && estado.carregandoPermissoes
        running: visible
    }

    ColumnLayout {
        id: coluna
        x: AppTheme.space16
        y: AppTheme.space16
        width: root.width - 2 * AppTheme.space16
        visible: !estado.semSessao && !estado.carregandoPermissoes
        spacing: AppTheme.space12

        RowLayout {
            Layout.fillWidth: true
            spacing: AppTheme.space8
            AbasPilula {
                objectName: "abasAlmoxarifadoObra"
                Layout.fillWidth: true
                rotulos: [L10n.t.inventoryTab, L10n.t.historyTab]
                atual: estado.abaSelecionada
                onSelecionada: indice => estado.abaSelecionada = indice
            }
            T.AbstractButton {
                id: botaoPermissoes
                objectName: "botaoPermissoes"
                visible: estado.isDono
                implicitWidth: 42
                implicitHeight: 42
                hoverEnabled: true
                text: L10n.t.managePermissionsTooltip
                Accessible.name: text
                ToolTip.visible: hovered
                ToolTip.text: text
                onClicked: estado.abrirPermissoes()
                background: Rectangle {
                    radius: AppTheme.radius12
                    color: botaoPermissoes.hovered ? AppTheme.alpha(root.colors.primary, 0.12) : root.colors.surface
                    border.color: botaoPermissoes.hovered ? root.colors.primary : root.colors.divider
                    Behavior on color { ColorAnimation { duration: 200 } }
                }
                contentItem: Item {
                    AppIcon { anchors.centerIn: parent; name: "shield"; size: 22; color: botaoPermissoes.hovered ? root.colors.primary : root.colors.icon }
                }
            }
        }

        // Tools.
        ColumnLayout {
            visible: estado.abaSelecionada === 0
            Layout.fillWidth: true
            spacing: AppTheme.space8
            EstadoVazio {
                objectName: "erroVinculo"
                visible: estado.donoUid === ""
                Layout.fillWidth: true
                Layout.preferredHeight: visible ? 320 : 0
                icon: "error"
                title: L10n.t.linkErrorTitle
                subtitle: L10n.t.linkErrorSubtitle
            }
            EstadoVazio {
                objectName: "semAcessoFerramentas"
                visible: estado.donoUid !== "" && !estado.podeMovimentar
                Layout.fillWidth: true
                Layout.preferredHeight: visible ? 320 : 0
                icon: "lock"
                title: L10n.t.noAccessTitle
                subtitle: L10n.t.noAccessSubtitle
            }
            BusyIndicator {
                Layout.alignment: Qt.AlignHCenter
                visible: estado.donoUid !== "" && estado.podeMovimentar && !estado.ferramentasProntas && estado.erroFerramentas === ""
                running: visible
            }
            EstadoVazio {
                visible: estado.podeMovimentar && estado.erroFerramentas !== ""
                Layout.fillWidth: true
                Layout.preferredHeight: visible ? 320 : 0
                icon: "error"
                title: L10n.t.firebaseErrorTitle
                subtitle: estado.erroFerramentas
            }
            EstadoVazio {
                objectName: "obraSemFerramentas"
                visible: estado.donoUid !== "" && estado.podeMovimentar && estado.ferramentasProntas && estado.ferramentas.count === 0
                Layout.fillWidth: true
                Layout.preferredHeight: visible ? 320 : 0
                icon: "inventory_2"
                title: L10n.t.noToolsTitle
                subtitle: L10n.t.noToolsSubtitle
            }
            Repeater {
                model: estado.podeMovimentar && estado.donoUid !== "" ? estado.ferramentas : null
                delegate: CartaoFerramentaObra {}
            }
        }

        // History.
        ColumnLayout {
            visible: estado.abaSelecionada === 1 && estado.donoUid !== ""
            Layout.fillWidth: true
            spacing: AppTheme.space8
            EstadoVazio {
                objectName: "semAcessoHistorico"
                visible: !estado.podeMovimentar
                Layout.fillWidth: true
                Layout.preferredHeight: visible ? 320 : 0
                icon: "lock"
                title: L10n.t.noAccessTitle
                subtitle: L10n.t.noAccessSubtitle
            }
            BusyIndicator {
                Layout.alignment: Qt.AlignHCenter
                visible: estado.podeMovimentar && !estado.historicoPronto && estado.erroHistorico === ""
                running: visible
            }
            EstadoVazio {
                visible: estado.podeMovimentar && estado.erroHistorico !== ""
                Layout.fillWidth: true
                Layout.preferredHeight: visible ? 320 : 0
                icon: "error"
                title: L10n.t.firebaseErrorTitle
                subtitle: estado.erroHistorico
            }
            EstadoVazio {
                objectName: "obraSemHistorico"
                visible: estado.podeMovimentar && estado.historicoPronto && estado.movimentacoes.count === 0
                Layout.fillWidth: true
                Layout.preferredHeight: visible ? 320 : 0
                icon: "history"
                title: L10n.t.noHistoryTitle
                subtitle: L10n.t.noHistoryArrivalsSubtitle
            }
            Repeater {
                model: estado.podeMovimentar ? estado.movimentacoes : null
                delegate: CartaoMovimentacao {
                    required property string docId
                    required nomeFerramenta
                    required responsavel
                    required foto
                    required dataTexto
                    Layout.fillWidth: true
                    onAbrir: estado.detalhesMovimentacao(docId)
                }
            }
        }
    }

    component CartaoFerramentaObra: T.AbstractButton {
        id: cartao
        required property string docId
        required property cartaoFerramenta info
        Layout.fillWidth: true
        implicitHeight: linha.implicitHeight + 2 * AppTheme.space12
        text: info.nome
        Accessible.name: text
        onClicked: estado.detalhesFerramenta(docId)
        background: Rectangle {
            radius: AppTheme.radius12
            color: root.colors.surface
            border.color: root.colors.divider
        }
        contentItem: linha
        // The content is made with the control, not deferred: its parts refer to each other by id.
        RowLayout {
            id: linha
            spacing: AppTheme.space12
            ImagemSegura {
                Layout.leftMargin: AppTheme.space12
                implicitWidth: 50
                implicitHeight: 50
                radius: AppTheme.radius8
                url: cartao.info.foto
                replacement: Rectangle {
                    radius: AppTheme.radius8
                    color: AppTheme.alpha(root.colors.primary, 0.1)
                    AppIcon { anchors.centerIn: parent; name: cartao.info.icone; size: 24; color: root.colors.primary }
                }
                TapHandler { onTapped: if (cartao.info.foto !== "") estado.ampliarFoto(cartao.info.foto) }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: AppTheme.space2
                Label { Layout.fillWidth: true; textFormat: Text.PlainText; text: cartao.info.nome; font.bold: true; color: root.colors.text; elide: Text.ElideRight }
                Label { Layout.fillWidth: true; textFormat: Text.PlainText; text: cartao.info.linha; font.pixelSize: AppTheme.fontSize12; color: root.colors.grey; elide: Text.ElideRight }
            }
            Rectangle {
                readonly property color cor: root.corDe(cartao.info.cor)
                implicitWidth: children[0].implicitWidth + 2 * AppTheme.space8
                implicitHeight: children[0].implicitHeight + AppTheme.space4
                radius: AppTheme.radius6
                color: AppTheme.alpha(cor, 0.15)
                Label { anchors.centerIn: parent; textFormat: Text.PlainText; text: cartao.info.badge; font.pixelSize: AppTheme.fontSize11; font.bold: true; color: root.corDe(cartao.info.cor) }
            }
            ToolButton {
                objectName: "menuFerramentaObra"
                visible: estado.podeMovimentar
                Layout.rightMargin: AppTheme.space4
                text: L10n.t.actionMoveTool
                display: AbstractButton.IconOnly
                Accessible.name: text
                onClicked: menu.open()
                contentItem: AppIcon { name: "more_vert"; size: 22; color: root.colors.icon }
                Menu {
                    id: menu
                    y: parent.height
                    MenuItem {
                        objectName: "menuMovimentarObra"
                        text: L10n.t.actionMoveTool
                        Accessible.name: text
                        onTriggered: estado.movimentar(cartao.docId, cartao.info.nome)
                    }
                }
            }
        }
    }
}
