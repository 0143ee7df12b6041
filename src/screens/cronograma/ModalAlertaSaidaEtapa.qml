import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The exit alert of a stage dialog with unsaved changes: leave without saving ("descartar") or
// save and leave ("salvar"). A click outside does not close it.
//   dialogId.
Rectangle {
    id: root

    property int dialogId: 0
    readonly property var colors: App.theme.colors

    implicitWidth: 420
    implicitHeight: coluna.implicitHeight + 48
    radius: AppTheme.radius16
    color: colors.dialog
    border.color: colors.warning
    border.width: 1.5

    ColumnLayout {
        id: coluna
        anchors.fill: parent
        anchors.margins: AppTheme.space24
        spacing: AppTheme.space12
        RowLayout {
            spacing: AppTheme.space8
            AppIcon { name: "warning"; size: 24; color: root.colors.warning }
            Label {
                Layout.fillWidth: true
                text: L10n.t.scheduleUnsavedTitle
                font.pixelSize: AppTheme.fontSize18
                font.bold: true
                color: root.colors.text
                wrapMode: Text.Wrap
            }
        }
        Label {
            Layout.fillWidth: true
            text: L10n.t.scheduleUnsavedDesc
            color: root.colors.text
            wrapMode: Text.Wrap
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: AppTheme.space8
            Button {
                id: botaoDescartar
                objectName: "saidaDescartar"
                Layout.fillWidth: true
                text: L10n.t.scheduleBtnDiscard
                Accessible.name: text
                flat: true
                onClicked: App.dialogs.close(root.dialogId, "descartar")
                background: Rectangle { radius: AppTheme.radius8; color: "transparent"; border.color: root.colors.error; border.width: 1 }
                contentItem: Label { textFormat: Text.PlainText; text: botaoDescartar.text; horizontalAlignment: Text.AlignHCenter; color: root.colors.error; font.bold: true }
            }
            Button {
                id: botaoSalvar
                objectName: "saidaSalvar"
                Layout.fillWidth: true
                text: L10n.t.scheduleBtnSaveAndExit
                Accessible.name: text
                onClicked: App.dialogs.close(root.dialogId, "salvar")
                background: Rectangle { radius: AppTheme.radius8; color: root.colors.primary }
                contentItem: Label { textFormat: Text.PlainText; text: botaoSalvar.text; horizontalAlignment: Text.AlignHCenter; color: root.colors.onPrimary; font.bold: true }
            }
        }
    }
}
