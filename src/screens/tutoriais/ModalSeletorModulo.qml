pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The module sheet of the tutorials: a drag handle and the five modules; the current one is
// highlighted in the accent colour with a check. A tap chooses the module and closes the sheet.
//   dialogId, controller (the screen's TutorialController).
ConfirmFrame {
    id: sheet

    property int dialogId: 0
    property TutorialController controller: null

    readonly property color accent: App.theme.dark ? colors.brandCyan : colors.brandBlue

    implicitWidth: 520
    padding: AppTheme.space20
    columnSpacing: AppTheme.space8
    radius: AppTheme.radius20
    bottomSheet: true
    color: AppTheme.alpha(colors.background, 0.96)

    Rectangle {
        Layout.alignment: Qt.AlignHCenter
        Layout.bottomMargin: AppTheme.space8
        implicitWidth: 40
        implicitHeight: 4
        radius: AppTheme.radius2
        color: sheet.colors.divider
    }
    Repeater {
        model: sheet.controller ? sheet.controller.modulos : null
        delegate: T.AbstractButton {
            id: linha
            required property string modulo
            required property string nome
            required property bool atual
            required property int index
            objectName: "tutorialModule_" + index
            Layout.fillWidth: true
            implicitHeight: 48
            text: nome
            Accessible.name: text
            onClicked: {
                // Closing the sheet destroys this row: take what the choice needs first.
                const controlador = sheet.controller
                const escolhido = linha.modulo
                App.dialogs.close(sheet.dialogId)
                controlador.setModulo(escolhido)
            }
            HoverHandler { cursorShape: Qt.PointingHandCursor }
            background: Rectangle {
                radius: AppTheme.radius12
                color: linha.atual ? AppTheme.alpha(sheet.accent, 0.12) : "transparent"
            }
            contentItem: RowLayout {
                Text {
                    Layout.fillWidth: true
                    Layout.leftMargin: AppTheme.space12
                    textFormat: Text.PlainText
                    text: linha.text
                    font.pixelSize: AppTheme.fontSize15
                    font.bold: linha.atual
                    color: linha.atual ? sheet.accent : sheet.colors.text
                    elide: Text.ElideRight
                }
                AppIcon {
                    Layout.rightMargin: AppTheme.space12
                    visible: linha.atual
                    name: "check_circle"
                    size: 20
                    color: sheet.accent
                }
            }
        }
    }
}
