import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The page that stands in for an area still to come: its title, a line saying it is coming, and
// the back button.
//   heading, iconName, showBack (off for a stand-in embedded in another screen).
BasePage {
    id: page

    property string heading: ""
    property string iconName: "construction"
    property bool showBack: true

    readonly property var colors: App.theme.colors

    background: Rectangle { color: page.colors.background }

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 480)
        spacing: AppTheme.space16

        AppIcon {
            Layout.alignment: Qt.AlignHCenter
            name: page.iconName
            size: 56
            color: page.colors.primary
        }
        Text {
            objectName: "standInTitle"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: page.heading
            font.pixelSize: AppTheme.fontSize24
            font.bold: true
            color: page.colors.text
            wrapMode: Text.Wrap
        }
        Text {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: L10n.t.standInComingSoon
            font.pixelSize: AppTheme.fontSize14
            color: page.colors.grey
            wrapMode: Text.Wrap
        }
        Button {
            objectName: "backButton"
            visible: page.showBack
            Layout.alignment: Qt.AlignHCenter
            text: L10n.t.commonBtnBack
            Accessible.name: text
            onClicked: App.navigator.pop()
        }
    }
}
