import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vindral

// The progress regression dialog: the reason, as typed (an empty reason is accepted). Cancel (or
// a tap outside) answers nothing; confirm answers {motivo}.
Pane {
    id: root

    property int dialogId: 0
    // What was typed asks before the dialog is dismissed (DialogLayer).
    readonly property bool temEntrada: motivo.text !== ""
    readonly property var colors: App.theme.colors

    padding: AppTheme.space24
    implicitWidth: 420
    background: Rectangle { color: root.colors.dialog; radius: AppTheme.radius16 }

    ColumnLayout {
        anchors.fill: parent
        spacing: AppTheme.space16

        Label {
            Layout.fillWidth: true
            text: L10n.t.hubRegressTitle
            font.pixelSize: AppTheme.fontSize18
            font.bold: true
            color: root.colors.text
        }
        TextField {
            id: motivo
            objectName: "regressoMotivo"
            Layout.fillWidth: true
            placeholderText: L10n.t.hubRegressHint
            Accessible.name: placeholderText
            Component.onCompleted: forceActiveFocus()
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: AppTheme.space8
            Button {
                objectName: "regressoCancelar"
                text: L10n.t.commonBtnCancel
                flat: true
                Accessible.name: text
                onClicked: App.dialogs.close(root.dialogId)
            }
            Button {
                objectName: "regressoConfirmar"
                text: L10n.t.hubBtnConfirm
                highlighted: true
                Accessible.name: text
                // White text: the style's highlighted text, which an explicit foreground would
                // turn dark on a light theme.
                Material.accent: root.colors.primary
                onClicked: App.dialogs.close(root.dialogId, { motivo: motivo.text })
            }
        }
    }
}
