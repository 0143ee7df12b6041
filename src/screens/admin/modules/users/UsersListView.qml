pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The console's user list: the search by the beginning of a name, the role filter and the sort,
// a table of the users loaded (800 wide, scrolling sideways on narrow windows) with each row's
// menu (message, financial audit, deletion), and "Carregar mais" while more may follow. The
// loading, the tags and the actions are UsersListViewState's.
//   pageId (of the console's page).
Item {
    id: root

    property int pageId: 0
    readonly property alias estado: estado
    readonly property var colors: App.theme.colors
    readonly property bool dark: App.theme.dark
    readonly property color destaque: dark ? colors.brandCyan : colors.blueDeep
    property bool painelFiltros: false

    objectName: "UsersListView"

    UsersListViewState {
        id: estado
        pageId: root.pageId
        Component.onCompleted: { app = App; start() }
    }

    ScrollView {
        id: rolagem
        anchors.fill: parent
        contentWidth: availableWidth

        ColumnLayout {
            width: rolagem.availableWidth
            spacing: AppTheme.space16

            Item { implicitHeight: AppTheme.space8 }

            // The toolbar.
            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: AppTheme.space24
                Layout.rightMargin: AppTheme.space24
                spacing: AppTheme.space8
                TextField {
                    objectName: "usersSearch"
                    Layout.fillWidth: true
                    placeholderText: L10n.t.adminUsersSearch
                    Accessible.name: placeholderText
                    leftPadding: 40
                    onTextChanged: estado.buscar(text)
                    AppIcon {
                        anchors.left: parent.left
                        anchors.leftMargin: AppTheme.space12
                        anchors.verticalCenter: parent.verticalCenter
                        name: "search"
                        size: 20
                        color: root.colors.grey
                    }
                }
                ToolButton {
                    objectName: "usersFilterButton"
                    Accessible.name: L10n.t.adminFilterByProfileTooltip
                    ToolTip.visible: hovered
                    ToolTip.text: L10n.t.adminFilterByProfileTooltip
                    onClicked: root.painelFiltros = !root.painelFiltros
                    background: Rectangle {
                        radius: AppTheme.radius8
                        color: root.painelFiltros ? AppTheme.alpha(root.destaque, 0.1) : "transparent"
                    }
                    contentItem: AppIcon {
                        name: root.painelFiltros ? "filter_list_off" : "filter_list"
                        color: root.painelFiltros ? root.destaque : root.colors.icon
                    }
                }
                ToolButton {
                    id: botaoOrdem
                    objectName: "usersSortButton"
                    Accessible.name: L10n.t.adminUsersSortNew + " / " + L10n.t.adminUsersSortAZ
                    onClicked: menuOrdem.open()
                    contentItem: AppIcon {
                        name: "format_list_bulleted"
                        color: root.colors.icon
                    }
                    Menu {
                        id: menuOrdem
                        y: botaoOrdem.height
                        Repeater {
                            model: [{ valor: "novos", rotulo: L10n.t.adminUsersSortNew },
                                    { valor: "antigos", rotulo: L10n.t.adminUsersSortOld },
                                    { valor: "az", rotulo: L10n.t.adminUsersSortAZ }]
                            delegate: MenuItem {
                                required property var modelData
                                objectName: "usersSort_" + modelData.valor
                                text: modelData.rotulo
                                Accessible.name: text
                                onTriggered: estado.ordenar(modelData.valor)
                            }
                        }
                    }
                }
            }

            // The role filter's chips.
            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: AppTheme.space24
                Layout.rightMargin: AppTheme.space24
                visible: root.painelFiltros
                spacing: AppTheme.space8
                Flickable {
                    Layout.fillWidth: true
                    implicitHeight: chips.implicitHeight
                    contentWidth: chips.implicitWidth
                    clip: true
                    RowLayout {
                        id: chips
                        spacing: AppTheme.space8
                        Repeater {
                            model: [{ valor: "todos", rotulo: L10n.t.adminFinanceFilterStatusAll },
                                    { valor: "clientes", rotulo: L10n.t.adminFilterClients },
                                    { valor: "equipe", rotulo: L10n.t.projectCardTeam },
                                    { valor: "engenheiros", rotulo: L10n.t.adminFilterEngineers }]
                            delegate: Button {
                                id: chip
                                required property var modelData
                                readonly property bool ativo: estado.filtro === modelData.valor
                                objectName: "usersFilter_" + modelData.valor
                                text: modelData.rotulo
                                Accessible.name: text
                                flat: true
                                onClicked: estado.mudarFiltro(modelData.valor)
                                contentItem: Label {
                                    textFormat: Text.PlainText
                                    text: chip.text
                                    font.bold: chip.ativo
                                    color: chip.ativo ? root.colors.white : root.colors.disabled
                                    horizontalAlignment: Text.AlignHCenter
                                }
                                background: Rectangle {
                                    radius: height / 2
                                    color: chip.ativo ? root.colors.primary : "transparent"
                                    border.width: 1
                                    border.color: chip.ativo ? root.colors.primary : root.colors.divider
                                }
                            }
                        }
                    }
                }
                ToolButton {
                    objectName: "usersReload"
                    Accessible.name: "Recarregar"
                    ToolTip.visible: hovered
                    ToolTip.text: "Recarregar"
                    onClicked: estado.recarregar()
                    contentItem: AppIcon {
                        name: "refresh"
                        color: root.colors.icon
                    }
                }
            }

            BusyIndicator {
                Layout.alignment: Qt.AlignHCenter
                running: estado.carregando
                visible: running
            }
            Label {
                objectName: "usersEmpty"
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: AppTheme.space40
                visible: !estado.carregando && linhas.count === 0
                text: L10n.t.adminUsersEmpty
                color: root.colors.disabled
            }

            // The table.
            Flickable {
                id: rolagemTabela
                Layout.fillWidth: true
                Layout.leftMargin: AppTheme.space24
                Layout.rightMargin: AppTheme.space24
                implicitHeight: tabela.implicitHeight
                visible: !estado.carregando && linhas.count > 0
                contentWidth: tabela.width
                flickableDirection: Flickable.HorizontalFlick
                clip: true
                GlassCard {
                    id: tabela
                    width: Math.max(800, rolagemTabela.width)
                    padding: AppTheme.space16
                    ColumnLayout {
                        width: tabela.availableWidth
                        spacing: 0
                        RowLayout {
                            Layout.fillWidth: true
                            Layout.bottomMargin: AppTheme.space8
                            Repeater {
                                model: [{ t: L10n.t.profileDefaultUser, w: 3 }, { t: L10n.t.adminUsersColProfile, w: 2 },
                                        { t: L10n.t.adminUsersColDate, w: 2 }]
                                delegate: Label {
                                    required property var modelData
                                    Layout.fillWidth: true
                                    Layout.preferredWidth: modelData.w
                                    textFormat: Text.PlainText
                                    text: modelData.t
                                    font.pixelSize: AppTheme.fontSize12
                                    font.bold: true
                                    font.capitalization: Font.AllUppercase
                                    color: root.colors.grey
                                }
                            }
                            Item { implicitWidth: 48 }
                        }
                        Repeater {
                            id: linhas
                            model: estado.usuarios
                            delegate: ColumnLayout {
                                id: linha
                                required property string id
                                required property string nome
                                required property string email
                                required property string foto
                                required property string inicial
                                required property string perfis
                                required property string dataTexto
                                Layout.fillWidth: true
                                spacing: 0
                                Rectangle {
                                    Layout.fillWidth: true
                                    implicitHeight: 1
                                    color: AppTheme.alpha(root.colors.divider, 0.5)
                                }
                                RowLayout {
                                    objectName: "userRow_" + linha.id
                                    Layout.fillWidth: true
                                    Layout.topMargin: AppTheme.space8
                                    Layout.bottomMargin: AppTheme.space8
                                    RowLayout {
                                        Layout.fillWidth: true
                                        Layout.preferredWidth: 3
                                        spacing: AppTheme.space12
                                        Rectangle {
                                            implicitWidth: 36
                                            implicitHeight: 36
                                            radius: width / 2
                                            color: AppTheme.alpha(root.colors.primary, 0.2)
                                            clip: true
                                            Label {
                                                anchors.centerIn: parent
                                                visible: linha.foto === ""
                                                textFormat: Text.PlainText
                                                text: linha.inicial
                                                font.bold: true
                                                color: root.colors.primary
                                            }
                                            ImagemSegura {
                                                anchors.fill: parent
                                                visible: linha.foto !== ""
                                                url: linha.foto
                                                radius: width / 2
                                            }
                                        }
                                        ColumnLayout {
                                            Layout.fillWidth: true
                                            spacing: AppTheme.space2
                                            Label {
                                                Layout.fillWidth: true
                                                textFormat: Text.PlainText
                                                text: linha.nome
                                                elide: Text.ElideRight
                                                font.bold: true
                                                color: root.colors.text
                                            }
                                            Label {
                                                Layout.fillWidth: true
                                                textFormat: Text.PlainText
                                                text: linha.email
                                                elide: Text.ElideRight
                                                font.pixelSize: AppTheme.fontSize12
                                                color: root.colors.grey
                                            }
                                        }
                                    }
                                    Label {
                                        Layout.fillWidth: true
                                        Layout.preferredWidth: 2
                                        textFormat: Text.PlainText
                                        text: linha.perfis
                                        elide: Text.ElideRight
                                        color: root.colors.text
                                    }
                                    Label {
                                        Layout.fillWidth: true
                                        Layout.preferredWidth: 2
                                        textFormat: Text.PlainText
                                        text: linha.dataTexto
                                        color: root.colors.text
                                    }
                                    ToolButton {
                                        id: mais
                                        objectName: "userMenu_" + linha.id
                                        Accessible.name: L10n.t.adminUsersActionPush + " / " + L10n.t.adminUsersActionDelete
                                        implicitWidth: 48
                                        onClicked: menuLinha.open()
                                        contentItem: AppIcon {
                                            name: "more_vert"
                                            color: root.colors.icon
                                        }
                                        Menu {
                                            id: menuLinha
                                            y: mais.height
                                            MenuItem {
                                                objectName: "userPush_" + linha.id
                                                text: L10n.t.adminUsersActionPush
                                                Accessible.name: text
                                                onTriggered: estado.enviarPush(linha.id, linha.nome)
                                            }
                                            MenuSeparator {}
                                            MenuItem {
                                                objectName: "userAudit_" + linha.id
                                                text: L10n.t.adminUsersActionAudit
                                                Accessible.name: text
                                                onTriggered: estado.abrirAuditoria(linha.id, linha.nome)
                                                contentItem: Label {
                                                    text: L10n.t.adminUsersActionAudit
                                                    leftPadding: AppTheme.space8
                                                    color: root.destaque
                                                }
                                            }
                                            MenuSeparator {}
                                            MenuItem {
                                                objectName: "userDelete_" + linha.id
                                                text: L10n.t.adminUsersActionDelete
                                                Accessible.name: text
                                                enabled: !estado.excluindo
                                                onTriggered: estado.excluir(linha.id, linha.email)
                                                contentItem: Label {
                                                    text: L10n.t.adminUsersActionDelete
                                                    leftPadding: AppTheme.space8
                                                    color: root.colors.redAccent
                                                }
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }

            BusyIndicator {
                Layout.alignment: Qt.AlignHCenter
                running: estado.carregandoMais
                visible: running
            }
            Button {
                objectName: "usersLoadMore"
                Layout.alignment: Qt.AlignHCenter
                visible: estado.haMais && !estado.carregando && !estado.carregandoMais
                flat: true
                text: L10n.t.adminUsersLoadMore
                Accessible.name: text
                onClicked: estado.carregarMais()
            }
            Item { implicitHeight: AppTheme.space24 }
        }
    }
}
