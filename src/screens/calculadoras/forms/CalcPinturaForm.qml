import QtQuick
import QtQuick.Layouts
import Vindral

// The paint, putty and texture form: the area, the maker's yield (paint) or consumption (putty,
// texture) beside the package size, the coats and the loss, all in the system's own units. Its
// computation is CalcPinturaFormState's.
//   material ("massa", "tinta" or "textura"), imperial: fixed when the form is made.
ColumnLayout {
    id: root

    property string material: "tinta"
    property bool imperial: false
    readonly property alias estado: estado

    spacing: AppTheme.space16

    CalcPinturaFormState {
        id: estado
        app: App
        material: root.material
        imperial: root.imperial
    }

    CalcAviso {
        Layout.fillWidth: true
        texto: L10n.t.calcPinturaWarning
    }

    CalcAreaInput {
        Layout.fillWidth: true
        estado: root.estado
        rotuloMedida2: L10n.t.calcLabelAvgHeight
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: AppTheme.space12
        CalcNumberField {
            Layout.fillWidth: true
            label: estado.porPeso ? L10n.t.calcLabelConsumption : L10n.t.calcLabelYield
            sufixo: estado.porPeso ? (root.imperial ? "lbs/sq ft" : "kg/m²") : (root.imperial ? "sq ft/gal" : "m²/L")
            text: estado.rendimento
            onEditado: texto => { estado.rendimento = texto }
        }
        CalcNumberField {
            Layout.fillWidth: true
            label: L10n.t.calcLabelPackaging
            sufixo: estado.porPeso ? (root.imperial ? "lbs" : "kg") : (root.imperial ? "gal" : "L")
            text: estado.embalagem
            onEditado: texto => { estado.embalagem = texto }
        }
    }

    CalcNumberField {
        Layout.fillWidth: true
        label: L10n.t.calcLabelCoats
        text: estado.demaos
        onEditado: texto => { estado.demaos = texto }
    }

    CalcLossSlider {
        Layout.fillWidth: true
        rotulo: estado.rotuloPerda
        valor: estado.perda
        onAlterado: valor => { estado.perda = valor }
    }
}
