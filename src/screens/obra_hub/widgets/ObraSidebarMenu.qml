import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The hub's side menu: back to the home, the user card, and every section of the project (the
// reports only for the super administrator). The hub decides, when an entry is chosen, whether
// the role may open it.
//   nomeUsuario, fotoUsuario, selecionada, relatorios (the reports entry), badgeNotas, logo;
//   selecionar(indice), voltar().
Rectangle {
    id: root

    property string nomeUsuario: ""
    property string fotoUsuario: ""
    property int selecionada: 0
    property bool relatorios: false
    property bool badgeNotas: false

    signal selecionar(int indice)
    signal voltar()

    readonly property var colors: App.theme.colors
    property string logo: ""
    readonly property string inicial: nomeUsuario !== "" ? nomeUsuario.charAt(0).toUpperCase() : "U"

    objectName: "ObraSidebarMenu"
    implicitWidth: 260
    color: colors.background

    Rectangle {
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: 1
        color: root.colors.divider
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: AppTheme.space12
        spacing: AppTheme.space12

        RowLayout {
            Layout.fillWidth: true
            T.AbstractButton {
                id: voltar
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
                source: root.logo
                fillMode: Image.PreserveAspectFit
                horizontalAlignment: Image.AlignLeft
            }
        }

        GlassCard {
            Layout.fillWidth: true
            padding: AppTheme.space12
            RowLayout {
                width: parent ? parent.width : implicitWidth
                spacing: AppTheme.space12
                Rectangle {
                    implicitWidth: 40
                    implicitHeight: 40
                    radius: width / 2
                    color: root.colors.primary
                    clip: true
                    Label {
                        objectName: "menuInicial"
                        anchors.centerIn: parent
                        visible: root.fotoUsuario === ""
                        text: root.inicial
                        font.bold: true
                        color: root.colors.onPrimary
                    }
                    ImagemSegura {
                        anchors.fill: parent
                        visible: root.fotoUsuario !== ""
                        url: root.fotoUsuario
                        radius: width / 2
                    }
                }
                Label {
                    objectName: "menuNome"
                    Layout.fillWidth: true
                    text: root.nomeUsuario
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.bold: true
                    color: root.colors.text
                }
            }
        }

        Label {
            text: L10n.t.obraMenuSectionTitle
            font.pixelSize: AppTheme.fontSize11
            font.bold: true
            color: root.colors.grey
        }

        Flickable {
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: entradas.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            ColumnLayout {
                id: entradas
                width: parent.width
                spacing: AppTheme.space4

                Repeater {
                    model: [
                        { indice: 0, rotulo: L10n.t.obraMenuSchedule, icone: "assignment" },
                        { indice: 1, rotulo: L10n.t.obraMenuRDO, icone: "photo_camera_back" },
                        { indice: 2, rotulo: L10n.t.obraMenuFinance, icone: "monetization_on" },
                        { indice: 3, rotulo: L10n.t.obraMenuTeam, icone: "group" },
                        { indice: 4, rotulo: L10n.t.obraMenuFiles, icone: "folder_shared" },
                        { indice: 5, rotulo: L10n.t.obraMenuGallery, icone: "photo_library" },
                        { indice: 6, rotulo: L10n.t.obraMenuInventory, icone: "home_repair_service" },
                        { indice: 7, rotulo: L10n.t.obraMenuSupplies, icone: "inventory_2" },
                        { indice: 8, rotulo: L10n.t.obraMenuOccurrences, icone: "warning_amber" },
                        { indice: 10, rotulo: L10n.t.notesTitle, icone: "push_pin" }
                    ]
                    delegate: MenuItemButton {
                        required property var modelData
                        objectName: "menuSecao_" + modelData.indice
                        Layout.fillWidth: true
                        rotulo: modelData.rotulo
                        icone: modelData.icone
                        selecionado: root.selecionada === modelData.indice
                        badge: modelData.indice === 10 && root.badgeNotas
                        onClicked: root.selecionar(modelData.indice)
                    }
                }
                Rectangle {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 1
                    visible: root.relatorios
                    color: root.colors.divider
                }
                MenuItemButton {
                    objectName: "menuSecao_9"
                    Layout.fillWidth: true
                    visible: root.relatorios
                    rotulo: L10n.t.obraMenuReports
                    icone: "description"
                    selecionado: root.selecionada === 9
                    onClicked: root.selecionar(9)
                }
            }
        }
    }
}
