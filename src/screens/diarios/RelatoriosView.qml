pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The reports centre (laid out in the hub's scrolling content): four kinds of project document as cards; only the general report is
// available (it runs the hub's general-report action), the others answer with an in-development
// notice. The general card counts the project's stored general reports.
//   obraId; relatorioGeral() runs the hub's action.
Item {
    id: root

    property string obraId: ""
    signal relatorioGeral()

    readonly property var colors: App.theme.colors
    readonly property real larguraJanela: Window.window ? Window.window.width : width
    readonly property int colunas: estado.colunas(larguraJanela)
    readonly property real proporcao: estado.proporcao(larguraJanela)
    readonly property alias contador: estado

    objectName: "RelatoriosView"
    implicitHeight: coluna.implicitHeight

    RelatoriosViewState {
        id: estado
        obraId: root.obraId
        app: App
    }

    function emBreve(titulo) {
        App.messages.show(MessageBarService.Disabled, L10n.t.reportsSnackDev(titulo), 1000)
    }

    ColumnLayout {
        id: coluna
        width: root.width
        spacing: 0

        Label {
            Layout.leftMargin: AppTheme.space20
            Layout.topMargin: AppTheme.space20
            Layout.rightMargin: AppTheme.space20
            text: L10n.t.reportsCenterTitle
            font.pixelSize: AppTheme.fontSize24
            font.bold: true
            color: root.colors.text
        }
        Label {
            Layout.fillWidth: true
            Layout.leftMargin: AppTheme.space20
            Layout.rightMargin: AppTheme.space20
            Layout.bottomMargin: AppTheme.space10
            text: L10n.t.reportsCenterDesc
            font.pixelSize: AppTheme.fontSize14
            color: root.colors.disabled
            wrapMode: Text.Wrap
        }
        // Equal cells sized from the section's width, not from the grid's own: cards laid out
        // by a layout from the width it gives them grew to their texts' width (past the right
        // edge, the first card alone keeping its cell's height).
        Grid {
            id: grade
            Layout.margins: AppTheme.space20
            columns: root.colunas
            columnSpacing: AppTheme.space16
            rowSpacing: AppTheme.space16
            readonly property real larguraCelula: Math.max(0, (root.width - 2 * AppTheme.space20 - (columns - 1) * columnSpacing) / columns)

            Repeater {
                model: [
                    { id: "geral", cor: App.theme.colors.brandCyan, icone: "assignment", titulo: L10n.t.reportsGeneralTitle, desc: L10n.t.reportsGeneralDesc, disponivel: true },
                    { id: "financeiro", cor: App.theme.colors.success, icone: "attach_money", titulo: L10n.t.reportsFinanceTitle, desc: L10n.t.reportsFinanceDesc, disponivel: false },
                    { id: "fotos", cor: App.theme.colors.orangeAccent, icone: "photo_library", titulo: L10n.t.reportsPhotoBookTitle, desc: L10n.t.reportsPhotoBookDesc, disponivel: false },
                    { id: "rdos", cor: App.theme.colors.purpleAccent, icone: "history_edu", titulo: L10n.t.reportsRdoTitle, desc: L10n.t.reportsRdoDesc, disponivel: false }
                ]
                delegate: GlassCard {
                    id: cartao
                    required property var modelData
                    objectName: "relatorio_" + modelData.id
                    width: grade.larguraCelula
                    height: grade.larguraCelula / root.proporcao
                    radius: AppTheme.radius12
                    padding: AppTheme.space16
                    accessibleName: modelData.titulo
                    tappable: true
                    onClicked: cartao.modelData.disponivel ? root.relatorioGeral() : root.emBreve(cartao.modelData.titulo)

                    ColumnLayout {
                        anchors.fill: parent
                        spacing: AppTheme.space4
                        RowLayout {
                            Layout.fillWidth: true
                            Rectangle {
                                implicitWidth: 40
                                implicitHeight: 40
                                radius: width / 2
                                color: AppTheme.alpha(cartao.modelData.cor, 0.15)
                                AppIcon { anchors.centerIn: parent; name: cartao.modelData.icone; size: 24; color: cartao.modelData.cor }
                            }
                            Item { Layout.fillWidth: true }
                            Rectangle {
                                implicitWidth: selo.implicitWidth + 12
                                implicitHeight: selo.implicitHeight + 6
                                radius: AppTheme.radius8
                                color: cartao.modelData.disponivel ? AppTheme.alpha(cartao.modelData.cor, 0.1)
                                                                  : AppTheme.alpha(root.colors.divider, 0.1)
                                Label {
                                    id: selo
                                    objectName: "selo_" + cartao.modelData.id
                                    anchors.centerIn: parent
                                    textFormat: Text.PlainText
                                    text: cartao.modelData.disponivel ? L10n.t.reportsBadgeGenerated(estado.totalGerais)
                                                                     : L10n.t.reportsBadgeSoon
                                    font.pixelSize: AppTheme.fontSize10
                                    font.bold: true
                                    color: cartao.modelData.disponivel ? cartao.modelData.cor : root.colors.disabled
                                }
                            }
                        }
                        Item { Layout.fillHeight: true }
                        Label {
                            Layout.fillWidth: true
                            textFormat: Text.PlainText
                            text: cartao.modelData.titulo
                            font.pixelSize: AppTheme.fontSize15
                            font.bold: true
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            color: cartao.modelData.disponivel ? root.colors.text : root.colors.disabled
                        }
                        Label {
                            Layout.fillWidth: true
                            textFormat: Text.PlainText
                            text: cartao.modelData.desc
                            font.pixelSize: AppTheme.fontSize11
                            lineHeight: 1.3
                            maximumLineCount: 3
                            elide: Text.ElideRight
                            wrapMode: Text.Wrap
                            color: root.colors.disabled
                        }
                    }
                }
            }
        }
        Item { Layout.preferredHeight: 40 }
    }
}
