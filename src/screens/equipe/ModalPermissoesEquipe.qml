pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The permission sheet of the team: the guests of the owner's projects, each with a switch that
// allows them to edit the team. A client's switch stays off and locked. The switches follow the
// owner's stored list, not the taps.
//   controller (the team screen's EquipeController).
Drawer {
    id: sheet

    property var controller: null

    readonly property var colors: App.theme.colors

    edge: Qt.BottomEdge
    width: parent ? parent.width : 400
    height: parent ? parent.height * 0.7 : 400
    modal: true
    background: Rectangle {
        color: sheet.colors.background
        radius: AppTheme.radius24
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: AppTheme.space20
        spacing: AppTheme.space12

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 40
            implicitHeight: 4
            radius: height / 2
            color: sheet.colors.divider
        }

        RowLayout {
            Layout.fillWidth: true
            ColumnLayout {
                Layout.fillWidth: true
                spacing: AppTheme.space4
                Label {
                    Layout.fillWidth: true
                    text: L10n.t.teamHomeSecurityTitle
                    font.pixelSize: AppTheme.fontSize18
                    font.bold: true
                    color: sheet.colors.text
                }
                Label {
                    Layout.fillWidth: true
                    text: L10n.t.teamHomeSecurityDesc
                    font.pixelSize: AppTheme.fontSize12
                    color: sheet.colors.grey
                    wrapMode: Text.Wrap
                }
            }
            T.AbstractButton {
                objectName: "closePermissions"
                implicitWidth: 36
                implicitHeight: 36
                text: L10n.t.dashboardBtnClose
                Accessible.name: text
                onClicked: sheet.close()
                background: Rectangle { radius: width / 2; color: AppTheme.alpha(sheet.colors.grey, 0.15) }
                contentItem: Item {
                    AppIcon { anchors.centerIn: parent; name: "close"; size: 18; color: sheet.colors.icon }
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                anchors.centerIn: parent
                running: sheet.controller !== null && sheet.controller.carregandoConvidados
                visible: running
            }

            EstadoVazio {
                anchors.fill: parent
                visible: sheet.controller !== null && !sheet.controller.carregandoConvidados
                         && sheet.controller.convidados.count === 0
                icon: "shield"
                title: L10n.t.teamHomeSecurityNoGuestsTitle
                subtitle: L10n.t.teamHomeSecurityNoGuestsDesc
            }

            ListView {
                objectName: "guestList"
                anchors.fill: parent
                visible: sheet.controller !== null && !sheet.controller.carregandoConvidados
                clip: true
                spacing: AppTheme.space12
                model: sheet.controller ? sheet.controller.convidados : null
                delegate: RowLayout {
                    id: linha
                    required property string email
                    required property string funcao
                    required property bool cliente
                    required property bool permitido
                    width: ListView.view.width
                    spacing: AppTheme.space12
                    AppIcon {
                        name: linha.cliente ? "visibility" : "person"
                        size: 22
                        color: linha.cliente ? sheet.colors.success : sheet.colors.icon
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: AppTheme.space2
                        Label {
                            Layout.fillWidth: true
                            textFormat: Text.PlainText
                            text: linha.email
                            color: linha.cliente ? sheet.colors.disabled : sheet.colors.text
                            elide: Text.ElideRight
                        }
                        RowLayout {
                            spacing: AppTheme.space4
                            AppIcon { visible: linha.cliente; name: "lock"; size: 12; color: sheet.colors.grey }
                            Label {
                                textFormat: Text.PlainText
                                text: linha.funcao
                                font.pixelSize: AppTheme.fontSize12
                                color: sheet.colors.grey
                            }
                        }
                    }
                    Item {
                        id: caixaChave
                        implicitWidth: chave.implicitWidth
                        implicitHeight: chave.implicitHeight
                        // A tap shows the switch's reason a few seconds, also on a client's
                        // switch, which is disabled and takes no pointer of its own.
                        property bool tocado: false

                        Switch {
                            id: chave
                            objectName: "guestSwitch"
                            anchors.fill: parent
                            enabled: !linha.cliente
                            checked: linha.permitido
                            Accessible.name: linha.email
                            // The switch follows the owner's stored list, which the change brings back.
                            onToggled: {
                                const valor = checked
                                checked = Qt.binding(function() { return linha.permitido })
                                sheet.controller.togglePermissaoConvidado(linha.email, valor)
                            }
                        }
                        HoverHandler { id: sobre }
                        TapHandler {
                            onTapped: {
                                caixaChave.tocado = true
                                esquecerToque.restart()
                            }
                        }
                        Timer {
                            id: esquecerToque
                            interval: 3000
                            onTriggered: caixaChave.tocado = false
                        }
                        ToolTip {
                            objectName: "guestSwitchTip"
                            parent: chave
                            visible: caixaChave.tocado || sobre.hovered || chave.pressed
                            text: linha.cliente ? L10n.t.teamHomeSecurityTooltipClient : L10n.t.teamHomeSecurityTooltipEdit
                        }
                    }
                }
            }
        }
    }
}
