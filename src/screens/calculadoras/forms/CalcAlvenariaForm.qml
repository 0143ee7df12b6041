import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The masonry form, for bricks ("tijolo") or blocks ("bloco"): the wall's area, the unit's face,
// the wall's thickness and the joint, the mortar panel with the sand proportion and the live
// yield of one bag, and the loss. Its computation is CalcAlvenariaFormState's.
//   material, imperial: fixed when the form is made.
ColumnLayout {
    id: root

    property string material: "tijolo"
    property bool imperial: false
    readonly property alias estado: estado
    readonly property var colors: App.theme.colors
    readonly property string cm: imperial ? "in" : "cm"

    spacing: AppTheme.space16

    CalcAlvenariaFormState {
        id: estado
        app: App
        material: root.material
        imperial: root.imperial
    }

    CalcAreaInput {
        Layout.fillWidth: true
        estado: root.estado
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: AppTheme.space12
        CalcNumberField {
            Layout.fillWidth: true
            label: L10n.t.calcLabelLength + " Bloco"
            sufixo: root.cm
            text: estado.comprimentoBloco
            onEditado: texto => { estado.comprimentoBloco = texto }
        }
        CalcNumberField {
            Layout.fillWidth: true
            label: L10n.t.calcLabelHeight + " Bloco"
            sufixo: root.cm
            text: estado.alturaBloco
            onEditado: texto => { estado.alturaBloco = texto }
        }
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: AppTheme.space12
        CalcNumberField {
            Layout.fillWidth: true
            label: L10n.t.calcLabelWallThickness
            sufixo: root.cm
            text: estado.espessuraParede
            onEditado: texto => { estado.espessuraParede = texto }
        }
        CalcNumberField {
            Layout.fillWidth: true
            label: L10n.t.calcLabelJoint
            sufixo: root.cm
            text: estado.junta
            onEditado: texto => { estado.junta = texto }
        }
    }

    T.AbstractButton {
        id: link
        Layout.fillWidth: true
        implicitHeight: 36
        text: L10n.t.calcLabelAdvancedMortar
        Accessible.name: text
        onClicked: estado.painelArgamassa = !estado.painelArgamassa
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        contentItem: RowLayout {
            spacing: AppTheme.space6
            AppIcon {
                name: estado.painelArgamassa ? "keyboard_arrow_up" : "keyboard_arrow_down"
                size: 20
                color: root.colors.blueDeep
            }
            Text {
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: link.text
                font.pixelSize: AppTheme.fontSize14
                font.weight: Font.DemiBold
                color: root.colors.blueDeep
                elide: Text.ElideRight
            }
        }
    }

    // The mortar panel, opened and closed by the link.
    Item {
        Layout.fillWidth: true
        Layout.preferredHeight: estado.painelArgamassa ? painel.implicitHeight : 0
        Behavior on Layout.preferredHeight { NumberAnimation { duration: 300; easing.type: Easing.InOutQuad } }
        clip: true
        visible: Layout.preferredHeight > 0

        ColumnLayout {
            id: painel
            width: parent.width
            spacing: AppTheme.space12

            CalcSectionHeader {
                Layout.fillWidth: true
                titulo: L10n.t.calcLabelMortarMixTitle
                dica: L10n.t.calcTooltipMixAlvenaria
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
                    dica: L10n.t.calcHintMeasures
                    filtrar: false
                    text: estado.areia
                    onEditado: texto => { estado.areia = texto }
                }
            }

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: rendimento.implicitHeight + 2 * AppTheme.space12
                radius: AppTheme.radius12
                color: AppTheme.alpha(root.colors.blueDeep, 0.08)
                ColumnLayout {
                    id: rendimento
                    anchors.fill: parent
                    anchors.margins: AppTheme.space12
                    spacing: AppTheme.space6
                    RowLayout {
                        spacing: AppTheme.space8
                        AppIcon { name: "auto_awesome"; size: 18; color: root.colors.blueDeep }
                        Text {
                            objectName: "yieldCaption"
                            Layout.fillWidth: true
                            textFormat: Text.PlainText
                            text: estado.legendaRendimento
                            font.pixelSize: AppTheme.fontSize14
                            font.bold: true
                            color: root.colors.text
                            wrapMode: Text.Wrap
                        }
                    }
                    Text {
                        Layout.fillWidth: true
                        text: L10n.t.calcTooltipConsumo
                        font.pixelSize: AppTheme.fontSize11
                        font.italic: true
                        color: root.colors.fieldLabel
                        wrapMode: Text.Wrap
                    }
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
