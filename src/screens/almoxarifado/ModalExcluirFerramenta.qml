import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The tool delete confirmation: cancel answers no (false), delete answers yes (true); closing it
// answers nothing.
//   dialogId, nome (the tool's name).
Pane {
    id: root

    property int dialogId: 0
    property string nome: ""
    readonly property var colors: App.theme.colors

    objectName: "ModalExcluirFerramenta"
    padding: AppTheme.space24
    implicitWidth: 420
    background: Rectangle { color: root.colors.dialog; radius: AppTheme.radius16 }

    ColumnLayout {
        anchors.fill: parent
        spacing: AppTheme.space12
        RowLayout {
            spacing: AppTheme.space8
            AppIcon { name: "warning"; size: 24; color: root.colors.redAccent }
            Label { Layout.fillWidth: true; text: L10n.t.deleteToolTitle; font.pixelSize: AppTheme.fontSize18; font.bold: true; color: root.colors.text; wrapMode: Text.Wrap }
        }
        Label { Layout.fillWidth: true; text: L10n.t.deleteToolConfirmation(root.nome); wrapMode: Text.Wrap; color: root.colors.text }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            Button {
                objectName: "exclusaoCancelar"
                text: L10n.t.commonBtnCancel
                flat: true
                Accessible.name: text
                contentItem: Label { text: L10n.t.commonBtnCancel; color: root.colors.grey; horizontalAlignment: Text.AlignHCenter }
                onClicked: App.dialogs.close(root.dialogId, false)
            }
            Button {
                objectName: "exclusaoConfirmar"
                text: L10n.t.commonBtnDelete
                Accessible.name: text
                background: Rectangle { radius: AppTheme.radius8; color: root.colors.redAccent }
                contentItem: Label { text: L10n.t.commonBtnDelete; font.bold: true; color: root.colors.white; horizontalAlignment: Text.AlignHCenter }
                onClicked: App.dialogs.close(root.dialogId, true)
            }
        }
    }
}
