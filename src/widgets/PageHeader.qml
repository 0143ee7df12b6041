import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// A page's header row: the back button (an arrow named by the back text, the pointer cursor over
// it), then the row's own items (the title, an icon, actions) given as its children.
//   backName ("backButton"): the button's object name; backText (the back text): its name for a
//   screen reader; backSize (40) and iconSize (22): the
//   button's side and its arrow's; iconColor (the theme's icon colour); backBackground (none): a
//   background behind the arrow.
//   back(): the button was pressed.
RowLayout {
    id: header

    property string backName: "backButton"
    property string backText: L10n.t.commonBtnBack
    property int backSize: 40
    property int iconSize: 22
    property color iconColor: App.theme.colors.icon
    property Item backBackground: null

    signal back()

    T.AbstractButton {
        objectName: header.backName
        implicitWidth: header.backSize
        implicitHeight: header.backSize
        text: header.backText
        Accessible.name: text
        onClicked: header.back()
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        background: header.backBackground
        contentItem: Item {
            AppIcon { anchors.centerIn: parent; name: "arrow_back"; size: header.iconSize; color: header.iconColor }
        }
    }
}
