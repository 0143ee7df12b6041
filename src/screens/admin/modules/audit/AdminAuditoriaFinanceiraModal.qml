pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vindral

// A user's financial audit dialog, at most 900 by 700: the header with the user's name and the
// close button, then the purchase records beside the audit black box (above 600 of width) or in
// two tabs. It reads only. The purchases are AuditoriaFinanceiraState's.
//   dialogId (from the dialog host), uid, nome, pageId (of the console's page).
GlassCard {
    id: root

    property int dialogId: 0
    property alias uid: estado.uid
    property string nome: ""
    property alias pageId: estado.pageId

    readonly property var colors: App.theme.colors
    readonly property color destaque: estado.corDestaque(dark)

    objectName: "AdminAuditoriaFinanceiraModal"
    implicitWidth: Math.min(900, (Window.window ? Window.window.width : 1000) - 48)
    implicitHeight: Math.min(700, (Window.window ? Window.window.height : 800) - 48)
    backgroundColor: colors.dialog
    padding: AppTheme.space20

    AuditoriaFinanceiraState {
        id: estado
        Component.onCompleted: { app = App; start() }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: AppTheme.space12

        RowLayout {
            Layout.fillWidth: true
            spacing: AppTheme.space12
            AppIcon {
                name: "shield"
                size: 28
                color: root.destaque
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: AppTheme.space2
                Label {
                    Layout.fillWidth: true
                    text: L10n.t.adminAuditTitle
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: AppTheme.fontSize18
                    font.bold: true
                    color: root.colors.text
                }
                Label {
                    objectName: "auditSubtitle"
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    text: L10n.t.adminAuditAnalyzing(root.nome)
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: AppTheme.fontSize13
                    color: root.colors.grey
                }
            }
            ToolButton {
                objectName: "auditClose"
                Accessible.name: L10n.t.adminAuditBtnClose
                ToolTip.visible: hovered
                ToolTip.text: L10n.t.adminAuditBtnClose
                onClicked: if (App.dialogs) App.dialogs.close(root.dialogId)
                contentItem: AppIcon {
                    name: "close"
                    color: root.colors.disabled
                }
            }
        }

        Item {
            id: corpo
            Layout.fillWidth: true
            Layout.fillHeight: true
            readonly property bool lado: estado.ladoALado(width)

            RowLayout {
                anchors.fill: parent
                visible: corpo.lado
                spacing: 0
                ComponentHost {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.preferredWidth: 4
                    active: corpo.lado
                    sourceComponent: compras
                }
                Rectangle {
                    Layout.fillHeight: true
                    implicitWidth: 1
                    color: root.colors.divider
                }
                AdminCaixaPretaWidget {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.preferredWidth: 5
                    visible: corpo.lado
                    uid: corpo.lado ? root.uid : ""
                    pageId: root.pageId
                }
            }

            ColumnLayout {
                anchors.fill: parent
                visible: !corpo.lado
                spacing: 0
                TabBar {
                    id: abas
                    objectName: "auditTabs"
                    Layout.fillWidth: true
                    Material.accent: root.destaque
                    TabButton {
                        objectName: "auditTabPurchases"
                        text: L10n.t.supplyCardLaunchedFin
                        Accessible.name: text
                    }
                    TabButton {
                        objectName: "auditTabLogs"
                        text: L10n.t.adminAuditTabLogs
                        Accessible.name: text
                    }
                }
                StackLayout {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    currentIndex: abas.currentIndex
                    ComponentHost {
                        active: !corpo.lado
                        sourceComponent: compras
                    }
                    AdminCaixaPretaWidget {
                        uid: corpo.lado ? "" : root.uid
                        pageId: root.pageId
                    }
                }
            }
        }
    }

    Component {
        id: compras
        ColumnLayout {
            spacing: AppTheme.space12
            Label {
                Layout.fillWidth: true
                Layout.margins: AppTheme.space16
                text: L10n.t.adminFinanceStandaloneInvoices
                wrapMode: Text.Wrap
                font.pixelSize: AppTheme.fontSize16
                font.bold: true
                color: root.colors.text
            }
            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true
                BusyIndicator {
                    anchors.centerIn: parent
                    running: estado.carregando
                    visible: running
                }
                Label {
                    objectName: "purchasesError"
                    anchors.centerIn: parent
                    visible: estado.falhou
                    text: L10n.t.adminAuditConnErr
                    color: root.colors.redAccent
                }
                Label {
                    objectName: "purchasesEmpty"
                    anchors.centerIn: parent
                    visible: !estado.carregando && !estado.falhou && listaCompras.count === 0
                    text: L10n.t.adminFinanceNoStandalonePurchases
                    color: root.colors.disabled
                }
                ListView {
                    id: listaCompras
                    anchors.fill: parent
                    anchors.margins: AppTheme.space8
                    visible: !estado.falhou
                    clip: true
                    spacing: AppTheme.space8
                    model: estado.compras
                    delegate: Rectangle {
                        id: compra
                        required property string id
                        required property string produto
                        required property string linhaValor
                        required property string status
                        required property string canalTexto
                        required property string canalIcone
                        required property int canal
                        readonly property color corCanal: estado.corCanal(canal, root.dark)

                        objectName: "purchase_" + id
                        width: ListView.view.width
                        implicitHeight: linhasCompra.implicitHeight + 24
                        radius: AppTheme.radius12
                        color: AppTheme.alpha(root.colors.divider, 0.08)
                        border.width: 1
                        border.color: AppTheme.alpha(root.colors.divider, 0.3)

                        RowLayout {
                            id: linhasCompra
                            anchors.fill: parent
                            anchors.margins: AppTheme.space12
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: AppTheme.space4
                                Label {
                                    Layout.fillWidth: true
                                    textFormat: Text.PlainText
                                    text: compra.produto
                                    elide: Text.ElideRight
                                    font.pixelSize: AppTheme.fontSize14
                                    font.bold: true
                                    color: root.colors.text
                                }
                                Label {
                                    Layout.fillWidth: true
                                    textFormat: Text.PlainText
                                    text: compra.linhaValor
                                    elide: Text.ElideRight
                                    font.pixelSize: AppTheme.fontSize13
                                    color: root.colors.grey
                                }
                                RowLayout {
                                    spacing: AppTheme.space4
                                    AppIcon {
                                        name: compra.canalIcone
                                        size: 14
                                        color: compra.corCanal
                                    }
                                    Label {
                                        textFormat: Text.PlainText
                                        text: compra.canalTexto
                                        font.pixelSize: AppTheme.fontSize12
                                        font.bold: true
                                        color: compra.corCanal
                                    }
                                }
                            }
                            Label {
                                textFormat: Text.PlainText
                                text: compra.status
                                font.pixelSize: AppTheme.fontSize12
                                font.bold: true
                                color: estado.corStatus(compra.status, root.dark)
                            }
                        }
                    }
                }
            }
        }
    }
}
