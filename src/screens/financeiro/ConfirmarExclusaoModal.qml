import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The entry form's delete confirmation: cancel (or closing) answers nothing, delete answers true.
Pane {
    id: root

    property int dialogId: 0
    readonly property var colors: App.theme.colors

    padding: AppTheme.space24
    implicitWidth: 400
    background: Rectangle { color: root.colors.dialog; radius: AppTheme.radius16 }

    ColumnLayout {
        anchors.fill: parent
        spacing: AppTheme.space12
        Label { text: L10n.t.financeModalDeleteTooltip; font.pixelSize: AppTheme.fontSize18; font.bold: true; color: root.colors.text }
        Label { Layout.fillWidth: true; text: L10n.t.financeModalDeleteDesc; wrapMode: Text.Wrap; color: root.colors.text }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            Button {
                objectName: "exclusaoCancelar"
                text: L10n.t.commonBtnCancel
                flat: true
                Accessible.name: text
                onClicked: App.dialogs.close(root.dialogId)
            }
            Button {
                objectName: "exclusaoConfirmar"
                text: L10n.t.financeListDeleteBtn
                Accessible.name: text
                background: Rectangle { radius: AppTheme.radius8; color: root.colors.redAccent }
                contentItem: Label { text: L10n.t.financeListDeleteBtn; font.bold: true; color: root.colors.white; horizontalAlignment: Text.AlignHCenter }
                onClicked: App.dialogs.close(root.dialogId, true)
            }
        }
    }
}
