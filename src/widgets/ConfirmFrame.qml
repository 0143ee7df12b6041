import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The frame of a dialog: its fill and corners, padding 24, and one column with the title (after
// its sign: a red warning sign when `warning`) when it has one, then what the dialog gives as its
// children in their order (the message, a field, its DialogButtons).
//   title, titleName (the title's object name), warning (false); titleIcon, titleIconColor (the
//   sign's name and colour, the warning sign in red by default); columnSpacing (12) between the
//   column's items; color (the dialog colour), radius (16), borderWidth (none), borderColor;
//   bottomSheet (false): a bottom sheet, its lower corners square. The padding and the width are the
//   frame's own (`padding`, `implicitWidth`); the height is the column's.
// The frame is a focus scope that takes the focus: a field of the dialog with `focus: true` gets it.
Pane {
    id: frame

    default property alias content: column.data
    property string title: ""
    property string titleName: ""
    property bool warning: false
    property string titleIcon: warning ? "warning" : ""
    property color titleIconColor: colors.redAccent
    property alias columnSpacing: column.spacing
    property color color: colors.dialog
    property real radius: AppTheme.radius16
    property real borderWidth: 0
    property color borderColor: "transparent"
    property bool bottomSheet: false

    readonly property var colors: App.theme.colors

    padding: AppTheme.space24
    implicitWidth: 420
    focus: true
    background: Rectangle {
        color: frame.color
        radius: frame.radius
        border.width: frame.borderWidth
        border.color: frame.borderColor
        // A sheet rests on the window's lower edge: its lower corners are square.
        Rectangle {
            visible: frame.bottomSheet
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: frame.radius
            color: frame.color
        }
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        spacing: AppTheme.space12
        RowLayout {
            Layout.fillWidth: true
            visible: frame.title !== "" || frame.titleIcon !== ""
            spacing: AppTheme.space8
            AppIcon { visible: frame.titleIcon !== ""; name: frame.titleIcon; size: 24; color: frame.titleIconColor }
            Label {
                objectName: frame.titleName
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: frame.title
                font.pixelSize: AppTheme.fontSize18
                font.bold: true
                color: frame.colors.text
                wrapMode: Text.Wrap
            }
        }
    }
}
