import QtQuick
import QtQuick.Layouts
import Vindral

// The concrete form: a rectangular piece (by its area or its two sides, and its thickness) or a
// set of cylindrical piles, ready-mix by strength class or a site mix with its expected yield,
// and the loss. Its computation is CalcConcretoFormState's.
//   imperial: fixed when the form is made.
ColumnLayout {
    id: root

    property bool imperial: false
    readonly property alias estado: estado
    readonly property var colors: App.theme.colors

    spacing: AppTheme.space16

    CalcConcretoFormState {
        id: estado
        app: App
        imperial: root.imperial
    }

    CalcAviso {
        Layout.fillWidth: true
        icone: "lightbulb"
        cor: root.colors.blueDeep
        texto: L10n.t.calcTipConcreteRect
    }

    CalcAnimatedToggle {
        Layout.fillWidth: true
        rotuloEsquerdo: L10n.t.calcLabelSlabRect
        rotuloDireito: L10n.t.calcLabelCylindrical
        selecionado: estado.forma
        onEscolhido: indice => { estado.forma = indice }
    }

    // The piece's sizes: the slab's or the piles', the change animated over 300 ms.
    Item {
        Layout.fillWidth: true
        Layout.preferredHeight: estado.forma === 0 ? laje.implicitHeight : brocas.implicitHeight
        Behavior on Layout.preferredHeight { NumberAnimation { duration: 300; easing.type: Easing.InOutQuad } }
        clip: true

        ColumnLayout {
            id: laje
            width: parent.width
            spacing: AppTheme.space16
            visible: opacity > 0
            opacity: estado.forma === 0 ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 300 } }
            CalcAreaInput {
                Layout.fillWidth: true
                estado: root.estado
                rotuloMedida1: L10n.t.calcLabelWidth
                rotuloMedida2: L10n.t.calcLabelLength
            }
            CalcNumberField {
                Layout.fillWidth: true
                label: L10n.t.calcLabelThickness
                sufixo: root.imperial ? "in" : "cm"
                text: estado.espessura
                onEditado: texto => { estado.espessura = texto }
            }
        }

        ColumnLayout {
            id: brocas
            width: parent.width
            spacing: AppTheme.space16
            visible: opacity > 0
            opacity: estado.forma === 1 ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 300 } }
            RowLayout {
                Layout.fillWidth: true
                spacing: AppTheme.space12
                CalcNumberField {
                    Layout.fillWidth: true
                    label: L10n.t.calcLabelDiameter
                    sufixo: root.imperial ? "in" : "cm"
                    text: estado.diametro
                    onEditado: texto => { estado.diametro = texto }
                }
                CalcNumberField {
                    Layout.fillWidth: true
                    label: L10n.t.calcLabelDepth
                    sufixo: root.imperial ? "ft" : "m"
                    text: estado.profundidade
                    onEditado: texto => { estado.profundidade = texto }
                }
            }
            CalcNumberField {
                Layout.fillWidth: true
                label: L10n.t.calcLabelHoleCount
                sufixo: "un"
                text: estado.furos
                onEditado: texto => { estado.furos = texto }
            }
        }
    }

    CalcDropdown {
        Layout.fillWidth: true
        label: L10n.t.calcLabelConcretePrep
        valores: ["usinado", "virado"]
        rotulos: [L10n.t.calcPrepMachined, L10n.t.calcPrepOnSite]
        valor: estado.preparo
        onEscolhido: valor => { estado.preparo = valor }
    }

    // Ready-mix: the strength class.
    Item {
        Layout.fillWidth: true
        Layout.preferredHeight: estado.preparo === "usinado" ? classe.implicitHeight : 0
        Behavior on Layout.preferredHeight { NumberAnimation { duration: 300; easing.type: Easing.InOutQuad } }
        clip: true
        visible: Layout.preferredHeight > 0
        CalcDropdown {
            id: classe
            width: parent.width
            label: L10n.t.calcLabelFck
            valores: estado.classes
            rotulos: estado.rotulosClasses
            valor: estado.classe
            onEscolhido: valor => { estado.classe = valor }
        }
    }

    // Site mix: the parts of cement, sand and gravel, and the bags per cubic metre they give.
    Item {
        Layout.fillWidth: true
        Layout.preferredHeight: estado.preparo === "virado" ? traco.implicitHeight : 0
        Behavior on Layout.preferredHeight { NumberAnimation { duration: 300; easing.type: Easing.InOutQuad } }
        clip: true
        visible: Layout.preferredHeight > 0

        ColumnLayout {
            id: traco
            width: parent.width
            spacing: AppTheme.space12
            CalcSectionHeader {
                Layout.fillWidth: true
                titulo: L10n.t.calcLabelConcreteMix
                dica: L10n.t.calcTooltipMix
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: AppTheme.space8
                CalcNumberField {
                    Layout.fillWidth: true
                    label: L10n.t.calcLabelCement
                    text: estado.cimento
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
                Text {
                    text: ":"
                    font.pixelSize: AppTheme.fontSize20
                    font.bold: true
                    color: root.colors.text
                }
                CalcNumberField {
                    Layout.fillWidth: true
                    label: L10n.t.calcLabelGravel
                    text: estado.brita
                    onEditado: texto => { estado.brita = texto }
                }
            }
            CalcNumberField {
                objectName: "expectedYield"
                Layout.fillWidth: true
                label: L10n.t.calcLabelExpectedYield
                sufixo: root.imperial ? "bags/yd³" : L10n.t.calcUnitBags
                text: estado.rendimentoEsperado
                habilitado: false
                negrito: true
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
