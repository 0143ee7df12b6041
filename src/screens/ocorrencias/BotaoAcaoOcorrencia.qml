import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The incidents' full-width action button, 54 high: a white check and a bold label on `cor`
// (a little faded in the dark theme, glowing while hovered); a spinner in place of the label
// while `ocupado`; the theme's disabled colour without an action.
T.AbstractButton {
    id: root

    property color cor: App.theme.colors.primary
    property bool ocupado: false

    readonly property bool escuro: App.theme.dark
    readonly property color fundo: !enabled && !ocupado ? AppTheme.alpha(App.theme.colors.disabled, 0.2)
                                                        : (escuro && !hovered ? AppTheme.alpha(cor, 0.8) : cor)

    hoverEnabled: true
    implicitHeight: 54
    implicitWidth: 200
    Accessible.name: text

    HoverHandler { cursorShape: root.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor }

    background: Rectangle {
        radius: AppTheme.radius8
        color: root.fundo
        border.width: root.escuro || !root.enabled ? 0 : 1
        border.color: root.cor
        Behavior on color { ColorAnimation { duration: 200 } }
    }
    contentItem: Item {
        BusyIndicator {
            anchors.centerIn: parent
            visible: root.ocupado
            running: visible
            implicitWidth: 24
            implicitHeight: 24
        }
        RowLayout {
            anchors.centerIn: parent
            visible: !root.ocupado
            spacing: AppTheme.space8
            AppIcon { name: "check"; size: 20; color: root.enabled ? App.theme.colors.white : App.theme.colors.disabled }
            Text {
                textFormat: Text.PlainText
                text: root.text
                font.pixelSize: AppTheme.fontSize15
                font.bold: true
                font.letterSpacing: 0.5
                color: root.enabled ? App.theme.colors.white : App.theme.colors.disabled
            }
        }
    }
}
