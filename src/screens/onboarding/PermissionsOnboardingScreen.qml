import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vindral

// Explains the device permissions the application uses (camera, notifications). Both buttons
// record that it was seen and restart at "/"; this build requests no permission.
BasePage {
    id: page
    screenState: state

    PermissionsOnboardingState {
        id: state
    }

    background: Rectangle { color: App.theme.colors.background }

    component CartaoPermissao: GlassCard {
        id: cartao
        property string icone: ""
        property string titulo: ""
        property string descricao: ""
        Layout.fillWidth: true
        padding: AppTheme.space16
        radius: AppTheme.radius16
        accessibleName: titulo

        RowLayout {
            width: cartao.availableWidth
            spacing: AppTheme.space16
            AppIcon {
                Layout.alignment: Qt.AlignTop
                name: cartao.icone
                size: 28
                color: App.theme.colors.primary
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: AppTheme.space4
                Label {
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    text: cartao.titulo
                    font.bold: true
                    wrapMode: Text.Wrap
                }
                Label {
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    text: cartao.descricao
                    opacity: 0.8
                    wrapMode: Text.Wrap
                }
            }
        }
    }

    Flickable {
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, column.implicitHeight + 48)
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: column
            anchors.centerIn: parent
            width: Math.min(450, page.width - 48)
            spacing: AppTheme.space20

            AppIcon {
                Layout.alignment: Qt.AlignHCenter
                name: "shield"
                size: 72
                color: App.theme.colors.primary
            }

            Label {
                Layout.fillWidth: true
                text: L10n.t.onboardingTitlePerms
                font.pixelSize: AppTheme.fontSize26
                font.bold: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }

            Label {
                Layout.fillWidth: true
                text: L10n.t.onboardingSubtitlePerms
                opacity: 0.8
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }

            CartaoPermissao {
                icone: "photo_camera"
                titulo: L10n.t.onboardingCameraTitle
                descricao: L10n.t.onboardingCameraDesc
            }

            CartaoPermissao {
                icone: "notifications"
                titulo: L10n.t.onboardingNotificationsTitle
                descricao: L10n.t.onboardingNotificationsDesc
            }

            Button {
                id: autorizar
                objectName: "authorizeButton"
                Layout.fillWidth: true
                Layout.preferredHeight: 50
                Layout.topMargin: 12
                highlighted: true
                enabled: !state.ocupado
                text: L10n.t.onboardingBtnAuthorize
                Accessible.name: text
                onClicked: state.solicitarPermissoes()

                contentItem: Item {
                    BusyIndicator {
                        anchors.centerIn: parent
                        width: 24
                        height: 24
                        running: state.ocupado
                        visible: running
                    }
                    Text {
                        anchors.centerIn: parent
                        visible: !state.ocupado
                        textFormat: Text.PlainText
                        text: autorizar.text
                        font.bold: true
                        color: App.theme.colors.white
                    }
                }
            }

            Button {
                id: depois
                objectName: "laterButton"
                Layout.alignment: Qt.AlignHCenter
                flat: true
                enabled: !state.ocupado
                text: L10n.t.onboardingBtnLater
                Accessible.name: text
                onClicked: state.concluirOnboarding()
                contentItem: Text {
                    textFormat: Text.PlainText
                    text: depois.text
                    font.underline: true
                    color: App.theme.colors.text
                    opacity: depois.enabled ? 0.8 : 0.4
                    horizontalAlignment: Text.AlignHCenter
                }
            }
        }
    }

}
