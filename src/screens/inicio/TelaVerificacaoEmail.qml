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
    readonly property color accent: dark ? "#00E5FF" : "#0056D2"

    TelaVerificacaoEmailState {
        id: state
    }

    background: Rectangle {
        color: App.theme.colors.background
        Rectangle {
            anchors.fill: parent
            visible: page.dark
            gradient: Gradient {
                GradientStop { position: 0; color: Qt.rgba(0, 0, 0, 0.4) }
                GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.8) }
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
            padding: 40
            radius: 16

            ColumnLayout {
                width: card.availableWidth
                spacing: 16

                Rectangle {
                    Layout.alignment: Qt.AlignHCenter
                    implicitWidth: 88
                    implicitHeight: 88
                    radius: 44
                    color: Qt.rgba(page.accent.r, page.accent.g, page.accent.b, 0.12)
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
                    font.pixelSize: 24
                    font.bold: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                }

                Label {
                    Layout.fillWidth: true
                    text: L10n.t.mainVerifEmailDesc
                    font.pixelSize: 15
                    opacity: 0.8
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                }

                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: hint.implicitHeight + 24
                    radius: 8
                    color: Qt.rgba(1, 0xAB / 255, 0, 0.1)
                    border.color: Qt.rgba(1, 0xAB / 255, 0, 0.5)

                    RowLayout {
                        id: hint
                        anchors.fill: parent
                        anchors.margins: 12
                        spacing: 10
                        AppIcon {
                            Layout.alignment: Qt.AlignTop
                            name: "info"
                            size: 20
                            color: "#FFAB00"
                        }
                        Label {
                            Layout.fillWidth: true
                            text: L10n.t.emailDeliveryWarning
                            font.pixelSize: 13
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
                            spacing: 10
                            visible: !state.enviando
                            AppIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "send"
                                size: 20
                                color: page.dark ? "black" : "white"
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: resend.text
                                font.bold: true
                                color: page.dark ? "black" : "white"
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
                        text: logout.text
                        font.underline: true
                        color: "#FF5252"
                        horizontalAlignment: Text.AlignHCenter
                    }
                }
            }
        }
    }

}
