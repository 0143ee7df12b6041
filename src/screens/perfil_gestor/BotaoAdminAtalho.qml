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
    padding: AppTheme.space20
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    Accessible.name: text
    Accessible.description: L10n.t.profileAdminPanelDesc

    HoverHandler { cursorShape: Qt.PointingHandCursor }

    contentItem: RowLayout {
        spacing: AppTheme.space14
        AppIcon {
            name: "admin_panel_settings"
            size: 30
            color: App.theme.colors.gold
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: AppTheme.space2
            Text {
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: root.text
                font.pixelSize: AppTheme.fontSize16
                font.bold: true
                color: root.colors.text
                elide: Text.ElideRight
            }
            Text {
                Layout.fillWidth: true
                text: L10n.t.profileAdminPanelDesc
                font.pixelSize: AppTheme.fontSize12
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
        radius: AppTheme.radius16
        color: App.theme.dark ? AppTheme.alpha(App.theme.colors.gold, root.hovered ? 0.12 : 0.08) : AppTheme.alpha(App.theme.colors.gold, root.hovered ? 0.2 : 0.14)
        border.width: 1
        border.color: AppTheme.alpha(App.theme.colors.gold, 0.5)
    }
}
