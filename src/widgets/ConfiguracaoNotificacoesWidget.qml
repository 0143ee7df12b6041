pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vindral

// The notification preferences: push notifications and summary e-mails, each saved as soon as
// its switch changes. No parameters.
Item {
    id: root

    readonly property var colors: App.theme.colors
    readonly property alias estado: estado

    implicitWidth: cartao.implicitWidth
    implicitHeight: estado.carregando ? 80 : cartao.implicitHeight

    ConfiguracaoNotificacoesState {
        id: estado
        app: App
    }

    // One preference: its title and description, and the switch at the right, centred on them.
    // Anchored rather than laid out in a row: the row kept its switch where a first, taller pass
    // of the wrapped texts had put it, over the next row's switch.
    component Linha: Item {
        id: linha
        property string titulo: ""
        property string descricao: ""
        property bool ligado: true
        property string objeto: ""
        signal alterado(bool valor)
        implicitHeight: Math.max(textos.implicitHeight, chave.implicitHeight)
        Column {
            id: textos
            anchors.left: parent.left
            anchors.right: chave.left
            anchors.rightMargin: AppTheme.space12
            anchors.verticalCenter: parent.verticalCenter
            spacing: AppTheme.space2
            Text {
                width: parent.width
                textFormat: Text.PlainText
                text: linha.titulo
                font.pixelSize: AppTheme.fontSize14
                font.bold: true
                color: root.colors.text
                wrapMode: Text.Wrap
            }
            Text {
                width: parent.width
                textFormat: Text.PlainText
                text: linha.descricao
                font.pixelSize: AppTheme.fontSize12
                color: root.colors.text
                opacity: 0.7
                wrapMode: Text.Wrap
            }
        }
        Switch {
            id: chave
            objectName: linha.objeto
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            checked: linha.ligado
            Material.accent: root.colors.primary
            Accessible.name: linha.titulo
            onToggled: linha.alterado(checked)
        }
    }

    BusyIndicator {
        anchors.centerIn: parent
        width: 24
        height: 24
        padding: 0
        visible: estado.carregando
        running: visible
    }

    // The card is made once the preferences are read: a layout laid out while hidden kept the
    // rows' switches where the hidden card had put them, one over the other.
    ComponentHost {
        id: cartao
        anchors.left: parent.left
        anchors.right: parent.right
        active: !estado.carregando
        sourceComponent: GlassCard {
            padding: AppTheme.space20
            radius: AppTheme.radius16

            ColumnLayout {
                anchors.fill: parent
                spacing: AppTheme.space12

                RowLayout {
                    spacing: AppTheme.space10
                    AppIcon {
                        name: "notifications"
                        size: 22
                        color: root.colors.primary
                    }
                    Text {
                        Layout.fillWidth: true
                        text: L10n.t.notificationPrefsTitle
                        font.pixelSize: AppTheme.fontSize16
                        font.bold: true
                        color: root.colors.text
                    }
                }
                Linha {
                    Layout.fillWidth: true
                    objeto: "pushSwitch"
                    titulo: L10n.t.notificationPushTitle
                    descricao: L10n.t.notificationPushDesc
                    ligado: estado.push
                    onAlterado: valor => estado.atualizarPreferencia("notificacoes_push", valor)
                }
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: 1
                    color: AppTheme.alpha(root.colors.divider, 0.3)
                }
                Linha {
                    Layout.fillWidth: true
                    objeto: "emailSwitch"
                    titulo: L10n.t.notificationEmailTitle
                    descricao: L10n.t.notificationEmailDesc
                    ligado: estado.email
                    onAlterado: valor => estado.atualizarPreferencia("notificacoes_email", valor)
                }
            }
        }
    }
}
