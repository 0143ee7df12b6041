pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The details of one movement of a tool store: tool, who is accountable, destination, time,
// justification, the status as a coloured badge and the proof photo, which opens enlarged.
// Opened by the company store and by a project's tool tab.
//   dialogId, detalhes (the movement as shown), controller (ampliarFoto).
Pane {
    id: root

    property int dialogId: 0
    property detalhesMovimentacao detalhes
    // The tools tab's state or the tool store's: either hands itself in, so it is not typed.
    property var controller: null
    readonly property var colors: App.theme.colors
    readonly property string foto: detalhes.foto
    readonly property string justificativa: detalhes.justificativa
    readonly property string cor: detalhes.cor

    objectName: "ModalDetalhesMovimentacao"
    padding: 0
    implicitWidth: 460
    implicitHeight: Math.min(coluna.implicitHeight + 2 * AppTheme.space20, 660)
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
                RowLayout {
                    Layout.fillWidth: true
                    Label { Layout.fillWidth: true; text: L10n.t.recordDetailsTitle; font.pixelSize: AppTheme.fontSize18; font.bold: true; color: root.colors.text }
                    ToolButton {
                        objectName: "fecharDetalhes"
                        text: L10n.t.dashboardBtnClose
                        display: AbstractButton.IconOnly
                        Accessible.name: text
                        contentItem: AppIcon { name: "close"; size: 22; color: root.colors.icon }
                        onClicked: App.dialogs.close(root.dialogId)
                    }
                }
                Linha { rotulo: L10n.t.toolLabel; valor: root.detalhes.ferramenta }
                Linha { rotulo: L10n.t.responsibleLabel; valor: root.detalhes.responsavel }
                Linha { rotulo: L10n.t.destinationLabel; valor: root.detalhes.destino }
                Linha { rotulo: L10n.t.dateTimeLabel; valor: root.detalhes.data }
                Linha { visible: root.justificativa !== ""; rotulo: L10n.t.moveJustificationLabelShort; valor: root.justificativa }
                RowLayout {
                    spacing: AppTheme.space8
                    Label { text: L10n.t.statusLabel; font.bold: true; color: root.colors.disabled }
                    Rectangle {
                        readonly property color corBadge: root.cor === "vermelho" ? root.colors.redAccent
                                                        : root.cor === "ambar" ? root.colors.warning : root.colors.success
                        implicitWidth: status.implicitWidth + 2 * AppTheme.space8
                        implicitHeight: status.implicitHeight + AppTheme.space4
                        radius: AppTheme.radius6
                        color: AppTheme.alpha(corBadge, 0.15)
                        Label {
                            id: status
                            objectName: "statusMovimento"
                            anchors.centerIn: parent
                            textFormat: Text.PlainText
                            text: root.detalhes.status
                            font.bold: true
                            color: parent.corBadge
                        }
                    }
                }
                ColumnLayout {
                    visible: root.foto !== ""
                    Layout.fillWidth: true
                    spacing: AppTheme.space6
                    Label { text: L10n.t.photoProofLabel; font.bold: true; color: root.colors.text }
                    ImagemSegura {
                        id: imagemComprovante
                        objectName: "fotoComprovante"
                        Layout.fillWidth: true
                        Layout.preferredHeight: 200
                        radius: AppTheme.radius12
                        url: root.foto
                        Accessible.role: Accessible.Button
                        Accessible.name: L10n.t.tapToEnlarge
                        TapHandler { onTapped: if (root.controller) root.controller.ampliarFoto(root.foto) }
                        Rectangle {
                            anchors.centerIn: parent
                            width: 40
                            height: 40
                            radius: width / 2
                            color: AppTheme.alpha(root.colors.deepBlack, 0.5)
                            AppIcon { anchors.centerIn: parent; name: "search"; size: 22; color: root.colors.white }
                        }
                    }
                    Label { text: L10n.t.tapToEnlarge; font.pixelSize: AppTheme.fontSize11; color: root.colors.grey }
                }
            }
        }
    }
}
