import QtQuick
import QtQuick.Layouts
import Vindral

// The floor tile form: the floor's area (or the room's width and length), the tile's size and
// thickness, the joint, the area per box and the loss. Its computation is CalcPisoFormState's.
//   imperial: fixed when the form is made.
ColumnLayout {
    id: root

    property bool imperial: false
    readonly property alias estado: estado
    readonly property string cm: imperial ? "in" : "cm"
    readonly property string mm: imperial ? "in" : "mm"

    spacing: AppTheme.space16

    CalcPisoFormState {
        id: estado
        app: App
        imperial: root.imperial
    }

    CalcAviso {
        Layout.fillWidth: true
        texto: L10n.t.calcPisoBaseboardWarning
    }

    CalcAreaInput {
        Layout.fillWidth: true
        estado: root.estado
        rotuloMedida1: L10n.t.calcLabelRoomWidth
        rotuloMedida2: L10n.t.calcLabelRoomLength
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: AppTheme.space12
        CalcNumberField {
            Layout.fillWidth: true
            label: L10n.t.calcLabelWidth + " Peça"
            sufixo: root.cm
            text: estado.larguraPeca
            onEditado: texto => { estado.larguraPeca = texto }
        }
        CalcNumberField {
            Layout.fillWidth: true
            label: L10n.t.calcLabelLength + " Peça"
            sufixo: root.cm
            text: estado.comprimentoPeca
            onEditado: texto => { estado.comprimentoPeca = texto }
        }
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: AppTheme.space12
        CalcNumberField {
            Layout.fillWidth: true
            label: L10n.t.calcLabelThicknessMm
            sufixo: root.mm
            text: estado.espessuraPeca
            onEditado: texto => { estado.espessuraPeca = texto }
        }
        CalcNumberField {
            Layout.fillWidth: true
            label: L10n.t.calcLabelJointMm
            sufixo: root.mm
            text: estado.junta
            onEditado: texto => { estado.junta = texto }
        }
    }

    CalcNumberField {
        Layout.fillWidth: true
        label: L10n.t.calcPisoBoxYield
        sufixo: root.imperial ? "sq ft" : "m²"
        text: estado.caixa
        onEditado: texto => { estado.caixa = texto }
    }

    CalcLossSlider {
        Layout.fillWidth: true
        rotulo: estado.rotuloPerda
        valor: estado.perda
        onAlterado: valor => { estado.perda = valor }
    }
}
