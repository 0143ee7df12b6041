pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vindral

// The client's help screen: a header card (back, the help centre's title and the desk's label)
// and one card with a free-text message sent to the support desk as a suggestion. Its logic is
// ClienteSuporteState's.
BasePage {
    id: page
    screenState: estado
    title: L10n.t.clientSupportTitle
    Accessible.name: title

    readonly property var colors: App.theme.colors
    readonly property alias estado: estado

    ClienteSuporteState { id: estado }

    background: Rectangle { color: page.colors.background }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: AppTheme.space16
        spacing: AppTheme.space16

        GlassCard {
            objectName: "suporteCabecalho"
            Layout.fillWidth: true
            padding: AppTheme.space12
            RowLayout {
                anchors.fill: parent
                PageHeader {
                    backName: "suporteVoltar"
                    onBack: estado.voltar()
                }
                Item { Layout.fillWidth: true }
                AppIcon { name: "support_agent"; size: 28; color: page.colors.primary }
                ColumnLayout {
                    spacing: AppTheme.space2
                    Label {
                        objectName: "suporteTitulo"
                        text: L10n.t.clientSupportTitle.toUpperCase()
                        font.pixelSize: AppTheme.fontSize16
                        font.bold: true
                        color: page.colors.text
                    }
                    Label {
                        text: L10n.t.clientSupportHeaderLabel
                        font.pixelSize: AppTheme.fontSize12
                        color: page.colors.grey
                    }
                }
                Item { Layout.fillWidth: true }
                // Balances the back button so the title stays centred.
                Item { implicitWidth: 40 }
            }
        }

        ScrollView {
            id: rolagem
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth

            GlassCard {
                objectName: "suporteCartao"
                width: Math.min(600, rolagem.availableWidth)
                x: (rolagem.availableWidth - width) / 2
                ColumnLayout {
                    width: parent.width
                    spacing: AppTheme.space16
                    RowLayout {
                        spacing: AppTheme.space12
                        AppIcon { name: "lightbulb"; size: 28; color: page.colors.warning }
                        Label {
                            Layout.fillWidth: true
                            text: L10n.t.clientSupportSubtitle
                            font.pixelSize: AppTheme.fontSize18
                            font.bold: true
                            color: page.colors.text
                            wrapMode: Text.Wrap
                        }
                    }
                    Label {
                        Layout.fillWidth: true
                        text: L10n.t.clientSupportDesc
                        font.pixelSize: AppTheme.fontSize14
                        color: page.colors.grey
                        wrapMode: Text.Wrap
                    }
                    // One line at first, up to five as the text grows, then it scrolls.
                    ScrollView {
                        Layout.fillWidth: true
                        Layout.preferredHeight: Math.min(mensagem.implicitHeight, mensagem.font.pixelSize * 1.4 * 5 + mensagem.topPadding + mensagem.bottomPadding)
                        TextArea {
                            id: mensagem
                            objectName: "suporteMensagem"
                            placeholderText: L10n.t.clientSupportInputHint
                            Accessible.name: placeholderText
                            wrapMode: TextEdit.Wrap
                            onTextChanged: estado.mensagem = text
                            // The state cuts the text at its limit and empties it once sent: the
                            // field shows what it keeps.
                            Connections {
                                target: estado
                                function onMensagemChanged() {
                                    if (mensagem.text !== estado.mensagem)
                                        mensagem.text = estado.mensagem
                                }
                            }
                        }
                    }
                    Label {
                        objectName: "suporteContador"
                        Layout.alignment: Qt.AlignRight
                        textFormat: Text.PlainText
                        text: estado.mensagem.length + "/" + estado.limite
                        font.pixelSize: AppTheme.fontSize12
                        color: page.colors.grey
                    }
                    NeonButton {
                        objectName: "suporteEnviar"
                        text: L10n.t.clientSupportBtnSend
                        loading: estado.enviando
                        enabled: !estado.enviando
                        onClicked: estado.enviar()
                    }
                }
            }
        }
    }
}
