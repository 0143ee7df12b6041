import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Vindral

// An acronym followed by an icon that explains it: tapping the icon shows the text in a tooltip,
// above it where there is room, in a rounded box of the card colour with an accent border. With
// a tap action the whole row also runs it. Takes no more width than it needs.
//   sigla (may be empty: the icon alone), tooltip, icone (an AppIcons name), tamanho, tocavel (the
//   row emits tocado on a tap).
Item {
    id: root

    property string sigla: ""
    property string tooltip: ""
    property string icone: "info"
    property real tamanho: AppTheme.fontSize12
    property bool tocavel: false
    property color corTexto: App.theme.colors.text
    readonly property var colors: App.theme.colors
    readonly property alias dica: dica

    signal tocado()

    implicitWidth: linha.implicitWidth
    implicitHeight: linha.implicitHeight

    Row {
        id: linha
        spacing: root.sigla.length > 0 ? AppTheme.space4 : 0

        Text {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.sigla.length > 0
            textFormat: Text.PlainText
            text: root.sigla
            font.pixelSize: root.tamanho
            font.bold: true
            color: root.corTexto
            // The acronym too runs the tap action, when there is one.
            TapHandler {
                enabled: root.tocavel
                onTapped: root.tocado()
            }
        }

        T.AbstractButton {
            id: icone
            objectName: "siglaTooltipIcon"
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: root.tamanho + 2
            implicitHeight: root.tamanho + 2
            text: root.sigla.trim().length > 0 ? root.sigla.trim() : root.tooltip
            Accessible.name: text
            Accessible.description: root.tooltip
            HoverHandler { cursorShape: Qt.PointingHandCursor }
            onClicked: {
                dica.visible = !dica.visible
                if (root.tocavel)
                    root.tocado()
            }
            contentItem: AppIcon {
                name: root.icone
                size: root.tamanho + 2
                color: root.colors.secondary
            }

            ToolTip {
                id: dica
                objectName: "siglaTooltip"
                parent: icone
                timeout: 5000
                y: -implicitHeight - AppTheme.space4
                x: (icone.width - implicitWidth) / 2
                padding: AppTheme.space8
                contentItem: Text {
                    textFormat: Text.PlainText
                    text: root.tooltip
                    wrapMode: Text.Wrap
                    font.pixelSize: AppTheme.fontSize12
                    color: root.colors.text
                }
                background: Item {
                    RectangularShadow {
                        anchors.fill: parent
                        radius: AppTheme.radius8
                        verticalOffset: 2
                        blur: 8
                        color: AppTheme.alpha(root.colors.black, 0.25)
                    }
                    Rectangle {
                        anchors.fill: parent
                        radius: AppTheme.radius8
                        color: root.colors.surface
                        border.width: 1
                        border.color: root.colors.secondary
                    }
                }
            }
        }
    }
}
