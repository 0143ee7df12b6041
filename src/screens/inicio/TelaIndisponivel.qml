import QtQuick
import QtQuick.Controls
import Vindral

// Shown by a route whose screen is not part of this build.
BasePage {
    Label {
        anchors.centerIn: parent
        text: "Vindral"
        font.pixelSize: AppTheme.fontSize32
        font.bold: true
    }
}
