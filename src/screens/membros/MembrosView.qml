pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The members section of the hub: the invite button, then one row per member (role icon and
// colour, e-mail, function, the grace badge with the days left), with the WhatsApp notice and,
// for the project's owner, the remove button (a lock for anyone else). Its logic is
// MembrosViewState's.
//   obraId, obraData, pageId (of the hub's page).
Item {
    id: root

    property string obraId: ""
    property obra obraData
    property int pageId: 0

    readonly property var colors: App.theme.colors
    readonly property bool dark: App.theme.dark
    // The whole content: the hub gives the section this height and scrolls it with its own page,
    // so nothing (the empty state's texts and button, the last members) is cut off below.
    implicitHeight: coluna.implicitHeight + 80
    readonly property color laranja: colors.orange
    readonly property color vermelho: dark ? colors.error : colors.redDark

    MembrosViewState {
        id: membros
        pageId: root.pageId
        obraData: root.obraData
        dark: root.dark
        obraId: root.obraId
        app: App
    }

    BusyIndicator {
        anchors.centerIn: parent
        running: membros.carregando
        visible: running
    }

    Flickable {
        id: rolagem
        anchors.fill: parent
        visible: !membros.carregando
        clip: true
        contentWidth: width
        contentHeight: coluna.implicitHeight + 80
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: coluna
            x: AppTheme.space16
            width: rolagem.width - 2 * AppTheme.space16
            spacing: AppTheme.space12

            BotaoConvidarNeon {
                objectName: "membersInvite"
                Layout.fillWidth: true
                Layout.topMargin: AppTheme.space16
                text: L10n.t.hubMembersBtnInviteNew
                onClicked: membros.abrirConvite()
            }

            EstadoVazio {
                objectName: "membersEmpty"
                Layout.fillWidth: true
                Layout.preferredHeight: 360
                visible: membros.membros.count === 0
                icon: "group_off"
                title: L10n.t.hubMembersNoMembers
                subtitle: L10n.t.hubMembersDesc
                actionLabel: L10n.t.hubMembersBtnInviteNew
                onAcionado: membros.abrirConvite()
            }

            Repeater {
                model: membros.membros
                delegate: Rectangle {
                    id: linha
                    required property string email
                    required property string funcao
                    required property string icone
                    required property color cor
                    required property bool carencia
                    required property string dias
                    required property bool whatsapp
                    required property int index
                    objectName: "member_" + index
                    Layout.fillWidth: true
                    implicitHeight: conteudo.implicitHeight + 24
                    radius: AppTheme.radius12
                    color: carencia ? AppTheme.alpha(root.colors.orange, 0.05) : root.colors.surface
                    border.width: 1
                    border.color: carencia ? AppTheme.alpha(root.colors.orange, 0.3) : root.colors.divider

                    RowLayout {
                        id: conteudo
                        anchors.fill: parent
                        anchors.leftMargin: AppTheme.space12
                        anchors.rightMargin: AppTheme.space12
                        spacing: AppTheme.space12

                        Rectangle {
                            implicitWidth: 40
                            implicitHeight: 40
                            radius: width / 2
                            color: linha.cor
                            AppIcon { anchors.centerIn: parent; name: linha.icone; size: 22; color: root.colors.white }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: AppTheme.space2
                            Text {
                                Layout.fillWidth: true
                                textFormat: Text.PlainText
                                text: linha.email
                                font.pixelSize: AppTheme.fontSize14
                                font.bold: true
                                color: root.colors.text
                                elide: Text.ElideRight
                            }
                            RowLayout {
                                spacing: AppTheme.space8
                                Text {
                                    textFormat: Text.PlainText
                                    text: linha.funcao
                                    font.pixelSize: AppTheme.fontSize12
                                    color: root.colors.grey
                                }
                                Rectangle {
                                    objectName: "memberGraceBadge_" + linha.index
                                    visible: linha.carencia
                                    radius: AppTheme.radius6
                                    color: AppTheme.alpha(root.colors.orange, 0.15)
                                    implicitWidth: textoDias.implicitWidth + 12
                                    implicitHeight: textoDias.implicitHeight + 4
                                    Text {
                                        id: textoDias
                                        anchors.centerIn: parent
                                        textFormat: Text.PlainText
                                        text: linha.dias
                                        font.pixelSize: AppTheme.fontSize10
                                        font.bold: true
                                        color: root.colors.orange
                                    }
                                }
                            }
                        }
                        BotaoIcone {
                            objectName: "memberWhatsApp_" + linha.index
                            visible: linha.whatsapp
                            icone: "chat"
                            cor: root.colors.success
                            text: L10n.t.hubMembersTooltipWhatsApp
                            onClicked: membros.avisarWhatsApp(linha.index)
                        }
                        BotaoIcone {
                            objectName: "memberRemove_" + linha.index
                            visible: membros.podeGerenciar
                            enabled: !membros.removendo
                            icone: linha.carencia ? "block" : "delete"
                            cor: root.vermelho
                            text: linha.carencia ? L10n.t.hubMembersTooltipForceDelete : L10n.t.hubMembersTooltipRemove
                            onClicked: membros.remover(linha.index)
                        }
                        BotaoIcone {
                            objectName: "memberLock_" + linha.index
                            visible: !membros.podeGerenciar
                            icone: "lock"
                            cor: root.colors.grey
                            text: L10n.t.hubMembersTooltipManager
                        }
                    }
                }
            }
        }
    }

    component BotaoIcone: T.AbstractButton {
        id: botao
        property string icone: ""
        property color cor: root.colors.icon
        implicitWidth: 36
        implicitHeight: 36
        hoverEnabled: true
        Accessible.name: text
        ToolTip.visible: hovered
        ToolTip.text: text
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        contentItem: Item {
            AppIcon { anchors.centerIn: parent; name: botao.icone; size: 20; color: botao.cor }
        }
    }
}
