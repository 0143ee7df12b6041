pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vindral

// The client's schedule page for one project, read-only: a spinner until the first figures, the
// empty state without stages, else the detailed mode (the collapsible dashboard with two gauges
// over the timeline of stage tiles) or the summary mode (the delivery forecast over the list of
// phases), as the project's detail flag says. Its figures come from ClienteCronogramaController,
// made with the page and released with it; its texts from CronogramaFuturistaTabState.
//   obraId.
Item {
    id: root

    property string obraId: ""
    property bool expandido: true

    readonly property var colors: App.theme.colors
    readonly property bool dark: App.theme.dark
    readonly property color destaque: dark ? colors.brandCyan : colors.navyBlue
    readonly property painelCronograma p: estado.painel
    readonly property alias controller: controller
    readonly property alias estado: estado

    objectName: "CronogramaFuturistaTab"

    ClienteCronogramaController {
        id: controller
        app: App
        obraId: root.obraId
    }
    CronogramaFuturistaTabState {
        id: estado
        app: App
        obraId: root.obraId
        controller: controller
        localeName: L10n.localeName
    }

    // A ring gauge with its value, its caption and a tooltip shown on a tap for 8 seconds.
    component Medidor: ColumnLayout {
        id: medidor
        property real valor: 0
        property string valorTexto: ""
        property color cor: "transparent"
        property string legenda: ""
        property string dica: ""
        spacing: AppTheme.space8
        ProgressRing {
            id: anel
            Layout.alignment: Qt.AlignHCenter
            value: medidor.valor
            color: medidor.cor
            trackColor: root.dark ? AppTheme.alpha(root.colors.white, 0.05) : AppTheme.alpha(root.colors.grey, 0.1)
            Label {
                anchors.centerIn: parent
                textFormat: Text.PlainText
                text: medidor.valorTexto
                font.pixelSize: AppTheme.fontSize16
                font.bold: true
                color: root.colors.text
            }
            PlainToolTip { id: dicaMedidor; text: medidor.dica; timeout: 8000; width: Math.min(300, root.width - 32) }
            TapHandler { onTapped: dicaMedidor.open() }
            Accessible.role: Accessible.Button
            Accessible.name: medidor.legenda
        }
        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: AppTheme.space4
            Label { textFormat: Text.PlainText; text: medidor.legenda; font.pixelSize: AppTheme.fontSize12; color: AppTheme.alpha(root.colors.text, 0.7) }
            AppIcon { name: "info_outline"; size: 12; color: root.colors.hint }
        }
    }

    BusyIndicator {
        objectName: "cronogramaClienteCarregando"
        anchors.centerIn: parent
        visible: estado.modo === "carregando"
        running: visible
        Material.accent: root.destaque
    }

    EstadoVazio {
        objectName: "cronogramaClienteVazio"
        anchors.fill: parent
        visible: estado.modo === "vazio"
        icon: "calendar_today"
        title: L10n.t.clientScheduleEmptyTitle
        subtitle: L10n.t.clientScheduleEmptyDesc
    }

    // ---- detailed mode ----
    ColumnLayout {
        objectName: "cronogramaClienteDetalhado"
        anchors.fill: parent
        visible: estado.modo === "detalhado"
        spacing: AppTheme.space12

        Rectangle {
            id: painel
            objectName: "cronogramaClientePainel"
            Layout.fillWidth: true
            implicitHeight: (root.expandido ? cheio.implicitHeight : compacto.implicitHeight) + 36 + 24
            color: root.colors.surface
            radius: AppTheme.radius32
            clip: true
            Behavior on implicitHeight { NumberAnimation { duration: 300 } }
            // Only the lower corners are rounded.
            Rectangle { anchors.left: parent.left; anchors.right: parent.right; anchors.top: parent.top; height: 32; color: parent.color }

            ColumnLayout {
                id: cheio
                anchors.left: parent.left; anchors.right: parent.right; anchors.top: parent.top
                anchors.margins: AppTheme.space20
                spacing: AppTheme.space16
                opacity: root.expandido ? 1 : 0
                visible: opacity > 0
                Behavior on opacity { NumberAnimation { duration: 300 } }

                RowLayout {
                    Layout.fillWidth: true
                    Item { Layout.fillWidth: true }
                    Medidor {
                        objectName: "medidorFisico"
                        valor: controller.progressoFisico
                        valorTexto: root.p.fisicoTexto
                        cor: controller.corSaude
                        legenda: L10n.t.clientSchedulePhysicalProgress
                        dica: L10n.t.clientScheduleTooltipPhysical
                    }
                    Item { Layout.fillWidth: true }
                    Rectangle { width: 1; Layout.preferredHeight: 90; color: root.colors.divider }
                    Item { Layout.fillWidth: true }
                    Medidor {
                        objectName: "medidorTempo"
                        valor: controller.progressoEsperado
                        valorTexto: root.p.esperadoTexto
                        cor: root.dark ? root.colors.purpleAccent : root.colors.deepPurpleAccent
                        legenda: L10n.t.clientScheduleTimeElapsed
                        dica: root.p.tooltipTempo
                    }
                    Item { Layout.fillWidth: true }
                }
                Rectangle { Layout.fillWidth: true; height: 1; color: root.colors.divider }
                RowLayout {
                    Layout.fillWidth: true
                    ColumnLayout {
                        spacing: AppTheme.space4
                        Label { text: L10n.t.clientScheduleCurrentStatus; font.pixelSize: AppTheme.fontSize10; font.bold: true; color: root.colors.hint }
                        RowLayout {
                            spacing: AppTheme.space6
                            Rectangle { width: 8; height: 8; radius: width / 2; color: controller.corSaude }
                            Label {
                                objectName: "statusTexto"
                                textFormat: Text.PlainText
                                text: String(root.p.statusTexto).toUpperCase()
                                font.pixelSize: AppTheme.fontSize14
                                font.bold: true
                                color: controller.corSaude
                            }
                            ToolButton {
                                objectName: "statusInfo"
                                visible: root.p.mostraInfo
                                implicitWidth: 32; implicitHeight: 32
                                Accessible.name: L10n.t.clientScheduleModalTitle
                                contentItem: AppIcon { name: "info_outline"; size: 18; color: controller.corSaude }
                                onClicked: estado.mostrarStatus()
                            }
                        }
                    }
                    Item { Layout.fillWidth: true }
                    ColumnLayout {
                        spacing: AppTheme.space4
                        Label { Layout.alignment: Qt.AlignRight; text: L10n.t.clientScheduleIncidence; font.pixelSize: AppTheme.fontSize10; font.bold: true; color: root.colors.hint }
                        Label {
                            objectName: "desempenhoTexto"
                            Layout.alignment: Qt.AlignRight
                            textFormat: Text.PlainText
                            text: root.p.desempenhoTexto
                            font.pixelSize: AppTheme.fontSize13
                            color: root.colors.text
                        }
                    }
                }
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: atividade.implicitHeight + 20
                    radius: AppTheme.radius12
                    color: AppTheme.alpha(root.destaque, 0.08)
                    RowLayout {
                        id: atividade
                        anchors.fill: parent
                        anchors.margins: AppTheme.space10
                        AppIcon { name: "engineering"; size: 18; color: root.destaque }
                        Label {
                            objectName: "atividadeTexto"
                            Layout.fillWidth: true
                            textFormat: Text.PlainText
                            text: root.p.atividadeTexto
                            font.pixelSize: AppTheme.fontSize13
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
                AppIcon { name: "bar_chart"; size: 18; color: controller.corSaude }
                Label { objectName: "resumoTexto"; textFormat: Text.PlainText; text: root.p.resumoTexto; font.pixelSize: AppTheme.fontSize13; font.bold: true; color: root.colors.text }
                Rectangle { width: 1; height: 14; color: root.colors.divider }
                Label { objectName: "tempoTexto"; textFormat: Text.PlainText; text: root.p.tempoTexto; font.pixelSize: AppTheme.fontSize13; color: root.colors.text }
            }

            // The strip that folds and unfolds the dashboard.
            ItemDelegate {
                objectName: "alternarPainel"
                anchors.left: parent.left; anchors.right: parent.right; anchors.bottom: parent.bottom
                height: 36
                Accessible.name: root.expandido ? L10n.t.hubHeaderCollapseDetails : L10n.t.hubHeaderExpandDetails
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
                onClicked: root.expandido = !root.expandido
            }
        }

        RowLayout {
            Layout.leftMargin: AppTheme.space20
            spacing: AppTheme.space8
            AppIcon { name: "history"; size: 16; color: root.colors.hint }
            Label { text: L10n.t.clientScheduleDetailedTimeline; font.pixelSize: AppTheme.fontSize12; font.bold: true; color: root.colors.hint }
        }

        ListView {
            objectName: "linhaDoTempo"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: AppTheme.space16
            Layout.rightMargin: AppTheme.space16
            clip: true
            model: estado.modo === "detalhado" ? estado.tiles : []
            delegate: TimelineNeonTile {
                required etapa
                required isEmAndamento
                required isLast
                required property int index
                objectName: "tile_" + index
                width: ListView.view.width
            }
        }
    }

    // ---- summary mode ----
    Flickable {
        objectName: "cronogramaClienteResumido"
        anchors.fill: parent
        visible: estado.modo === "resumido"
        contentHeight: resumo.implicitHeight + 40
        clip: true
        ColumnLayout {
            id: resumo
            x: AppTheme.space16
            y: AppTheme.space16
            width: parent.width - 32
            spacing: AppTheme.space16

            GlassCard {
                objectName: "cartaoPrevisao"
                Layout.fillWidth: true
                RowLayout {
                    width: parent.width
                    spacing: AppTheme.space20
                    ProgressRing {
                        id: anelResumo
                        objectName: "anelResumo"
                        size: 70
                        value: controller.progressoFisico
                        color: root.destaque
                        trackColor: root.dark ? AppTheme.alpha(root.colors.white, 0.05) : AppTheme.alpha(root.colors.grey, 0.1)
                        Accessible.role: Accessible.Button
                        Accessible.name: L10n.t.clientSchedulePhysicalProgress
                        Label {
                            objectName: "anelResumoTexto"
                            anchors.centerIn: parent
                            textFormat: Text.PlainText
                            text: estado.entrega.anelTexto
                            font.pixelSize: AppTheme.fontSize12
                            font.bold: true
                            color: root.colors.text
                        }
                        Rectangle {
                            anchors.right: parent.right; anchors.top: parent.top
                            width: 18; height: 18; radius: width / 2
                            color: root.colors.surface
                            AppIcon { anchors.centerIn: parent; name: "info"; size: 14; color: root.destaque }
                        }
                        ToolTip { id: dicaResumo; text: L10n.t.clientScheduleTooltipPhysical; timeout: 6000; width: Math.min(300, root.width - 32) }
                        TapHandler { onTapped: dicaResumo.open() }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: AppTheme.space4
                        RowLayout {
                            spacing: AppTheme.space6
                            Label { objectName: "legendaEntrega"; textFormat: Text.PlainText; text: estado.entrega.legenda; font.pixelSize: AppTheme.fontSize12; color: AppTheme.alpha(root.colors.text, 0.7) }
                            AppIcon { visible: !estado.entrega.temData; name: "warning"; size: 14; color: root.colors.error }
                        }
                        Label {
                            objectName: "mesEntrega"
                            visible: estado.entrega.temData
                            Layout.fillWidth: true
                            textFormat: Text.PlainText
                            text: estado.entrega.mes
                            font.pixelSize: AppTheme.fontSize22
                            font.bold: true
                            color: root.destaque
                            wrapMode: Text.Wrap
                        }
                        Label {
                            objectName: "entregaIndefinida"
                            visible: !estado.entrega.temData
                            text: L10n.t.clientScheduleUndefined
                            font.pixelSize: AppTheme.fontSize16
                            font.bold: true
                            color: root.colors.disabled
                        }
                        Label {
                            visible: !estado.entrega.temData
                            Layout.fillWidth: true
                            text: L10n.t.clientScheduleAskManager
                            font.pixelSize: AppTheme.fontSize11
                            font.italic: true
                            color: root.colors.hint
                            wrapMode: Text.Wrap
                        }
                    }
                }
            }

            Label { text: L10n.t.clientScheduleProjectPhases; font.pixelSize: AppTheme.fontSize18; font.bold: true; color: root.colors.text }

            Repeater {
                model: estado.modo === "resumido" ? estado.fases : []
                delegate: Rectangle {
                    id: cartaoFase
                    required property string nome
                    required property string estado
                    required property string badge
                    required property var subNomes
                    required property var subPercentuais
                    required property int index
                    readonly property bool andamento: estado === "andamento"
                    readonly property bool feita: estado === "feita"
                    objectName: "fase_" + index
                    Layout.fillWidth: true
                    implicitHeight: colunaFase.implicitHeight + 28
                    radius: AppTheme.radius12
                    color: root.colors.surface
                    border.width: andamento ? 1 : 0
                    border.color: AppTheme.alpha(root.destaque, 0.3)
                    ColumnLayout {
                        id: colunaFase
                        anchors.left: parent.left; anchors.right: parent.right; anchors.top: parent.top
                        anchors.margins: AppTheme.space14
                        spacing: AppTheme.space8
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: AppTheme.space10
                            AppIcon {
                                name: cartaoFase.feita ? "check_circle" : cartaoFase.andamento ? "sync" : "radio_button_unchecked"
                                size: 20
                                color: cartaoFase.feita ? root.colors.success : cartaoFase.andamento ? root.destaque : root.colors.disabled
                            }
                            Label {
                                Layout.fillWidth: true
                                textFormat: Text.PlainText
                                text: cartaoFase.nome
                                font.pixelSize: AppTheme.fontSize14
                                font.bold: true
                                color: cartaoFase.feita || cartaoFase.andamento ? root.colors.text : root.colors.hint
                                elide: Text.ElideRight
                            }
                            Rectangle {
                                visible: cartaoFase.andamento
                                implicitWidth: badge.implicitWidth + 14
                                implicitHeight: badge.implicitHeight + 6
                                radius: AppTheme.radius8
                                color: AppTheme.alpha(root.destaque, 0.12)
                                Label {
                                    id: badge
                                    objectName: "badgeFase"
                                    anchors.centerIn: parent
                                    textFormat: Text.PlainText
                                    text: cartaoFase.badge
                                    font.pixelSize: AppTheme.fontSize12
                                    font.bold: true
                                    color: root.destaque
                                }
                            }
                        }
                        Repeater {
                            model: cartaoFase.subNomes
                            delegate: RowLayout {
                                id: subEtapa
                                required property string modelData
                                required property int index
                                Layout.fillWidth: true
                                Layout.leftMargin: AppTheme.space24
                                spacing: AppTheme.space8
                                Rectangle { width: 2; Layout.fillHeight: true; color: root.colors.divider }
                                Label { Layout.fillWidth: true; textFormat: Text.PlainText; text: subEtapa.modelData; font.pixelSize: AppTheme.fontSize12; color: root.colors.text; elide: Text.ElideRight; maximumLineCount: 1 }
                                Label { textFormat: Text.PlainText; text: cartaoFase.subPercentuais[subEtapa.index]; font.pixelSize: AppTheme.fontSize12; font.bold: true; color: root.destaque }
                            }
                        }
                    }
                }
            }
        }
    }
}
