import QtQuick
import QtQuick.Layouts
import Vindral

// The plaster form: the area, the thickness beside the plaster material (cement and sand mortar
// or gypsum), the mortar's sand proportion (mortar only) and the loss. Its computation is
// CalcRebocoFormState's.
//   imperial: fixed when the form is made.
ColumnLayout {
    id: root

    property bool imperial: false
    readonly property alias estado: estado
    readonly property var colors: App.theme.colors

    spacing: AppTheme.space16

    CalcRebocoFormState {
        id: estado
        app: App
        imperial: root.imperial
    }

    CalcAreaInput {
        Layout.fillWidth: true
        estado: root.estado
        rotuloArea: L10n.t.calcLabelPlasterArea
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: AppTheme.space12
        CalcNumberField {
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            label: L10n.t.calcLabelPlasterThickness
            sufixo: root.imperial ? "in" : "cm"
            text: estado.espessura
            onEditado: texto => { estado.espessura = texto }
        }
        CalcDropdown {
            Layout.fillWidth: true
            Layout.preferredWidth: 2
            label: L10n.t.calcPlasterMaterialType
            valores: ["argamassa", "gesso"]
            rotulos: [L10n.t.calcPlasterMortar, L10n.t.calcPlasterGypsum]
            valor: estado.material
            onEscolhido: valor => { estado.material = valor }
        }
    }

    // The mortar's mix, for cement and sand only.
    Item {
        Layout.fillWidth: true
        Layout.preferredHeight: estado.material === "argamassa" ? traco.implicitHeight : 0
        Behavior on Layout.preferredHeight { NumberAnimation { duration: 300; easing.type: Easing.InOutQuad } }
        clip: true
        visible: Layout.preferredHeight > 0

        ColumnLayout {
            id: traco
            width: parent.width
            spacing: AppTheme.space12
            CalcSectionHeader {
                Layout.fillWidth: true
                titulo: L10n.t.calcLabelPlasterMix
                dica: L10n.t.calcTooltipPlasterMix
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: AppTheme.space8
                CalcNumberField {
                    Layout.fillWidth: true
                    label: L10n.t.calcLabelCement
                    dica: "1"
                    habilitado: false
                }
                Text {
                    text: ":"
                    font.pixelSize: AppTheme.fontSize20
                    font.bold: true
                    color: root.colors.text
                }
                CalcNumberField {
                    Layout.fillWidth: true
                    label: L10n.t.calcLabelSand
                    text: estado.areia
                    onEditado: texto => { estado.areia = texto }
                }
            }
        }
    }

    CalcLossSlider {
        Layout.fillWidth: true
        rotulo: estado.rotuloPerda
        valor: estado.perda
        onAlterado: valor => { estado.perda = valor }
    }
}
