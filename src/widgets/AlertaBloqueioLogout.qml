import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// Shown instead of signing out while offline: signing in again would need the network.
ConfirmFrame {
    id: alerta

    property int dialogId: 0

    implicitWidth: 400
    columnSpacing: AppTheme.space16
    color: App.theme.colors.surfaceDark

    RowLayout {
        spacing: AppTheme.space12

        Label {
            text: "📵"
            color: App.theme.colors.orange
            font.pixelSize: AppTheme.fontSize28
        }
        Label {
            Layout.fillWidth: true
            text: L10n.t.connectivityOfflineTitle
            color: App.theme.colors.white
            font.pixelSize: AppTheme.fontSize18
            font.bold: true
            wrapMode: Text.Wrap
        }
    }

    Label {
        Layout.fillWidth: true
        text: L10n.t.connectivityOfflineDesc
        color: AppTheme.alpha(App.theme.colors.white, 0.7)
        wrapMode: Text.Wrap
    }

    Button {
        Layout.alignment: Qt.AlignRight
        text: L10n.t.connectivityOfflineBtnOk
        flat: true
        Accessible.name: text
        onClicked: App.dialogs.close(alerta.dialogId)
    }
}
