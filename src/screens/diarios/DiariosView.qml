pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vindral

// The project's daily reports: a header with the filter toggle, the filter panel (search text,
// date range, weather chips), one card per report newest first with a trailing progress
// indicator while more pages may exist, or the empty state with the create button.
//   obraId; novoRelatorio() and abrirRelatorio(relatorio) go back to the hub. The hub forwards
//   the end of its scroll movements (aoFimDaRolagem) and its pull-to-refresh (iniciarStream).
Column {
    id: root

    property string obraId: ""
    readonly property alias lista: estado
    readonly property var colors: App.theme.colors

    signal novoRelatorio()
    signal abrirRelatorio(rdo relatorio)

    function iniciarStream() { estado.iniciarStream() }
    function aoFimDaRolagem(posicao, maximo) { estado.aoFimDaRolagem(posicao, maximo) }

    objectName: "DiariosView"
    spacing: 0
    padding: AppTheme.space16

    DiariosViewState {
        id: estado
        visivel: root.visible
        obraId: root.obraId
        app: App
    }

    // Selection mode's header: close, the count, and the export button.
    RowLayout {
        objectName: "diariosCabecalhoSelecao"
        visible: estado.modoSelecao
        width: root.width - 2 * root.padding
        spacing: AppTheme.space8
        ToolButton {
            id: sairSelecao
            objectName: "diariosSairSelecao"
            text: L10n.t.commonBtnCancel
            display: AbstractButton.IconOnly
            Accessible.name: text
            onClicked: estado.toggleModoSelecao()
            PlainToolTip { visible: sairSelecao.hovered; text: sairSelecao.text }
            contentItem: Item {
                implicitWidth: 24
                implicitHeight: 24
                AppIcon { anchors.centerIn: parent; name: "close"; size: 22; color: root.colors.icon }
            }
        }
        Label {
            objectName: "diariosContagemSelecao"
            Layout.fillWidth: true
            textFormat: Text.PlainText
            text: estado.rotuloSelecionados
            font.pixelSize: AppTheme.fontSize14
            font.bold: true
            color: root.colors.text
            elide: Text.ElideRight
        }
        Button {
            id: exportar
            objectName: "diariosExportarLote"
            enabled: estado.podeExportar
            text: estado.rotuloExportar
            Accessible.name: text
            Material.background: root.colors.primary
            Material.foreground: root.colors.white
            Material.elevation: 0
            onClicked: estado.exportarEmMassa()
            background: Rectangle {
                implicitHeight: 40
                radius: AppTheme.radius8
                color: exportar.enabled ? root.colors.primary : AppTheme.alpha(root.colors.primary, 0.4)
            }
            contentItem: RowLayout {
                spacing: AppTheme.space8
                BusyIndicator {
                    visible: estado.exportando
                    running: visible
                    implicitWidth: 18
                    implicitHeight: 18
                    Material.accent: root.colors.white
                }
                AppIcon { visible: !estado.exportando; name: "picture_as_pdf"; size: 18; color: root.colors.white }
                Label {
                    textFormat: Text.PlainText
                    text: exportar.text
                    font.bold: true
                    color: root.colors.white
                    opacity: exportar.enabled ? 1 : 0.6
                }
            }
        }
    }

    // Header: the title, the batch export and the filter toggle.
    RowLayout {
        visible: !estado.modoSelecao
        width: root.width - 2 * root.padding
        spacing: AppTheme.space8
        AppIcon { name: "assignment"; size: 20; color: root.colors.primary }
        Label {
            Layout.fillWidth: true
            text: L10n.t.rdoViewTitle
            font.pixelSize: AppTheme.fontSize12
            font.bold: true
            font.capitalization: Font.AllUppercase
            font.letterSpacing: 1.2
            color: root.colors.text
            elide: Text.ElideRight
        }
        ToolButton {
            id: lote
            objectName: "diariosLote"
            text: L10n.t.rdoBatchExportTooltip
            display: AbstractButton.IconOnly
            Accessible.name: text
            onClicked: estado.toggleModoSelecao()
            PlainToolTip { visible: lote.hovered; text: lote.text }
            contentItem: Item {
                implicitWidth: 24
                implicitHeight: 24
                AppIcon {
                    anchors.centerIn: parent
                    name: "picture_as_pdf"
                    size: 22
                    color: estado.acessoRestrito ? root.colors.disabled : root.colors.primary
                }
            }
        }
        ToolButton {
            id: filtros
            objectName: "diariosFiltros"
            text: estado.mostrarFiltros ? L10n.t.rdoViewTooltipHideFilters : L10n.t.rdoViewTooltipShowFilters
            display: AbstractButton.IconOnly
            Accessible.name: text
            onClicked: estado.mostrarFiltros = !estado.mostrarFiltros
            PlainToolTip {
                visible: filtros.hovered
                text: filtros.text
            }
            background: Rectangle {
                radius: AppTheme.radius8
                color: estado.mostrarFiltros ? AppTheme.alpha(root.colors.primary, 0.1) : root.colors.background
                opacity: estado.mostrarFiltros ? 1 : 0
            }
            contentItem: Item {
                implicitWidth: 24
                implicitHeight: 24
                AppIcon {
                    anchors.centerIn: parent
                    name: estado.mostrarFiltros ? "filter_list_off" : "filter_list"
                    size: 22
                    color: estado.mostrarFiltros ? root.colors.primary : root.colors.disabled
                }
            }
        }
    }

    // The filter panel, or a 10-point gap while it is closed.
    Item {
        width: root.width - 2 * root.padding
        height: estado.mostrarFiltros ? painel.implicitHeight + AppTheme.space12 : 10
        clip: true
        Behavior on height { NumberAnimation { duration: 300; easing.type: Easing.InOutQuart } }

        ColumnLayout {
            id: painel
            width: parent.width
            y: AppTheme.space8
            spacing: AppTheme.space12
            opacity: estado.mostrarFiltros ? 1 : 0
            visible: opacity > 0
            Behavior on opacity { NumberAnimation { duration: 300 } }

            RowLayout {
                Layout.fillWidth: true
                spacing: AppTheme.space12
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: 48
                    radius: AppTheme.radius8
                    color: root.colors.surface
                    border.width: 1
                    border.color: campoBusca.activeFocus || hoverBusca.hovered ? root.colors.primary : root.colors.divider
                    Behavior on border.color { ColorAnimation { duration: 200 } }
                    HoverHandler { id: hoverBusca }
                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: AppTheme.space8
                        anchors.rightMargin: AppTheme.space8
                        spacing: AppTheme.space4
                        AppIcon { name: "search"; size: 18; color: root.colors.hint }
                        TextField {
                            id: campoBusca
                            objectName: "diariosBusca"
                            Layout.fillWidth: true
                            placeholderText: L10n.t.rdoViewSearchHint
                            Accessible.name: placeholderText
                            font.pixelSize: AppTheme.fontSize13
                            background: null
                            onTextChanged: estado.buscar(text)
                        }
                    }
                }
                Rectangle {
                    id: botaoData
                    objectName: "diariosData"
                    implicitHeight: 48
                    implicitWidth: linhaData.implicitWidth + 2 * AppTheme.space12
                    radius: AppTheme.radius12
                    color: estado.temPeriodo ? AppTheme.alpha(root.colors.primary, 0.1) : root.colors.surface
                    border.width: 1
                    border.color: estado.temPeriodo || hoverData.hovered ? root.colors.primary : root.colors.divider
                    Behavior on border.color { ColorAnimation { duration: 200 } }
                    Accessible.role: Accessible.Button
                    Accessible.name: estado.temPeriodo ? L10n.t.rdoFilterClearDate : L10n.t.rdoFilterFilterDate
                    Accessible.onPressAction: estado.selecionarData()
                    PlainToolTip {
                        visible: hoverData.hovered
                        text: botaoData.Accessible.name
                    }
                    HoverHandler { id: hoverData; cursorShape: Qt.PointingHandCursor }
                    TapHandler {
                        onTapped: estado.selecionarData()
                        onLongPressed: estado.limparPeriodo()
                    }
                    RowLayout {
                        id: linhaData
                        anchors.centerIn: parent
                        spacing: AppTheme.space4
                        AppIcon {
                            name: "calendar_today"
                            size: 20
                            color: estado.temPeriodo ? root.colors.primary : root.colors.hint
                        }
                        Label {
                            objectName: "diariosPeriodo"
                            visible: estado.temPeriodo
                            textFormat: Text.PlainText
                            text: estado.periodoTexto
                            font.pixelSize: AppTheme.fontSize12
                            font.bold: true
                            color: root.colors.primary
                        }
                        ToolButton {
                            objectName: "diariosLimparData"
                            visible: estado.temPeriodo
                            text: L10n.t.rdoFilterClearDate
                            display: AbstractButton.IconOnly
                            Accessible.name: text
                            implicitWidth: 24
                            implicitHeight: 24
                            padding: 0
                            background: null
                            onClicked: estado.limparPeriodo()
                            contentItem: AppIcon { name: "close"; size: 14; color: root.colors.primary }
                        }
                    }
                }
            }

            Flickable {
                Layout.fillWidth: true
                implicitHeight: chips.implicitHeight
                contentWidth: chips.implicitWidth
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                Row {
                    id: chips
                    spacing: AppTheme.space8
                    Repeater {
                        model: estado.opcoesStatus
                        delegate: Rectangle {
                            id: chip
                            required property string valor
                            required property string rotulo
                            readonly property bool selecionado: estado.filtroStatus === valor
                            objectName: "diariosChip_" + valor
                            implicitWidth: rotuloChip.implicitWidth + 2 * AppTheme.space12
                            implicitHeight: rotuloChip.implicitHeight + AppTheme.space12
                            radius: AppTheme.radius6
                            color: selecionado ? AppTheme.alpha(root.colors.primary, 0.1) : root.colors.surface
                            border.width: 1
                            border.color: selecionado || hoverChip.hovered ? root.colors.primary : root.colors.divider
                            Behavior on border.color { ColorAnimation { duration: 200 } }
                            Accessible.role: Accessible.Button
                            Accessible.name: rotulo
                            Accessible.checkable: true
                            Accessible.checked: selecionado
                            Accessible.onPressAction: estado.escolherStatus(valor)
                            Label {
                                id: rotuloChip
                                anchors.centerIn: parent
                                textFormat: Text.PlainText
                                text: chip.rotulo
                                font.pixelSize: AppTheme.fontSize12
                                font.bold: chip.selecionado
                                color: chip.selecionado ? root.colors.primary : root.colors.text
                            }
                            HoverHandler { id: hoverChip; cursorShape: Qt.PointingHandCursor }
                            TapHandler { onTapped: estado.escolherStatus(chip.valor) }
                        }
                    }
                }
            }
        }
    }

    // In selection mode: the hint.
    Rectangle {
        objectName: "diariosDicaLote"
        visible: estado.modoSelecao
        width: root.width - 2 * root.padding
        height: visible ? dica.implicitHeight + 2 * AppTheme.space12 : 0
        radius: AppTheme.radius8
        color: AppTheme.alpha(root.colors.primary, 0.08)
        border.color: AppTheme.alpha(root.colors.primary, 0.2)
        RowLayout {
            id: dica
            anchors.fill: parent
            anchors.margins: AppTheme.space12
            spacing: AppTheme.space8
            AppIcon { Layout.alignment: Qt.AlignTop; name: "lightbulb"; size: 18; color: root.colors.primary }
            Label {
                Layout.fillWidth: true
                text: L10n.t.rdoExportBatchHint
                wrapMode: Text.Wrap
                font.pixelSize: AppTheme.fontSize12
                color: root.colors.text
            }
        }
    }
    Item { visible: estado.modoSelecao; width: 1; height: AppTheme.space12 }

    // The list; in selection mode each card has its check box and a tap selects.
    Repeater {
        model: estado.vazio ? [] : estado.relatorios
        delegate: RowLayout {
            id: linha
            required property string rdoId
            required property rdo relatorio
            required property cartaoRdo cartao
            required property bool selecionado
            required property int index
            width: root.width - 2 * root.padding
            spacing: AppTheme.space4
            CheckBox {
                objectName: "selecao_" + linha.index
                visible: estado.modoSelecao
                checked: linha.selecionado
                text: linha.cartao.dia + " " + linha.cartao.mes
                display: AbstractButton.IconOnly
                Accessible.name: text
                Material.accent: root.colors.primary
                onClicked: estado.alternarSelecao(linha.rdoId)
            }
            RdoGestorCard {
                objectName: "diario_" + linha.index
                Layout.fillWidth: true
                cartao: linha.cartao
                onAcionado: estado.modoSelecao ? estado.alternarSelecao(linha.rdoId)
                                               : root.abrirRelatorio(linha.relatorio)
            }
        }
    }
    Item {
        objectName: "diariosFimLista"
        visible: !estado.vazio
        width: root.width - 2 * root.padding
        height: estado.mostraIndicadorFinal ? 48 : 80
        BusyIndicator {
            anchors.centerIn: parent
            visible: estado.mostraIndicadorFinal
            running: visible
        }
    }

    // Nothing loaded and nothing loading: 60 above the empty state, its button 30 below it and 80
    // below the button; in a window too short to show the button under the hub's header that way,
    // 16 above and 8 between.
    Item {
        readonly property bool baixa: root.Window.height > 0 && root.Window.height < 840
        readonly property int acima: baixa ? 16 : 60
        visible: estado.vazio
        width: root.width - 2 * root.padding
        height: visible ? vazio.implicitHeight + acima + 80 : 0
        ColumnLayout {
            id: vazio
            anchors.horizontalCenter: parent.horizontalCenter
            y: parent.acima
            width: parent.width
            spacing: parent.baixa ? 8 : 30
            EstadoVazio {
                objectName: "diariosVazio"
                Layout.fillWidth: true
                Layout.preferredHeight: implicitHeight
                interactive: false
                icon: "library_books"
                title: L10n.t.rdoViewEmptyTitle
                subtitle: L10n.t.rdoViewEmptyDesc
            }
            NeonButton {
                objectName: "diariosCriarPrimeiro"
                Layout.alignment: Qt.AlignHCenter
                implicitHeight: 48
                text: L10n.t.rdoViewBtnCreateFirst.toUpperCase()
                Accessible.name: text
                onClicked: root.novoRelatorio()
            }
        }
    }
}
