pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The signed-in manager's own profile: header, theme, notification preferences, company identity
// and report footer, the administration shortcut (super administrator only), personal data,
// security and account deletion. Everything it decides and writes is PerfilController's.
BasePage {
    id: page
    screenState: perfil

    readonly property var colors: App.theme.colors
    readonly property alias controller: perfil

    PerfilController {
        id: perfil
    }


    background: Rectangle { color: page.colors.background }

    // An icon with no text of its own: the accessible name says what it does.
    component BotaoIcone: T.AbstractButton {
        id: botao
        property string icone: ""
        property color cor: page.colors.icon
        property string dica: ""
        implicitWidth: 44
        implicitHeight: 44
        hoverEnabled: true
        Accessible.name: text
        ToolTip.visible: dica !== "" && hovered
        ToolTip.text: dica
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        contentItem: Item {
            AppIcon {
                anchors.centerIn: parent
                name: botao.icone
                size: 24
                color: botao.cor
            }
        }
        background: Rectangle {
            radius: width / 2
            color: botao.hovered ? AppTheme.alpha(App.theme.colors.midGrey, 0.15) : "transparent"
        }
    }

    header: ToolBar {
        Material.background: "transparent"
        Material.elevation: 0

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: AppTheme.space4
            anchors.rightMargin: AppTheme.space8
            spacing: AppTheme.space4

            BotaoIcone {
                objectName: "backButton"
                text: L10n.t.profileBtnBack
                icone: "arrow_back"
                onClicked: perfil.voltar()
            }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: L10n.t.profileTitle
                font.pixelSize: AppTheme.fontSize18
                font.bold: true
                color: page.colors.text
                elide: Text.ElideRight
            }
            LanguageSelector {
                darkBackground: App.theme.dark
                flagServiceUrl: perfil.flagServiceUrl
            }
            BotaoIcone {
                objectName: "logoutButton"
                text: L10n.t.profileLogoutTooltip
                dica: text
                icone: "logout"
                cor: App.theme.colors.error
                onClicked: perfil.sair()
            }
        }
    }

    Flickable {
        id: rolagem
        anchors.fill: parent
        contentWidth: width
        // Room below the last button for the message bar.
        contentHeight: coluna.implicitHeight + 48 + App.messages.clearance
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: coluna
            width: Math.min(600, rolagem.width - 32)
            x: (rolagem.width - width) / 2
            y: 24
            spacing: AppTheme.space20

            PerfilHeader {
                Layout.fillWidth: true
                controller: perfil
            }
            SeletorTemaAvancado {
                Layout.fillWidth: true
            }
            ConfiguracaoNotificacoesWidget {
                Layout.fillWidth: true
            }
            SecaoIdentidadeVisual {
                Layout.fillWidth: true
                controller: perfil
            }
            BotaoAdminAtalho {
                objectName: "adminShortcut"
                Layout.fillWidth: true
                visible: perfil.superAdmin
                onClicked: perfil.abrirPainelAdmin()
            }
            FormDadosPessoais {
                Layout.fillWidth: true
                controller: perfil
            }
            SecaoSeguranca {
                Layout.fillWidth: true
                visible: !perfil.isGoogle
                controller: perfil
            }
            BotaoExcluirConta {
                Layout.fillWidth: true
                controller: perfil
            }
        }
    }

    // While an operation runs: a dark veil over the whole page that takes every input.
    Rectangle {
        objectName: "busyLayer"
        parent: page
        anchors.fill: parent
        z: 100
        visible: perfil.loading
        color: AppTheme.alpha(App.theme.colors.black, 0.5)

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            hoverEnabled: true
            preventStealing: true
            onWheel: wheel => wheel.accepted = true
        }
        BusyIndicator {
            anchors.centerIn: parent
            running: parent.visible
        }
    }
}
