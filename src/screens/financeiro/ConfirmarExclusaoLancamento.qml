import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The list's delete confirmation: cancel (or closing) answers nothing, delete answers true.
Pane {
    id: root

    property int dialogId: 0
    readonly property var colors: App.theme.colors

    padding: AppTheme.space24
    implicitWidth: 380
    background: Rectangle { color: root.colors.dialog; radius: AppTheme.radius16 }

    ColumnLayout {
        anchors.fill: parent
        spacing: AppTheme.space12
        Label { text: L10n.t.financeListDeleteTitle; font.pixelSize: AppTheme.fontSize18; font.bold: true; color: root.colors.text }
        Label { Layout.fillWidth: true; text: L10n.t.financeListDeleteDesc; wrapMode: Text.Wrap; color: root.colors.text }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            Button {
                objectName: "exclusaoCancelar"
                text: L10n.t.adminCommsDialogCancel
                flat: true
                Accessible.name: text
                onClicked: App.dialogs.close(root.dialogId)
            }
            Button {
                objectName: "exclusaoConfirmar"
                text: L10n.t.financeListDeleteBtn
                flat: true
                Accessible.name: text
                palette.buttonText: root.colors.redAccent
                contentItem: Label { text: L10n.t.financeListDeleteBtn; font.bold: true; color: root.colors.redAccent; horizontalAlignment: Text.AlignHCenter }
                onClicked: App.dialogs.close(root.dialogId, true)
            }
        }
    }
}
