import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The side menu of the desktop home: the logo, the profile card, the entries (tools, projects,
// team, general tool store, help centre, about, and the console for the super administrator) and
// the sign-out, which needs a connection. Its logic is SidebarMenuState's.
//   nomeUsuario, fotoUrl, isAdmin, menuIndex, pageId; menuTap(index), logout(), perfilTap(),
//   adminTap().
Rectangle {
    id: menu

    property string nomeUsuario: ""
    property string fotoUrl: ""
    property bool isAdmin: false
    property int menuIndex: 0
    property int pageId: 0

    signal menuTap(int index)
    signal logout()
    signal perfilTap()
    signal adminTap()

    readonly property var colors: App.theme.colors
    readonly property bool dark: App.theme.dark
    readonly property color amber: colors.warning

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

        Item {
            Layout.fillWidth: true
            implicitHeight: 80
            Image {
                id: logo
                anchors.centerIn: parent
                height: 80
                width: Math.min(parent.width, 250)
                fillMode: Image.PreserveAspectFit
                source: estado.assetUrl("assets/images/logo_transparente.png")
                visible: source.toString() !== ""
            }
            Text {
                anchors.centerIn: parent
                visible: !logo.visible
                text: "Vindral"
                font.pixelSize: AppTheme.fontSize26
                font.weight: Font.Black
                font.letterSpacing: 2
                color: menu.colors.primary
            }
        }

        T.AbstractButton {
            id: perfil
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
                color: perfil.hovered ? AppTheme.alpha(menu.colors.primary, 0.06) : "transparent"
                border.width: 1
                border.color: perfil.hovered ? AppTheme.alpha(menu.colors.primary, 0.4) : menu.colors.divider
                Behavior on color { ColorAnimation { duration: 200 } }
            }
            contentItem: RowLayout {
                spacing: AppTheme.space12
                AvatarMenu {
                    Layout.leftMargin: AppTheme.space10
                    foto: estado.foto
                    inicial: estado.inicial
                    tamanho: 44
                }
                Text {
                    Layout.fillWidth: true
                    text: estado.nome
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
            contentHeight: entradas.implicitHeight
            ColumnLayout {
                id: entradas
                width: parent.width
                spacing: AppTheme.space8
                // The home's sections as the narrow menu and the mobile tabs number them: 0 the
                // projects, 1 the tools (a window resized across layouts keeps its section).
                Entrada { objectName: "menuProjects"; icone: "folder_open"; text: L10n.t.sidebarMenuProjects; selecionada: menu.menuIndex === 0; onClicked: menu.menuTap(0) }
                Entrada { objectName: "menuTools"; icone: "dashboard"; text: L10n.t.sidebarMenuTools; selecionada: menu.menuIndex === 1; onClicked: menu.menuTap(1) }
                Entrada { objectName: "menuTeam"; icone: "groups"; text: L10n.t.sidebarMenuTeam; onClicked: estado.abrirEquipe() }
                Entrada { objectName: "menuInventory"; icone: "inventory"; text: L10n.t.sidebarMenuGeneralInventory; onClicked: estado.abrirAlmoxarifado() }
                Entrada { objectName: "menuHelp"; icone: "help"; text: L10n.t.sidebarMenuHelp; selecionada: menu.menuIndex === 2; onClicked: menu.menuTap(2) }
                Entrada { objectName: "menuAbout"; icone: "info"; text: L10n.t.aboutAppTitle; onClicked: estado.abrirSobre() }
                Rectangle { visible: menu.isAdmin; Layout.fillWidth: true; implicitHeight: 1; color: menu.colors.divider }
                Entrada {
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
            id: sair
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
                color: sair.hovered ? AppTheme.alpha(menu.colors.error, 0.08) : "transparent"
                border.width: 1
                border.color: sair.hovered ? menu.colors.error : menu.colors.divider
                Behavior on color { ColorAnimation { duration: 200 } }
            }
            contentItem: Item {
                RowLayout {
                    anchors.centerIn: parent
                    spacing: AppTheme.space8
                    AppIcon { name: "logout"; size: 20; color: sair.hovered ? menu.colors.error : menu.colors.icon }
                    Text {
                        text: sair.text
                        font.pixelSize: AppTheme.fontSize14
                        font.bold: true
                        color: sair.hovered ? menu.colors.error : menu.colors.text
                    }
                }
            }
        }
    }

    component Entrada: T.AbstractButton {
        id: entrada
        property string icone: ""
        property bool selecionada: false
        property bool painel: false
        readonly property color acento: painel ? menu.amber : menu.colors.primary
        readonly property bool realce: selecionada || hovered
        Layout.fillWidth: true
        implicitHeight: 46
        hoverEnabled: true
        Accessible.name: text
        Accessible.role: Accessible.Button
        Accessible.checked: selecionada
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        background: Rectangle {
            radius: AppTheme.radius10
            color: entrada.selecionada ? (menu.dark ? AppTheme.alpha(menu.colors.white, 0.08) : AppTheme.alpha(entrada.acento, 0.12))
                 : entrada.hovered ? (menu.dark ? AppTheme.alpha(menu.colors.white, 0.04) : AppTheme.alpha(entrada.acento, 0.05))
                 : "transparent"
            border.width: entrada.realce ? 1 : 0
            border.color: AppTheme.alpha(entrada.acento, 0.4)
            Behavior on color { ColorAnimation { duration: 200 } }
        }
        contentItem: RowLayout {
            spacing: AppTheme.space12
            AppIcon {
                Layout.leftMargin: AppTheme.space12
                name: entrada.icone
                size: 20
                color: entrada.painel || (entrada.realce && !menu.dark) ? entrada.acento : menu.colors.icon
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
}
