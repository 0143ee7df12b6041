import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The shortcut to the administration console (shown to the super administrator only): an icon,
// the title, a line of description and a forward arrow. clicked() opens the console.
T.AbstractButton {
    id: root

    readonly property var colors: App.theme.colors

    text: L10n.t.profileAdminPanelTitle
    hoverEnabled: true
    padding: 20
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    Accessible.name: text
    Accessible.description: L10n.t.profileAdminPanelDesc

    HoverHandler { cursorShape: Qt.PointingHandCursor }

    contentItem: RowLayout {
        spacing: 14
        AppIcon {
            name: "admin_panel_settings"
            size: 30
            color: "#FFD700"
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                Layout.fillWidth: true
                text: root.text
                font.pixelSize: 16
                font.bold: true
                color: root.colors.text
                elide: Text.ElideRight
            }
            Text {
                Layout.fillWidth: true
                text: L10n.t.profileAdminPanelDesc
                font.pixelSize: 12
                color: root.colors.text
                opacity: 0.7
                wrapMode: Text.Wrap
            }
        }
        AppIcon {
            name: "chevron_right"
            size: 22
            color: root.colors.icon
        }
    }

    background: Rectangle {
        radius: 16
        color: App.theme.dark ? Qt.rgba(1, 0.84, 0, root.hovered ? 0.12 : 0.08) : Qt.rgba(1, 0.84, 0, root.hovered ? 0.2 : 0.14)
        border.width: 1
        border.color: Qt.rgba(1, 0.84, 0, 0.5)
    }
}
