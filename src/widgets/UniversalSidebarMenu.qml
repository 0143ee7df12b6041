import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The universal side menu, 280 wide: from a width of 800 on its wide variant (drawn header,
// profile card, the entries of the desktop menu, sign-out); narrower, the variant built for the
// mobile drawer (profile card with the administrator tag, projects, team, tool store, tools, help
// centre, about, the console under its caption, sign-out). The narrow variant closes the drawer
// (fecharGaveta) before it opens the team, the tool store, the about screen, the profile or the
// console. Its logic
// is SidebarMenuState's.
//   nomeUsuario, fotoUrl, isAdmin, menuIndex, pageId, larguraDisponivel (the width the parent
//   allows); menuTap(index), logout(), perfilTap(), adminTap(), fecharGaveta().
Rectangle {
    id: menu

    property string nomeUsuario: ""
    property string fotoUrl: ""
    property bool isAdmin: false
    property int menuIndex: 0
    property int pageId: 0
    property real larguraDisponivel: width

    signal menuTap(int index)
    signal logout()
    signal perfilTap()
    signal adminTap()
    signal fecharGaveta()

    readonly property var colors: App.theme.colors
    readonly property bool dark: App.theme.dark
    readonly property bool larga: estado.larga(larguraDisponivel)
    readonly property color ciano: colors.brandCyan
    readonly property color azul: colors.brandBlue

    implicitWidth: 280
    color: colors.background

    SidebarMenuState {
        id: estado
        app: App
        pageId: menu.pageId
        nomeUsuario: menu.nomeUsuario
        fotoUrl: menu.fotoUrl
        onLogoutPedido: menu.logout()
        onSecaoPedida: indice => menu.menuTap(indice)
    }

    Loader {
        anchors.fill: parent
        sourceComponent: menu.larga ? variante_larga : variante_estreita
    }

    Component {
        id: variante_larga
        Item {
            Rectangle {
                anchors.right: parent.right
                width: 1
                height: parent.height
                color: menu.colors.divider
            }
            ColumnLayout {
                anchors.fill: parent
                anchors.margins: AppTheme.space16
                spacing: AppTheme.space12

                RowLayout {
                    spacing: AppTheme.space12
                    Rectangle {
                        implicitWidth: 44
                        implicitHeight: 44
                        radius: width / 2
                        color: "transparent"
                        border.width: 2
                        border.color: menu.ciano
                        AppIcon { anchors.centerIn: parent; name: "architecture"; size: 24; color: menu.ciano }
                    }
                    ColumnLayout {
                        spacing: 0
                        Text {
                            text: "Vindral"
                            font.family: "Inter"
                            font.pixelSize: AppTheme.fontSize20
                            font.bold: true
                            color: menu.colors.text
                        }
                        Text {
                            text: L10n.t.sidebarLogoSubtitle.toUpperCase()
                            font.pixelSize: AppTheme.fontSize10
                            font.letterSpacing: 1.5
                            color: menu.colors.grey
                        }
                    }
                }

                T.AbstractButton {
                    id: perfilLargo
                    objectName: "menuProfile"
                    Layout.fillWidth: true
                    implicitHeight: 64
                    hoverEnabled: true
                    text: estado.nome !== "" ? estado.nome : L10n.t.sidebarDefaultUser
                    Accessible.name: text
                    onClicked: menu.perfilTap()
                    HoverHandler { cursorShape: Qt.PointingHandCursor }
                    background: Rectangle {
                        radius: AppTheme.radius12
                        color: perfilLargo.hovered ? AppTheme.alpha(menu.ciano, 0.06) : "transparent"
                        border.width: 1
                        border.color: perfilLargo.hovered ? menu.ciano : menu.colors.divider
                        Behavior on color { ColorAnimation { duration: 200 } }
                    }
                    contentItem: RowLayout {
                        spacing: AppTheme.space12
                        AvatarMenu { Layout.leftMargin: AppTheme.space10; foto: estado.foto; inicial: estado.inicial; tamanho: 44 }
                        Text {
                            Layout.fillWidth: true
                            text: perfilLargo.text
                            font.pixelSize: AppTheme.fontSize14
                            font.bold: true
                            color: menu.colors.text
                            elide: Text.ElideRight
                        }
                        AppIcon { Layout.rightMargin: AppTheme.space10; name: "settings"; size: 20; color: menu.colors.icon }
                    }
                }

                Flickable {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true
                    contentWidth: width
                    contentHeight: entradasLargas.implicitHeight
                    ColumnLayout {
                        id: entradasLargas
                        width: parent.width
                        spacing: AppTheme.space6
                        EntradaLarga { objectName: "menuTools"; icone: "dashboard"; text: L10n.t.sidebarMenuTools; selecionada: menu.menuIndex === 0; onClicked: menu.menuTap(0) }
                        EntradaLarga { objectName: "menuProjects"; icone: "folder_open"; text: L10n.t.sidebarMenuProjects; selecionada: menu.menuIndex === 1; onClicked: menu.menuTap(1) }
                        EntradaLarga { objectName: "menuTeam"; icone: "groups"; text: L10n.t.sidebarMenuTeam; onClicked: estado.abrirEquipe() }
                        EntradaLarga { objectName: "menuInventory"; icone: "inventory"; text: L10n.t.sidebarMenuGeneralInventory; onClicked: estado.abrirAlmoxarifado() }
                        EntradaLarga { objectName: "menuHelp"; icone: "help"; text: L10n.t.sidebarMenuHelp; selecionada: menu.menuIndex === 2; onClicked: menu.menuTap(2) }
                        EntradaLarga { objectName: "menuAbout"; icone: "info"; text: L10n.t.aboutAppTitle; onClicked: estado.abrirSobre() }
                        Rectangle { visible: menu.isAdmin; Layout.fillWidth: true; implicitHeight: 1; color: menu.colors.divider }
                        EntradaLarga {
                            objectName: "menuAdmin"
                            visible: menu.isAdmin
                            painel: true
                            icone: "admin_panel_settings"
                            text: L10n.t.sidebarMenuAdmin
                            onClicked: menu.adminTap()
                        }
                    }
                }

                T.AbstractButton {
                    id: sairLargo
                    objectName: "menuLogout"
                    Layout.fillWidth: true
                    implicitHeight: 48
                    hoverEnabled: true
                    text: L10n.t.sidebarMenuLogout
                    Accessible.name: text
                    onClicked: estado.sair()
                    HoverHandler { cursorShape: Qt.PointingHandCursor }
                    background: Rectangle {
                        radius: AppTheme.radius12
                        color: sairLargo.hovered ? AppTheme.alpha(menu.colors.error, 0.08) : "transparent"
                        border.width: 1
                        border.color: sairLargo.hovered ? menu.colors.error : menu.colors.divider
                    }
                    contentItem: Item {
                        RowLayout {
                            anchors.centerIn: parent
                            spacing: AppTheme.space8
                            AppIcon { name: "logout"; size: 20; color: sairLargo.hovered ? menu.colors.error : menu.colors.icon }
                            Text { text: sairLargo.text; font.pixelSize: AppTheme.fontSize14; color: sairLargo.hovered ? menu.colors.error : menu.colors.text }
                        }
                    }
                }
            }
        }
    }

    Component {
        id: variante_estreita
        ColumnLayout {
            spacing: AppTheme.space12

            T.AbstractButton {
                id: perfilEstreito
                objectName: "menuProfile"
                Layout.fillWidth: true
                Layout.margins: AppTheme.space16
                implicitHeight: 72
                text: estado.nome !== "" ? estado.nome : L10n.t.sidebarDefaultUser
                Accessible.name: text
                onClicked: {
                    menu.fecharGaveta()
                    menu.perfilTap()
                }
                HoverHandler { cursorShape: Qt.PointingHandCursor }
                contentItem: RowLayout {
                    spacing: AppTheme.space12
                    AvatarMenu { foto: estado.foto; inicial: estado.inicial; tamanho: 52 }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: AppTheme.space4
                        Text {
                            Layout.fillWidth: true
                            text: estado.nome
                            font.pixelSize: AppTheme.fontSize16
                            font.bold: true
                            color: menu.colors.text
                            elide: Text.ElideRight
                        }
                        Rectangle {
                            objectName: "menuAdminTag"
                            visible: menu.isAdmin
                            radius: AppTheme.radius4
                            color: AppTheme.alpha(menu.colors.gold, 0.15)
                            implicitWidth: tag.implicitWidth + 10
                            implicitHeight: tag.implicitHeight + 4
                            Text {
                                id: tag
                                anchors.centerIn: parent
                                text: L10n.t.sidebarAdminTag
                                font.pixelSize: AppTheme.fontSize10
                                font.bold: true
                                color: menu.colors.gold
                            }
                        }
                    }
                    AppIcon { name: "settings"; size: 20; color: menu.colors.icon }
                }
            }

            LinhaDesvanecida {}

            Flickable {
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                contentWidth: width
                contentHeight: entradasEstreitas.implicitHeight
                ColumnLayout {
                    id: entradasEstreitas
                    x: AppTheme.space16
                    width: parent.width - 2 * AppTheme.space16
                    spacing: AppTheme.space8
                    EntradaEstreita { objectName: "menuProjects"; icone: "folder_open"; text: L10n.t.sidebarMenuProjects; selecionada: menu.menuIndex === 0; onClicked: menu.menuTap(0) }
                    EntradaEstreita {
                        objectName: "menuTeam"; icone: "groups"; text: L10n.t.sidebarMenuTeam
                        onClicked: { menu.fecharGaveta(); estado.abrirEquipe() }
                    }
                    EntradaEstreita {
                        objectName: "menuInventory"; icone: "inventory"; text: L10n.t.sidebarMenuGeneralInventory
                        onClicked: { menu.fecharGaveta(); estado.abrirAlmoxarifado() }
                    }
                    EntradaEstreita { objectName: "menuTools"; icone: "handyman"; text: L10n.t.sidebarMenuTools; selecionada: menu.menuIndex === 1; onClicked: menu.menuTap(1) }
                    EntradaEstreita { objectName: "menuHelp"; icone: "help"; text: L10n.t.sidebarMenuHelp; selecionada: menu.menuIndex === 2; onClicked: menu.menuTap(2) }
                    // The drawer is drawn above every page: it closes before the about screen
                    // opens, as it does for the other screens.
                    EntradaEstreita {
                        objectName: "menuAbout"; icone: "info"; text: L10n.t.aboutAppTitle
                        onClicked: { menu.fecharGaveta(); estado.abrirSobre() }
                    }
                    Text {
                        visible: menu.isAdmin
                        Layout.topMargin: AppTheme.space8
                        text: L10n.t.sidebarAdminSection
                        font.pixelSize: AppTheme.fontSize10
                        font.bold: true
                        font.letterSpacing: 1.5
                        color: menu.colors.grey
                    }
                    EntradaEstreita {
                        objectName: "menuAdmin"
                        visible: menu.isAdmin
                        icone: "admin_panel_settings"
                        corIcone: menu.colors.gold
                        text: L10n.t.sidebarMenuAdmin
                        onClicked: { menu.fecharGaveta(); menu.adminTap() }
                    }
                }
            }

            LinhaDesvanecida {}

            T.AbstractButton {
                id: sairEstreito
                objectName: "menuLogout"
                Layout.fillWidth: true
                Layout.margins: AppTheme.space16
                implicitHeight: 48
                text: L10n.t.sidebarMenuLogout
                Accessible.name: text
                onClicked: estado.sair()
                HoverHandler { cursorShape: Qt.PointingHandCursor }
                background: Rectangle {
                    radius: AppTheme.radius12
                    color: "transparent"
                    border.width: 1
                    border.color: menu.colors.divider
                }
                contentItem: Item {
                    RowLayout {
                        anchors.centerIn: parent
                        spacing: AppTheme.space8
                        AppIcon { name: "logout"; size: 20; color: menu.colors.error }
                        Text { text: sairEstreito.text; font.pixelSize: AppTheme.fontSize14; font.bold: true; color: menu.colors.text }
                    }
                }
            }
        }
    }

    component LinhaDesvanecida: Rectangle {
        Layout.fillWidth: true
        Layout.leftMargin: AppTheme.space20
        Layout.rightMargin: AppTheme.space20
        implicitHeight: 1
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0.0; color: "transparent" }
            GradientStop { position: 0.5; color: menu.colors.divider }
            GradientStop { position: 1.0; color: "transparent" }
        }
    }

    component EntradaLarga: T.AbstractButton {
        id: entrada
        property string icone: ""
        property bool selecionada: false
        property bool painel: false
        readonly property color acento: painel ? menu.colors.warning : menu.ciano
        readonly property bool realce: selecionada || hovered
        Layout.fillWidth: true
        implicitHeight: 46
        hoverEnabled: true
        Accessible.name: text
        Accessible.checked: selecionada
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        background: Rectangle {
            radius: AppTheme.radius10
            color: entrada.selecionada ? AppTheme.alpha(entrada.acento, 0.12)
                 : entrada.hovered ? AppTheme.alpha(menu.colors.midGrey, 0.08) : "transparent"
            border.width: entrada.realce ? 1 : 0
            border.color: AppTheme.alpha(entrada.acento, 0.5)
            Behavior on color { ColorAnimation { duration: 200 } }
        }
        contentItem: RowLayout {
            spacing: AppTheme.space12
            AppIcon {
                Layout.leftMargin: AppTheme.space12
                name: entrada.icone
                size: 20
                color: entrada.realce || entrada.painel ? entrada.acento : menu.colors.icon
            }
            Text {
                Layout.fillWidth: true
                text: entrada.text
                font.pixelSize: AppTheme.fontSize14
                font.bold: entrada.selecionada
                color: menu.colors.text
                elide: Text.ElideRight
            }
        }
    }

    component EntradaEstreita: T.AbstractButton {
        id: item
        property string icone: ""
        property bool selecionada: false
        property color corIcone: selecionada ? menu.azul : menu.colors.icon
        Layout.fillWidth: true
        implicitHeight: 48
        Accessible.name: text
        Accessible.checked: selecionada
        background: Rectangle {
            radius: AppTheme.radius12
            color: item.selecionada ? AppTheme.alpha(menu.azul, menu.dark ? 0.2 : 0.1) : "transparent"
            border.width: item.selecionada ? 1.5 : 0
            border.color: menu.azul
        }
        contentItem: RowLayout {
            spacing: AppTheme.space12
            AppIcon { Layout.leftMargin: AppTheme.space12; name: item.icone; size: 22; color: item.corIcone }
            Text {
                Layout.fillWidth: true
                text: item.text
                font.pixelSize: AppTheme.fontSize15
                font.bold: item.selecionada
                color: menu.colors.text
                elide: Text.ElideRight
            }
        }
    }
}
