import QtQuick
import QtQuick.Layouts
import Vindral

// One figure of the console dashboard: in a centred column, the icon in the tile's colour, the
// value and the title, each on one line and shrunk to fit the tile's width when wider.
//   title, value, icon, cor.
Rectangle {
    id: root

    property string title: ""
    property string value: ""
    property string icon: ""
    property color cor: App.theme.colors.primary

    readonly property var colors: App.theme.colors

    implicitHeight: 128
    radius: AppTheme.radius16
    color: AppTheme.alpha(root.cor, 0.08)
    border.width: 1
    border.color: AppTheme.alpha(root.cor, 0.3)

    Accessible.role: Accessible.StaticText
    Accessible.name: root.title + ": " + root.value

    ColumnLayout {
        anchors.centerIn: parent
        width: root.width - 2 * AppTheme.space12
        spacing: AppTheme.space6

        AppIcon {
            Layout.alignment: Qt.AlignHCenter
            name: root.icon
            size: 28
            color: root.cor
        }
        Text {
            objectName: "kpiValue"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: root.value
            maximumLineCount: 1
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: AppTheme.fontSize10
            font.pixelSize: AppTheme.fontSize24
            font.bold: true
            color: root.colors.text
        }
        Text {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: root.title
            maximumLineCount: 1
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: AppTheme.fontSize10
            font.pixelSize: AppTheme.fontSize12
            color: AppTheme.alpha(root.colors.text, 0.7)
        }
    }
}
