pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The console's revenue ledger: the header with the filter toggle and the statement export, the
// filter panel, the buyer card when a buyer was found by e-mail, and the purchase records, newest
// first, followed live. The list and the filters are FinanceViewState's.
//   pageId (of the console's page).
Item {
    id: root

    property int pageId: 0
    readonly property alias estado: estado
    readonly property var colors: App.theme.colors
    readonly property bool dark: App.theme.dark
    readonly property color ambar: estado.corAmbar(root.dark)

    objectName: "FinanceView"

    FinanceViewState {
        id: estado
        pageId: root.pageId
        Component.onCompleted: { app = App; start() }
    }

    ScrollView {
        id: rolagem
        anchors.fill: parent
        contentWidth: availableWidth

        ColumnLayout {
            width: rolagem.availableWidth
            spacing: AppTheme.space16

            Item { Layout.preferredHeight: AppTheme.space8 }

            // The header: title and subtitle, then the two actions (below them when narrow).
            Flow {
                Layout.fillWidth: true
                Layout.leftMargin: AppTheme.space24
                Layout.rightMargin: AppTheme.space24
                spacing: AppTheme.space16

                ColumnLayout {
                    width: Math.min(implicitWidth, parent.width)
                    spacing: AppTheme.space4
                    Label {
                        text: L10n.t.adminMenuFinance
                        font.pixelSize: AppTheme.fontSize24
                        font.bold: true
                        color: root.colors.text
                    }
                    Label {
                        Layout.maximumWidth: rolagem.availableWidth - 2 * AppTheme.space24
                        text: L10n.t.adminFinanceSubtitle
                        wrapMode: Text.WordWrap
                        font.pixelSize: AppTheme.fontSize14
                        color: root.colors.grey
                    }
                }
                RowLayout {
                    spacing: AppTheme.space8
                    ToolButton {
                        objectName: "financeFilterToggle"
                        Accessible.name: L10n.t.adminFinanceFilterTooltip
                        ToolTip.visible: hovered
                        ToolTip.text: L10n.t.adminFinanceFilterTooltip
                        onClicked: estado.alternarFiltros()
                        contentItem: AppIcon {
                            name: estado.filtrosAbertos ? "filter_list_off" : "filter_list"
                            color: estado.filtrosAbertos ? root.ambar : root.colors.icon
                        }
                        background: Rectangle {
                            radius: width / 2
                            color: estado.filtrosAbertos ? AppTheme.alpha(root.ambar, 0.15) : "transparent"
                        }
                    }
                    Button {
                        objectName: "financeExportButton"
                        text: L10n.t.adminFinanceExportAccounting
                        Accessible.name: text
                        onClicked: estado.exportar()
                        contentItem: RowLayout {
                            spacing: AppTheme.space8
                            AppIcon { name: "download"; size: 18; color: estado.corDestaque(root.dark) }
                            Label {
                                text: L10n.t.adminFinanceExportAccounting
                                font.pixelSize: AppTheme.fontSize14
                                font.bold: true
                                color: estado.corDestaque(root.dark)
                            }
                        }
                        background: Rectangle {
                            radius: AppTheme.radius8
                            color: AppTheme.alpha(estado.corDestaque(root.dark), 0.1)
                            border.color: AppTheme.alpha(estado.corDestaque(root.dark), 0.5)
                        }
                    }
                }
            }

            FinanceFilterPanel {
                Layout.fillWidth: true
                Layout.leftMargin: AppTheme.space24
                Layout.rightMargin: AppTheme.space24
                aberto: estado.filtrosAbertos
                indiceStatus: estado.indiceStatus
                textoInicio: estado.textoInicio
                textoFim: estado.textoFim
                textoEmail: estado.textoEmail
                onStatusEscolhido: indice => estado.escolherStatus(indice)
                onEscolherInicio: estado.escolherData(true)
                onEscolherFim: estado.escolherData(false)
                onEmailEditado: texto => estado.textoEmail = texto
                onBuscarEmail: estado.aplicarFiltroEmail()
                onLimpar: estado.limparFiltros()
            }

            BusyIndicator {
                objectName: "financeSearching"
                Layout.alignment: Qt.AlignHCenter
                running: estado.buscando
                visible: running
            }
            Label {
                objectName: "financeNoAccount"
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: AppTheme.space24
                visible: !estado.buscando && estado.semConta
                text: L10n.t.adminFinanceNoAccountFoundEmail
                font.pixelSize: AppTheme.fontSize14
                color: root.colors.grey
            }

            // The buyer found by e-mail.
            GlassCard {
                objectName: "financeBuyerCard"
                Layout.fillWidth: true
                Layout.leftMargin: AppTheme.space24
                Layout.rightMargin: AppTheme.space24
                visible: !estado.buscando && !estado.semConta && estado.compradorSelecionado
                radius: AppTheme.radius16

                RowLayout {
                    width: parent.width
                    spacing: AppTheme.space16
                    AppIcon { name: "person"; size: 32; color: root.colors.primary }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: AppTheme.space4
                        Label {
                            objectName: "financeBuyerName"
                            Layout.fillWidth: true
                            textFormat: Text.PlainText
                            text: estado.compradorNome
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font.pixelSize: AppTheme.fontSize16
                            font.bold: true
                            color: root.colors.text
                        }
                        Label {
                            Layout.fillWidth: true
                            textFormat: Text.PlainText
                            text: estado.compradorEmail
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font.pixelSize: AppTheme.fontSize14
                            color: root.colors.grey
                        }
                        Rectangle {
                            implicitWidth: plano.implicitWidth + AppTheme.space16
                            implicitHeight: plano.implicitHeight + AppTheme.space8
                            radius: AppTheme.radius8
                            color: AppTheme.alpha(estado.corDestaque(root.dark), 0.15)
                            Label {
                                id: plano
                                objectName: "financeBuyerPlan"
                                anchors.centerIn: parent
                                textFormat: Text.PlainText
                                text: estado.compradorPlano
                                font.pixelSize: AppTheme.fontSize12
                                font.bold: true
                                color: estado.corDestaque(root.dark)
                            }
                        }
                    }
                    Button {
                        objectName: "financeOpenBlackBox"
                        text: L10n.t.adminFinanceOpenBlackBox
                        Accessible.name: text
                        onClicked: estado.abrirAuditoriaDoComprador()
                    }
                }
            }

            // The records.
            BusyIndicator {
                objectName: "financeLoading"
                Layout.alignment: Qt.AlignHCenter
                visible: !estado.buscando && !estado.semConta && estado.carregando
                running: visible
            }
            Label {
                objectName: "financeError"
                Layout.alignment: Qt.AlignHCenter
                visible: !estado.buscando && !estado.semConta && estado.falhou
                text: L10n.t.adminFinanceErrorLoadTransactions
                font.pixelSize: AppTheme.fontSize14
                color: root.colors.error
            }
            Label {
                objectName: "financeEmpty"
                Layout.fillWidth: true
                Layout.topMargin: AppTheme.space24
                Layout.leftMargin: AppTheme.space24
                Layout.rightMargin: AppTheme.space24
                visible: !estado.buscando && !estado.semConta && estado.vazia
                textFormat: Text.PlainText
                text: estado.textoVazio
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                font.pixelSize: AppTheme.fontSize14
                color: root.colors.grey
            }

            Repeater {
                objectName: "financeRows"
                model: !estado.buscando && !estado.semConta ? estado.linhas : null
                delegate: Item {
                    id: linha
                    required property int index
                    required property string nome
                    required property string email
                    required property string item
                    required property string dataTexto
                    required property string valorTexto
                    required property string rotuloStatus
                    required property bool reembolsado
                    required property bool recusado
                    readonly property bool alerta: reembolsado || recusado
                    readonly property color cor: alerta ? root.ambar : root.colors.primary

                    Layout.fillWidth: true
                    Layout.leftMargin: AppTheme.space24
                    Layout.rightMargin: AppTheme.space24
                    implicitHeight: cartao.implicitHeight

                    GlassCard {
                        id: cartao
                        objectName: "financeRow" + linha.index
                        anchors.fill: parent
                        radius: AppTheme.radius16
                        tappable: true
                        accessibleName: linha.nome + ", " + linha.item
                        onClicked: estado.abrirAuditoriaDaLinha(linha.index)

                        RowLayout {
                            width: parent.width
                            spacing: AppTheme.space16
                            AppIcon {
                                name: linha.reembolsado ? "money_off" : linha.recusado ? "warning_amber" : "account_balance_wallet"
                                size: 28
                                color: linha.cor
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: AppTheme.space2
                                Label {
                                    Layout.fillWidth: true
                                    textFormat: Text.PlainText
                                    text: linha.nome
                                    elide: Text.ElideRight
                                    font.pixelSize: AppTheme.fontSize16
                                    font.bold: true
                                    color: root.colors.text
                                }
                                Label {
                                    Layout.fillWidth: true
                                    visible: linha.email !== ""
                                    textFormat: Text.PlainText
                                    text: linha.email
                                    elide: Text.ElideRight
                                    font.pixelSize: AppTheme.fontSize12
                                    color: root.colors.grey
                                }
                                Label {
                                    Layout.fillWidth: true
                                    textFormat: Text.PlainText
                                    text: linha.item
                                    elide: Text.ElideRight
                                    font.pixelSize: AppTheme.fontSize12
                                    color: root.colors.text
                                }
                                Label {
                                    Layout.fillWidth: true
                                    textFormat: Text.PlainText
                                    text: linha.dataTexto
                                    font.pixelSize: AppTheme.fontSize12
                                    color: root.colors.grey
                                }
                            }
                            ColumnLayout {
                                spacing: AppTheme.space8
                                Label {
                                    Layout.alignment: Qt.AlignRight
                                    textFormat: Text.PlainText
                                    text: linha.valorTexto
                                    font.pixelSize: AppTheme.fontSize16
                                    font.bold: true
                                    font.strikeout: linha.reembolsado
                                    color: linha.cor
                                }
                                Rectangle {
                                    Layout.alignment: Qt.AlignRight
                                    implicitWidth: pilula.implicitWidth + AppTheme.space16
                                    implicitHeight: pilula.implicitHeight + AppTheme.space8
                                    radius: height / 2
                                    color: AppTheme.alpha(linha.cor, 0.15)
                                    Label {
                                        id: pilula
                                        anchors.centerIn: parent
                                        textFormat: Text.PlainText
                                        text: linha.rotuloStatus
                                        font.pixelSize: AppTheme.fontSize10
                                        font.bold: true
                                        color: linha.cor
                                    }
                                }
                            }
                        }
                    }
                    // A refunded or refused record's card is outlined in amber.
                    Rectangle {
                        anchors.fill: parent
                        radius: AppTheme.radius16
                        color: "transparent"
                        visible: linha.alerta
                        border.width: 1
                        border.color: root.ambar
                    }
                }
            }

            Item { Layout.preferredHeight: AppTheme.space24 }
        }
    }
}
