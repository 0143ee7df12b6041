pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// A stage of the client's timeline in detail: its progress and its sub-stages with their
// completion and a delay tag, or the note that none is registered.
//   dialogId, titulo, progresso, vazio, textos (a line per sub-stage), atrasadas (each late or not).
Rectangle {
    id: root

    property int dialogId: 0
    property string titulo: ""
    property string progresso: ""
    property bool vazio: true
    property var textos: []
    property var atrasadas: []
    readonly property var colors: App.theme.colors

    implicitWidth: 420
    implicitHeight: coluna.implicitHeight + 48
    radius: AppTheme.radius16
    color: colors.dialog

    ColumnLayout {
        id: coluna
        anchors.fill: parent
        anchors.margins: AppTheme.space24
        spacing: AppTheme.space10
        Label { objectName: "detalhesTitulo"; Layout.fillWidth: true; textFormat: Text.PlainText; text: root.titulo; font.pixelSize: AppTheme.fontSize18; font.bold: true; color: root.colors.text; wrapMode: Text.Wrap }
        Label { objectName: "detalhesProgresso"; textFormat: Text.PlainText; text: root.progresso; color: root.colors.text }
        Label { visible: !root.vazio; text: L10n.t.timelinePhaseSubIncluded; font.bold: true; color: root.colors.text }
        Repeater {
            model: root.textos
            delegate: RowLayout {
                id: itemFase
                required property string modelData
                required property int index
                objectName: "detalhesItem_" + index
                Layout.fillWidth: true
                spacing: AppTheme.space6
                AppIcon { name: "arrow_right"; size: 18; color: root.colors.primary }
                Label { Layout.fillWidth: true; textFormat: Text.PlainText; text: itemFase.modelData; color: root.colors.text; wrapMode: Text.Wrap }
                Rectangle {
                    objectName: "tagAtrasada"
                    visible: root.atrasadas[itemFase.index] === true
                    implicitWidth: tag.implicitWidth + 10
                    implicitHeight: tag.implicitHeight + 4
                    radius: AppTheme.radius4
                    color: AppTheme.alpha(root.colors.error, 0.12)
                    border.color: root.colors.error
                    Label { id: tag; anchors.centerIn: parent; text: L10n.t.scheduleDelayed; font.pixelSize: AppTheme.fontSize10; font.bold: true; color: root.colors.error }
                }
            }
        }
        Label {
            objectName: "detalhesSemSub"
            visible: root.vazio
            Layout.fillWidth: true
            text: L10n.t.timelinePhaseNoSub
            font.italic: true
            color: root.colors.hint
            wrapMode: Text.Wrap
        }
        Button {
            objectName: "detalhesFechar"
            Layout.alignment: Qt.AlignRight
            text: L10n.t.timelinePhaseBtnClose
            flat: true
            Accessible.name: text
            onClicked: App.dialogs.close(root.dialogId)
        }
    }
}
