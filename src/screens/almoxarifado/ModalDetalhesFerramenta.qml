pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The details of a tool of the company store: photo, name, control type and, for a batch, its
// quantities and where its units are; for a unit tool its state, place and holder; the time of
// the last change.
//   dialogId, detalhes (AlmoxarifadoController::detalhes), controller (names of the projects,
//   the photo viewer).
Pane {
    id: root

    property int dialogId: 0
    property detalhesFerramenta detalhes
    // The tools tab's state or the tool store's: either hands itself in, so it is not typed.
    property var controller: null
    readonly property var colors: App.theme.colors
    readonly property int revisao: controller ? controller.revisaoNomes : 0
    readonly property bool lote: detalhes.lote

    objectName: "ModalDetalhesFerramenta"
    padding: 0
    implicitWidth: 460
    implicitHeight: Math.min(coluna.implicitHeight + 2 * AppTheme.space20, 640)
    background: Item {}

    component Linha: RowLayout {
        property string rotulo
        property string valor
        Layout.fillWidth: true
        spacing: AppTheme.space8
        Label { Layout.alignment: Qt.AlignTop; textFormat: Text.PlainText; text: parent.rotulo; font.bold: true; color: root.colors.disabled }
        Label { Layout.alignment: Qt.AlignTop; Layout.fillWidth: true; textFormat: Text.PlainText; text: parent.valor; color: root.colors.text; wrapMode: Text.Wrap }
    }

    GlassCard {
        anchors.fill: parent
        Flickable {
            width: parent.width
            height: root.height - 2 * AppTheme.space20
            contentHeight: coluna.implicitHeight
            clip: true
            ColumnLayout {
                id: coluna
                width: parent.width
                spacing: AppTheme.space10
                ToolDetailsHead {
                    dialogId: root.dialogId
                    detalhes: root.detalhes
                    titulo: L10n.t.inventoryControlTitle
                    closeObjectName: "fecharDetalhes"
                    photoHeight: 180
                }

                // The rows of the tool's kind, made once the details are given (rows shown or
                // hidden later kept the heights they had while hidden).
                Repeater {
                    model: root.detalhes.linhaRotulos
                    delegate: Linha {
                        required property string modelData
                        required property int index
                        readonly property string obra: root.detalhes.linhaObras[index]
                        rotulo: modelData
                        valor: obra !== "" ? (root.revisao >= 0 && root.controller ? root.controller.nomeLocalizacao(obra) : "")
                                           : root.detalhes.linhaValores[index]
                    }
                }
                Repeater {
                    model: root.lote ? 1 : 0
                    delegate: ColumnLayout {
                        Layout.fillWidth: true
                        spacing: AppTheme.space6
                        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: root.colors.divider }
                        Label { text: L10n.t.inventoryActiveDistribution; font.bold: true; color: root.colors.text }
                        Label {
                            visible: root.detalhes.alocacaoObras.length === 0
                            text: L10n.t.inventoryNoAllocations
                            color: root.colors.grey
                        }
                        Repeater {
                            model: root.detalhes.alocacaoObras
                            delegate: RowLayout {
                                id: alocacao
                                required property string modelData
                                required property int index
                                Layout.fillWidth: true
                                AppIcon { name: "apartment"; size: 18; color: root.colors.grey }
                                Label {
                                    Layout.fillWidth: true
                                    textFormat: Text.PlainText
                                    text: root.revisao >= 0 && root.controller ? root.controller.nomeAlocacao(alocacao.modelData) : ""
                                    color: root.colors.text
                                    elide: Text.ElideRight
                                }
                                Rectangle {
                                    implicitWidth: unidades.implicitWidth + 2 * AppTheme.space8
                                    implicitHeight: unidades.implicitHeight + AppTheme.space4
                                    radius: AppTheme.radius6
                                    color: AppTheme.alpha(root.colors.warning, 0.15)
                                    Label { id: unidades; anchors.centerIn: parent; textFormat: Text.PlainText; text: root.detalhes.alocacaoUnidades[alocacao.index]; font.bold: true; color: root.colors.warning }
                                }
                            }
                        }
                    }
                }
                Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: root.colors.divider }
                Linha { rotulo: L10n.t.inventoryLastUpdate; valor: root.detalhes.atualizado }
            }
        }
    }
}
