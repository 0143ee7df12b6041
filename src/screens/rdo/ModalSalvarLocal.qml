import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// Asked before an edit is saved without a network: closes with true to save on the device.
//   dialogId (from the dialog host).
Rectangle {
    id: root

    property int dialogId: 0

    readonly property var colors: App.theme.colors

    function fechar(resposta) {
        if (dialogId !== 0 && App.dialogs)
            App.dialogs.close(dialogId, resposta)
    }

    implicitWidth: 380
    implicitHeight: coluna.implicitHeight + 48
    radius: AppTheme.radius20
    color: colors.dialog

    ColumnLayout {
        id: coluna
        anchors.fill: parent
        anchors.margins: AppTheme.space24
        spacing: AppTheme.space16
        Label {
            text: L10n.t.editRdoNoInternetTitle
            font.pixelSize: AppTheme.fontSize20
            font.bold: true
            color: root.colors.text
        }
        Label {
            Layout.fillWidth: true
            text: L10n.t.editRdoNoInternetMsg
            wrapMode: Text.WordWrap
            font.pixelSize: AppTheme.fontSize14
            color: root.colors.text
        }
        RowLayout {
            Layout.fillWidth: true
            Item { Layout.fillWidth: true }
            Button {
                objectName: "editRdoCancelLocal"
                flat: true
                text: L10n.t.adminCommsDialogCancel
                Accessible.name: text
                onClicked: root.fechar(false)
            }
            Button {
                objectName: "editRdoSaveLocal"
                highlighted: true
                text: L10n.t.editRdoBtnSaveLocal
                Accessible.name: text
                onClicked: root.fechar(true)
            }
        }
    }
}
