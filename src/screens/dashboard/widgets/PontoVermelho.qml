import QtQuick
import Vindral

// The bells' red dot (10 pixels, ringed with the page's colour) at the top right of its parent.
Rectangle {
    anchors.right: parent ? parent.right : undefined
    anchors.top: parent ? parent.top : undefined
    anchors.rightMargin: 9
    anchors.topMargin: 9
    width: 10
    height: 10
    radius: width / 2
    color: App.theme.colors.error
    border.width: 1.5
    border.color: App.theme.colors.background
}
