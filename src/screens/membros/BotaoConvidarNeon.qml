import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The members section's button: wide (50 high, a person-add icon before the label) or compact
// (40 high, the label only); a small progress circle replaces both while carregando. Filled with
// the primary colour in the light theme; outlined in it in the dark theme, turning white on a
// faint fill under the pointer.
//   text, compacto, carregando.
T.AbstractButton {
    id: botao

    property bool compacto: false
    property bool carregando: false

    readonly property var colors: App.theme.colors
    readonly property bool dark: App.theme.dark
    readonly property color conteudo: dark ? (hovered ? colors.white : colors.primary) : colors.white

    implicitHeight: compacto ? 40 : 50
    implicitWidth: implicitContentWidth + (compacto ? 40 : 48)
    hoverEnabled: true
    Accessible.name: text
    HoverHandler { cursorShape: Qt.PointingHandCursor }

    background: Rectangle {
        radius: AppTheme.radius12
        color: botao.dark ? (botao.hovered ? AppTheme.alpha(botao.colors.white, 0.08) : "transparent") : botao.colors.primary
        border.width: botao.dark ? 1 : 0
        border.color: botao.colors.primary
        Behavior on color { ColorAnimation { duration: 200 } }
    }
    contentItem: Item {
        // The row's width (the first child).
        implicitWidth: children[0].implicitWidth
        RowLayout {
            anchors.centerIn: parent
            visible: !botao.carregando
            spacing: AppTheme.space8
            AppIcon { visible: !botao.compacto; name: "person_add"; size: 20; color: botao.conteudo }
            Text {
                textFormat: Text.PlainText
                text: botao.text
                font.pixelSize: AppTheme.fontSize14
                font.bold: true
                color: botao.conteudo
            }
        }
        BusyIndicator {
            anchors.centerIn: parent
            width: 24
            height: 24
            running: botao.carregando
            visible: running
        }
    }
}
