pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The project's purchases, a section of the hub: history by month, invoice gallery and material
// gallery in three tabs, multi-selection to delete or export, the register button. Its logic is
// SuprimentosController's. The hub's scroll asks for the next page (aoFimDaRolagem).
//   obraId, isEquipe (the hub's team-member mode), pageId (the hub's).
Item {
    id: root

    property string obraId: ""
    property bool isEquipe: false
    property int pageId: 0
    readonly property alias controller: ctrl
    readonly property var colors: App.theme.colors
    // The selected purchases' ids, as a JavaScript array.
    readonly property var selecionados: ctrl.selecionados

    objectName: "SuprimentosView"
    implicitHeight: coluna.implicitHeight + 2 * AppTheme.space16 + 80

    function aoFimDaRolagem(posicao, extensao) {
        ctrl.aoFimDaRolagem(posicao, extensao)
    }

    SuprimentosController {
        id: ctrl
        obraId: root.obraId
        Component.onCompleted: {
            pageId = root.pageId
            app = App
            start()
        }
    }

    component Mes: RowLayout {
        property string titulo
        property var ids: []
        property bool comBotao: false
        Layout.fillWidth: true
        Label { Layout.fillWidth: true; textFormat: Text.PlainText; text: parent.titulo; font.bold: true; color: root.colors.primary }
        Button {
            visible: parent.comBotao && ctrl.selectionMode
            flat: true
            text: L10n.t.supplySelectMonthBtn
            Accessible.name: text + " " + parent.titulo
            onClicked: ctrl.selecionarTodosDoMes(parent.ids)
        }
    }

    ColumnLayout {
        id: coluna
        x: AppTheme.space16
        y: AppTheme.space16
        width: root.width - 2 * AppTheme.space16
        spacing: AppTheme.space12

        TabBar {
            id: abas
            objectName: "abasSuprimentos"
            Layout.fillWidth: true
            opacity: ctrl.selectionMode ? 0.4 : 1
            enabled: !ctrl.selectionMode
            currentIndex: ctrl.tabIndex
            onCurrentIndexChanged: WidgetLogic.later(() => ctrl.setTabIndex(abas.currentIndex))
            TabButton { objectName: "abaHistorico"; text: L10n.t.supplyTabHistory; Accessible.name: text }
            TabButton { objectName: "abaNotas"; text: L10n.t.supplyTabInvoices; Accessible.name: text }
            TabButton { objectName: "abaMateriais"; text: L10n.t.supplyTabMaterials; Accessible.name: text }
        }

        // The action toolbar.
        RowLayout {
            visible: ctrl.tabIndex !== 2 && ctrl.quantidade > 0
            Layout.fillWidth: true
            Button {
                objectName: "selecionar"
                visible: !ctrl.selectionMode
                flat: true
                text: L10n.t.supplyBtnSelect
                Accessible.name: text
                onClicked: ctrl.toggleSelectionMode()
            }
            Rectangle {
                visible: ctrl.selectionMode
                Layout.fillWidth: true
                implicitHeight: barra.implicitHeight + AppTheme.space8
                radius: AppTheme.radius8
                color: "transparent"
                border.color: root.colors.divider
                RowLayout {
                    id: barra
                    anchors.fill: parent
                    anchors.leftMargin: AppTheme.space12
                    anchors.rightMargin: AppTheme.space4
                    Label {
                        objectName: "contagemSelecao"
                        Layout.fillWidth: true
                        textFormat: Text.PlainText
                        text: L10n.t.supplySelectionCount(ctrl.selecionados.length)
                        font.bold: true
                        color: root.colors.primary
                    }
                    Button {
                        objectName: "excluirSelecionados"
                        visible: ctrl.tabIndex === 0
                        enabled: !ctrl.busy
                        flat: true
                        text: L10n.t.commonBtnDelete
                        Accessible.name: text
                        contentItem: RowLayout {
                            AppIcon { name: "delete"; size: 18; color: root.colors.redAccent }
                            Label { text: L10n.t.commonBtnDelete; color: root.colors.redAccent }
                        }
                        onClicked: ctrl.confirmarExclusao()
                    }
                    Label { visible: ctrl.tabIndex === 1; text: L10n.t.supplyIncludeMaterials; font.pixelSize: AppTheme.fontSize12; color: root.colors.grey }
                    Switch {
                        objectName: "incluirMateriais"
                        visible: ctrl.tabIndex === 1
                        Accessible.name: L10n.t.supplyIncludeMaterials
                        checked: ctrl.incluirMateriais
                        onToggled: ctrl.toggleIncluirMateriais(checked)
                    }
                    Button {
                        objectName: "exportar"
                        visible: ctrl.tabIndex === 1
                        flat: true
                        text: L10n.t.supplyBtnExport
                        Accessible.name: text
                        contentItem: RowLayout {
                            AppIcon { name: "download"; size: 18; color: root.colors.primary }
                            Label { text: L10n.t.supplyBtnExport; color: root.colors.primary }
                        }
                        onClicked: ctrl.downloadSelecionados()
                    }
                    Rectangle { implicitWidth: 1; implicitHeight: 24; color: root.colors.divider }
                    ToolButton {
                        objectName: "sairSelecao"
                        text: L10n.t.commonBtnCancel
                        display: AbstractButton.IconOnly
                        Accessible.name: text
                        ToolTip.visible: hovered
                        ToolTip.text: text
                        contentItem: AppIcon { name: "close"; size: 20; color: root.colors.icon }
                        onClicked: ctrl.toggleSelectionMode()
                    }
                }
            }
        }

        EstadoVazio {
            objectName: "suprimentosVazio"
            visible: ctrl.quantidade === 0 && !ctrl.busy && !ctrl.paginaCarregando
            Layout.fillWidth: true
            Layout.preferredHeight: visible ? 320 : 0
            icon: "inventory_2"
            title: L10n.t.supplyEmptyTitle
            subtitle: L10n.t.supplyEmptyDesc
        }

        // History.
        ColumnLayout {
            visible: (ctrl.quantidade > 0 || ctrl.busy) && ctrl.tabIndex === 0
            Layout.fillWidth: true
            spacing: AppTheme.space8
            Repeater {
                model: ctrl.grupos
                delegate: ColumnLayout {
                    id: grupo
                    required property string titulo
                    required property var ids
                    required property var itens
                    Layout.fillWidth: true
                    spacing: AppTheme.space8
                    Mes { titulo: grupo.titulo; ids: grupo.ids; comBotao: true }
                    Repeater {
                        model: grupo.itens
                        delegate: CartaoSuprimento {}
                    }
                }
            }
        }

        // The two galleries.
        Repeater {
            model: [{tipo: "notas", grupos: ctrl.galeriaNotas}, {tipo: "materiais", grupos: ctrl.galeriaMateriais}]
            delegate: ColumnLayout {
                id: galeria
                required property var modelData
                required property int index
                readonly property bool notas: modelData.tipo === "notas"
                visible: (ctrl.quantidade > 0 || ctrl.busy) && ctrl.tabIndex === index + 1
                Layout.fillWidth: true
                spacing: AppTheme.space8
                Label {
                    visible: galeria.modelData.grupos.count === 0
                    Layout.alignment: Qt.AlignHCenter
                    text: L10n.t.supplyGalleryEmpty
                    color: root.colors.grey
                }
                Repeater {
                    model: galeria.modelData.grupos
                    delegate: ColumnLayout {
                        id: mes
                        required property string titulo
                        required property var compras
                        required property var entradas
                        Layout.fillWidth: true
                        Mes { titulo: mes.titulo; ids: mes.compras; comBotao: galeria.notas }
                        Flow {
                            Layout.fillWidth: true
                            spacing: AppTheme.space4
                            Repeater {
                                model: mes.entradas
                                delegate: T.AbstractButton {
                                    id: tile
                                    required property string docId
                                    required property string url
                                    required property int indice
                                    required property bool pdf
                                    required property string data
                                    required property string descricao
                                    readonly property bool marcada: root.selecionados.indexOf(tile.docId) >= 0
                                    width: 100
                                    height: 100
                                    text: tile.descricao + " " + tile.data
                                    Accessible.name: text
                                    onClicked: {
                                        if (ctrl.selectionMode && galeria.notas)
                                            ctrl.toggleItemSelection(tile.docId)
                                        else if (!ctrl.selectionMode)
                                            ctrl.abrirVisualizador(galeria.modelData.tipo, tile.indice)
                                    }
                                    onPressAndHold: {
                                        if (!galeria.notas)
                                            return
                                        if (!ctrl.selectionMode)
                                            ctrl.toggleSelectionMode()
                                        ctrl.toggleItemSelection(tile.docId)
                                    }
                                    contentItem: Item {
                                        Rectangle {
                                            anchors.fill: parent
                                            visible: tile.pdf
                                            color: root.colors.greyLighter
                                            ColumnLayout {
                                                anchors.centerIn: parent
                                                AppIcon { Layout.alignment: Qt.AlignHCenter; name: "picture_as_pdf"; size: 32; color: root.colors.redAccent }
                                                Label { Layout.alignment: Qt.AlignHCenter; text: "PDF"; font.pixelSize: AppTheme.fontSize11; color: root.colors.grey }
                                            }
                                        }
                                        ImagemSegura {
                                            anchors.fill: parent
                                            visible: !tile.pdf
                                            url: tile.pdf ? "" : tile.url
                                            replacement: Rectangle { color: root.colors.greyLighter }
                                        }
                                        Rectangle {
                                            anchors.left: parent.left
                                            anchors.right: parent.right
                                            anchors.bottom: parent.bottom
                                            height: 22
                                            gradient: Gradient {
                                                GradientStop { position: 0; color: "transparent" }
                                                GradientStop { position: 1; color: AppTheme.alpha(root.colors.deepBlack, 0.7) }
                                            }
                                            Label {
                                                anchors.right: parent.right
                                                anchors.rightMargin: AppTheme.space4
                                                anchors.verticalCenter: parent.verticalCenter
                                                textFormat: Text.PlainText
                                                text: tile.data
                                                font.pixelSize: AppTheme.fontSize10
                                                color: root.colors.white
                                            }
                                        }
                                        Rectangle {
                                            anchors.fill: parent
                                            visible: tile.marcada && ctrl.selectionMode && galeria.notas
                                            color: "transparent"
                                            border.width: 3
                                            border.color: root.colors.primary
                                        }
                                        AppIcon {
                                            x: AppTheme.space4
                                            y: AppTheme.space4
                                            visible: ctrl.selectionMode && galeria.notas
                                            name: tile.marcada ? "check_circle" : "radio_button_unchecked"
                                            size: 20
                                            color: tile.marcada ? root.colors.primary : root.colors.white
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }

        BusyIndicator {
            Layout.alignment: Qt.AlignHCenter
            visible: ctrl.paginaCarregando
            running: visible
        }
    }

    // The register button floats in the window's corner while the hub scrolls, and only while
    // the hub's page is the one shown.
    readonly property Item canto: Window.window ? Window.window.contentItem : root
    readonly property bool paginaAtual: App.navigator.topId === root.pageId && root.visible

    Button {
        objectName: "registrarSuprimento"
        parent: root.canto
        visible: root.paginaAtual && !ctrl.selectionMode
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: AppTheme.space16
        highlighted: true
        text: L10n.t.supplyBtnRegister
        Accessible.name: text
        contentItem: RowLayout {
            spacing: AppTheme.space8
            AppIcon { name: "shopping_cart"; size: 20; color: root.colors.white }
            Label { text: L10n.t.supplyBtnRegister; font.bold: true; color: root.colors.white }
        }
        onClicked: ctrl.abrirNovoSuprimento(root.isEquipe)
    }

    component CartaoSuprimento: T.AbstractButton {
        id: cartao
        required property string docId
        required property string descricao
        required property string dataTexto
        required property string valorTexto
        required property bool lancado_no_financeiro
        readonly property bool marcada: root.selecionados.indexOf(cartao.docId) >= 0
        Layout.fillWidth: true
        implicitHeight: implicitContentHeight + 2 * AppTheme.space12
        text: cartao.descricao
        Accessible.name: text
        onClicked: if (ctrl.selectionMode) ctrl.toggleItemSelection(cartao.docId)
        onPressAndHold: {
            if (!ctrl.selectionMode)
                ctrl.toggleSelectionMode()
            ctrl.toggleItemSelection(cartao.docId)
        }
        background: Rectangle {
            radius: AppTheme.radius12
            color: root.colors.surface
            border.width: cartao.marcada ? 2 : 1
            border.color: cartao.marcada ? root.colors.primary : root.colors.divider
        }
        contentItem: RowLayout {
            spacing: AppTheme.space12
            AppIcon {
                Layout.leftMargin: AppTheme.space12
                visible: ctrl.selectionMode
                name: cartao.marcada ? "check_circle" : "radio_button_unchecked"
                size: 22
                color: cartao.marcada ? root.colors.primary : root.colors.grey
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.leftMargin: ctrl.selectionMode ? 0 : AppTheme.space12
                spacing: AppTheme.space2
                Label { Layout.fillWidth: true; textFormat: Text.PlainText; text: cartao.descricao; font.bold: true; color: root.colors.text; elide: Text.ElideRight }
                Label { textFormat: Text.PlainText; text: cartao.dataTexto; font.pixelSize: AppTheme.fontSize12; color: root.colors.grey }
            }
            ColumnLayout {
                Layout.rightMargin: AppTheme.space12
                spacing: AppTheme.space2
                Label { Layout.alignment: Qt.AlignRight; textFormat: Text.PlainText; text: cartao.valorTexto; font.bold: true; color: root.colors.tealDark }
                Rectangle {
                    visible: cartao.lancado_no_financeiro
                    Layout.alignment: Qt.AlignRight
                    implicitWidth: children[0].implicitWidth + 2 * AppTheme.space6
                    implicitHeight: children[0].implicitHeight + AppTheme.space2
                    radius: AppTheme.radius4
                    color: AppTheme.alpha(root.colors.tealDark, 0.12)
                    RowLayout {
                        anchors.centerIn: parent
                        spacing: AppTheme.space2
                        AppIcon { name: "check"; size: 12; color: root.colors.tealDark }
                        Label { text: L10n.t.supplyCardLaunchedFin; font.pixelSize: AppTheme.fontSize10; color: root.colors.tealDark }
                    }
                }
            }
        }
    }
}
