import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The home's quick actions in their first form: the shortcuts to the material calculators and to
// the reminders of the projects. The strip with every shortcut (cost estimate, incidents,
// checklists) and its two looks replaces it.
//   mobile (a grid of two columns instead of the bar).
GlassCard {
    id: root

    property bool mobile: false

    readonly property var colors: App.theme.colors

    padding: AppTheme.space16
    radius: AppTheme.radius16

    GridLayout {
        anchors.fill: parent
        columns: root.mobile ? 2 : 4
        columnSpacing: AppTheme.space10
        rowSpacing: AppTheme.space10

        RowLayout {
            visible: !root.mobile
            spacing: AppTheme.space8
            AppIcon { name: "grid_view"; size: 20; color: root.colors.primary }
            Text {
                text: L10n.t.dashboardToolsTitle
                font.pixelSize: AppTheme.fontSize14
                font.bold: true
                color: root.colors.text
            }
        }
        Atalho {
            objectName: "quickMaterials"
            icone: "construction"
            text: L10n.t.dashboardQuickActionMaterials
            onClicked: App.navigator.pushNamed("/calculadora-materiais")
        }
        Atalho {
            objectName: "quickReminders"
            icone: "push_pin"
            text: L10n.t.notesTitle
            onClicked: App.navigator.push(Qt.resolvedUrl("../LembretesMasterScreen.qml"))
        }
        Item {
            visible: !root.mobile
            Layout.fillWidth: true
        }
    }

    component Atalho: T.AbstractButton {
        id: atalho
        property string icone: ""
        Layout.fillWidth: root.mobile
        implicitWidth: linha.implicitWidth + 24
        implicitHeight: root.mobile ? 72 : 45
        hoverEnabled: true
        Accessible.name: text
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        background: Rectangle {
            radius: AppTheme.radius10
            color: atalho.hovered ? AppTheme.alpha(root.colors.primary, 0.1) : AppTheme.alpha(root.colors.midGrey, 0.08)
            border.width: 1
            border.color: atalho.hovered ? root.colors.primary : AppTheme.alpha(root.colors.midGrey, 0.2)
        }
        contentItem: Item {
            Row {
                id: linha
                anchors.centerIn: parent
                spacing: AppTheme.space8
                AppIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: atalho.icone
                    size: 20
                    color: atalho.hovered ? root.colors.primary : root.colors.grey
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: atalho.text
                    font.pixelSize: AppTheme.fontSize13
                    color: atalho.hovered ? root.colors.primary : root.colors.text
                }
            }
        }
    }
}
