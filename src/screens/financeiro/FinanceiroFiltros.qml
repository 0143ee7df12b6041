pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The bar between the header and the list: the filter toggle, the statement, payroll and new
// entry buttons, and the filter panel (search, type chips, stage drop-down). It keeps no filter
// of its own: the selected type and stage come from the host and every change goes back at once.
//   tipoSelecionado, etapaSelecionada, nomesEtapas, gerando, podeEditar; tipo(valor), etapa(valor),
//   busca(texto), adicionar(), extrato(), folha().
ColumnLayout {
    id: root

    property string tipoSelecionado: "todos"
    property string etapaSelecionada: "todas"
    property var nomesEtapas: []
    property bool gerando: false
    // Clients read the finance: no payroll and no new entry for them.
    property bool podeEditar: true
    property bool painelAberto: false
    readonly property var colors: App.theme.colors
    readonly property color acento: App.theme.dark ? colors.brandCyan : colors.primary

    signal tipo(string valor)
    signal etapa(string valor)
    signal busca(string texto)
    signal adicionar()
    signal extrato()
    signal folha()

    objectName: "FinanceiroFiltros"
    spacing: AppTheme.space8

    component BotaoIconeTexto: T.AbstractButton {
        id: botao
        property string icone
        property bool ocupado: false
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        implicitHeight: 52
        Accessible.name: text
        onClicked: {}
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        background: Rectangle {
            radius: AppTheme.radius12
            color: App.theme.dark ? AppTheme.alpha(root.colors.white, 0.05) : root.colors.surface
            border.color: root.colors.divider
            border.width: 1
        }
        contentItem: Item {
            BusyIndicator {
                anchors.centerIn: parent
                visible: botao.ocupado
                running: visible
                implicitWidth: 24
                implicitHeight: 24
            }
            Column {
                anchors.centerIn: parent
                visible: !botao.ocupado
                spacing: AppTheme.space2
                AppIcon { anchors.horizontalCenter: parent.horizontalCenter; name: botao.icone; size: 20; color: root.acento }
                Label {
                    anchors.horizontalCenter: parent.horizontalCenter
                    textFormat: Text.PlainText
                    text: botao.text
                    font.pixelSize: AppTheme.fontSize10
                    font.bold: true
                    color: root.colors.text
                }
            }
        }
    }

    component Chip: T.AbstractButton {
        id: chip
        property bool selecionado: false
        implicitWidth: implicitContentWidth + 24
        implicitHeight: 32
        Accessible.name: text
        Accessible.checkable: true
        Accessible.checked: selecionado
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        background: Rectangle {
            radius: AppTheme.radius16
            color: chip.selecionado ? AppTheme.alpha(root.acento, 0.15) : "transparent"
            border.color: chip.selecionado ? root.acento : root.colors.divider
            border.width: 1
        }
        contentItem: Label {
            textFormat: Text.PlainText
            text: chip.text
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: AppTheme.fontSize12
            font.bold: chip.selecionado
            color: chip.selecionado ? root.acento : root.colors.text
        }
    }

    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: AppTheme.space20
        Layout.rightMargin: AppTheme.space20
        spacing: AppTheme.space8

        T.AbstractButton {
            id: alternar
            objectName: "filtrosAlternar"
            implicitWidth: 52
            implicitHeight: 52
            text: L10n.t.clientFinFilterShow
            Accessible.name: text
            onClicked: root.painelAberto = !root.painelAberto
            HoverHandler { cursorShape: Qt.PointingHandCursor }
            background: Rectangle {
                radius: AppTheme.radius12
                color: root.painelAberto ? AppTheme.alpha(root.acento, 0.15) : "transparent"
                border.color: root.painelAberto ? root.acento : root.colors.divider
                border.width: 1
            }
            contentItem: Item {
                AppIcon {
                    anchors.centerIn: parent
                    name: root.painelAberto ? "filter_list_off" : "filter_list"
                    size: 22
                    color: root.painelAberto ? root.acento : root.colors.icon
                }
            }
        }
        BotaoIconeTexto {
            objectName: "botaoExtrato"
            icone: "picture_as_pdf"
            text: L10n.t.financeFilterExtrato
            ocupado: root.gerando
            onClicked: if (!root.gerando) root.extrato()
        }
        BotaoIconeTexto {
            objectName: "botaoFolha"
            visible: root.podeEditar
            icone: "groups"
            text: L10n.t.financeFilterFolha
            onClicked: root.folha()
        }
        T.AbstractButton {
            objectName: "botaoNovo"
            visible: root.podeEditar
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            implicitHeight: 52
            text: L10n.t.notesBtnNew
            Accessible.name: text
            onClicked: root.adicionar()
            HoverHandler { cursorShape: Qt.PointingHandCursor }
            background: Rectangle {
                radius: AppTheme.radius12
                color: App.theme.dark ? AppTheme.alpha(root.colors.white, 0.1) : root.colors.primary
            }
            contentItem: Column {
                spacing: AppTheme.space2
                topPadding: AppTheme.space6
                AppIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "add"; size: 20; color: root.colors.white }
                Label {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: L10n.t.notesBtnNew
                    font.pixelSize: AppTheme.fontSize10
                    font.bold: true
                    color: root.colors.white
                }
            }
        }
    }

    ColumnLayout {
        id: painel
        objectName: "painelFiltros"
        Layout.fillWidth: true
        Layout.leftMargin: AppTheme.space20
        Layout.rightMargin: AppTheme.space20
        Layout.preferredHeight: root.painelAberto ? implicitHeight : 0
        visible: opacity > 0
        opacity: root.painelAberto ? 1 : 0
        clip: true
        spacing: AppTheme.space8
        Behavior on opacity { NumberAnimation { duration: 300 } }

        TextField {
            id: campoBusca
            objectName: "buscaFinanceiro"
            Layout.fillWidth: true
            placeholderText: L10n.t.clientFinFilterSearchHint
            Accessible.name: placeholderText
            leftPadding: 36
            onTextEdited: root.busca(text)
            AppIcon {
                anchors.left: parent.left
                anchors.leftMargin: AppTheme.space10
                anchors.verticalCenter: parent.verticalCenter
                name: "search"
                size: 18
                color: root.colors.hint
            }
        }
        Flickable {
            Layout.fillWidth: true
            implicitHeight: linhaChips.implicitHeight
            contentWidth: linhaChips.implicitWidth
            flickableDirection: Flickable.HorizontalFlick
            clip: true
            RowLayout {
                id: linhaChips
                spacing: AppTheme.space8
                Chip { objectName: "chipTodos"; text: L10n.t.adminFinanceFilterStatusAll; selecionado: root.tipoSelecionado === "todos"; onClicked: root.tipo("todos") }
                Chip { objectName: "chipReceitas"; text: L10n.t.financeFilterIncomes; selecionado: root.tipoSelecionado === "receita"; onClicked: root.tipo("receita") }
                Chip { objectName: "chipDespesas"; text: L10n.t.financeFilterExpenses; selecionado: root.tipoSelecionado === "despesa"; onClicked: root.tipo("despesa") }
                Rectangle { implicitWidth: 1; implicitHeight: 24; color: root.colors.divider }
                AccessibleComboBox {
                    id: comboEtapa
                    objectName: "filtroEtapa"
                    implicitWidth: 220
                    readonly property var valores: ["todas", ...root.nomesEtapas]
                    model: [L10n.t.financeFilterAllSteps, ...root.nomesEtapas]
                    currentIndex: Math.max(0, valores.indexOf(root.etapaSelecionada))
                    displayText: currentText
                    Accessible.name: L10n.t.financeFilterAllSteps
                    onActivated: index => root.etapa(valores[index])
                }
            }
        }
    }
}
