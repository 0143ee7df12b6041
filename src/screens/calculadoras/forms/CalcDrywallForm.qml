import QtQuick
import QtQuick.Layouts
import Vindral

// The drywall form: the partition's area (or its length and height), the stud spacing and the
// loss. Its computation is CalcDrywallFormState's.
//   imperial: fixed when the form is made.
ColumnLayout {
    id: root

    property bool imperial: false
    readonly property alias estado: estado

    spacing: AppTheme.space16

    CalcDrywallFormState {
        id: estado
        app: App
        imperial: root.imperial
    }

    CalcAreaInput {
        Layout.fillWidth: true
        estado: root.estado
    }

    CalcNumberField {
        Layout.fillWidth: true
        label: L10n.t.calcLabelStudSpacing
        sufixo: root.imperial ? "in" : "cm"
        text: estado.espacamento
        onEditado: texto => { estado.espacamento = texto }
    }

    CalcLossSlider {
        Layout.fillWidth: true
        rotulo: estado.rotuloPerda
        valor: estado.perda
        onAlterado: valor => { estado.perda = valor }
    }
}
