import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// An information dialog of the files section: a title, a message and "OK".
//   dialogId, titulo, mensagem.
Rectangle {
    id: dialogo

    property int dialogId: 0
    property string titulo: ""
    property string mensagem: ""

    readonly property var colors: App.theme.colors

    implicitWidth: 400
    implicitHeight: coluna.implicitHeight + 48
    radius: AppTheme.radius20
    color: colors.dialog

    ColumnLayout {
        id: coluna
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: AppTheme.space24
        spacing: AppTheme.space16
        Text {
            textFormat: Text.PlainText
            text: dialogo.titulo
            font.pixelSize: AppTheme.fontSize18
            font.bold: true
            color: dialogo.colors.text
        }
        Text {
            objectName: "alertaPastaMensagem"
            Layout.fillWidth: true
            textFormat: Text.PlainText
            text: dialogo.mensagem
            font.pixelSize: AppTheme.fontSize14
            color: dialogo.colors.text
            wrapMode: Text.Wrap
        }
        Button {
            objectName: "alertaPastaOk"
            Layout.alignment: Qt.AlignRight
            flat: true
            text: L10n.t.commonBtnAcknowledge
            Accessible.name: text
            onClicked: App.dialogs.close(dialogo.dialogId)
        }
    }
}
