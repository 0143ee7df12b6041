import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vindral

// The screen of a signed-in user whose address is not verified yet: re-checks it every 3 seconds,
// resends the verification e-mail and signs out.
BasePage {
    id: page
    screenState: state

    readonly property bool dark: App.theme.dark
    readonly property color accent: App.theme.colors.primary

    TelaVerificacaoEmailState {
        id: state
    }

    background: Rectangle {
        color: App.theme.colors.background
        Rectangle {
            anchors.fill: parent
            visible: page.dark
            gradient: Gradient {
                GradientStop { position: 0; color: AppTheme.alpha(App.theme.colors.black, 0.4) }
                GradientStop { position: 1; color: AppTheme.alpha(App.theme.colors.black, 0.8) }
            }
        }
    }

    Flickable {
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, card.implicitHeight + 48)
        boundsBehavior: Flickable.StopAtBounds

        GlassCard {
            id: card
            anchors.centerIn: parent
            width: page.width >= 800 ? 450 : Math.min(450, page.width - 48)
            padding: AppTheme.space40
            radius: AppTheme.radius16

            ColumnLayout {
                width: card.availableWidth
                spacing: AppTheme.space16

                Rectangle {
                    Layout.alignment: Qt.AlignHCenter
                    implicitWidth: 88
                    implicitHeight: 88
                    radius: width / 2
                    color: AppTheme.alpha(page.accent, 0.12)
                    AppIcon {
                        anchors.centerIn: parent
                        name: "mark_email_unread"
                        size: 48
                        color: page.accent
                    }
                }

                Label {
                    Layout.fillWidth: true
                    text: L10n.t.mainVerifEmailTitle
                    font.pixelSize: AppTheme.fontSize24
                    font.bold: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                }

                Label {
                    Layout.fillWidth: true
                    text: L10n.t.mainVerifEmailDesc
                    font.pixelSize: AppTheme.fontSize15
                    opacity: 0.8
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                }

                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: hint.implicitHeight + 24
                    radius: AppTheme.radius8
                    color: AppTheme.alpha(App.theme.colors.warning, 0.1)
                    border.color: AppTheme.alpha(App.theme.colors.warning, 0.5)

                    RowLayout {
                        id: hint
                        anchors.fill: parent
                        anchors.margins: AppTheme.space12
                        spacing: AppTheme.space10
                        AppIcon {
                            Layout.alignment: Qt.AlignTop
                            name: "info"
                            size: 20
                            color: App.theme.colors.warning
                        }
                        Label {
                            Layout.fillWidth: true
                            text: L10n.t.emailDeliveryWarning
                            font.pixelSize: AppTheme.fontSize13
                            wrapMode: Text.Wrap
                        }
                    }
                }

                Button {
                    id: resend
                    objectName: "resendButton"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 54
                    Layout.topMargin: 8
                    enabled: !state.enviando
                    highlighted: true
                    Material.accent: page.accent
                    text: L10n.t.mainVerifEmailBtnResend.toUpperCase()
                    Accessible.name: text
                    onClicked: state.reenviarEmail()

                    contentItem: Item {
                        BusyIndicator {
                            anchors.centerIn: parent
                            width: 24
                            height: 24
                            running: state.enviando
                            visible: running
                        }
                        Row {
                            anchors.centerIn: parent
                            spacing: AppTheme.space10
                            visible: !state.enviando
                            AppIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "send"
                                size: 20
                                color: App.theme.colors.onPrimary
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                textFormat: Text.PlainText
                                text: resend.text
                                font.bold: true
                                color: App.theme.colors.onPrimary
                            }
                        }
                    }
                }

                Button {
                    id: logout
                    objectName: "logoutButton"
                    Layout.alignment: Qt.AlignHCenter
                    flat: true
                    text: L10n.t.mainVerifEmailBtnLogout
                    Accessible.name: text
                    onClicked: state.sair()
                    contentItem: Text {
                        textFormat: Text.PlainText
                        text: logout.text
                        font.underline: true
                        color: App.theme.colors.error
                        horizontalAlignment: Text.AlignHCenter
                    }
                }
            }
        }
    }

}
