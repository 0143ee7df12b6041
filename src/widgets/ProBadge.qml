import QtQuick
import Vindral

// The gold label (AppColors.buildProBadge): the administrator badge of the profile header.
//   text.
Item {
    id: root

    property string text: ""

    implicitWidth: label.implicitWidth + 20
    implicitHeight: label.implicitHeight + 6

    RectangularShadow {
        anchors.fill: parent
        anchors.margins: -1
        radius: AppTheme.radius6
        blur: 24
        color: AppTheme.alpha(App.theme.colors.gold, 0.4)
    }
    Rectangle {
        anchors.fill: parent
        radius: AppTheme.radius6
        color: App.theme.colors.gold
    }
    Text {
        id: label
        anchors.centerIn: parent
        textFormat: Text.PlainText
        text: root.text
        color: App.theme.colors.black
        font.pixelSize: AppTheme.fontSize10
        font.weight: Font.Black
        font.letterSpacing: 0.5
    }
}
