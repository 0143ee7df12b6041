import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The frame of a confirmation dialog: the dialog's colour and corners, padding 24, and one column
// with the title (after a red warning sign when `warning`), then what the dialog gives as its
// children in their order (the message, a field, its DialogButtons).
//   title, titleName (the title's object name), warning (false); columnSpacing (12) between the
//   column's items.
Pane {
    id: frame

    default property alias content: column.data
    property string title: ""
    property string titleName: ""
    property bool warning: false
    property alias columnSpacing: column.spacing

    readonly property var colors: App.theme.colors

    padding: AppTheme.space24
    implicitWidth: 420
    background: Rectangle { color: frame.colors.dialog; radius: AppTheme.radius16 }

    ColumnLayout {
        id: column
        anchors.fill: parent
        spacing: AppTheme.space12
        RowLayout {
            Layout.fillWidth: true
            spacing: AppTheme.space8
            AppIcon { visible: frame.warning; name: "warning"; size: 24; color: frame.colors.redAccent }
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
