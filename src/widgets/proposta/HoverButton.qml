import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Templates as T
import Vindral

// The outlined button of the proposal's actions, as wide as its parent gives it. Disabled without
// an action or while busy. Hovering strengthens its border, tints it and lifts it with a shadow
// of its colour; every change of look takes 200 ms. While busy a small spinner replaces the icon
// and the label. The cursor is a pointing hand when enabled, a "forbidden" one when disabled.
//   label, icone (an AppIcons name), cor, ativo (false: disabled), busy; acionado() on a press.
Item {
    id: root

    property string label: ""
    property string icone: ""
    property color cor: App.theme.colors.primary
    property bool ativo: true
    property bool busy: false
    readonly property bool habilitado: ativo && !busy
    readonly property bool hovered: hover.hovered

    signal acionado()
    readonly property var colors: App.theme.colors
    readonly property color corDesabilitada: colors.disabled

    implicitWidth: conteudo.implicitWidth + 32
    implicitHeight: 50

    HoverHandler {
        id: hover
        cursorShape: root.habilitado ? Qt.PointingHandCursor : Qt.ForbiddenCursor
    }

    RectangularShadow {
        anchors.fill: fundo
        radius: AppTheme.radius12
        verticalOffset: 4
        blur: 12
        color: AppTheme.alpha(root.cor, 0.3)
        opacity: root.habilitado && root.hovered ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 200 } }
    }

    Rectangle {
        id: fundo
        anchors.fill: parent
        radius: AppTheme.radius12
        border.width: 1.5
        border.color: !root.habilitado ? AppTheme.alpha(root.colors.grey, 0.3)
                                       : (root.hovered ? root.cor : AppTheme.alpha(root.cor, 0.5))
        color: !root.habilitado ? AppTheme.alpha(root.colors.grey, 0.2)
                                : (root.hovered ? AppTheme.alpha(root.cor, 0.2) : "transparent")
        Behavior on color { ColorAnimation { duration: 200 } }
        Behavior on border.color { ColorAnimation { duration: 200 } }
    }

    BusyIndicator {
        anchors.centerIn: parent
        width: 22
        height: 22
        visible: root.busy
        running: root.busy
        Material.accent: root.cor
    }

    Row {
        id: conteudo
        anchors.centerIn: parent
        spacing: AppTheme.space8
        visible: !root.busy
        AppIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: root.icone
            size: 20
            color: root.habilitado ? root.cor : root.corDesabilitada
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: root.label
            font.pixelSize: AppTheme.fontSize14
            font.bold: true
            color: !root.habilitado ? root.corDesabilitada
                                    : (App.theme.dark ? root.colors.white : root.colors.nearBlack)
        }
    }

    // Takes the taps; the look above follows the root's state.
    T.AbstractButton {
        objectName: "hoverButton"
        anchors.fill: parent
        enabled: root.habilitado
        text: root.label
        Accessible.name: root.label
        onClicked: {
            if (root.habilitado)
                root.acionado()
        }
    }
}
