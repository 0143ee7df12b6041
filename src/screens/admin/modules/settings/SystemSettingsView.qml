pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vindral

// The console's system settings, one scrolling column: the title, the support assistant's
// switch, the support WhatsApp number, the minimum version, the announcements block, and the
// global push. Its logic is SystemSettingsViewState's.
//   pageId (of the console's page).
AdminSecao {
    id: root

    readonly property bool dark: App.theme.dark
    readonly property alias estado: estado
    readonly property color corAssistente: estado.cor(estado.veskAtivo ? "verde" : "vermelho", root.dark)

    objectName: "SystemSettingsView"
    espacamento: AppTheme.space20
    titulo: L10n.t.adminSettingsTitle
    larguraMaxima: 900

    SystemSettingsViewState {
        id: estado
        app: App
        pageId: root.pageId
    }
    onPageIdChanged: if (root.pageId > 0) estado.start()
    Component.onCompleted: if (root.pageId > 0) estado.start()

    // The support assistant.
    GlassCard {
        objectName: "settingsBotCard"
        Layout.fillWidth: true
        RowLayout {
            width: parent.width
            spacing: AppTheme.space16
            AppIcon {
                name: "support_agent"
                size: 36
                color: root.corAssistente
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: AppTheme.space4
                Text {
                    Layout.fillWidth: true
                    text: L10n.t.adminSettingsBotTitle
                    wrapMode: Text.WordWrap
                    font.pixelSize: AppTheme.fontSize16
                    font.bold: true
                    color: root.colors.text
                }
                Text {
                    objectName: "settingsBotDesc"
                    Layout.fillWidth: true
                    text: estado.veskAtivo ? L10n.t.adminSettingsBotDescOn : L10n.t.adminSettingsBotDescOff
                    wrapMode: Text.WordWrap
                    font.pixelSize: AppTheme.fontSize12
                    color: AppTheme.alpha(root.colors.text, 0.7)
                }
            }
            Switch {
                id: chaveAssistente
                objectName: "settingsBotSwitch"
                checked: estado.veskAtivo
                Accessible.name: L10n.t.adminSettingsBotTitle
                Material.accent: root.corAssistente
                onToggled: estado.alternarAssistente(chaveAssistente.checked)
                Connections {
                    target: estado
                    // The switch follows the stored value, also after a refused write.
                    function onVeskAtivoChanged() { chaveAssistente.checked = estado.veskAtivo }
                }
            }
        }
    }

    // The support WhatsApp number.
    GlassCard {
        objectName: "settingsWhatsAppCard"
        Layout.fillWidth: true
        ColumnLayout {
            width: parent.width
            spacing: AppTheme.space12
            CabecalhoCartao {
                icone: "support_agent"
                cor: root.colors.primary
                titulo: L10n.t.adminSettingsWhatsAppTitle
                descricao: L10n.t.adminSettingsWhatsAppDesc
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: AppTheme.space12
                NeonTextField {
                    objectName: "settingsWhatsAppField"
                    Layout.fillWidth: true
                    label: L10n.t.adminSettingsWhatsAppTitle
                    prefixIcon: "phone"
                    hintText: L10n.t.adminSettingsWhatsAppHint
                    inputMethodHints: Qt.ImhDialableCharactersOnly
                    text: estado.whatsapp
                    onTextChanged: estado.whatsapp = text
                }
                Button {
                    id: salvarNumero
                    objectName: "settingsWhatsAppSave"
                    Layout.alignment: Qt.AlignBottom
                    enabled: !estado.whatsappSalvando
                    text: L10n.t.adminSettingsWhatsAppSave
                    Accessible.name: text
                    onClicked: estado.salvarWhatsapp()
                    Material.background: estado.cor("verde", root.dark)
                    Material.foreground: root.colors.white
                    contentItem: RowLayout {
                        spacing: AppTheme.space8
                        BusyIndicator {
                            visible: estado.whatsappSalvando
                            running: visible
                            Layout.preferredWidth: 20
                            Layout.preferredHeight: 20
                        }
                        AppIcon {
                            visible: !estado.whatsappSalvando
                            name: "save"
                            size: 18
                            color: root.colors.white
                        }
                        Text {
                            textFormat: Text.PlainText
                            text: salvarNumero.text
                            font.pixelSize: AppTheme.fontSize14
                            font.bold: true
                            color: root.colors.white
                        }
                    }
                }
            }
        }
    }

    // The minimum version.
    GlassCard {
        objectName: "settingsVersionCard"
        Layout.fillWidth: true
        ColumnLayout {
            width: parent.width
            spacing: AppTheme.space12
            CabecalhoCartao {
                icone: "security_update_warning"
                cor: estado.cor("ambar", root.dark)
                titulo: L10n.t.adminSettingsForceUpdate
                descricao: L10n.t.adminSettingsUpdateDesc
            }
            NeonTextField {
                objectName: "settingsVersionField"
                Layout.fillWidth: true
                label: L10n.t.adminSettingsMinVersion
                prefixIcon: "security_update_warning"
                text: estado.versaoMinima
                onTextChanged: estado.versaoMinima = text
            }
            NeonButton {
                objectName: "settingsVersionSave"
                Layout.fillWidth: true
                text: L10n.t.adminSettingsSaveBtn
                loading: estado.versaoOcupada
                enabled: !estado.versaoOcupada
                onClicked: estado.salvarVersao()
            }
        }
    }

    // The announcements: the mass e-mail.
    AdminComunicadosWidget {
        Layout.fillWidth: true
    }

    // The global push.
    GlassCard {
        objectName: "settingsPushCard"
        Layout.fillWidth: true
        ColumnLayout {
            width: parent.width
            spacing: AppTheme.space12
            CabecalhoCartao {
                icone: "notifications_active"
                cor: root.colors.primary
                titulo: L10n.t.adminSettingsPushTitle
                descricao: L10n.t.adminSettingsPushDesc
            }
            Text {
                Layout.fillWidth: true
                text: L10n.t.adminLabelAudienceLanguage
                font.pixelSize: AppTheme.fontSize12
                font.bold: true
                color: AppTheme.alpha(root.colors.text, 0.7)
            }
            AccessibleComboBox {
                id: idioma
                objectName: "settingsPushLanguage"
                Layout.fillWidth: true
                model: estado.rotulosIdiomas
                currentIndex: Math.max(0, estado.indiceIdioma)
                Accessible.name: L10n.t.adminLabelAudienceLanguage
                onActivated: indice => estado.escolherIdioma(estado.idiomas[indice])
            }
            SwitchDelegate {
                id: incluirClientes
                objectName: "settingsPushIncludeClients"
                Layout.fillWidth: true
                checked: estado.incluirPortalCliente
                Accessible.name: L10n.t.adminCommsIncludeClientPortal
                onToggled: estado.incluirPortalCliente = incluirClientes.checked
                contentItem: ColumnLayout {
                    spacing: AppTheme.space2
                    Text {
                        Layout.fillWidth: true
                        Layout.rightMargin: incluirClientes.indicator.width + AppTheme.space8
                        text: L10n.t.adminCommsIncludeClientPortal
                        wrapMode: Text.WordWrap
                        font.pixelSize: AppTheme.fontSize14
                        color: root.colors.text
                    }
                    Text {
                        Layout.fillWidth: true
                        Layout.rightMargin: incluirClientes.indicator.width + AppTheme.space8
                        text: L10n.t.adminCommsIncludeClientPortalDesc
                        wrapMode: Text.WordWrap
                        font.pixelSize: AppTheme.fontSize12
                        color: AppTheme.alpha(root.colors.text, 0.6)
                    }
                }
            }
            TextField {
                id: tituloPush
                objectName: "settingsPushTitleField"
                Layout.fillWidth: true
                placeholderText: L10n.t.adminSettingsPushLabelTitle
                maximumLength: estado.maxTitulo
                text: estado.pushTitulo
                onTextEdited: estado.pushTitulo = tituloPush.text
                Accessible.name: placeholderText
            }
            Text {
                Layout.alignment: Qt.AlignRight
                textFormat: Text.PlainText
                text: tituloPush.length + "/" + estado.maxTitulo
                font.pixelSize: AppTheme.fontSize10
                color: AppTheme.alpha(root.colors.text, 0.6)
            }
            TextArea {
                id: mensagemPush
                objectName: "settingsPushMessageField"
                Layout.fillWidth: true
                Layout.preferredHeight: Math.min(implicitHeight, 3 * font.pixelSize * 1.5 + topPadding + bottomPadding)
                placeholderText: L10n.t.adminSettingsPushLabelMsg
                wrapMode: TextArea.Wrap
                text: estado.pushMensagem
                Accessible.name: placeholderText
                onTextChanged: {
                    // At most 140 characters: further input is refused.
                    if (mensagemPush.text.length > estado.maxMensagem) {
                        const pos = mensagemPush.cursorPosition
                        mensagemPush.text = mensagemPush.text.substring(0, estado.maxMensagem)
                        mensagemPush.cursorPosition = Math.min(pos, estado.maxMensagem)
                    }
                    estado.pushMensagem = mensagemPush.text
                }
            }
            Text {
                Layout.alignment: Qt.AlignRight
                textFormat: Text.PlainText
                text: mensagemPush.length + "/" + estado.maxMensagem
                font.pixelSize: AppTheme.fontSize10
                color: AppTheme.alpha(root.colors.text, 0.6)
            }
            Button {
                id: disparar
                objectName: "settingsPushSend"
                Layout.fillWidth: true
                enabled: !estado.pushEnviando
                text: L10n.t.adminSettingsPushBtn
                Accessible.name: text
                onClicked: estado.enviarPush()
                Material.background: root.colors.primary
                contentItem: RowLayout {
                    spacing: AppTheme.space8
                    Item { Layout.fillWidth: true }
                    BusyIndicator {
                        visible: estado.pushEnviando
                        running: visible
                        Layout.preferredWidth: 20
                        Layout.preferredHeight: 20
                    }
                    AppIcon {
                        visible: !estado.pushEnviando
                        name: "rocket_launch"
                        size: 18
                        color: root.colors.onPrimary
                    }
                    Text {
                        textFormat: Text.PlainText
                        text: disparar.text
                        font.pixelSize: AppTheme.fontSize14
                        font.bold: true
                        color: root.colors.onPrimary
                    }
                    Item { Layout.fillWidth: true }
                }
            }
        }
    }

    // A card's heading: the icon in its colour, the title and the description.
    component CabecalhoCartao: RowLayout {
        id: cabecalho
        property string icone: ""
        property color cor: root.colors.primary
        property string titulo: ""
        property string descricao: ""
        Layout.fillWidth: true
        spacing: AppTheme.space12
        AppIcon {
            name: cabecalho.icone
            size: 28
            color: cabecalho.cor
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: AppTheme.space4
            Text {
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: cabecalho.titulo
                wrapMode: Text.WordWrap
                font.pixelSize: AppTheme.fontSize16
                font.bold: true
                color: root.colors.text
            }
            Text {
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: cabecalho.descricao
                wrapMode: Text.WordWrap
                font.pixelSize: AppTheme.fontSize12
                color: AppTheme.alpha(root.colors.text, 0.7)
            }
        }
    }
}
