pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The hub's schedule section: the collapsible header (physical progress against the contract time
// elapsed, the health verdict and its margin, the completed stages), the title and one card per
// stage of the hub's working list, then blank space. It writes nothing: every change and request
// goes back to the hub through its signals; the figures come from CronogramaViewState.
//   obraId, etapas (the working list), valorContrato.
Item {
    id: root

    property string obraId: ""
    property var etapas: []
    property real valorContrato: 0
    property bool expandido: false

    signal conclusaoAlterada(int indice, real valor)
    signal subEtapaAlterada(int indice, int posicao, real valor)
    signal detalhes(int indice)
    signal editar(int indice)
    signal excluir(int indice)

    readonly property var colors: App.theme.colors
    readonly property bool dark: App.theme.dark
    readonly property cabecalhoCronograma c: estado.cabecalho
    readonly property color corVeredito: c.veredito === "atrasado" ? colors.error
                                         : c.veredito === "adiantado" ? colors.greenAccent
                                         : (dark ? colors.brandCyan : colors.navyBlue)
    readonly property alias estadoCronograma: estado

    objectName: "CronogramaView"
    implicitHeight: coluna.implicitHeight + 120

    CronogramaViewState {
        id: estado
        app: App
        obraId: root.obraId
        etapas: root.etapas
        valorContrato: root.valorContrato
        localeName: L10n.localeName
    }

    ColumnLayout {
        id: coluna
        width: root.width
        spacing: AppTheme.space12

        // The header dashboard.
        Rectangle {
            id: painel
            objectName: "cronogramaCabecalho"
            Layout.fillWidth: true
            implicitHeight: (root.expandido ? cheio.implicitHeight : compacto.implicitHeight) + 30 + 24
            color: root.colors.surface
            radius: AppTheme.radius32
            Behavior on implicitHeight { NumberAnimation { duration: 300 } }
            // Only the lower corners are rounded.
            Rectangle { anchors.left: parent.left; anchors.right: parent.right; anchors.top: parent.top; height: 30; color: parent.color }
            clip: true

            ColumnLayout {
                id: cheio
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: AppTheme.space16
                spacing: AppTheme.space12
                opacity: root.expandido ? 1 : 0
                visible: opacity > 0
                Behavior on opacity { NumberAnimation { duration: 300 } }

                RowLayout {
                    Layout.alignment: Qt.AlignHCenter
                    spacing: AppTheme.space24
                    MedidorAnel {
                        objectName: "medidorFisico"
                        valor: root.c.fisico || 0
                        texto: (root.c.fisicoTexto || "0.0") + "%"
                        rotulo: L10n.t.cronogramaPhysicalProgressLabel
                        cor: root.corVeredito
                        dica: L10n.t.cronogramaTooltipPhysical
                    }
                    Rectangle { implicitWidth: 1; implicitHeight: 60; color: root.colors.divider }
                    MedidorAnel {
                        objectName: "medidorTempo"
                        valor: root.c.esperado || 0
                        texto: (root.c.esperadoTexto || "0.0") + "%"
                        rotulo: L10n.t.cronogramaElapsedTimeLabel
                        cor: root.dark ? root.colors.purpleAccent : root.colors.deepPurpleAccent
                        dica: root.c.tooltipTempo || ""
                    }
                }
                Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: root.colors.divider }
                RowLayout {
                    Layout.fillWidth: true
                    ColumnLayout {
                        spacing: AppTheme.space4
                        Label { text: L10n.t.clientScheduleCurrentStatus; font.pixelSize: AppTheme.fontSize10; color: root.colors.hint }
                        RowLayout {
                            spacing: AppTheme.space6
                            Rectangle { implicitWidth: 8; implicitHeight: 8; radius: width / 2; color: root.corVeredito }
                            Label {
                                objectName: "cronogramaVeredito"
                                textFormat: Text.PlainText
                                text: (root.c.vereditoTexto || "").toUpperCase()
                                font.bold: true
                                color: root.corVeredito
                            }
                            ToolButton {
                                objectName: "cronogramaMargem"
                                visible: root.c.veredito === "noPrazo"
                                Accessible.name: L10n.t.clientScheduleModalTitle
                                implicitWidth: 28
                                implicitHeight: 28
                                onClicked: estado.mostrarMargem()
                                contentItem: AppIcon { name: "info_outline"; size: 18; color: root.corVeredito }
                            }
                        }
                    }
                    Item { Layout.fillWidth: true }
                    ColumnLayout {
                        spacing: AppTheme.space4
                        Label { Layout.alignment: Qt.AlignRight; text: L10n.t.clientScheduleIncidence; font.pixelSize: AppTheme.fontSize10; color: root.colors.hint }
                        Label {
                            objectName: "cronogramaDesvio"
                            Layout.alignment: Qt.AlignRight
                            textFormat: Text.PlainText
                            text: root.c.desvioTexto || ""
                            font.bold: true
                            color: root.colors.text
                        }
                    }
                }
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: atividade.implicitHeight + 16
                    radius: AppTheme.radius8
                    color: AppTheme.alpha(root.colors.primary, 0.08)
                    RowLayout {
                        id: atividade
                        anchors.fill: parent
                        anchors.margins: AppTheme.space8
                        spacing: AppTheme.space6
                        AppIcon { name: "engineering"; size: 18; color: root.colors.primary }
                        Label {
                            objectName: "cronogramaAtividade"
                            Layout.fillWidth: true
                            textFormat: Text.PlainText
                            text: L10n.t.cronogramaActivityHeader + " " + (root.c.atividadeTexto || "")
                            color: root.colors.text
                            wrapMode: Text.Wrap
                        }
                    }
                }
            }

            RowLayout {
                id: compacto
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.top: parent.top
                anchors.topMargin: AppTheme.space16
                spacing: AppTheme.space8
                opacity: root.expandido ? 0 : 1
                visible: opacity > 0
                Behavior on opacity { NumberAnimation { duration: 300 } }
                AppIcon { name: "bar_chart"; size: 18; color: root.corVeredito }
                Label { objectName: "cronogramaResumo"; textFormat: Text.PlainText; text: root.c.resumoTexto || ""; font.bold: true; color: root.colors.text }
                Rectangle { implicitWidth: 1; implicitHeight: 16; color: root.colors.divider }
                Label { textFormat: Text.PlainText; text: root.c.tempoTexto || ""; color: root.colors.text }
            }

            AbstractButton {
                objectName: "cronogramaExpandir"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 30
                Accessible.name: L10n.t.cronogramaPhysicalProgressLabel
                onClicked: root.expandido = !root.expandido
                HoverHandler { cursorShape: Qt.PointingHandCursor }
                contentItem: Item {
                    AppIcon {
                        anchors.centerIn: parent
                        name: "keyboard_arrow_up"
                        size: 22
                        color: root.colors.hint
                        rotation: root.expandido ? 0 : 180
                        Behavior on rotation { NumberAnimation { duration: 300 } }
                    }
                }
            }
        }

        RowLayout {
            Layout.leftMargin: AppTheme.space16
            spacing: AppTheme.space8
            AppIcon { name: "list"; size: 18; color: root.colors.blueDeep }
            Label {
                text: L10n.t.cronogramaTitle
                font.pixelSize: AppTheme.fontSize12
                font.bold: true
                font.letterSpacing: 1.2
                font.capitalization: Font.AllUppercase
                color: root.colors.text
            }
        }

        Repeater {
            model: estado.cartoes
            delegate: EtapaCard {
                required property int index
                required nome
                required temSubEtapas
                required micro
                required concluido
                required concluidoTexto
                required orcado
                required medido
                required pagoAMais
                required tagValor
                required datasTexto
                required atrasada
                required medicaoTexto
                required pesoTexto
                required subEtapas
                Layout.fillWidth: true
                Layout.leftMargin: AppTheme.space16
                Layout.rightMargin: AppTheme.space16
                indice: index
                onProgressoAlterado: (i, v) => root.conclusaoAlterada(i, v)
                onSubEtapaAlterada: (i, p, v) => root.subEtapaAlterada(i, p, v)
                onDetalhes: root.detalhes(index)
                onEditar: root.editar(index)
                onExcluir: root.excluir(index)
                onRelatorio: estado.relatorioMedicao(index)
            }
        }
    }

    // A ring gauge: the value's share of the ring, the unclamped value in the centre, the label
    // and an info icon under it; a tap shows the tooltip for 5 seconds.
    component MedidorAnel: AbstractButton {
        id: medidor
        property real valor: 0
        property string texto: ""
        property string rotulo: ""
        property color cor: "transparent"
        property string dica: ""
        implicitWidth: 120
        implicitHeight: 80 + 28
        Accessible.name: rotulo
        onClicked: balao.open()
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        contentItem: ColumnLayout {
            spacing: AppTheme.space4
            ProgressRing {
                Layout.alignment: Qt.AlignHCenter
                value: medidor.valor
                color: medidor.cor
                trackColor: root.dark ? AppTheme.alpha(root.colors.white, 0.08) : AppTheme.alpha(root.colors.grey, 0.2)
                Label { anchors.centerIn: parent; textFormat: Text.PlainText; text: medidor.texto; font.bold: true; color: root.colors.text }
            }
            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                spacing: AppTheme.space4
                Label { textFormat: Text.PlainText; text: medidor.rotulo; font.pixelSize: AppTheme.fontSize12; color: root.colors.hint }
                AppIcon { name: "info_outline"; size: 12; color: root.colors.hint }
            }
        }
        ToolTip {
            id: balao
            text: medidor.dica
            timeout: 5000
            width: Math.min(360, implicitWidth)
            contentItem: Label { textFormat: Text.PlainText; text: balao.text; wrapMode: Text.Wrap; color: root.colors.text }
        }
    }
}
