import QtQuick
import QtQuick.Templates as T
import Vindral

// The calculators' numeric field: a filled box with the label above the value and the unit
// after it. It lets through only the digits and the separators "." and ","; `filtrar: false`
// makes it a plain field (any text).
//   label, text, sufixo (the unit, "m²", "sq ft"...), dica (the hint while empty), habilitado,
//   negrito, filtrar; editado(texto) on every change by the user.
Item {
    id: root

    property string label: ""
    property alias text: campo.text
    property string sufixo: ""
    property string dica: ""
    property bool habilitado: true
    property bool negrito: false
    property bool filtrar: true
    readonly property alias field: campo
    readonly property var colors: App.theme.colors

    signal editado(string texto)

    implicitWidth: 120
    implicitHeight: 60

    RegularExpressionValidator {
        id: filtro
        regularExpression: /[0-9.,]*/
    }

    Rectangle {
        anchors.fill: parent
        radius: AppTheme.radius12
        color: root.habilitado ? root.colors.fieldFill : AppTheme.alpha(root.colors.disabled, 0.08)
        border.width: campo.activeFocus ? 1.5 : 0
        border.color: root.colors.fieldFocusedBorder
    }

    Text {
        id: rotulo
        x: AppTheme.space12
        y: AppTheme.space6
        width: root.width - 2 * AppTheme.space12
        textFormat: Text.PlainText
        text: root.label
        font.pixelSize: AppTheme.fontSize12
        color: root.colors.fieldLabel
        elide: Text.ElideRight
    }

    T.TextField {
        id: campo
        objectName: "input"
        anchors.left: parent.left
        anchors.right: unidade.left
        anchors.top: rotulo.bottom
        anchors.bottom: parent.bottom
        leftPadding: AppTheme.space12
        rightPadding: AppTheme.space4
        topPadding: 0
        bottomPadding: AppTheme.space4
        verticalAlignment: TextInput.AlignVCenter
        enabled: root.habilitado
        validator: root.filtrar ? filtro : null
        inputMethodHints: Qt.ImhFormattedNumbersOnly
        placeholderText: root.dica
        placeholderTextColor: AppTheme.alpha(root.colors.hint, 0.5)
        color: root.habilitado ? root.colors.text : root.colors.disabled
        font.pixelSize: AppTheme.fontSize16
        font.bold: root.negrito
        selectionColor: root.colors.primary
        selectedTextColor: root.colors.onPrimary
        selectByMouse: true
        background: null
        Accessible.name: root.label !== "" ? root.label : root.dica
        onTextEdited: root.editado(text)

        DicaDoCampo { objectName: "dica"; alvo: campo }
    }

    Text {
        id: unidade
        anchors.right: parent.right
        anchors.rightMargin: root.sufixo !== "" ? AppTheme.space12 : 0
        anchors.verticalCenter: campo.verticalCenter
        textFormat: Text.PlainText
        text: root.sufixo
        font.pixelSize: AppTheme.fontSize14
        color: root.colors.fieldLabel
    }
}
