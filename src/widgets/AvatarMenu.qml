import QtQuick
import Vindral

// The side menus' avatar: a circle with the user's photo; while it loads, without one and when it
// cannot be loaded, the initial letter of the name.
//   foto, inicial, tamanho.
Item {
    id: avatar

    property string foto: ""
    property string inicial: "U"
    property real tamanho: 44

    readonly property var colors: App.theme.colors

    implicitWidth: tamanho
    implicitHeight: tamanho

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: AppTheme.alpha(avatar.colors.primary, 0.15)
        Text {
            anchors.centerIn: parent
            textFormat: Text.PlainText
            text: avatar.inicial
            font.pixelSize: AppTheme.fontSize18
            font.bold: true
            color: avatar.colors.primary
        }
    }
    ImagemSegura {
        anchors.fill: parent
        visible: avatar.foto !== ""
        url: avatar.foto
        radius: width / 2
        replacement: Component { Item {} }
    }
}
