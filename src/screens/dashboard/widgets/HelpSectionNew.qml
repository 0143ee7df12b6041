pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The home's help centre: the title and its line, five action cards (tutorials, technical problem,
// suggestion, financial help, WhatsApp support), the common questions and the list of the user's
// own support requests. Mobile: everything one under the other; desktop: the cards in rows of three
// and two, and below them the requests (3 shares) beside the common questions (2 shares).
//   mobile, controller (the home's DashboardController).
Flickable {
    id: root

    property bool mobile: false
    property DashboardController controller: null

    readonly property var colors: App.theme.colors
    readonly property bool dark: App.theme.dark

    clip: true
    contentWidth: width
    contentHeight: coluna.implicitHeight + (mobile ? 100 : 40)
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}

    HelpSectionState {
        id: estado
        app: App
        pageId: root.controller ? root.controller.pageId : 0
    }

    readonly property var cartoes: [
        { chave: "tutoriais", titulo: L10n.t.helpCenterActionTutorials, desc: L10n.t.helpCenterActionTutorialsDesc,
          icone: "video_library", cor: estado.corTutorial(root.dark) },
        { chave: "tecnico", titulo: L10n.t.helpCenterActionTech, desc: L10n.t.helpCenterActionTechDesc,
          icone: "build_circle", cor: estado.corTecnico(root.dark) },
        { chave: "sugestao", titulo: L10n.t.helpCenterActionSuggest, desc: L10n.t.helpCenterActionSuggestDesc,
          icone: "lightbulb", cor: estado.corSugestao(root.dark) },
        { chave: "financeiro", titulo: L10n.t.helpCenterActionFinance, desc: L10n.t.helpCenterActionFinanceDesc,
          icone: "attach_money_circle", cor: estado.corFinanceiro(root.dark) },
        { chave: "whatsapp", titulo: L10n.t.helpCenterActionWhatsApp, desc: L10n.t.helpCenterActionWhatsAppDesc,
          icone: "whatsapp", cor: estado.corWhatsApp(root.dark) }
    ]

    function acionar(chave) {
        if (chave === "tutoriais") estado.abrirTutoriais()
        else if (chave === "tecnico" || chave === "financeiro") estado.abrirTicket(chave)
        else if (chave === "sugestao") estado.abrirSugestao()
        else estado.abrirWhatsApp()
    }

    ColumnLayout {
        id: coluna
        x: root.mobile ? AppTheme.space16 : 0
        width: root.width - (root.mobile ? 2 * AppTheme.space16 : 0)
        spacing: AppTheme.space16

        Text {
            objectName: "helpTitle"
            Layout.fillWidth: true
            Layout.topMargin: AppTheme.space8
            text: L10n.t.helpCenterTitle
            font.pixelSize: root.mobile ? AppTheme.fontSize24 : AppTheme.fontSize28
            font.bold: true
            color: root.colors.text
            wrapMode: Text.Wrap
        }
        Text {
            Layout.fillWidth: true
            text: L10n.t.dashboardHelpDesc
            font.pixelSize: AppTheme.fontSize14
            color: root.colors.grey
            wrapMode: Text.Wrap
        }

        Flow {
            id: fluxo
            Layout.fillWidth: true
            spacing: 15
            Repeater {
                model: root.cartoes
                delegate: GlassCard {
                    id: cartao
                    required property var modelData
                    required property int index
                    objectName: "helpCard_" + modelData.chave
                    width: root.mobile ? fluxo.width : estado.larguraCartao(fluxo.width, index)
                    padding: AppTheme.space16
                    radius: AppTheme.radius16
                    accessibleName: modelData.titulo
                    tappable: true
                    onClicked: root.acionar(cartao.modelData.chave)
                    RowLayout {
                        width: cartao.availableWidth
                        spacing: AppTheme.space12
                        Rectangle {
                            implicitWidth: 48
                            implicitHeight: 48
                            radius: width / 2
                            color: AppTheme.alpha(cartao.modelData.cor, 0.12)
                            AppIcon { anchors.centerIn: parent; name: cartao.modelData.icone; size: 26; color: cartao.modelData.cor }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: AppTheme.space2
                            Text {
                                Layout.fillWidth: true
                                textFormat: Text.PlainText
                                text: cartao.modelData.titulo
                                font.pixelSize: AppTheme.fontSize15
                                font.bold: true
                                color: root.colors.text
                                wrapMode: Text.Wrap
                            }
                            Text {
                                Layout.fillWidth: true
                                textFormat: Text.PlainText
                                text: cartao.modelData.desc
                                font.pixelSize: AppTheme.fontSize12
                                color: root.colors.grey
                                wrapMode: Text.Wrap
                            }
                        }
                    }
                }
            }
        }

        GridLayout {
            Layout.fillWidth: true
            columns: root.mobile ? 1 : 2
            columnSpacing: AppTheme.space16
            rowSpacing: AppTheme.space16

            TicketsListPaginada {
                id: chamados
                Layout.row: root.mobile ? 1 : 0
                Layout.column: 0
                Layout.fillWidth: root.mobile
                Layout.preferredWidth: root.mobile ? -1 : (coluna.width - AppTheme.space16) * 3 / 5
                Layout.alignment: Qt.AlignTop
                pageId: root.controller ? root.controller.pageId : 0
            }
            DuvidasComuns {
                Layout.row: 0
                Layout.column: root.mobile ? 0 : 1
                Layout.fillWidth: root.mobile
                Layout.preferredWidth: root.mobile ? -1 : (coluna.width - AppTheme.space16) * 2 / 5
                Layout.alignment: Qt.AlignTop
            }
        }
    }

    // The common questions: expandable entries, closed at first, several open at once.
    component DuvidasComuns: GlassCard {
        id: faq
        padding: AppTheme.space16
        radius: AppTheme.radius16
        readonly property var entradas: [
            { p: L10n.t.aboutAppFaq1Q, r: L10n.t.aboutAppFaq1A },
            { p: L10n.t.aboutAppFaq2Q, r: L10n.t.aboutAppFaq2A },
            { p: L10n.t.aboutAppFaq3Q, r: L10n.t.aboutAppFaq3A },
            { p: L10n.t.aboutAppFaq4Q, r: L10n.t.aboutAppFaq4A }
        ]
        ColumnLayout {
            width: faq.availableWidth
            spacing: AppTheme.space8
            RowLayout {
                spacing: AppTheme.space8
                AppIcon { name: "help"; size: 20; color: root.colors.primary }
                Text {
                    text: L10n.t.helpCenterFaqTitle.toUpperCase()
                    font.pixelSize: AppTheme.fontSize13
                    font.bold: true
                    font.letterSpacing: 1
                    color: root.colors.text
                }
            }
            Repeater {
                model: faq.entradas
                delegate: ItemExpansivel {
                    required property var modelData
                    required property int index
                    objectName: "helpFaq_" + index
                    Layout.fillWidth: true
                    pergunta: modelData.p
                    resposta: modelData.r
                }
            }
        }
    }
}
