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
    property var detalhes: ({})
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
        Label { Layout.alignment: Qt.AlignTop; text: parent.rotulo; font.bold: true; color: root.colors.grey }
        Label { Layout.alignment: Qt.AlignTop; Layout.fillWidth: true; text: parent.valor; color: root.colors.text; wrapMode: Text.Wrap }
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
                RowLayout {
                    Layout.fillWidth: true
                    Label { Layout.fillWidth: true; text: L10n.t.localDetailsTitle; font.pixelSize: AppTheme.fontSize18; font.bold: true; color: root.colors.text }
                    ToolButton {
                        objectName: "fecharDetalhesObra"
                        text: L10n.t.dashboardBtnClose
                        display: AbstractButton.IconOnly
                        Accessible.name: text
                        contentItem: AppIcon { name: "close"; size: 22; color: root.colors.icon }
                        onClicked: App.dialogs.close(root.dialogId)
                    }
                }
                ImagemSegura {
                    visible: !!root.detalhes.foto
                    Layout.fillWidth: true
                    Layout.preferredHeight: visible ? 150 : 0
                    radius: AppTheme.radius12
                    url: root.detalhes.foto
                }
                Label { Layout.fillWidth: true; text: root.detalhes.nome || ""; font.pixelSize: AppTheme.fontSize22; font.bold: true; color: root.colors.text; wrapMode: Text.Wrap }
                Label { text: root.detalhes.tipo || ""; color: root.colors.primary; font.bold: true }
                Linha { visible: root.detalhes.lote === true; rotulo: L10n.t.availableInThisSite; valor: root.detalhes.unidades || "" }
                Linha { visible: root.detalhes.lote !== true; rotulo: L10n.t.inventoryCurrentStatus; valor: root.detalhes.status || "" }
                Linha { visible: root.detalhes.lote !== true && !!root.detalhes.responsavel; rotulo: L10n.t.responsibleLabel; valor: root.detalhes.responsavel || "" }
                Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: root.colors.divider }
                Linha { rotulo: L10n.t.inventoryLastUpdate; valor: root.detalhes.atualizado || "" }
            }
        }
    }
}
