import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The on-time margin of a schedule: a narrow margin (behind the plan, orange) or a positive one
// (cyan), with the subtitle and text the schedule's state made.
//   dialogId, negativo, magnitude, subtitulo, texto; the caller names the button's text and the
//   object names of the texts and the button.
ConfirmFrame {
    id: root

    property int dialogId: 0
    property bool negativo: false
    property string magnitude: ""
    property string subtitulo: ""
    property string texto: ""
    property string buttonText: ""
    property string subtitleObjectName: ""
    property string textObjectName: ""
    property string buttonObjectName: ""
    readonly property color destaque: negativo ? colors.orangeAccent : colors.brandCyan

    implicitWidth: 420
    borderColor: destaque
    borderWidth: 1.5

    RowLayout {
        spacing: AppTheme.space8
        AppIcon { name: root.negativo ? "warning" : "check_circle"; size: 24; color: root.destaque }
        Label { text: L10n.t.clientScheduleModalTitle; font.pixelSize: AppTheme.fontSize18; font.bold: true; color: root.colors.text }
    }
    Label { objectName: root.subtitleObjectName; Layout.fillWidth: true; textFormat: Text.PlainText; text: root.subtitulo; font.bold: true; color: root.destaque; wrapMode: Text.Wrap }
    Label { objectName: root.textObjectName; Layout.fillWidth: true; textFormat: Text.PlainText; text: root.texto; color: root.colors.text; wrapMode: Text.Wrap }
    Button {
        objectName: root.buttonObjectName
        Layout.alignment: Qt.AlignRight
        text: root.buttonText
        flat: true
        Accessible.name: text
        onClicked: App.dialogs.close(root.dialogId)
    }
}
