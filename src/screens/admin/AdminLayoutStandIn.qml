import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// Stand-in for the administration console's frame until the console arrives: the profile's
// shortcut opens it, and its side menu's exit clears the navigation and opens the manager's home.
BasePage {
    id: page

    readonly property var colors: App.theme.colors

    background: Rectangle { color: page.colors.background }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            Layout.fillHeight: true
            implicitWidth: 260
            color: AppTheme.alpha(page.colors.primary, 0.08)

            ColumnLayout {
                anchors.fill: parent
                anchors.margins: AppTheme.space20
                spacing: AppTheme.space8

                Text {
                    text: L10n.t.adminPanelTitle
                    font.pixelSize: AppTheme.fontSize20
                    font.bold: true
                    color: page.colors.text
                }
                Text {
                    text: L10n.t.adminPanelSubtitle
                    font.pixelSize: AppTheme.fontSize12
                    color: page.colors.text
                    opacity: 0.7
                }
                Item { Layout.fillHeight: true }
                Button {
                    objectName: "exitButton"
                    Layout.fillWidth: true
                    flat: true
                    text: L10n.t.adminExitButton
                    Accessible.name: text
                    onClicked: App.navigator.pushNamedAndRemoveAll("/dashboard")
                }
            }
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
        }
    }
}
