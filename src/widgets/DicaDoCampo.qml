import QtQuick
import QtQuick.Templates as T

// The hint a Templates text field shows while it is empty and nothing is being composed (the
// template draws no placeholder of its own): the field's placeholder text, in its font and
// placeholder colour, where the text goes. Put it inside the field.
//   alvo: the text field (nothing is drawn without one).
Text {
    id: dica
    property T.TextField alvo: null

    x: alvo ? alvo.leftPadding : 0
    width: alvo ? alvo.width - alvo.leftPadding - alvo.rightPadding : 0
    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
    visible: alvo !== null && alvo.text === "" && alvo.preeditText === ""
    textFormat: Text.PlainText
    text: alvo ? alvo.placeholderText : ""
    color: alvo ? alvo.placeholderTextColor : "transparent"
    elide: Text.ElideRight

    // The field's font, once there is a field.
    Binding on font {
        when: dica.alvo !== null
        value: dica.alvo ? dica.alvo.font : undefined
    }
}
