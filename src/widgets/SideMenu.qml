pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The side menu of the application, as the home's desktop layout, the home's drawer (wide and
// narrow) and the project hub show it: a column in the background colour with a faint line on its
// right, holding the host's header, the user's card, an optional caption, the entries in a list
// that scrolls, and the sign-out. What the menus do is SidebarMenuState's: the user's name, photo
// and initial (followed live on the user document where the menu asks for it), the sign-out,
// which needs a connection, and the screens the menu opens itself (team, tool store, about).
//
// Inputs:
//   nomeUsuario, fotoUrl, isAdmin, menuIndex, pageId: the host's values (isAdmin also shows the
//     entries marked adminOnly); followsUser: the name and photo follow the user document.
//   entries: the list, top to bottom; each {name, icon, label, section | action, adminOnly,
//     badge, iconColor, line, caption}: `section` is selected while it equals menuIndex and asks
//     for it (menuTap); `action` is "team", "inventory", "about" or "admin"; `badge` shows the
//     "new" badge while the menu's `badge` is true; `line` draws a divider above the entry,
//     `caption` a small heading above it.
//   header: the host's item above the user card, as wide as the menu (none: nothing);
//     headerShown: whether it shows.
//   look: "home" (the desktop home), "wide" (the wide universal menu), "drawer" (the narrow
//     universal menu, inside a drawer), "project" (the hub's menu) or "client" (the client area's
//     menu: its own card in the header, its entries' actions and its sign-out, as "logout", handed
//     to the host through acao()): the user card, the entries and the sign-out as that menu
//     draws them.
//   inset, edgeLine, caption, entrySpacing, accent, defaultName, stopAtBounds, badge: the frame.
// Signals: menuTap(index), logout(), perfilTap(), adminTap(), acao(action) (an action the menu
// does not carry out itself), fecharGaveta() (the drawer
// closes first, in the "drawer" look, before the menu opens a screen or calls the host).
Rectangle {
    id: menu

    property string nomeUsuario: ""
    property string fotoUrl: ""
    property bool isAdmin: false
    property int menuIndex: 0
    property int pageId: 0
    property bool followsUser: true

    property var entries: []
    property Item header: null
    property bool headerShown: true
    property string look: "home"
    property string caption: ""
    property real inset: AppTheme.space16
    property bool edgeLine: true
    property real entrySpacing: AppTheme.space8
    property color accent: colors.primary
    // The user card shows "Usuário" for an empty name.
    property bool defaultName: false
    property bool stopAtBounds: false
    // The entries marked `badge` show the "new" badge while this is true.
    property bool badge: false

    // The state behind the menu: the name, photo and initial shown.
    readonly property SidebarMenuState menuState: estado

    signal menuTap(int index)
    signal logout()
    signal perfilTap()
    signal adminTap()
    signal acao(string action)
    signal fecharGaveta()

    readonly property var colors: App.theme.colors
    readonly property bool dark: App.theme.dark
    readonly property bool inDrawer: look === "drawer"
    // The looks that follow the pointer (hover states, animated).
    readonly property bool pointer: look === "home" || look === "wide"

    implicitWidth: 280
    color: colors.background

    SidebarMenuState {
        id: estado
        app: App
        pageId: menu.pageId
        followsUser: menu.followsUser
        nomeUsuario: menu.nomeUsuario
        fotoUrl: menu.fotoUrl
        onLogoutRequested: menu.logout()
        onSectionRequested: index => menu.menuTap(index)
    }

    // The host's header goes into its slot above the user card, as wide as the menu.
    onHeaderChanged: placeHeader()
    Component.onCompleted: placeHeader()
    function placeHeader() {
        if (!menu.header)
            return
        menu.header.parent = headerSlot
        menu.header.width = Qt.binding(() => headerSlot.width)
    }

    // An entry chosen: its section, or what its action opens.
    function activate(entry) {
        if (entry.section !== undefined) {
            menu.menuTap(entry.section)
            return
        }
        if (menu.inDrawer)
            menu.fecharGaveta()
        if (entry.action === "team")
            estado.openTeam()
        else if (entry.action === "inventory")
            estado.openToolStore()
        else if (entry.action === "about")
            estado.openAbout()
        else if (entry.action === "admin")
            menu.adminTap()
        else
            menu.acao(entry.action)
    }

    Rectangle {
        visible: menu.edgeLine
        anchors.right: parent.right
        width: 1
        height: parent.height
        color: menu.colors.divider
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: menu.inset
        spacing: AppTheme.space12

        Item {
            id: headerSlot
            Layout.fillWidth: true
            visible: menu.header !== null && menu.headerShown
            implicitHeight: menu.header ? menu.header.implicitHeight : 0
        }

        // The user card of the home's menus: avatar, name, the administrator's tag in the drawer
        // and the settings icon; a tap asks for the profile.
        T.AbstractButton {
            id: perfil
            objectName: "menuProfile"
            visible: menu.look !== "project" && menu.look !== "client"
            Layout.fillWidth: true
            Layout.margins: menu.inDrawer ? AppTheme.space16 : 0
            implicitHeight: menu.inDrawer ? 72 : 64
            hoverEnabled: menu.pointer
            text: estado.name !== "" ? estado.name : L10n.t.sidebarDefaultUser
            Accessible.name: text
            // The looks without this card offer no card to screen readers either.
            Accessible.ignored: !visible
            onClicked: {
                if (menu.inDrawer)
                    menu.fecharGaveta()
                menu.perfilTap()
            }
            HoverHandler { cursorShape: Qt.PointingHandCursor }
            background: Rectangle {
                visible: menu.pointer
                radius: AppTheme.radius12
                color: perfil.hovered ? AppTheme.alpha(menu.accent, 0.06) : "transparent"
                border.width: 1
                border.color: perfil.hovered ? AppTheme.alpha(menu.accent, menu.look === "home" ? 0.4 : 1) : menu.colors.divider
                Behavior on color { ColorAnimation { duration: 200 } }
            }
            contentItem: RowLayout {
                spacing: AppTheme.space12
                AvatarMenu {
                    Layout.leftMargin: menu.pointer ? AppTheme.space10 : 0
                    foto: estado.photo
                    inicial: estado.initial
                    tamanho: menu.inDrawer ? 52 : 44
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: AppTheme.space4
                    Text {
                        Layout.fillWidth: true
                        textFormat: Text.PlainText
                        text: menu.defaultName ? perfil.text : estado.name
                        font.pixelSize: menu.inDrawer ? AppTheme.fontSize16 : AppTheme.fontSize14
                        font.bold: true
                        color: menu.colors.text
                        elide: Text.ElideRight
                    }
                    Rectangle {
                        objectName: "menuAdminTag"
                        visible: menu.inDrawer && menu.isAdmin
                        radius: AppTheme.radius4
                        color: AppTheme.alpha(menu.colors.gold, 0.15)
                        implicitWidth: children[0].implicitWidth + 10
                        implicitHeight: children[0].implicitHeight + 4
                        Text {
                            anchors.centerIn: parent
                            text: L10n.t.sidebarAdminTag
                            font.pixelSize: AppTheme.fontSize10
                            font.bold: true
                            color: menu.colors.gold
                        }
                    }
                }
                AppIcon {
                    Layout.rightMargin: menu.pointer ? AppTheme.space10 : 0
                    name: "settings"
                    size: 20
                    color: menu.colors.icon
                }
            }
        }

        // The hub's user card: the avatar (the photo, else the initial on the primary colour) and
        // the name; it does not react to a tap.
        GlassCard {
            visible: menu.look === "project"
            Layout.fillWidth: true
            padding: AppTheme.space12
            RowLayout {
                width: parent ? parent.width : implicitWidth
                spacing: AppTheme.space12
                Rectangle {
                    implicitWidth: 40
                    implicitHeight: 40
                    radius: width / 2
                    color: menu.colors.primary
                    clip: true
                    Label {
                        objectName: "menuInicial"
                        anchors.centerIn: parent
                        visible: estado.photo === ""
                        textFormat: Text.PlainText
                        text: estado.initial
                        font.bold: true
                        color: menu.colors.onPrimary
                    }
                    ImagemSegura {
                        anchors.fill: parent
                        visible: estado.photo !== ""
                        url: estado.photo
                        radius: width / 2
                    }
                }
                Label {
                    objectName: "menuNome"
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    text: estado.name
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.bold: true
                    color: menu.colors.text
                }
            }
        }

        FadingLine { visible: menu.inDrawer }

        Label {
            visible: menu.caption !== ""
            textFormat: Text.PlainText
            text: menu.caption
            font.pixelSize: AppTheme.fontSize11
            font.bold: true
            color: menu.colors.grey
        }

        Flickable {
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: list.implicitHeight
            boundsBehavior: menu.stopAtBounds ? Flickable.StopAtBounds : Flickable.DragAndOvershootBounds
            ColumnLayout {
                id: list
                x: menu.inDrawer ? AppTheme.space16 : 0
                width: parent.width - 2 * x
                spacing: menu.entrySpacing
                Repeater {
                    model: menu.entries
                    delegate: ColumnLayout {
                        id: slot
                        required property var modelData
                        readonly property bool selected: slot.modelData.section !== undefined && menu.menuIndex === slot.modelData.section
                        Layout.fillWidth: true
                        visible: !slot.modelData.adminOnly || menu.isAdmin
                        spacing: menu.entrySpacing
                        Rectangle {
                            visible: slot.modelData.line === true
                            Layout.fillWidth: true
                            implicitHeight: 1
                            color: menu.colors.divider
                        }
                        Text {
                            visible: slot.modelData.caption !== undefined
                            Layout.topMargin: AppTheme.space8
                            textFormat: Text.PlainText
                            text: slot.modelData.caption !== undefined ? slot.modelData.caption : ""
                            font.pixelSize: AppTheme.fontSize10
                            font.bold: true
                            font.letterSpacing: 1.5
                            color: menu.colors.grey
                        }
                        // The entry as the look draws it (the hub's, or the home menus').
                        Entry {
                            visible: menu.look !== "project"
                            Layout.fillWidth: true
                            objectName: menu.look !== "project" ? slot.modelData.name : ""
                            icone: slot.modelData.icon
                            text: slot.modelData.label
                            selecionada: slot.selected
                            painel: slot.modelData.action === "admin" && menu.look !== "drawer"
                            corIcone: slot.modelData.iconColor !== undefined ? slot.modelData.iconColor : "transparent"
                            onClicked: menu.activate(slot.modelData)
                        }
                        MenuItemButton {
                            visible: menu.look === "project"
                            Accessible.ignored: !visible
                            Layout.fillWidth: true
                            objectName: menu.look === "project" ? slot.modelData.name : ""
                            rotulo: slot.modelData.label
                            icone: slot.modelData.icon
                            selecionado: slot.selected
                            badge: slot.modelData.badge === true && menu.badge
                            onClicked: menu.activate(slot.modelData)
                        }
                    }
                }
            }
        }

        FadingLine { visible: menu.inDrawer }

        T.AbstractButton {
            id: sair
            objectName: "menuLogout"
            visible: menu.look !== "project"
            Layout.fillWidth: true
            Layout.margins: menu.inDrawer ? AppTheme.space16 : 0
            implicitHeight: 48
            hoverEnabled: menu.pointer
            text: menu.look === "client" ? L10n.t.clientSidebarBtnLogout : L10n.t.sidebarMenuLogout
            Accessible.name: text
            onClicked: menu.look === "client" ? menu.acao("logout") : estado.signOut()
            HoverHandler { cursorShape: Qt.PointingHandCursor }
            background: Rectangle {
                radius: AppTheme.radius12
                color: sair.hovered ? AppTheme.alpha(menu.colors.error, 0.08) : "transparent"
                border.width: 1
                border.color: sair.hovered ? menu.colors.error : menu.colors.divider
                Behavior on color { enabled: menu.look === "home"; ColorAnimation { duration: 200 } }
            }
            contentItem: Item {
                RowLayout {
                    anchors.centerIn: parent
                    spacing: AppTheme.space8
                    AppIcon {
                        name: "logout"
                        size: 20
                        color: sair.hovered || !menu.pointer || menu.look === "client" ? menu.colors.error : menu.colors.icon
                    }
                    Text {
                        textFormat: Text.PlainText
                        text: sair.text
                        font.pixelSize: AppTheme.fontSize14
                        font.bold: menu.look !== "wide"
                        color: sair.hovered || menu.look === "client" ? menu.colors.error : menu.colors.text
                    }
                }
            }
        }
    }

    // A line fading to transparent at both ends (the drawer's, under the card and above the
    // sign-out).
    component FadingLine: Rectangle {
        Layout.fillWidth: true
        Layout.leftMargin: AppTheme.space20 - menu.inset
        Layout.rightMargin: AppTheme.space20 - menu.inset
        implicitHeight: 1
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0.0; color: "transparent" }
            GradientStop { position: 0.5; color: menu.colors.divider }
            GradientStop { position: 1.0; color: "transparent" }
        }
    }

    // An entry of the home's menus. Home: tinted with the accent (white in the dark theme), its
    // icon in the accent while highlighted in the light theme; wide: tinted with the accent,
    // grey on hover, its icon in the accent while highlighted; drawer: no pointer states, a
    // selected entry in the accent with a stronger outline. The console's entry takes the
    // warning colour as its accent, its icon always in it.
    component Entry: T.AbstractButton {
        id: button
        property string icone: ""
        property bool selecionada: false
        property bool painel: false
        // An icon colour of its own ("transparent": none).
        property color corIcone: "transparent"
        readonly property color acento: painel ? menu.colors.warning : menu.accent
        readonly property bool realce: selecionada || hovered
        readonly property bool home: menu.look === "home"
        implicitHeight: menu.inDrawer ? 48 : 46
        hoverEnabled: menu.pointer
        Accessible.name: text
        Accessible.role: Accessible.Button
        Accessible.checked: selecionada
        // Each entry is drawn by one of two buttons: the one not shown is not announced.
        Accessible.ignored: !visible
        HoverHandler { enabled: menu.pointer; cursorShape: Qt.PointingHandCursor }
        background: Rectangle {
            radius: menu.inDrawer ? AppTheme.radius12 : AppTheme.radius10
            color: button.selecionada ? (button.home && menu.dark ? AppTheme.alpha(menu.colors.white, 0.08)
                                                               : AppTheme.alpha(button.acento, menu.inDrawer && menu.dark ? 0.2 : menu.inDrawer ? 0.1 : 0.12))
                 : button.hovered ? (!button.home ? AppTheme.alpha(menu.colors.midGrey, 0.08)
                                              : menu.dark ? AppTheme.alpha(menu.colors.white, 0.04) : AppTheme.alpha(button.acento, 0.05))
                 : "transparent"
            border.width: button.realce ? (menu.inDrawer ? 1.5 : 1) : 0
            border.color: menu.inDrawer ? button.acento : AppTheme.alpha(button.acento, button.home ? 0.4 : 0.5)
            Behavior on color { enabled: menu.pointer; ColorAnimation { duration: 200 } }
        }
        contentItem: RowLayout {
            spacing: AppTheme.space12
            AppIcon {
                Layout.leftMargin: AppTheme.space12
                name: button.icone
                size: menu.inDrawer ? 22 : 20
                color: button.corIcone.a > 0 ? button.corIcone
                     : button.painel || (button.realce && !(button.home && menu.dark)) ? button.acento : menu.colors.icon
            }
            Text {
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: button.text
                font.pixelSize: menu.inDrawer ? AppTheme.fontSize15 : AppTheme.fontSize14
                font.bold: button.selecionada
                color: menu.colors.text
                elide: Text.ElideRight
            }
        }
    }
}
