import QtQuick
import QtQuick.Layouts
import Vindral

// The password change card (not shown for Google accounts): the new password with its strength
// line, the confirmation with its match line, and the update button.
//   controller: the page's PerfilController.
GlassCard {
    id: root

    property PerfilController controller: null
    readonly property SecaoSegurancaState estado: controller ? controller.seguranca : null

    readonly property var colors: App.theme.colors
    readonly property bool ocupado: controller !== null && controller.loading
    readonly property bool forte: controller !== null && estado.senhaForte
    readonly property bool coincidem: controller !== null && estado.senhasCoincidem
    readonly property bool senhaVazia: !controller || estado.novaSenha === ""
    readonly property color corForca: senhaVazia ? App.theme.colors.grey : (forte ? App.theme.colors.success : App.theme.colors.warning)

    padding: AppTheme.space20
    radius: AppTheme.radius16

    ColumnLayout {
        anchors.fill: parent
        spacing: AppTheme.space14

        Text {
            Layout.fillWidth: true
            text: L10n.t.profileSectionSecurity
            font.pixelSize: AppTheme.fontSize16
            font.bold: true
            color: root.colors.text
        }

        NeonTextField {
            objectName: "newPasswordField"
            Layout.fillWidth: true
            label: L10n.t.profileLabelNewPass
            hintText: L10n.t.profileHintNewPass
            prefixIcon: "lock"
            password: true
            text: root.controller ? root.estado.novaSenha : ""
            onEdited: text => {
                root.estado.novaSenha = text
                root.estado.verificarSenhaEmTempoReal(text)
            }
        }

        // The icon beside the first line and the list under it, anchored: in a row layout the
        // wrapped texts' first, taller pass left the icon over the list.
        Item {
            objectName: "strengthLine"
            Layout.fillWidth: true
            implicitHeight: linhas.implicitHeight
            AppIcon {
                id: iconeForca
                objectName: "strengthIcon"
                anchors.left: parent.left
                // Level with the first line of the title (about the icon's height).
                anchors.top: parent.top
                name: root.forte ? "check_circle" : "shield"
                size: 16
                color: root.corForca
            }
            Column {
                id: linhas
                anchors.left: iconeForca.right
                anchors.leftMargin: AppTheme.space6
                anchors.right: parent.right
                spacing: AppTheme.space4
                Text {
                    id: tituloForca
                    objectName: "strengthTitle"
                    width: parent.width
                    text: root.forte ? L10n.t.profilePassSecure : L10n.t.profilePassReqsTitle
                    font.pixelSize: AppTheme.fontSize12
                    font.bold: true
                    color: root.corForca
                    wrapMode: Text.Wrap
                }
                Text {
                    objectName: "strengthRequirements"
                    width: parent.width
                    visible: !root.forte
                    text: L10n.t.profilePassReqsList
                    font.pixelSize: AppTheme.fontSize11
                    lineHeight: 1.3
                    color: root.corForca
                    wrapMode: Text.Wrap
                }
            }
        }

        NeonTextField {
            objectName: "confirmPasswordField"
            Layout.fillWidth: true
            label: L10n.t.profileLabelConfirmPass
            hintText: L10n.t.profileHintConfirmPass
            prefixIcon: "lock_reset"
            password: true
            text: root.controller ? root.estado.confirmacaoSenha : ""
            onEdited: text => {
                root.estado.confirmacaoSenha = text
                root.estado.verificarConfirmacaoSenha(text)
            }
        }

        RowLayout {
            objectName: "matchLine"
            visible: root.controller !== null && root.estado.confirmacaoSenha !== ""
            spacing: AppTheme.space6
            AppIcon {
                name: root.coincidem ? "check_circle" : "cancel"
                size: 16
                color: root.coincidem ? App.theme.colors.success : App.theme.colors.error
            }
            Text {
                text: root.coincidem ? L10n.t.profilePassMatch : L10n.t.profilePassMismatch
                font.pixelSize: AppTheme.fontSize12
                color: root.coincidem ? App.theme.colors.success : App.theme.colors.error
            }
        }

        NeonButton {
            objectName: "updatePasswordButton"
            Layout.fillWidth: true
            implicitHeight: 45
            text: L10n.t.profileBtnUpdatePass
            loading: root.ocupado
            enabled: root.controller !== null && !root.ocupado
            onClicked: root.estado.alterarSenha()
        }
    }
}
