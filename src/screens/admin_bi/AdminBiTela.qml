pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral
import "widgets"

// The business-intelligence screen: four metric cards, the break-even and churn cards, the chart
// of net revenue against costs with the button that stores the current month, the revenue per
// sales channel and the form of the operating costs. A spinner while the figures load (a
// synchronisation keeps the content on screen). Its logic is AdminBiTelaState's.
BasePage {
    id: page

    screenState: estado
    AdminBiTelaState { id: estado }

    readonly property var colors: App.theme.colors
    readonly property bool dark: App.theme.dark
    readonly property var logica: estado.logica
    readonly property color acento: BiMrrChartLogic.cor("acento", page.dark)
    readonly property color verde: BiMrrChartLogic.cor("verde", page.dark)
    readonly property color vermelho: BiMrrChartLogic.cor("vermelho", page.dark)
    readonly property color ambar: BiMrrChartLogic.cor("ambar", page.dark)
    readonly property bool noVerde: page.logica.faltamBreakEven === 0

    background: Rectangle { color: page.colors.background }

    component TituloSecao: RowLayout {
        id: secao
        property string texto: ""
        spacing: AppTheme.space8
        Rectangle {
            implicitWidth: 4
            implicitHeight: 18
            radius: AppTheme.radius2
            color: page.acento
        }
        Text {
            Layout.fillWidth: true
            textFormat: Text.PlainText
            text: secao.texto
            wrapMode: Text.WordWrap
            font.pixelSize: AppTheme.fontSize14
            font.bold: true
            font.letterSpacing: 1
            color: page.colors.text
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        GlassCard {
            Layout.fillWidth: true
            Layout.margins: AppTheme.space16
            padding: AppTheme.space12
            radius: AppTheme.radius16
            PageHeader {
                onBack: estado.voltar()
                width: parent ? parent.width : implicitWidth
                Text {
                    objectName: "biTitle"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: L10n.t.adminBiTitle
                    font.pixelSize: AppTheme.fontSize18
                    font.bold: true
                    font.letterSpacing: 1
                    color: page.colors.text
                }
                Item { implicitWidth: 40 }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                objectName: "biLoading"
                anchors.centerIn: parent
                running: page.logica.loading && !page.logica.syncing
                visible: running
            }

            Flickable {
                id: rolagem
                objectName: "biScroll"
                anchors.fill: parent
                visible: !page.logica.loading || page.logica.syncing
                clip: true
                contentWidth: width
                contentHeight: coluna.implicitHeight + 2 * AppTheme.space16
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}

                ColumnLayout {
                    id: coluna
                    x: AppTheme.space16
                    y: AppTheme.space8
                    width: rolagem.width - 2 * AppTheme.space16
                    spacing: AppTheme.space16

                    TituloSecao { Layout.fillWidth: true; texto: L10n.t.adminBiSectionOverview }

                    GridLayout {
                        objectName: "biMetrics"
                        Layout.fillWidth: true
                        columns: BiMrrChartLogic.colunasDaGrade(page.width)
                        columnSpacing: AppTheme.space12
                        rowSpacing: AppTheme.space12
                        CardMetricaBi {
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            titulo: L10n.t.adminBiMrrGross
                            valor: estado.valorMoeda(page.logica.mrrBruto)
                            icone: "attach_money"
                            cor: BiMrrChartLogic.cor("cinza", page.dark)
                        }
                        CardMetricaBi {
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            titulo: L10n.t.adminBiMrrNet
                            valor: estado.valorMoeda(page.logica.mrrLiquido)
                            icone: "account_balance_wallet"
                            cor: BiMrrChartLogic.cor("azul", page.dark)
                        }
                        CardMetricaBi {
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            titulo: L10n.t.adminBiOpCosts
                            valor: estado.valorMoeda(page.logica.custosOperacionais)
                            icone: "receipt"
                            cor: BiMrrChartLogic.cor("laranja", page.dark)
                        }
                        CardMetricaBi {
                            objectName: "biProfitCard"
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            titulo: L10n.t.adminBiNetProfit
                            valor: estado.valorMoeda(page.logica.lucroLiquido)
                            icone: "trending_up"
                            cor: page.logica.lucroLiquido >= 0 ? page.verde : page.vermelho
                        }
                    }

                    // Break-even (two parts) and churn (one part), stacked on narrow windows.
                    GridLayout {
                        Layout.fillWidth: true
                        columns: page.width > 600 ? 2 : 1
                        columnSpacing: AppTheme.space12
                        rowSpacing: AppTheme.space12

                        GlassCard {
                            objectName: "biBreakEvenCard"
                            accessibleName: L10n.t.adminBiGamificationBreakEven + ": " + biBreakEvenText.text
                            Layout.fillWidth: true
                            Layout.preferredWidth: 2
                            Layout.fillHeight: true
                            padding: AppTheme.space16
                            radius: AppTheme.radius16
                            backgroundColor: AppTheme.alpha(page.noVerde ? page.verde : page.ambar, 0.12)
                            RowLayout {
                                width: parent ? parent.width : implicitWidth
                                spacing: AppTheme.space12
                                AppIcon {
                                    name: page.noVerde ? "rocket_launch" : "track_changes"
                                    color: page.noVerde ? page.verde : page.ambar
                                    implicitWidth: 32
                                    implicitHeight: 32
                                }
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: AppTheme.space4
                                    Text {
                                        Layout.fillWidth: true
                                        text: L10n.t.adminBiGamificationBreakEven
                                        wrapMode: Text.WordWrap
                                        font.pixelSize: AppTheme.fontSize12
                                        font.bold: true
                                        color: page.noVerde ? page.verde : page.ambar
                                    }
                                    Text {
                                        id: biBreakEvenText
                                        objectName: "biBreakEvenText"
                                        Layout.fillWidth: true
                                        textFormat: Text.PlainText
                                        text: page.noVerde ? L10n.t.adminBiGamificationGreen(page.logica.acimaBreakEven)
                                                           : L10n.t.adminBiGamificationRed(page.logica.faltamBreakEven)
                                        wrapMode: Text.WordWrap
                                        font.pixelSize: AppTheme.fontSize14
                                        color: page.colors.text
                                    }
                                }
                            }
                        }

                        GlassCard {
                            objectName: "biChurnCard"
                            accessibleName: L10n.t.adminBiGamificationChurn + ": " + L10n.t.adminBiChurnCount(page.logica.cancelamentos)
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            Layout.fillHeight: true
                            padding: AppTheme.space16
                            radius: AppTheme.radius16
                            backgroundColor: AppTheme.alpha(page.vermelho, 0.12)
                            RowLayout {
                                width: parent ? parent.width : implicitWidth
                                spacing: AppTheme.space12
                                AppIcon {
                                    name: "logout"
                                    color: page.vermelho
                                    implicitWidth: 32
                                    implicitHeight: 32
                                }
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: AppTheme.space4
                                    Text {
                                        Layout.fillWidth: true
                                        text: L10n.t.adminBiGamificationChurn
                                        wrapMode: Text.WordWrap
                                        font.pixelSize: AppTheme.fontSize12
                                        font.bold: true
                                        color: page.vermelho
                                    }
                                    Text {
                                        Layout.fillWidth: true
                                        textFormat: Text.PlainText
                                        text: L10n.t.adminBiChurnCount(page.logica.cancelamentos)
                                        wrapMode: Text.WordWrap
                                        font.pixelSize: AppTheme.fontSize14
                                        color: page.colors.text
                                    }
                                }
                            }
                        }
                    }

                    BiMrrChart {
                        Layout.fillWidth: true
                        simbolo: estado.simbolo
                        pontosMrr: page.logica.pontosMrr
                        pontosCustos: page.logica.pontosCustos
                        rotulos: page.logica.rotulosMeses
                        sincronizando: page.logica.syncing
                        onSincronizar: estado.sincronizarGraficoMesaAtual()
                    }

                    TituloSecao { Layout.fillWidth: true; texto: L10n.t.adminBiSectionPlatform }

                    GlassCard {
                        objectName: "biPlatforms"
                        Layout.fillWidth: true
                        padding: AppTheme.space16
                        radius: AppTheme.radius16
                        ColumnLayout {
                            id: listaCanais
                            width: parent ? parent.width : implicitWidth
                            spacing: AppTheme.space12
                            Repeater {
                                model: page.logica.plataformas
                                delegate: ColumnLayout {
                                    id: canal
                                    required property int index
                                    required property string nome
                                    required property int assinantes
                                    required property double bruto
                                    required property double liquido
                                    Layout.fillWidth: true
                                    Layout.preferredWidth: listaCanais.width
                                    spacing: AppTheme.space12
                                    Rectangle {
                                        visible: canal.index > 0
                                        Layout.fillWidth: true
                                        implicitHeight: 1
                                        color: page.colors.divider
                                    }
                                    // The channel and its subscribers at the left, the amounts at the
                                    // right edge.
                                    Item {
                                        Layout.fillWidth: true
                                        implicitHeight: Math.max(nomeCanal.implicitHeight, valoresCanal.implicitHeight)
                                        ColumnLayout {
                                            id: nomeCanal
                                            anchors.left: parent.left
                                            anchors.right: valoresCanal.left
                                            anchors.rightMargin: AppTheme.space12
                                            anchors.verticalCenter: parent.verticalCenter
                                            spacing: AppTheme.space2
                                            Text {
                                                Layout.fillWidth: true
                                                textFormat: Text.PlainText
                                                text: canal.nome
                                                elide: Text.ElideRight
                                                font.pixelSize: AppTheme.fontSize16
                                                font.bold: true
                                                color: page.colors.text
                                            }
                                            Text {
                                                Layout.fillWidth: true
                                                textFormat: Text.PlainText
                                                text: L10n.t.adminBiPlatformSubscribers(canal.assinantes)
                                                elide: Text.ElideRight
                                                font.pixelSize: AppTheme.fontSize12
                                                color: AppTheme.alpha(page.colors.text, 0.6)
                                            }
                                        }
                                        ColumnLayout {
                                            id: valoresCanal
                                            objectName: "biPlatformAmounts" + canal.index
                                            anchors.right: parent.right
                                            anchors.verticalCenter: parent.verticalCenter
                                            spacing: AppTheme.space2
                                            Text {
                                                Layout.alignment: Qt.AlignRight
                                                textFormat: Text.PlainText
                                                text: L10n.t.adminBiPlatformGross(estado.simbolo, canal.bruto.toFixed(2))
                                                font.pixelSize: AppTheme.fontSize12
                                                color: AppTheme.alpha(page.colors.text, 0.7)
                                            }
                                            Text {
                                                Layout.alignment: Qt.AlignRight
                                                textFormat: Text.PlainText
                                                text: L10n.t.adminBiPlatformNet(estado.simbolo, canal.liquido.toFixed(2))
                                                font.pixelSize: AppTheme.fontSize14
                                                font.bold: true
                                                color: page.verde
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: AppTheme.space12
                        TituloSecao { Layout.fillWidth: true; texto: L10n.t.adminBiSectionCosts }
                        Button {
                            objectName: "biSaveCosts"
                            text: L10n.t.adminBiBtnSaveCosts
                            Accessible.name: L10n.t.adminBiBtnSaveCosts
                            enabled: !estado.salvando
                            highlighted: true
                            onClicked: estado.salvarNovosCustos()
                        }
                    }

                    GlassCard {
                        objectName: "biCostsForm"
                        Layout.fillWidth: true
                        padding: AppTheme.space16
                        radius: AppTheme.radius16
                        ColumnLayout {
                            width: parent ? parent.width : implicitWidth
                            spacing: AppTheme.space12
                            Text {
                                Layout.fillWidth: true
                                text: L10n.t.adminBiCostsDesc
                                wrapMode: Text.WordWrap
                                font.pixelSize: AppTheme.fontSize12
                                color: AppTheme.alpha(page.colors.text, 0.7)
                            }
                            GridLayout {
                                Layout.fillWidth: true
                                columns: 2
                                columnSpacing: AppTheme.space12
                                rowSpacing: AppTheme.space12
                                // Two fields a row: server and AI tools, backend and AI interface,
                                // developer account and taxes, store fee and payment-processor fee
                                // (the fields' indexes in the order of the stored keys).
                                Repeater {
                                    model: [0, 1, 2, 3, 4, 7, 5, 6]
                                    delegate: FormCustosBi {
                                        id: custo
                                        required property int modelData
                                        objectName: "costField" + custo.modelData
                                        Layout.fillWidth: true
                                        Layout.preferredWidth: 1
                                        rotulo: estado.rotulos[custo.modelData] ?? ""
                                        texto: estado.campos[custo.modelData]
                                        onEditado: (t) => estado.editarCampo(custo.modelData, t)
                                        // Rewritten at every notification of the figures.
                                        Connections {
                                            target: estado
                                            function onCamposReescritos() { custo.texto = estado.campos[custo.modelData] }
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
