import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The report's date: today in the primary colour, a past day in amber with " (Retroativo)" and
// an amber frame. A tap opens the date picker.
//   controller (NovoRdoController).
T.AbstractButton {
    id: root

    property var controller: null

    readonly property var colors: App.theme.colors
    readonly property bool hoje: controller ? controller.dataEhHoje : true
    readonly property color destaque: hoje ? colors.primary : colors.warning

    objectName: "rdoDateCard"
    implicitWidth: Math.max(280, implicitContentWidth + 48)
    implicitHeight: implicitContentHeight + 32
    text: controller ? controller.dataDia + " de " + controller.dataMesAno : ""
    Accessible.name: L10n.t.newRdoRefDate + " " + text
    onClicked: if (controller) controller.abrirSeletorData()
    HoverHandler { cursorShape: Qt.PointingHandCursor }

    background: Rectangle {
        radius: AppTheme.radius16
        color: root.colors.surface
        border.width: root.hoje ? 1 : 1.5
        border.color: root.hoje ? root.colors.divider : AppTheme.alpha(root.colors.warning, 0.5)
    }

    contentItem: RowLayout {
        spacing: AppTheme.space12
        AppIcon { name: "calendar_today"; size: 28; color: root.destaque }
        ColumnLayout {
            spacing: AppTheme.space2
            Label {
                text: L10n.t.newRdoRefDate
                font.pixelSize: AppTheme.fontSize10
                font.bold: true
                color: root.colors.grey
            }
            Row {
                Label {
                    objectName: "rdoDateLine"
                    textFormat: Text.PlainText
                    text: root.controller ? root.controller.dataDia + " de " : ""
                    font.pixelSize: AppTheme.fontSize16
                    font.bold: true
                    color: root.colors.text
                }
                Label {
                    textFormat: Text.PlainText
                    text: root.controller ? root.controller.dataMesAno : ""
                    font.pixelSize: AppTheme.fontSize16
                    font.bold: true
                    color: root.colors.primary
                }
                Label {
                    objectName: "rdoDateRetroactive"
                    visible: !root.hoje
                    text: L10n.t.newRdoRefRetroactive
                    font.pixelSize: AppTheme.fontSize16
                    font.bold: true
                    color: root.colors.warning
                }
            }
            Label {
                textFormat: Text.PlainText
                text: root.controller ? root.controller.dataSemana : ""
                font.pixelSize: AppTheme.fontSize12
                color: root.colors.grey
            }
        }
        AppIcon { name: "edit"; size: 16; color: root.colors.grey }
    }
}
