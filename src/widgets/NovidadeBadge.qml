import QtQuick
import Vindral

// The small green label that marks a feature as new.
Rectangle {
    id: badge

    property real fontSize: AppTheme.fontSize10

    implicitWidth: label.implicitWidth + 12
    implicitHeight: label.implicitHeight + 4
    radius: AppTheme.radius4
    color: App.theme.colors.success

    Text {
        id: label
        anchors.centerIn: parent
        text: L10n.t.novidadeBadge
        color: App.theme.colors.white
        font.pixelSize: badge.fontSize
        font.weight: Font.Black
        font.letterSpacing: 0.5
    }
}
