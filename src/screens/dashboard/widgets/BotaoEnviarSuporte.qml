import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Vindral

// The full-width send button of a support form; a progress circle replaces its label and the
// button is disabled while sending.
//   estado (the form's TicketFormState), text.
T.AbstractButton {
    id: botao

    property TicketFormState estado: null

    readonly property var colors: App.theme.colors

    implicitHeight: 50
    enabled: estado ? !estado.enviando : false
    Accessible.name: text
    onClicked: if (estado) estado.enviar()
    HoverHandler { cursorShape: Qt.PointingHandCursor }
    background: Rectangle { radius: AppTheme.radius12; color: botao.colors.primary; opacity: botao.enabled ? 1 : 0.7 }
    contentItem: Item {
        Text {
            anchors.centerIn: parent
            visible: !(botao.estado && botao.estado.enviando)
            textFormat: Text.PlainText
            text: botao.text
            font.pixelSize: AppTheme.fontSize15
            font.bold: true
            color: botao.colors.white
        }
        BusyIndicator {
            anchors.centerIn: parent
            width: 28
            height: 28
            running: botao.estado ? botao.estado.enviando : false
            visible: running
        }
    }
}
