import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The statement download is not released: the notice and its OK button.
ConfirmFrame {
    id: root

    property int dialogId: 0
    readonly property string titulo: L10n.t.clientFinBlockedResourceTitle

    objectName: "AvisoBloqueioExtrato"
    implicitWidth: 380
    title: root.titulo

    Label { Layout.fillWidth: true; text: L10n.t.clientFinBlockedResourceDesc; wrapMode: Text.Wrap; color: root.colors.text }
    Button {
        objectName: "avisoOk"
        Layout.alignment: Qt.AlignRight
        text: "OK"
        Accessible.name: text
        onClicked: App.dialogs.close(root.dialogId)
    }
}
