pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The local details of a tool at a project's site: photo, name, control type, the units at
// this site (a batch) or the state and holder (a unit tool), and the time of the last change.
//   dialogId, detalhes (AlmoxarifadoObraTabState::detalhes), controller.
Pane {
    id: root

    property int dialogId: 0
    property detalhesFerramenta detalhes
    property QtObject controller: null
    readonly property var colors: App.theme.colors

    objectName: "ModalDetalhesFerramentaObra"
    padding: 0
    implicitWidth: 440
    implicitHeight: Math.min(coluna.implicitHeight + 2 * AppTheme.space20, 620)
    background: Item {}

    component Linha: RowLayout {
        property string rotulo
        property string valor
        Layout.fillWidth: true
        spacing: AppTheme.space8
        Label { Layout.alignment: Qt.AlignTop; textFormat: Text.PlainText; text: parent.rotulo; font.bold: true; color: root.colors.grey }
        Label { Layout.alignment: Qt.AlignTop; Layout.fillWidth: true; textFormat: Text.PlainText; text: parent.valor; color: root.colors.text; wrapMode: Text.Wrap }
    }

    GlassCard {
        anchors.fill: parent
        Flickable {
            anchors.fill: parent
            contentHeight: coluna.implicitHeight
            clip: true
            ColumnLayout {
                id: coluna
                width: parent.width
                spacing: AppTheme.space10
                ToolDetailsHead {
                    dialogId: root.dialogId
                    detalhes: root.detalhes
                    titulo: L10n.t.localDetailsTitle
                    closeObjectName: "fecharDetalhesObra"
                    photoHeight: 150
                }
                Linha { visible: root.detalhes.lote; rotulo: L10n.t.availableInThisSite; valor: root.detalhes.unidades }
                Linha { visible: !root.detalhes.lote; rotulo: L10n.t.inventoryCurrentStatus; valor: root.detalhes.status }
                Linha { visible: !root.detalhes.lote && root.detalhes.responsavel !== ""; rotulo: L10n.t.responsibleLabel; valor: root.detalhes.responsavel }
                Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: root.colors.divider }
                Linha { rotulo: L10n.t.inventoryLastUpdate; valor: root.detalhes.atualizado }
            }
        }
    }
}
