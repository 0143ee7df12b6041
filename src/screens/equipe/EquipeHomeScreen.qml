pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The team screen: the collaborators of one manager (the signed-in user's own, or the owner's of
// a project when opened from a daily report), with search, the inactive filter, the active
// switches, the form, the export and, in the owner's view, the guests allowed to edit. Its logic
// is EquipeController's.
//   uid (the owner; none: the signed-in user).
BasePage {
    id: page
    messageLift: novoMembro.visible ? novoMembro.height + novoMembro.anchors.margins : 0

    property string uid: ""

    readonly property var colors: App.theme.colors

    screenState: estado
    EquipeController {
        id: estado
        ownerUid: page.uid
    }

    background: Rectangle { color: page.colors.background }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        GlassCard {
            Layout.fillWidth: true
            Layout.leftMargin: AppTheme.space16
            Layout.rightMargin: AppTheme.space16
            Layout.topMargin: AppTheme.space16
            Layout.bottomMargin: AppTheme.space8
            padding: AppTheme.space16
            radius: AppTheme.radius12

            ColumnLayout {
                width: parent.width
                spacing: AppTheme.space12

                PageHeader {
                    onBack: App.navigator.pop()
                    Layout.fillWidth: true
                    Item { Layout.fillWidth: true }
                    T.AbstractButton {
                        objectName: "exportButton"
                        visible: estado.quantidade > 0
                        implicitWidth: 40
                        implicitHeight: 40
                        text: L10n.t.teamHomeTooltipExport
                        Accessible.name: text
                        ToolTip.visible: hovered
                        ToolTip.text: text
                        onClicked: estado.exportar()
                        contentItem: Item {
                            AppIcon { anchors.centerIn: parent; name: "share"; size: 22; color: page.colors.primary }
                        }
                    }
                    T.AbstractButton {
                        objectName: "permissionsButton"
                        visible: estado.visaoDono
                        Layout.leftMargin: AppTheme.space8
                        implicitWidth: 40
                        implicitHeight: 40
                        text: L10n.t.teamHomeTooltipPermissions
                        Accessible.name: text
                        ToolTip.visible: hovered
                        ToolTip.text: text
                        onClicked: {
                            estado.carregarConvidados()
                            permissoes.open()
                        }
                        contentItem: Item {
                            AppIcon { anchors.centerIn: parent; name: "shield"; size: 22; color: page.colors.primary }
                        }
                    }
                }

                RowLayout {
                    Layout.fillWidth: true
                    spacing: AppTheme.space12
                    Rectangle {
                        implicitWidth: 44
                        implicitHeight: 44
                        radius: width / 2
                        color: AppTheme.alpha(page.colors.primary, 0.12)
                        AppIcon { anchors.centerIn: parent; name: "group"; size: 24; color: page.colors.primary }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: AppTheme.space2
                        Label {
                            objectName: "teamTitle"
                            Layout.fillWidth: true
                            textFormat: Text.PlainText
                            text: (estado.visaoDono ? L10n.t.teamHomeTitleMyTeam : L10n.t.teamHomeTitleProjectTeam).toUpperCase()
                            font.pixelSize: AppTheme.fontSize18
                            font.bold: true
                            color: page.colors.text
                            elide: Text.ElideRight
                        }
                        Label {
                            objectName: "teamCount"
                            textFormat: Text.PlainText
                            text: L10n.t.teamHomeActiveMembers(estado.quantidade)
                            font.pixelSize: AppTheme.fontSize12
                            color: page.colors.grey
                        }
                    }
                }

                RowLayout {
                    Layout.fillWidth: true
                    spacing: AppTheme.space8
                    TextField {
                        objectName: "teamSearch"
                        Layout.fillWidth: true
                        implicitHeight: 42
                        placeholderText: L10n.t.teamHomeSearchHint
                        Accessible.name: placeholderText
                        onTextChanged: estado.buscar(text)
                    }
                    T.AbstractButton {
                        id: filtro
                        objectName: "inactiveFilter"
                        implicitHeight: 42
                        implicitWidth: implicitContentWidth + AppTheme.space12 * 2
                        text: L10n.t.teamHomeFilterInactive
                        Accessible.name: text
                        Accessible.checkable: true
                        Accessible.checked: estado.mostrarInativos
                        onClicked: estado.toggleMostrarInativos(!estado.mostrarInativos)
                        background: Rectangle {
                            radius: AppTheme.radius8
                            color: "transparent"
                            border.width: 1
                            border.color: estado.mostrarInativos ? page.colors.primary : page.colors.divider
                        }
                        contentItem: Item {
                            implicitWidth: children[0].implicitWidth
                            implicitHeight: children[0].implicitHeight
                            RowLayout {
                                anchors.centerIn: parent
                                spacing: AppTheme.space6
                                AppIcon {
                                    name: estado.mostrarInativos ? "visibility" : "visibility_off"
                                    size: 18
                                    color: estado.mostrarInativos ? page.colors.primary : page.colors.icon
                                }
                                Label {
                                    textFormat: Text.PlainText
                                    text: filtro.text
                                    font.pixelSize: AppTheme.fontSize12
                                    color: estado.mostrarInativos ? page.colors.primary : page.colors.text
                                }
                            }
                        }
                    }
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                anchors.centerIn: parent
                running: estado.carregando
                visible: running
            }

            EstadoVazio {
                objectName: "teamEmpty"
                anchors.fill: parent
                visible: !estado.carregando && estado.quantidade === 0
                icon: "group"
                title: estado.visaoDono ? L10n.t.teamHomeEmptyOwnerTitle : L10n.t.teamHomeEmptyGuestTitle
                subtitle: estado.visaoDono ? L10n.t.teamHomeEmptyOwnerDesc : L10n.t.teamHomeEmptyGuestDesc
                actionLabel: estado.podeEditar ? L10n.t.teamHomeBtnRegisterNow : ""
                onAcionado: estado.novoColaborador()
            }

            ListView {
                objectName: "teamList"
                anchors.fill: parent
                visible: !estado.carregando && estado.quantidade > 0
                clip: true
                spacing: AppTheme.space12
                leftMargin: AppTheme.space16
                rightMargin: AppTheme.space16
                topMargin: AppTheme.space8
                bottomMargin: 80
                model: estado.filtrados
                delegate: ColaboradorCard {
                    required property string docId
                    required nome
                    required cargo
                    required inicial
                    required fotoUrl
                    required valorTexto
                    required ativo
                    width: ListView.view.width - AppTheme.space16 * 2
                    onTocado: estado.abrirColaborador(docId)
                    onAlternado: estado.alternarAtivo(docId)
                }
            }

            Button {
                id: novoMembro
                objectName: "newMemberButton"
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: AppTheme.space16
                visible: estado.quantidade > 0 && estado.podeEditar
                highlighted: true
                text: L10n.t.teamHomeFabNewMember
                Accessible.name: text
                onClicked: estado.novoColaborador()
            }
        }
    }

    ModalPermissoesEquipe {
        id: permissoes
        controller: estado
    }
}
