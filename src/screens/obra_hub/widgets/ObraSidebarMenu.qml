pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The hub's side menu: back to the home, the user card, and every section of the project (the
// reports only for the super administrator). The hub decides, when an entry is chosen, whether
// the role may open it. Drawn by SideMenu, with the name and photo as the hub gives them.
//   nomeUsuario, fotoUsuario, selecionada, relatorios (the reports entry), badgeNotas, logo;
//   selecionar(indice), voltar().
SideMenu {
    id: root

    property string fotoUsuario: ""
    property int selecionada: 0
    property bool relatorios: false
    property bool badgeNotas: false
    property string logo: ""

    signal selecionar(int indice)
    signal voltar()

    objectName: "ObraSidebarMenu"
    implicitWidth: 260
    look: "project"
    followsUser: false
    fotoUrl: fotoUsuario
    menuIndex: selecionada
    isAdmin: relatorios
    inset: AppTheme.space12
    entrySpacing: AppTheme.space4
    stopAtBounds: true
    caption: L10n.t.obraMenuSectionTitle
    badge: badgeNotas
    onMenuTap: index => root.selecionar(index)

    entries: [
        { name: "menuSecao_0", section: 0, label: L10n.t.obraMenuSchedule, icon: "assignment" },
        { name: "menuSecao_1", section: 1, label: L10n.t.obraMenuRDO, icon: "photo_camera_back" },
        { name: "menuSecao_2", section: 2, label: L10n.t.obraMenuFinance, icon: "monetization_on" },
        { name: "menuSecao_3", section: 3, label: L10n.t.obraMenuTeam, icon: "group" },
        { name: "menuSecao_4", section: 4, label: L10n.t.obraMenuFiles, icon: "folder_shared" },
        { name: "menuSecao_5", section: 5, label: L10n.t.obraMenuGallery, icon: "photo_library" },
        { name: "menuSecao_6", section: 6, label: L10n.t.obraMenuInventory, icon: "home_repair_service" },
        { name: "menuSecao_7", section: 7, label: L10n.t.obraMenuSupplies, icon: "inventory_2" },
        { name: "menuSecao_8", section: 8, label: L10n.t.obraMenuOccurrences, icon: "warning_amber" },
        { name: "menuSecao_10", section: 10, label: L10n.t.notesTitle, icon: "push_pin", badge: true },
        { name: "menuSecao_9", section: 9, label: L10n.t.obraMenuReports, icon: "description", adminOnly: true, line: true }
    ]

    header: RowLayout {
        T.AbstractButton {
            objectName: "menuVoltar"
            implicitWidth: 40
            implicitHeight: 40
            text: L10n.t.obraMenuBackTooltip
            Accessible.name: text
            hoverEnabled: true
            ToolTip.visible: hovered
            ToolTip.text: text
            onClicked: root.voltar()
            HoverHandler { cursorShape: Qt.PointingHandCursor }
            contentItem: Item {
                AppIcon { anchors.centerIn: parent; name: "arrow_back"; size: 24; color: root.colors.icon }
            }
        }
        Image {
            Layout.preferredHeight: 32
            Layout.fillWidth: true
            visible: root.logo !== ""
            source: WidgetLogic.picture(root.logo)
            fillMode: Image.PreserveAspectFit
            horizontalAlignment: Image.AlignLeft
        }
    }
}
