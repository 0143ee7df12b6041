import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The message field of a support form: five lines high, refusing typing past the form's limit,
// with the counter under it.
//   estado (the form's TicketFormState), rotulo, dica.
ColumnLayout {
    id: campo

    property TicketFormState estado: null
    property string rotulo: ""
    property string dica: ""

    readonly property var colors: App.theme.colors

    spacing: AppTheme.space4

    Text {
        visible: campo.rotulo !== ""
        textFormat: Text.PlainText
        text: campo.rotulo
        font.pixelSize: AppTheme.fontSize12
        color: campo.colors.fieldLabel
    }
    TextArea {
        id: area
        Layout.fillWidth: true
        Layout.preferredHeight: 120
        wrapMode: TextEdit.Wrap
        placeholderText: campo.dica !== "" ? campo.dica : campo.rotulo
        Accessible.name: placeholderText
        text: campo.estado ? campo.estado.descricao : ""
        onTextChanged: {
            if (!campo.estado)
                return
            if (text.length > campo.estado.limite) {
                const pos = cursorPosition
                text = text.substring(0, campo.estado.limite)
                cursorPosition = Math.min(pos, text.length)
                return
            }
            if (text !== campo.estado.descricao)
                campo.estado.descricao = text
        }
    }
    Text {
        Layout.alignment: Qt.AlignRight
        textFormat: Text.PlainText
        text: area.text.length + "/" + (campo.estado ? campo.estado.limite : 0)
        font.pixelSize: AppTheme.fontSize11
        color: campo.colors.hint
    }
}
