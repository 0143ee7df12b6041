import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The lock panel of a section the role may not see: a large grey lock, the restricted-access
// title and the given text.
ColumnLayout {
    id: root
    property string texto: ""

    objectName: "PainelBloqueado"
    spacing: AppTheme.space12

    AppIcon {
        Layout.alignment: Qt.AlignHCenter
        name: "lock_outline"
        size: 64
        color: App.theme.colors.grey
    }
    Label {
        Layout.alignment: Qt.AlignHCenter
        text: L10n.t.hubAccessRestrictedTitle
        font.pixelSize: AppTheme.fontSize18
        font.bold: true
        color: App.theme.colors.text
    }
    Label {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        textFormat: Text.PlainText
        text: root.texto
        color: App.theme.colors.grey
        wrapMode: Text.Wrap
    }
}
