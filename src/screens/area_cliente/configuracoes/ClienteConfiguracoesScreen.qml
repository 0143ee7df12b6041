pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vindral

// The client's account screen: a header card (back, title, language), the photo with its change
// and removal buttons, the personal data (name, telephone with its mask), appearance,
// notifications, the password change and the account's deletion; a veil while a step runs. While
// the telephone is required the back button and the language choice are hidden and the system's
// back is refused. Its logic is ClienteConfiguracoesState's.
BasePage {
    id: page
    screenState: estado
    title: L10n.t.clientSettingsTitle
    Accessible.name: title

    readonly property var colors: App.theme.colors
    readonly property alias estado: estado

    ClienteConfiguracoesState { id: estado }

    background: Rectangle { color: page.colors.background }

    focus: true
    Keys.onBackPressed: estado.voltar()
    Keys.onEscapePressed: estado.voltar()

    component TituloSecao: Label {
        Layout.topMargin: AppTheme.space8
        font.pixelSize: AppTheme.fontSize14
        font.bold: true
        font.letterSpacing: 1.2
        color: App.theme.colors.grey
    }

    // A round button over the avatar: an icon on a filled circle.
    component BotaoRedondo: AbstractButton {
        id: botao
        property string icone: ""
        property color cor: App.theme.colors.primary
        implicitWidth: 36
        implicitHeight: 36
        Accessible.name: text
        background: Rectangle { radius: width / 2; color: botao.cor }
        contentItem: Item {
            AppIcon { anchors.centerIn: parent; name: botao.icone; size: 18; color: App.theme.colors.white }
        }
    }

    Flickable {
        id: rolagem
        anchors.fill: parent
        contentWidth: width
        contentHeight: coluna.implicitHeight + 2 * AppTheme.space24
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: coluna
            width: Math.min(600, rolagem.width - 32)
            x: (rolagem.width - width) / 2
            y: AppTheme.space24
            spacing: AppTheme.space16

            GlassCard {
                objectName: "configCabecalho"
                Layout.fillWidth: true
                padding: AppTheme.space12
                RowLayout {
                    anchors.fill: parent
                    Item {
                        implicitWidth: 40
                        implicitHeight: 40
                        PageHeader {
                            anchors.fill: parent
                            visible: !estado.telefoneObrigatorio
                            backName: "configVoltar"
                            onBack: estado.voltar()
                        }
                    }
                    Item { Layout.fillWidth: true }
                    AppIcon { name: "settings"; size: 26; color: page.colors.primary }
                    ColumnLayout {
                        spacing: AppTheme.space2
                        Label {
                            objectName: "configTitulo"
                            text: L10n.t.clientSettingsTitle.toUpperCase()
                            font.pixelSize: AppTheme.fontSize16
                            font.bold: true
                            color: page.colors.text
                        }
                        Label {
                            text: L10n.t.clientSettingsSubtitle
                            font.pixelSize: AppTheme.fontSize12
                            color: page.colors.grey
                        }
                    }
                    Item { Layout.fillWidth: true }
                    Item {
                        implicitWidth: idioma.implicitWidth
                        implicitHeight: idioma.implicitHeight
                        LanguageSelector {
                            id: idioma
                            objectName: "configIdioma"
                            visible: !estado.telefoneObrigatorio
                            darkBackground: App.theme.dark
                            flagServiceUrl: estado.flagServiceUrl
                        }
                    }
                }
            }

            // The photo, the camera button and, with a photo, the removal button.
            Item {
                objectName: "configAvatar"
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: 120
                implicitHeight: 120
                Rectangle {
                    anchors.fill: parent
                    radius: width / 2
                    color: AppTheme.alpha(page.colors.primary, 0.12)
                    border.width: 2
                    border.color: page.colors.primary
                    clip: true
                    ImagemSegura {
                        objectName: "configFoto"
                        anchors.fill: parent
                        anchors.margins: 3
                        visible: estado.fotoUrl !== ""
                        url: estado.fotoUrl
                        radius: width / 2
                    }
                    AppIcon {
                        objectName: "configSemFoto"
                        anchors.centerIn: parent
                        visible: estado.fotoUrl === ""
                        name: "person"
                        size: 56
                        color: page.colors.primary
                    }
                }
                BotaoRedondo {
                    objectName: "configAlterarFoto"
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    icone: "photo_camera"
                    text: L10n.t.profileBtnChangePhoto
                    onClicked: estado.alterarFoto()
                }
                BotaoRedondo {
                    objectName: "configRemoverFoto"
                    anchors.left: parent.left
                    anchors.bottom: parent.bottom
                    visible: estado.fotoUrl !== ""
                    icone: "delete"
                    cor: page.colors.error
                    text: L10n.t.profileBtnRemovePhoto
                    onClicked: estado.removerFoto()
                }
            }

            TituloSecao { text: L10n.t.clientSettingsSectionPersonal.toUpperCase() }
            GlassCard {
                Layout.fillWidth: true
                ColumnLayout {
                    width: parent.width
                    spacing: AppTheme.space12
                    NeonTextField {
                        id: campoNome
                        objectName: "configNome"
                        Layout.fillWidth: true
                        label: L10n.t.clientSettingsNameLabel
                        hintText: L10n.t.clientSettingsNameHint
                        prefixIcon: "person_outline"
                        text: estado.nome
                        errorText: estado.erroNome
                        onEdited: texto => estado.nome = texto
                    }
                    NeonTextField {
                        id: campoTelefone
                        objectName: "configTelefone"
                        Layout.fillWidth: true
                        label: L10n.t.clientSettingsPhoneLabel
                        hintText: estado.telefoneHint
                        prefixIcon: "phone"
                        // The dialling code stands before the number and is stored with it.
                        prefixText: estado.ddi === "+" ? "" : estado.ddi
                        inputMethodHints: Qt.ImhDialableCharactersOnly
                        text: estado.telefone
                        errorText: estado.erroTelefone
                        // Every edit goes through the mask of the dialling code; the cursor stays
                        // behind the same digit.
                        onEdited: texto => {
                            const campo = campoTelefone.field
                            const digitosAntes = texto.substring(0, campo.cursorPosition).replace(/[^0-9]/g, "").length
                            const mascarado = estado.formatarTelefone(estado.telefone, texto)
                            estado.telefone = mascarado
                            if (campo.text !== mascarado)
                                campo.text = mascarado
                            campo.cursorPosition = estado.posicaoAposDigitos(mascarado, digitosAntes)
                        }
                    }
                    Label {
                        objectName: "configAvisoTelefone"
                        Layout.fillWidth: true
                        visible: estado.telefoneObrigatorio
                        text: L10n.t.clientSettingsPhoneWarning
                        font.pixelSize: AppTheme.fontSize12
                        color: page.colors.warning
                        wrapMode: Text.Wrap
                    }
                    NeonButton {
                        objectName: "configSalvar"
                        text: L10n.t.clientSettingsBtnSave
                        loading: estado.ocupado
                        enabled: !estado.ocupado
                        onClicked: estado.salvar()
                    }
                }
            }

            TituloSecao { text: L10n.t.clientSettingsSectionAppearance.toUpperCase() }
            SeletorTemaAvancado { Layout.fillWidth: true }

            TituloSecao { text: L10n.t.clientSettingsSectionNotifications.toUpperCase() }
            ConfiguracaoNotificacoesWidget { Layout.fillWidth: true }

            TituloSecao { text: L10n.t.clientSettingsSectionSecurity.toUpperCase() }
            GlassCard {
                Layout.fillWidth: true
                ColumnLayout {
                    width: parent.width
                    spacing: AppTheme.space12
                    NeonTextField {
                        objectName: "configNovaSenha"
                        Layout.fillWidth: true
                        label: L10n.t.clientSettingsNewPassLabel
                        hintText: L10n.t.clientSettingsPassHint
                        prefixIcon: "lock_outline"
                        password: true
                        passwordVisible: estado.senhaVisivel
                        onPasswordVisibleChanged: estado.senhaVisivel = passwordVisible
                        text: estado.novaSenha
                        onEdited: texto => estado.novaSenha = texto
                    }
                    // The strength line: green when strong, amber while not, grey while empty.
                    RowLayout {
                        objectName: "configForca"
                        Layout.fillWidth: true
                        readonly property color cor: estado.novaSenha === "" ? page.colors.disabled
                                                     : estado.senhaForte ? page.colors.success : page.colors.warning
                        AppIcon {
                            Layout.alignment: Qt.AlignTop
                            name: estado.senhaForte ? "check_circle" : "shield"
                            size: 18
                            color: parent.cor
                        }
                        Label {
                            Layout.fillWidth: true
                            textFormat: Text.PlainText
                            text: estado.senhaForte ? L10n.t.clientSettingsPassStrong
                                                    : L10n.t.clientSettingsPassReqsTitle + "\n" + L10n.t.clientSettingsPassReqsList
                            font.pixelSize: AppTheme.fontSize12
                            color: parent.cor
                            wrapMode: Text.Wrap
                        }
                    }
                    NeonTextField {
                        objectName: "configConfirmarSenha"
                        Layout.fillWidth: true
                        label: L10n.t.clientSettingsConfirmPassLabel
                        hintText: L10n.t.clientSettingsConfirmPassHint
                        prefixIcon: "lock_outline"
                        password: true
                        passwordVisible: estado.senhaVisivel
                        onPasswordVisibleChanged: estado.senhaVisivel = passwordVisible
                        text: estado.confirmacaoSenha
                        onEdited: texto => estado.confirmacaoSenha = texto
                    }
                    RowLayout {
                        objectName: "configSenhasDiferentes"
                        visible: !estado.senhasCoincidem && estado.confirmacaoSenha !== ""
                        AppIcon { name: "error"; size: 18; color: page.colors.error }
                        Label {
                            text: L10n.t.clientSettingsPassMismatch
                            font.pixelSize: AppTheme.fontSize12
                            color: page.colors.error
                        }
                    }
                    NeonButton {
                        objectName: "configAlterarSenha"
                        text: L10n.t.clientSettingsBtnUpdatePass
                        loading: estado.ocupado
                        enabled: estado.podeAlterarSenha
                        onClicked: estado.alterarSenha()
                    }
                }
            }

            AbstractButton {
                id: excluir
                objectName: "configExcluirConta"
                Layout.fillWidth: true
                Layout.topMargin: AppTheme.space16
                implicitHeight: 48
                text: L10n.t.clientSettingsBtnDeleteAccount
                Accessible.name: text
                enabled: !estado.ocupado
                onClicked: estado.excluirConta()
                background: Rectangle {
                    radius: AppTheme.radius12
                    color: AppTheme.alpha(page.colors.error, excluir.hovered ? 0.12 : 0.06)
                    border.width: 1
                    border.color: AppTheme.alpha(page.colors.error, 0.5)
                }
                contentItem: RowLayout {
                    spacing: AppTheme.space8
                    Item { Layout.fillWidth: true }
                    AppIcon { name: "warning"; size: 20; color: page.colors.error }
                    Label {
                        textFormat: Text.PlainText
                        text: excluir.text
                        font.pixelSize: AppTheme.fontSize14
                        font.bold: true
                        color: page.colors.error
                    }
                    Item { Layout.fillWidth: true }
                }
            }
        }
    }

    // While a step runs: a dark veil with a spinner over the whole screen.
    Rectangle {
        objectName: "configVeu"
        anchors.fill: parent
        visible: estado.ocupado
        color: AppTheme.alpha(page.colors.black, 0.5)
        MouseArea { anchors.fill: parent; hoverEnabled: true }
        BusyIndicator { anchors.centerIn: parent; running: parent.visible; Material.accent: page.colors.primary }
    }
}
