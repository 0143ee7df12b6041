import QtQuick
import QtQuick.Controls
import Vindral

// The client's project choice: where the access gate sends a project's client.
BasePage {
    background: Rectangle { color: App.theme.colors.background }

    Label {
        anchors.centerIn: parent
        text: L10n.t.clientProjectsTitle
        font.pixelSize: AppTheme.fontSize24
        font.bold: true
    }
}
