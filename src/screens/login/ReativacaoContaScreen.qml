pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The screen of an account scheduled for deletion: days left, reactivate, delete at once, or
// sign out. The access gate opens it with the profile as it read it (userData).
BasePage {
    id: page
    screenState: estado

    property perfilUsuario userData

    readonly property bool dark: App.theme.dark
    readonly property var colors: App.theme.colors
    readonly property color ambar: App.theme.colors.warning

    ReativacaoContaScreenState {
        id: estado
        dadosUsuario: page.userData
    }


    component BotaoTexto: T.AbstractButton {
        id: botao
        property color cor: page.colors.text
        padding: AppTheme.space10
        implicitWidth: implicitContentWidth + leftPadding + rightPadding
        implicitHeight: implicitContentHeight + topPadding + bottomPadding
        Accessible.name: text
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        contentItem: Text {
            textFormat: Text.PlainText
            text: botao.text
            color: botao.cor
            font.pixelSize: AppTheme.fontSize14
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        background: null
    }

    background: Rectangle {
        color: page.colors.background
        Rectangle {
            anchors.fill: parent
            color: AppTheme.alpha(App.theme.colors.black, page.dark ? 0.5 : 0.2)
        }
    }

    Flickable {
        id: rolagem
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, cartao.implicitHeight + 40)
        boundsBehavior: Flickable.StopAtBounds

        GlassCard {
            id: cartao
            width: Math.min(480, rolagem.width - 40)
            x: (rolagem.width - width) / 2
            y: Math.max(20, (rolagem.contentHeight - implicitHeight) / 2)
            padding: AppTheme.space32
            accessibleName: L10n.t.reactivationScheduledDeletionTitle

            ColumnLayout {
                width: parent.width
                spacing: AppTheme.space16

                Rectangle {
                    Layout.alignment: Qt.AlignHCenter
                    width: 88
                    height: 88
                    radius: width / 2
                    color: AppTheme.alpha(App.theme.colors.warning, 0.15)
                    border.width: 2
                    border.color: page.ambar
                    AppIcon {
                        anchors.centerIn: parent
                        size: 44
                        name: "auto_delete"
                        color: page.ambar
                    }
                }

                Text {
                    Layout.fillWidth: true
                    text: L10n.t.reactivationScheduledDeletionTitle
                    font.pixelSize: AppTheme.fontSize24
                    font.weight: Font.Bold
                    color: page.colors.text
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                }

                Text {
                    Layout.fillWidth: true
                    text: L10n.t.reactivationScheduledDeletionSubtitle
                    font.pixelSize: AppTheme.fontSize14
                    color: AppTheme.alpha(page.colors.text, 0.7)
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                }

                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: prazo.implicitHeight + 24
                    radius: AppTheme.radius12
                    color: AppTheme.alpha(App.theme.colors.warning, 0.08)
                    border.width: 1
                    border.color: page.ambar

                    RowLayout {
                        id: prazo
                        anchors.centerIn: parent
                        spacing: AppTheme.space10
                        AppIcon {
                            size: 24
                            name: "hourglass_empty"
                            color: page.ambar
                        }
                        Text {
                            objectName: "diasRestantes"
                            // Read from the current time at every build.
                            textFormat: Text.PlainText
                            text: L10n.t.reactivationDaysLeft(estado.diasRestantes)
                            font.pixelSize: AppTheme.fontSize18
                            font.weight: Font.Bold
                            color: page.ambar
                        }
                    }
                }

                BusyIndicator {
                    Layout.alignment: Qt.AlignHCenter
                    visible: estado.ocupado
                    running: estado.ocupado
                    Accessible.name: L10n.t.reactivationScheduledDeletionTitle
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    visible: !estado.ocupado
                    spacing: AppTheme.space8

                    T.Button {
                        id: reativar
                        Layout.fillWidth: true
                        implicitHeight: 56
                        text: L10n.t.reactivationBtnReactivateNow
                        Accessible.name: text
                        onClicked: estado.reativarConta()
                        HoverHandler { cursorShape: Qt.PointingHandCursor }
                        background: Rectangle {
                            radius: AppTheme.radius12
                            color: reativar.down ? Qt.darker(page.colors.primary, 1.1) : page.colors.primary
                        }
                        contentItem: Item {
                            Row {
                                anchors.centerIn: parent
                                spacing: AppTheme.space8
                                AppIcon {
                                    anchors.verticalCenter: parent.verticalCenter
                                    size: 22
                                    name: "check"
                                    color: page.colors.onPrimary
                                }
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    textFormat: Text.PlainText
                                    text: reativar.text
                                    color: page.colors.onPrimary
                                    font.pixelSize: AppTheme.fontSize16
                                    font.weight: Font.Bold
                                }
                            }
                        }
                    }

                    Rectangle {
                        Layout.fillWidth: true
                        Layout.topMargin: 8
                        Layout.bottomMargin: 8
                        height: 1
                        color: page.colors.divider
                    }

                    BotaoTexto {
                        Layout.fillWidth: true
                        text: L10n.t.reactivationBtnDeleteNow
                        cor: App.theme.colors.error
                        onClicked: estado.excluirImediatamente()
                    }

                    BotaoTexto {
                        Layout.fillWidth: true
                        text: L10n.t.reactivationBtnLogout
                        cor: page.colors.hint
                        onClicked: estado.sair()
                    }
                }
            }
        }
    }
}
