import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Vindral

// An information icon whose tip opens on a tap and stays for a while (5 s by default).
//   dica (the tip), duracao (ms), nome (its accessible name), aEsquerda (the tip opens on the
//   icon's left, level with it, instead of above it: it then covers nothing on the icon's right).
T.AbstractButton {
    id: root

    property string dica: ""
    property int duracao: 5000
    property string nome: ""
    property bool aEsquerda: false
    readonly property alias balao: balao

    implicitWidth: 28
    implicitHeight: 28
    Accessible.name: nome
    Accessible.description: dica
    onClicked: balao.open()

    HoverHandler { cursorShape: Qt.PointingHandCursor }

    contentItem: Item {
        AppIcon {
            anchors.centerIn: parent
            name: "info_outline"
            size: 18
            color: App.theme.colors.grey
        }
    }

    ToolTip {
        id: balao
        text: root.dica
        timeout: root.duracao
        width: Math.min(implicitWidth, 320)
        x: root.aEsquerda ? -width - AppTheme.space8 : (root.width - width) / 2
        y: root.aEsquerda ? (root.height - height) / 2 : -height - AppTheme.space8
        padding: AppTheme.space10
        contentItem: Text {
            textFormat: Text.PlainText
            text: balao.text
            font.pixelSize: AppTheme.fontSize13
            lineHeight: 1.2
            color: App.theme.colors.white
            wrapMode: Text.Wrap
        }
        background: Rectangle {
            radius: AppTheme.radius8
            color: AppTheme.alpha(App.theme.colors.charcoal, 0.95)
        }
    }
}
