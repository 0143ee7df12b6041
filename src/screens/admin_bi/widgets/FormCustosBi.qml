import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// One cost of the operation: its label above a single-line field for a decimal number (digits
// and a decimal mark, no sign).
//   rotulo, texto (the field's text, read and written); editado(texto) on every change by the user.
ColumnLayout {
    id: campo

    property string rotulo: ""
    property alias texto: field.text
    signal editado(string texto)

    spacing: AppTheme.space4

    Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        text: campo.rotulo
        elide: Text.ElideRight
        font.pixelSize: AppTheme.fontSize12
        color: App.theme.colors.fieldLabel
    }
    TextField {
        id: field
        objectName: "costField"
        Layout.fillWidth: true
        Accessible.name: campo.rotulo
        placeholderText: campo.rotulo
        inputMethodHints: Qt.ImhFormattedNumbersOnly
        validator: RegularExpressionValidator { regularExpression: /[0-9]*[.,]?[0-9]*/ }
        selectByMouse: true
        onTextEdited: campo.editado(field.text)
    }
}
