import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vindral

// The sign-in screen's dialog for an address not yet confirmed: explains, and sends the link
// again through the screen's state (LoginTelaState.reenviarVerificacao).
Pane {
    id: root

    property int dialogId: 0
    property LoginTelaState estado: null
    readonly property bool reenviando: estado !== null && estado.reenviando

    padding: AppTheme.space24
    implicitWidth: 420

    ColumnLayout {
        anchors.fill: parent
        spacing: AppTheme.space16

        Label {
            Layout.fillWidth: true
            text: L10n.t.loginVerifyEmailTitle
            font.pixelSize: AppTheme.fontSize20
            font.weight: Font.Bold
            wrapMode: Text.Wrap
        }

        Label {
            Layout.fillWidth: true
            text: L10n.t.loginVerifyEmailMsg
            wrapMode: Text.Wrap
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: aviso.implicitHeight + 24
            radius: AppTheme.radius8
            color: AppTheme.alpha(App.theme.colors.warning, 0.1)
            border.width: 1
            border.color: AppTheme.alpha(App.theme.colors.warning, 0.3)

            RowLayout {
                id: aviso
                anchors.fill: parent
                anchors.margins: AppTheme.space12
                spacing: AppTheme.space8
                AppIcon {
                    Layout.alignment: Qt.AlignTop
                    size: 18
                    name: "info"
                    color: App.theme.colors.warning
                }
                Label {
                    Layout.fillWidth: true
                    text: L10n.t.emailDeliveryWarning
                    font.pixelSize: AppTheme.fontSize12
                    wrapMode: Text.Wrap
                }
            }
        }

        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: AppTheme.space8

            Button {
                id: reenviar
                text: L10n.t.loginBtnResendEmail
                enabled: !root.reenviando
                flat: true
                Accessible.name: text
                contentItem: Item {
                    // The label's size, at least the progress circle's.
                    implicitWidth: Math.max(children[0].implicitWidth, 16)
                    implicitHeight: Math.max(children[0].implicitHeight, 16)
                    Label {
                        anchors.centerIn: parent
                        visible: !root.reenviando
                        textFormat: Text.PlainText
                        text: reenviar.text
                        color: App.theme.colors.primary
                        font.weight: Font.DemiBold
                    }
                    BusyIndicator {
                        anchors.centerIn: parent
                        width: 16
                        height: 16
                        padding: 0
                        visible: root.reenviando
                        running: root.reenviando
                    }
                }
                onClicked: if (root.estado) root.estado.reenviarVerificacao(root.dialogId)
            }

            Button {
                text: L10n.t.loginVerifyEmailBtnClose
                flat: true
                Accessible.name: text
                onClicked: App.dialogs.close(root.dialogId)
            }
        }
    }
}
