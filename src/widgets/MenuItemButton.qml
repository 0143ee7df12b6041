import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// One entry of the hub's side menu: icon and label (semi-bold when selected), the "new" badge
// when asked. Selected: tinted with the primary colour (white in the dark theme) at 10 % and
// outlined; hovered: outlined; neither: dimmed. The look changes over 200 ms.
//   selecionado, rotulo, icone, badge; clicked().
T.AbstractButton {
    id: root

    property bool selecionado: false
    property string rotulo: ""
    property string icone: ""
    property bool badge: false

    readonly property bool dark: App.theme.dark
    readonly property var colors: App.theme.colors
    readonly property bool realcado: selecionado || hovered
    readonly property color tinta: realcado ? colors.text : (dark ? AppTheme.alpha(colors.white, 0.6) : colors.grey)

    text: rotulo
    Accessible.name: rotulo
    hoverEnabled: true
    implicitHeight: 44
    implicitWidth: 220

    HoverHandler { cursorShape: Qt.PointingHandCursor }

    background: Rectangle {
        radius: AppTheme.radius10
        color: root.selecionado ? AppTheme.alpha(root.dark ? root.colors.white : root.colors.primary, 0.1)
                                : (root.hovered && root.dark ? AppTheme.alpha(root.colors.white, 0.04) : "transparent")
        border.width: root.realcado ? 1 : 0
        border.color: AppTheme.alpha(root.dark ? root.colors.white : root.colors.primary, 0.3)
        Behavior on color { ColorAnimation { duration: 200 } }
    }

    contentItem: RowLayout {
        spacing: AppTheme.space12
        AppIcon {
            Layout.leftMargin: AppTheme.space12
            name: root.icone
            size: 22
            color: root.tinta
            Behavior on color { ColorAnimation { duration: 200 } }
        }
        Label {
            Layout.fillWidth: true
            // The button itself carries the text for screen readers.
            Accessible.ignored: true
            textFormat: Text.PlainText
            text: root.rotulo
            elide: Text.ElideRight
            font.weight: root.selecionado ? Font.DemiBold : Font.Normal
            color: root.tinta
            Behavior on color { ColorAnimation { duration: 200 } }
        }
        NovidadeBadge {
            Layout.rightMargin: AppTheme.space8
            visible: root.badge
        }
    }
}
