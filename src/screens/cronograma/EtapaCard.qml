pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// One stage of the schedule: its number and name (the details on a tap), the menu (measurement
// report, edit, delete), the money tags, the planned dates with the delay badge, the physical
// completion with its slider (locked in micromanagement mode) and, in micromanagement mode, a
// weighted row with its own slider per sub-stage. What it shows comes from
// the card's row of CronogramaViewState.cartoes; a new completion goes to the hub through its
// signals.
//   indice and the row's roles.
GlassCard {
    id: root

    property int indice: 0
    property string nome: ""
    property bool temSubEtapas: false
    property bool micro: false
    property real concluido: 0
    property string concluidoTexto: ""
    property string orcado: ""
    property string medido: ""
    property bool pagoAMais: false
    property string tagValor: ""
    property string datasTexto: ""
    property bool atrasada: false
    property string medicaoTexto: ""
    property string pesoTexto: ""
    property RecordListModel subEtapas: null

    signal progressoAlterado(int indice, real valor)
    signal subEtapaAlterada(int indice, int posicao, real valor)
    signal detalhes()
    signal editar()
    signal excluir()
    signal relatorio()

    readonly property var colors: App.theme.colors

    objectName: "etapa_" + indice
    padding: AppTheme.space16
    radius: AppTheme.radius8

    component Tag: Rectangle {
        id: tag
        property string rotulo: ""
        property color cor: "transparent"
        property string icone: ""
        implicitWidth: tagLinha.implicitWidth + 16
        implicitHeight: tagLinha.implicitHeight + 8
        radius: AppTheme.radius6
        color: AppTheme.alpha(cor, 0.12)
        border.color: AppTheme.alpha(cor, 0.4)
        border.width: 1
        RowLayout {
            id: tagLinha
            anchors.centerIn: parent
            spacing: AppTheme.space4
            AppIcon { visible: tag.icone !== ""; name: tag.icone; size: 14; color: tag.cor }
            Label { textFormat: Text.PlainText; text: tag.rotulo; font.pixelSize: AppTheme.fontSize12; font.bold: true; color: tag.cor }
        }
    }

    component Atrasada: Rectangle {
        implicitWidth: atrasoTexto.implicitWidth + 10
        implicitHeight: atrasoTexto.implicitHeight + 4
        radius: AppTheme.radius4
        color: AppTheme.alpha(root.colors.error, 0.12)
        border.color: root.colors.error
        border.width: 1
        Label { id: atrasoTexto; anchors.centerIn: parent; text: L10n.t.scheduleDelayed; font.pixelSize: AppTheme.fontSize10; font.bold: true; color: root.colors.error }
    }

    ColumnLayout {
        width: root.availableWidth
        spacing: AppTheme.space10

        RowLayout {
            Layout.fillWidth: true
            spacing: AppTheme.space8
            AbstractButton {
                objectName: "etapaDetalhes_" + root.indice
                Layout.fillWidth: true
                Accessible.name: root.nome || ""
                onClicked: root.detalhes()
                HoverHandler { cursorShape: Qt.PointingHandCursor }
                contentItem: RowLayout {
                    spacing: AppTheme.space8
                    Rectangle {
                        implicitWidth: 24
                        implicitHeight: 24
                        radius: width / 2
                        color: root.colors.blueDeep
                        Label { anchors.centerIn: parent; textFormat: Text.PlainText; text: root.indice + 1; font.pixelSize: AppTheme.fontSize12; font.bold: true; color: root.colors.white }
                    }
                    AppIcon { name: root.temSubEtapas ? "format_list_bulleted" : "touch_app"; size: 20; color: root.colors.primary }
                    Label {
                        objectName: "etapaNome_" + root.indice
                        Layout.fillWidth: true
                        textFormat: Text.PlainText
                        text: root.nome || ""
                        font.bold: true
                        font.pixelSize: AppTheme.fontSize16
                        color: root.colors.text
                        maximumLineCount: 2
                        wrapMode: Text.Wrap
                        elide: Text.ElideRight
                    }
                }
            }
            ToolButton {
                id: menuBotao
                objectName: "etapaMenu_" + root.indice
                Accessible.name: L10n.t.scheduleStepMenu
                onClicked: menu.open()
                contentItem: AppIcon { name: "more_vert"; size: 20; color: root.colors.icon }
                Menu {
                    id: menu
                    y: menuBotao.height
                    // As wide as its widest entry: the style's fixed width cuts a longer text
                    // (the report's title in capitals).
                    width: {
                        let largura = 200
                        for (let i = 0; i < count; ++i) {
                            const item = itemAt(i)
                            if (item)
                                largura = Math.max(largura, item.implicitWidth + leftPadding + rightPadding)
                        }
                        return largura
                    }
                    MenuItem {
                        objectName: "etapaRelatorio_" + root.indice
                        text: L10n.t.pdfMedicaoTitle
                        font.bold: true
                        Accessible.name: text
                        onTriggered: root.relatorio()
                        contentItem: RowLayout {
                            spacing: AppTheme.space8
                            AppIcon { name: "picture_as_pdf"; size: 18; color: root.colors.primary }
                            Label { text: L10n.t.pdfMedicaoTitle; font.bold: true; color: root.colors.primary }
                        }
                    }
                    MenuSeparator {}
                    MenuItem {
                        objectName: "etapaEditar_" + root.indice
                        text: L10n.t.scheduleActionEditStep
                        Accessible.name: text
                        onTriggered: root.editar()
                        contentItem: RowLayout {
                            spacing: AppTheme.space8
                            AppIcon { name: "edit"; size: 18; color: root.colors.error }
                            Label { text: L10n.t.scheduleActionEditStep; color: root.colors.error }
                        }
                    }
                    MenuItem {
                        objectName: "etapaExcluir_" + root.indice
                        text: L10n.t.scheduleActionDeleteStep
                        Accessible.name: text
                        onTriggered: root.excluir()
                        contentItem: RowLayout {
                            spacing: AppTheme.space8
                            AppIcon { name: "delete"; size: 18; color: root.colors.error }
                            Label { text: L10n.t.scheduleActionDeleteStep; color: root.colors.error }
                        }
                    }
                }
            }
        }

        Flow {
            Layout.fillWidth: true
            spacing: AppTheme.space8
            Tag { objectName: "etapaOrcado_" + root.indice; rotulo: L10n.t.pdfColBudgeted + ": " + (root.orcado || ""); cor: root.colors.grey }
            Tag { objectName: "etapaMedido_" + root.indice; rotulo: L10n.t.etapaCardTagMeasured + ": " + (root.medido || ""); cor: root.colors.blueDeep }
            Tag {
                objectName: "etapaSaldoTag_" + root.indice
                rotulo: (root.pagoAMais ? L10n.t.etapaCardTagOverpaid : L10n.t.etapaCardTagCanPay) + ": " + (root.tagValor || "")
                cor: root.pagoAMais ? root.colors.error : root.colors.success
                icone: root.pagoAMais ? "warning" : "check_circle"
            }
        }

        RowLayout {
            visible: (root.datasTexto || "") !== ""
            spacing: AppTheme.space6
            AppIcon { name: "calendar_today"; size: 14; color: root.atrasada ? root.colors.error : root.colors.hint }
            Label {
                objectName: "etapaDatas_" + root.indice
                textFormat: Text.PlainText
                text: root.datasTexto || ""
                font.pixelSize: AppTheme.fontSize12
                font.bold: root.atrasada === true
                color: root.atrasada ? root.colors.error : root.colors.hint
            }
            Atrasada { objectName: "etapaAtrasada_" + root.indice; visible: root.atrasada === true }
        }

        RowLayout {
            Layout.fillWidth: true
            ColumnLayout {
                spacing: AppTheme.space2
                Label { text: L10n.t.etapaCardPhysicalProgress; font.bold: true; color: root.colors.text }
                RowLayout {
                    visible: (root.medicaoTexto || "") !== ""
                    spacing: AppTheme.space4
                    AppIcon { name: "history"; size: 12; color: root.colors.hint }
                    Label { textFormat: Text.PlainText; text: L10n.t.etapaCardMeasuredAt(root.medicaoTexto || ""); font.pixelSize: AppTheme.fontSize10; color: root.colors.hint }
                }
                RowLayout {
                    visible: root.micro === true
                    spacing: AppTheme.space4
                    AppIcon { name: "lock"; size: 12; color: root.colors.primary }
                    Label { text: L10n.t.scheduleMicroActive; font.pixelSize: AppTheme.fontSize10; color: root.colors.primary }
                }
            }
            Item { Layout.fillWidth: true }
            Label {
                objectName: "etapaConcluidoTexto_" + root.indice
                textFormat: Text.PlainText
                text: root.concluidoTexto || ""
                font.pixelSize: AppTheme.fontSize20
                font.bold: true
                color: root.colors.primary
            }
        }
        Slider {
            id: barra
            objectName: "etapaConclusao_" + root.indice
            Layout.fillWidth: true
            from: 0
            to: 100
            stepSize: 0.1
            snapMode: Slider.SnapAlways
            value: root.concluido || 0
            enabled: root.micro !== true
            handle.visible: enabled
            Accessible.name: L10n.t.etapaCardPhysicalProgress + " " + (root.nome || "")
            onMoved: root.progressoAlterado(root.indice, Math.round(value * 10) / 10)
            // The track shows the completion in both states: locked (computed from the
            // sub-stages) it has no thumb and would otherwise be one grey line.
            background: Item {
                implicitWidth: 200
                implicitHeight: 48
                x: barra.leftPadding
                y: barra.topPadding
                width: barra.availableWidth
                height: barra.availableHeight
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width
                    height: 4
                    radius: AppTheme.radius2
                    color: AppTheme.alpha(root.colors.primary, 0.25)
                    Rectangle {
                        objectName: "etapaConclusaoPreenchida_" + root.indice
                        width: barra.visualPosition * parent.width
                        height: parent.height
                        radius: AppTheme.radius2
                        color: barra.enabled ? root.colors.primary : AppTheme.alpha(root.colors.primary, 0.6)
                    }
                }
            }
            PlainToolTip {
                parent: barra.handle
                visible: barra.pressed
                text: CurrencyHelper.numero(L10n.localeName, barra.value, 1) + "%"
            }
        }
        Label {
            Layout.alignment: Qt.AlignRight
            textFormat: Text.PlainText
            text: L10n.t.etapaCardWeight(root.pesoTexto || "0.0")
            font.pixelSize: AppTheme.fontSize12
            color: root.colors.hint
        }

        // The sub-stages, in micromanagement mode.
        Item {
            visible: root.micro && root.subEtapas !== null && root.subEtapas.count > 0
            Layout.fillWidth: true
            implicitHeight: subColuna.implicitHeight
            Rectangle { width: 2; height: parent.height; color: root.colors.divider }
            ColumnLayout {
                id: subColuna
                x: 14
                width: parent.width - 14
                spacing: AppTheme.space8
                Repeater {
                    model: root.subEtapas
                    delegate: ColumnLayout {
                        id: sub
                        required property int index
                        required property bool ehMapa
                        required property string nome
                        required property string resumo
                        required property string datasTexto
                        required property bool atrasada
                        required property real concluido
                        objectName: "sub_" + root.indice + "_" + index
                        visible: ehMapa
                        Layout.fillWidth: true
                        spacing: AppTheme.space2
                        RowLayout {
                            Layout.fillWidth: true
                            Label { Layout.fillWidth: true; textFormat: Text.PlainText; text: sub.nome || ""; elide: Text.ElideRight; color: root.colors.text }
                            Label { textFormat: Text.PlainText; text: sub.resumo || ""; font.pixelSize: AppTheme.fontSize12; font.bold: true; color: root.colors.primary }
                        }
                        RowLayout {
                            visible: (sub.datasTexto || "") !== ""
                            spacing: AppTheme.space6
                            Label {
                                textFormat: Text.PlainText
                                text: sub.datasTexto || ""
                                font.pixelSize: AppTheme.fontSize10
                                font.bold: sub.atrasada === true
                                color: sub.atrasada ? root.colors.error : root.colors.hint
                            }
                            Atrasada { visible: sub.atrasada === true }
                        }
                        Slider {
                            objectName: "subConclusao_" + root.indice + "_" + sub.index
                            Layout.fillWidth: true
                            from: 0
                            to: 100
                            stepSize: 1
                            snapMode: Slider.SnapAlways
                            value: sub.concluido || 0
                            Accessible.name: L10n.t.etapaCardPhysicalProgress + " " + (sub.nome || "")
                            onMoved: root.subEtapaAlterada(root.indice, sub.index, Math.round(value))
                        }
                    }
                }
            }
        }
    }
}
