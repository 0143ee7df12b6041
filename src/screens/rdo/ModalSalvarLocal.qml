import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// Asked before an edit is saved without a network: closes with true to save on the device.
//   dialogId (from the dialog host).
ConfirmFrame {
    id: root

    property int dialogId: 0

    function fechar(resposta) {
        if (dialogId !== 0 && App.dialogs)
            App.dialogs.close(dialogId, resposta)
    }

    implicitWidth: 380
    columnSpacing: AppTheme.space16
    radius: AppTheme.radius20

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
    DialogButtons {
        cancelName: "editRdoCancelLocal"
        confirmName: "editRdoSaveLocal"
        cancelText: L10n.t.adminCommsDialogCancel
        confirmText: L10n.t.editRdoBtnSaveLocal
        confirmStyle: "accent"
        onCanceled: root.fechar(false)
        onConfirmed: root.fechar(true)
    }
}
