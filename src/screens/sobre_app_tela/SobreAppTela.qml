pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The about screen: a fixed top card (back button, title) over a scrolling column of five cards
// (introduction with the version, features, common questions, support contacts with the
// help-centre button, legal texts) and the footer. The cards are 600 wide on a window of 800 or
// more, else full width. Its logic is SobreAppState's.
BasePage {
    id: page

    screenState: estado
    SobreAppState { id: estado }

    readonly property var colors: App.theme.colors
    readonly property bool dark: App.theme.dark
    readonly property color verdeWhatsApp: estado.corWhatsApp(dark)
    readonly property real larguraCartao: estado.cartoesEstreitos(width) ? 600 : width - 32

    background: Rectangle { color: page.colors.background }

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
                    objectName: "aboutTitle"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: L10n.t.aboutAppTitle.toUpperCase()
                    font.pixelSize: AppTheme.fontSize18
                    font.bold: true
                    font.letterSpacing: 1
                    color: page.colors.text
                }
                Item { implicitWidth: 40 }
            }
        }

        Flickable {
            id: rolagem
            objectName: "aboutScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: coluna.implicitHeight + 40
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            ColumnLayout {
                id: coluna
                width: page.larguraCartao
                x: (rolagem.width - width) / 2
                spacing: AppTheme.space16

                // Introduction.
                GlassCard {
                    objectName: "aboutIntroCard"
                    Layout.fillWidth: true
                    ColumnLayout {
                        width: parent ? parent.width : implicitWidth
                        spacing: AppTheme.space12
                        Item {
                            Layout.fillWidth: true
                            implicitHeight: 90
                            Image {
                                id: logo
                                anchors.centerIn: parent
                                height: 90
                                fillMode: Image.PreserveAspectFit
                                source: estado.assetUrl("assets/images/logo_transparente.png")
                                visible: String(source) !== ""
                            }
                            Text {
                                anchors.centerIn: parent
                                visible: !logo.visible
                                text: "Vindral"
                                font.pixelSize: AppTheme.fontSize32
                                font.weight: Font.Black
                                font.letterSpacing: 2
                                color: page.colors.primary
                            }
                        }
                        Rectangle {
                            Layout.alignment: Qt.AlignHCenter
                            radius: AppTheme.radius16
                            color: AppTheme.alpha(page.colors.primary, 0.12)
                            implicitWidth: versao.implicitWidth + 24
                            implicitHeight: versao.implicitHeight + 10
                            Text {
                                id: versao
                                objectName: "aboutVersion"
                                anchors.centerIn: parent
                                textFormat: Text.PlainText
                                text: L10n.t.aboutAppVersion + " " + estado.versaoApp
                                font.pixelSize: AppTheme.fontSize12
                                font.bold: true
                                color: page.colors.primary
                            }
                        }
                        Text {
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignHCenter
                            text: L10n.t.aboutAppIntro
                            font.pixelSize: AppTheme.fontSize14
                            color: page.colors.text
                            wrapMode: Text.Wrap
                        }
                    }
                }

                // Features.
                GlassCard {
                    Layout.fillWidth: true
                    ColumnLayout {
                        width: parent ? parent.width : implicitWidth
                        spacing: AppTheme.space10
                        TituloSecao { icone: "star"; texto: L10n.t.aboutAppFeaturesTitle }
                        Recurso { icone: "wifi_off"; texto: L10n.t.aboutAppFeature1; destaque: true }
                        Recurso { icone: "supervisor_account"; texto: L10n.t.aboutAppFeature2; destaque: true }
                        Recurso { icone: "pie_chart"; texto: L10n.t.aboutAppFeature3 }
                        Recurso { icone: "description"; texto: L10n.t.aboutAppFeature4 }
                    }
                }

                // Common questions.
                GlassCard {
                    Layout.fillWidth: true
                    ColumnLayout {
                        width: parent ? parent.width : implicitWidth
                        spacing: AppTheme.space4
                        TituloSecao { icone: "forum"; texto: L10n.t.aboutAppFaqTitle }
                        ItemExpansivel { objectName: "aboutFaq_0"; Layout.fillWidth: true; pergunta: L10n.t.aboutAppFaq1Q; resposta: L10n.t.aboutAppFaq1A }
                        ItemExpansivel { objectName: "aboutFaq_1"; Layout.fillWidth: true; pergunta: L10n.t.aboutAppFaq2Q; resposta: L10n.t.aboutAppFaq2A }
                        ItemExpansivel { objectName: "aboutFaq_2"; Layout.fillWidth: true; pergunta: L10n.t.aboutAppFaq3Q; resposta: L10n.t.aboutAppFaq3A }
                        ItemExpansivel { objectName: "aboutFaq_3"; Layout.fillWidth: true; pergunta: L10n.t.aboutAppFaq4Q; resposta: L10n.t.aboutAppFaq4A }
                    }
                }

                // Support.
                GlassCard {
                    Layout.fillWidth: true
                    ColumnLayout {
                        width: parent ? parent.width : implicitWidth
                        spacing: AppTheme.space8
                        TituloSecao { icone: "support_agent"; texto: L10n.t.aboutAppSupportTitle }
                        Contato {
                            objectName: "aboutWebsite"
                            icone: "public"
                            legenda: L10n.t.aboutAppWebsiteTitle
                            valor: L10n.t.aboutAppWebsiteUrl(estado.enderecoWeb)
                            corValor: page.colors.primary
                            onClicked: estado.abrirSite()
                        }
                        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: page.colors.divider }
                        Contato {
                            objectName: "aboutEmail"
                            icone: "mail"
                            legenda: L10n.t.aboutAppOfficialEmail
                            valor: L10n.t.aboutAppSupportEmail(estado.emailSuporte)
                            onClicked: estado.abrirEmail()
                        }
                        RowLayout {
                            Layout.leftMargin: AppTheme.space40
                            spacing: AppTheme.space4
                            AppIcon { name: "schedule"; size: 14; color: page.colors.grey }
                            Text {
                                text: L10n.t.aboutAppSupportSla
                                font.pixelSize: AppTheme.fontSize11
                                color: page.colors.grey
                            }
                        }
                        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: page.colors.divider }
                        Contato {
                            objectName: "aboutWhatsApp"
                            icone: "whatsapp"
                            corIcone: page.verdeWhatsApp
                            legenda: L10n.t.helpCenterActionWhatsAppDesc
                            valor: L10n.t.helpCenterActionWhatsApp
                            corValor: page.verdeWhatsApp
                            onClicked: estado.abrirWhatsApp()
                        }
                        T.AbstractButton {
                            id: central
                            objectName: "aboutHelpCenter"
                            Layout.fillWidth: true
                            Layout.topMargin: AppTheme.space8
                            implicitHeight: 48
                            text: L10n.t.aboutAppHelpCenterBtn
                            Accessible.name: text
                            onClicked: estado.irParaCentralAjuda()
                            HoverHandler { cursorShape: Qt.PointingHandCursor }
                            background: Rectangle { radius: AppTheme.radius12; color: page.colors.primary }
                            contentItem: Item {
                                RowLayout {
                                    anchors.centerIn: parent
                                    spacing: AppTheme.space8
                                    AppIcon { name: "help"; size: 20; color: page.colors.white }
                                    Text {
                                        textFormat: Text.PlainText
                                        text: central.text
                                        font.pixelSize: AppTheme.fontSize14
                                        font.bold: true
                                        color: page.colors.white
                                    }
                                }
                            }
                        }
                    }
                }

                // Legal.
                GlassCard {
                    Layout.fillWidth: true
                    ColumnLayout {
                        width: parent ? parent.width : implicitWidth
                        spacing: AppTheme.space10
                        TituloSecao { icone: "gavel"; texto: L10n.t.aboutAppLegalTitle }
                        BotaoLegal { objectName: "aboutTerms"; icone: "description"; text: L10n.t.registerTermsLink; onClicked: estado.abrirTermos() }
                        BotaoLegal { objectName: "aboutPrivacy"; icone: "privacy_tip"; text: L10n.t.registerPrivacyLink; onClicked: estado.abrirPrivacidade() }
                        Rectangle {
                            Layout.fillWidth: true
                            implicitHeight: aviso.implicitHeight + 24
                            radius: AppTheme.radius12
                            color: AppTheme.alpha(page.colors.primary, 0.06)
                            RowLayout {
                                id: aviso
                                anchors.fill: parent
                                anchors.margins: AppTheme.space12
                                spacing: AppTheme.space8
                                AppIcon { Layout.alignment: Qt.AlignTop; name: "shield"; size: 20; color: page.colors.primary }
                                Text {
                                    Layout.fillWidth: true
                                    text: L10n.t.aboutAppPrivacyCard
                                    font.pixelSize: AppTheme.fontSize12
                                    color: page.colors.text
                                    wrapMode: Text.Wrap
                                }
                            }
                        }
                    }
                }

                Text {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: AppTheme.space8
                    text: L10n.t.aboutAppDevelopedBy
                    font.pixelSize: AppTheme.fontSize12
                    font.bold: true
                    color: page.colors.grey
                }
            }
        }
    }

    component TituloSecao: RowLayout {
        property string icone: ""
        property string texto: ""
        spacing: AppTheme.space8
        AppIcon { name: parent.icone; size: 18; color: page.colors.primary }
        Text {
            textFormat: Text.PlainText
            text: parent.texto.toUpperCase()
            font.pixelSize: AppTheme.fontSize12
            font.bold: true
            font.letterSpacing: 1.2
            color: page.colors.text
        }
    }

    component Recurso: RowLayout {
        property string icone: ""
        property string texto: ""
        property bool destaque: false
        Layout.fillWidth: true
        spacing: AppTheme.space10
        AppIcon { name: parent.icone; size: 20; color: parent.destaque ? page.colors.warning : page.colors.primary }
        Text {
            Layout.fillWidth: true
            textFormat: Text.PlainText
            text: parent.texto
            font.pixelSize: AppTheme.fontSize14
            font.weight: parent.destaque ? Font.DemiBold : Font.Normal
            color: page.colors.text
            wrapMode: Text.Wrap
        }
    }

    component Contato: T.AbstractButton {
        id: contato
        property string icone: ""
        property color corIcone: page.colors.primary
        property string legenda: ""
        property string valor: ""
        property color corValor: page.colors.text
        Layout.fillWidth: true
        implicitHeight: 56
        text: legenda + " " + valor
        Accessible.name: text
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        contentItem: RowLayout {
            spacing: AppTheme.space12
            AppIcon { name: contato.icone; size: 24; color: contato.corIcone }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: AppTheme.space2
                Text {
                    textFormat: Text.PlainText
                    text: contato.legenda
                    font.pixelSize: AppTheme.fontSize12
                    color: page.colors.grey
                }
                Text {
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    text: contato.valor
                    font.pixelSize: AppTheme.fontSize14
                    font.bold: true
                    color: contato.corValor
                    elide: Text.ElideRight
                }
            }
            AppIcon { name: "chevron_right"; size: 20; color: page.colors.disabled }
        }
    }

    component BotaoLegal: T.AbstractButton {
        id: legal
        property string icone: ""
        Layout.fillWidth: true
        implicitHeight: 44
        Accessible.name: text
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        background: Rectangle {
            radius: AppTheme.radius10
            color: "transparent"
            border.width: 1
            border.color: page.colors.divider
        }
        contentItem: Item {
            RowLayout {
                anchors.centerIn: parent
                spacing: AppTheme.space8
                AppIcon { name: legal.icone; size: 18; color: page.colors.primary }
                Text {
                    textFormat: Text.PlainText
                    text: legal.text
                    font.pixelSize: AppTheme.fontSize14
                    color: page.colors.text
                }
            }
        }
    }
}
