pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Shapes
import Vindral

// The chart of net monthly revenue against operating costs, 300 high: its title, legend and the
// synchronisation button above the two curves (costs in orange, net revenue in green with a dot
// per point and the area below it), dashed horizontal lines, the left axis in thousands from
// 1,000 and the months below, the newest in the accent colour and bold. Without points: the
// button above an empty-state text. Hovering shows the values at the nearest month.
//   pontosMrr, pontosCustos, rotulos, simbolo (the currency's, for the values), sincronizando;
//   sincronizar() when the button is pressed. The axis and the curves are BiMrrChartLogic's.
GlassCard {
    id: grafico

    property string simbolo: ""
    property var pontosMrr: []
    property var pontosCustos: []
    property var rotulos: []
    property bool sincronizando: false
    signal sincronizar()

    readonly property bool dark: App.theme.dark
    readonly property var colors: App.theme.colors
    readonly property color verde: BiMrrChartLogic.cor("verde", grafico.dark)
    readonly property color laranja: BiMrrChartLogic.cor("laranja", grafico.dark)
    readonly property color acento: BiMrrChartLogic.cor("acento", grafico.dark)
    readonly property real topo: BiMrrChartLogic.topoDoGrafico(grafico.pontosMrr, grafico.pontosCustos)
    readonly property real passo: BiMrrChartLogic.passoDoEixo(grafico.topo)
    readonly property int ultimo: Math.max(1, grafico.pontosMrr.length - 1)

    objectName: "biChart"
    padding: AppTheme.space16
    radius: AppTheme.radius16

    component BotaoSincronizar: Button {
        objectName: "biSyncButton"
        flat: true
        enabled: !grafico.sincronizando
        text: L10n.t.adminBiBtnSaveMonth
        Accessible.name: L10n.t.adminBiBtnSaveMonth
        font.pixelSize: AppTheme.fontSize12
        font.bold: true
        icon.width: 0
        onClicked: grafico.sincronizar()
        contentItem: RowLayout {
            spacing: AppTheme.space4
            BusyIndicator {
                visible: grafico.sincronizando
                running: visible
                implicitWidth: 16
                implicitHeight: 16
            }
            AppIcon {
                visible: !grafico.sincronizando
                name: "sync"
                color: grafico.acento
                implicitWidth: 16
                implicitHeight: 16
            }
            Text {
                text: L10n.t.adminBiBtnSaveMonth
                font.pixelSize: AppTheme.fontSize12
                font.bold: true
                color: grafico.sincronizando ? grafico.colors.disabled : grafico.acento
            }
        }
    }

    component ItemLegenda: RowLayout {
        id: legenda
        property string texto: ""
        property color cor: "transparent"
        spacing: AppTheme.space4
        Rectangle {
            implicitWidth: 10
            implicitHeight: 10
            radius: width / 2
            color: legenda.cor
        }
        Text {
            textFormat: Text.PlainText
            text: legenda.texto
            font.pixelSize: AppTheme.fontSize12
            color: grafico.colors.text
        }
    }

    Item {
        width: parent ? parent.width : implicitWidth
        implicitHeight: 300

    ColumnLayout {
        anchors.fill: parent
        spacing: AppTheme.space12

        // Without points: the button above the empty-state text.
        ColumnLayout {
            visible: grafico.pontosMrr.length === 0
            Layout.fillWidth: true
            Layout.fillHeight: true
            BotaoSincronizar { Layout.alignment: Qt.AlignRight }
            Text {
                objectName: "biChartEmpty"
                Layout.fillWidth: true
                Layout.fillHeight: true
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                wrapMode: Text.WordWrap
                text: L10n.t.adminBiChartEmpty
                font.pixelSize: AppTheme.fontSize14
                color: AppTheme.alpha(grafico.colors.text, 0.6)
            }
        }

        // Header: title, legend, button.
        RowLayout {
            visible: grafico.pontosMrr.length > 0
            Layout.fillWidth: true
            spacing: AppTheme.space12
            Text {
                Layout.fillWidth: true
                text: L10n.t.adminBiChartTitle
                elide: Text.ElideRight
                font.pixelSize: AppTheme.fontSize14
                font.bold: true
                color: grafico.colors.text
            }
            ItemLegenda { texto: L10n.t.adminBiChartLegendMrr; cor: grafico.verde }
            ItemLegenda { texto: L10n.t.financeViewTabCosts; cor: grafico.laranja }
            BotaoSincronizar {}
        }

        // The plot: the left axis, the area with its lines and curves, the months below.
        Item {
            id: plot
            visible: grafico.pontosMrr.length > 0
            Layout.fillWidth: true
            Layout.fillHeight: true

            readonly property real eixoLargura: 44
            readonly property real rodape: 22
            readonly property real areaLargura: Math.max(1, width - eixoLargura - AppTheme.space12)
            readonly property real areaAltura: Math.max(1, height - rodape)

            Item {
                id: area
                objectName: "biChartArea"
                x: plot.eixoLargura
                width: plot.areaLargura
                height: plot.areaAltura

                // Dashed horizontal lines and the left axis's labels.
                Repeater {
                    model: Math.floor(grafico.topo / grafico.passo + 1e-9) + 1
                    delegate: Item {
                        id: linha
                        required property int index
                        readonly property real valor: linha.index * grafico.passo
                        y: area.height - linha.valor / grafico.topo * area.height
                        width: area.width
                        Shape {
                            ShapePath {
                                strokeColor: AppTheme.alpha(grafico.colors.text, 0.12)
                                strokeWidth: 1
                                strokeStyle: ShapePath.DashLine
                                dashPattern: [4, 4]
                                startX: 0
                                startY: 0
                                PathLine { x: area.width; y: 0 }
                            }
                        }
                        Text {
                            x: -plot.eixoLargura
                            width: plot.eixoLargura - AppTheme.space8
                            y: -height / 2
                            horizontalAlignment: Text.AlignRight
                            textFormat: Text.PlainText
                            text: BiMrrChartLogic.rotuloDoEixo(linha.valor)
                            font.pixelSize: AppTheme.fontSize10
                            color: AppTheme.alpha(grafico.colors.text, 0.6)
                        }
                    }
                }

                Shape {
                    anchors.fill: parent
                    // The fading area under the net revenue.
                    ShapePath {
                        strokeColor: "transparent"
                        fillGradient: LinearGradient {
                            y1: 0
                            y2: area.height
                            GradientStop { position: 0; color: AppTheme.alpha(grafico.verde, 0.3) }
                            GradientStop { position: 1; color: AppTheme.alpha(grafico.verde, 0) }
                        }
                        PathSvg { path: BiMrrChartLogic.caminhoDaCurva(grafico.pontosMrr, area.width, area.height, grafico.topo, true) }
                    }
                    // The costs first, under the net revenue.
                    ShapePath {
                        strokeColor: grafico.laranja
                        strokeWidth: 3
                        fillColor: "transparent"
                        capStyle: ShapePath.RoundCap
                        PathSvg { path: BiMrrChartLogic.caminhoDaCurva(grafico.pontosCustos, area.width, area.height, grafico.topo, false) }
                    }
                    ShapePath {
                        strokeColor: grafico.verde
                        strokeWidth: 3
                        fillColor: "transparent"
                        capStyle: ShapePath.RoundCap
                        PathSvg { path: BiMrrChartLogic.caminhoDaCurva(grafico.pontosMrr, area.width, area.height, grafico.topo, false) }
                    }
                }

                // A dot on every net-revenue point.
                Repeater {
                    model: grafico.pontosMrr.length
                    delegate: Rectangle {
                        id: ponto
                        required property int index
                        readonly property var p: grafico.pontosMrr[ponto.index]
                        width: 8
                        height: 8
                        radius: width / 2
                        color: grafico.verde
                        border.color: grafico.colors.surface
                        border.width: 1
                        x: ponto.p.x / grafico.ultimo * area.width - width / 2
                        y: area.height - Math.min(1, ponto.p.y / grafico.topo) * area.height - height / 2
                    }
                }

                // The values at the month nearest the pointer.
                MouseArea {
                    id: toque
                    anchors.fill: parent
                    hoverEnabled: true
                    readonly property int indice: Math.max(0, Math.min(grafico.pontosMrr.length - 1,
                                                                        Math.round(toque.mouseX / area.width * grafico.ultimo)))
                }
                Rectangle {
                    objectName: "biChartTooltip"
                    visible: toque.containsMouse && grafico.pontosMrr.length > 0
                    color: grafico.colors.dialog
                    border.color: AppTheme.alpha(grafico.colors.text, 0.2)
                    radius: AppTheme.radius8
                    width: dica.implicitWidth + 2 * AppTheme.space8
                    height: dica.implicitHeight + 2 * AppTheme.space8
                    x: Math.min(area.width - width, Math.max(0, toque.indice / grafico.ultimo * area.width - width / 2))
                    y: AppTheme.space4
                    Column {
                        id: dica
                        x: AppTheme.space8
                        y: AppTheme.space8
                        Text {
                            textFormat: Text.PlainText
                            text: grafico.pontosMrr.length > 0
                                  ? L10n.t.adminBiChartTooltip(grafico.simbolo, Math.round(grafico.pontosMrr[toque.indice].y).toString()) : ""
                            font.pixelSize: AppTheme.fontSize12
                            font.bold: true
                            color: grafico.verde
                        }
                        Text {
                            textFormat: Text.PlainText
                            text: grafico.pontosCustos.length > toque.indice
                                  ? L10n.t.adminBiChartTooltip(grafico.simbolo, Math.round(grafico.pontosCustos[toque.indice].y).toString()) : ""
                            font.pixelSize: AppTheme.fontSize12
                            font.bold: true
                            color: grafico.laranja
                        }
                    }
                }
            }

            // The months, the newest in the accent colour and bold.
            Repeater {
                model: grafico.rotulos.length
                delegate: Text {
                    id: mes
                    required property int index
                    readonly property bool ultimoMes: mes.index === grafico.rotulos.length - 1
                    objectName: "biChartMonth"
                    x: plot.eixoLargura + mes.index / grafico.ultimo * area.width - width / 2
                    y: plot.areaAltura + AppTheme.space4
                    textFormat: Text.PlainText
                    text: BiMrrChartLogic.rotuloDoMes(grafico.rotulos[mes.index], L10n.t.adminBiChartSimulated)
                    font.pixelSize: AppTheme.fontSize10
                    font.bold: mes.ultimoMes
                    color: mes.ultimoMes ? grafico.acento : AppTheme.alpha(grafico.colors.text, 0.6)
                }
            }
        }
    }
    }
}
