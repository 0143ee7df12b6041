pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// A stage of the client's timeline in detail: its progress and its sub-stages with their
// completion and a delay tag, or the note that none is registered.
//   dialogId, titulo, progresso, vazio, textos (a line per sub-stage), atrasadas (each late or not).
ConfirmFrame {
    id: root

    property int dialogId: 0
    property string titulo: ""
    property string progresso: ""
    property bool vazio: true
    property var textos: []
    property var atrasadas: []

    implicitWidth: 420
    columnSpacing: AppTheme.space10
    title: root.titulo
    titleName: "detalhesTitulo"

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
