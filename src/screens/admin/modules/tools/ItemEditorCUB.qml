import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// One standard of the unit-cost table: its label, a narrow price field ("R$ " before it, right
// aligned) and its own save button, enabled and green only once the text was changed. Saving
// clears the change and the focus. A new value from the view replaces the text only while
// nothing is being typed.
//   rotulo, valor (the price), texto (the price as shown), verde (the enabled button's colour);
//   salvar(texto) on pressing save.
GlassCard {
    id: linha

    property string rotulo: ""
    property real valor: 0
    property string texto: ""
    property bool alterado: false
    signal salvar(string texto)

    property color verde: App.theme.colors.success

    padding: AppTheme.space12
    radius: AppTheme.radius12

    function pressionar() {
        linha.salvar(campo.text)
        linha.alterado = false
        campo.focus = false
    }

    onTextoChanged: if (!linha.alterado) campo.text = linha.texto
    Component.onCompleted: campo.text = linha.texto

    RowLayout {
        width: parent ? parent.width : implicitWidth
        spacing: AppTheme.space12
        Text {
            Layout.fillWidth: true
            textFormat: Text.PlainText
            text: linha.rotulo
            maximumLineCount: 2
            wrapMode: Text.WordWrap
            elide: Text.ElideRight
            font.pixelSize: AppTheme.fontSize14
            color: App.theme.colors.text
        }
        RowLayout {
            spacing: AppTheme.space4
            Text {
                text: "R$ "
                font.pixelSize: AppTheme.fontSize14
                color: App.theme.colors.hint
            }
            TextField {
                id: campo
                objectName: "cubField"
                Layout.preferredWidth: 120
                horizontalAlignment: TextInput.AlignRight
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                Accessible.name: linha.rotulo
                placeholderText: linha.rotulo
                selectByMouse: true
                onTextEdited: linha.alterado = true
                onAccepted: if (linha.alterado) linha.pressionar()
            }
        }
        ToolButton {
            objectName: "cubSave"
            enabled: linha.alterado
            Accessible.name: L10n.t.commonBtnSave + ": " + linha.rotulo
            ToolTip.visible: hovered
            ToolTip.text: L10n.t.commonBtnSave
            onClicked: linha.pressionar()
            contentItem: AppIcon {
                name: "save"
                color: linha.alterado ? linha.verde : App.theme.colors.disabled
            }
        }
    }
}
