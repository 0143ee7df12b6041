import QtQuick
import QtQuick.Layouts
import Vindral

// The area of a form: the input mode toggle ("I know the area" / "Measure walls") above either
// the area field (mode 0) or the two measures side by side (mode 1); the change of fields is
// animated over 300 ms. The fields of the mode not shown keep what was typed in them.
//   estado (the form's state: its mode, area and measures), rotuloArea, rotuloMedida1,
//   rotuloMedida2; the units follow the form's system.
ColumnLayout {
    id: root

    property CalcFormState estado: null
    property string rotuloArea: L10n.t.calcLabelArea
    property string rotuloMedida1: L10n.t.calcLabelLinearLength
    property string rotuloMedida2: L10n.t.calcLabelWallHeight
    readonly property int modo: estado ? estado.modo : 0
    readonly property bool imperial: estado ? estado.imperial : false

    spacing: AppTheme.space16

    CalcAnimatedToggle {
        Layout.fillWidth: true
        rotuloEsquerdo: L10n.t.calcLabelAreaKnown
        rotuloDireito: L10n.t.calcLabelMeasureWalls
        selecionado: root.modo
        onEscolhido: indice => { root.estado.modo = indice }
    }

    Item {
        Layout.fillWidth: true
        Layout.preferredHeight: 60
        clip: true

        CalcNumberField {
            width: parent.width
            visible: opacity > 0
            opacity: root.modo === 0 ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 300 } }
            label: root.rotuloArea
            sufixo: root.imperial ? "sq ft" : "m²"
            text: root.estado ? root.estado.area : ""
            onEditado: texto => { root.estado.area = texto }
        }

        RowLayout {
            width: parent.width
            visible: opacity > 0
            opacity: root.modo === 1 ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 300 } }
            spacing: AppTheme.space12
            CalcNumberField {
                Layout.fillWidth: true
                label: root.rotuloMedida1
                sufixo: root.imperial ? "ft" : "m"
                text: root.estado ? root.estado.medida1 : ""
                onEditado: texto => { root.estado.medida1 = texto }
            }
            CalcNumberField {
                Layout.fillWidth: true
                label: root.rotuloMedida2
                sufixo: root.imperial ? "ft" : "m"
                text: root.estado ? root.estado.medida2 : ""
                onEditado: texto => { root.estado.medida2 = texto }
            }
        }
    }
}
