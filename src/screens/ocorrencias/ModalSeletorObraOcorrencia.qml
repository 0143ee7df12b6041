pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The change-project sheet of the incident list: the user's active projects; a tap chooses one.
//   dialogId, estado (the list's OcorrenciasMasterState).
Pane {
    id: root

    property int dialogId: 0
    property OcorrenciasMasterState estado: null
    readonly property var colors: App.theme.colors

    objectName: "ModalSeletorObraOcorrencia"
    implicitWidth: 520
    implicitHeight: Math.min(coluna.implicitHeight + 32, 560)
    padding: 0
    background: Rectangle { color: root.colors.background; radius: AppTheme.radius20 }

    ColumnLayout {
        id: coluna
        anchors.fill: parent
        spacing: 0
        Text {
            Layout.margins: AppTheme.space16
            text: L10n.t.occSelectProject
            font.pixelSize: AppTheme.fontSize18
            font.bold: true
            color: root.colors.text
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: root.colors.divider }
        BusyIndicator {
            Layout.alignment: Qt.AlignHCenter
            Layout.margins: AppTheme.space16
            visible: root.estado !== null && root.estado.listando
            running: visible
        }
        Text {
            Layout.alignment: Qt.AlignHCenter
            Layout.margins: AppTheme.space16
            visible: root.estado !== null && !root.estado.listando && root.estado.erroListagem
            text: L10n.t.occErrorLoadingProjects
            color: root.colors.error
        }
        Text {
            Layout.margins: AppTheme.space24
            visible: root.estado !== null && !root.estado.listando && !root.estado.erroListagem && root.estado.obras.count === 0
            text: L10n.t.occNoProjectsActive
            color: root.colors.text
        }
        ListView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: contentHeight
            clip: true
            model: root.estado !== null && !root.estado.listando ? root.estado.obras : null
            delegate: ItemDelegate {
                id: linha
                required property string docId
                required property string nome
                width: ListView.view.width
                objectName: "seletorObra_" + linha.docId
                text: linha.nome ? linha.nome : L10n.t.projectCardNoName
                Accessible.name: text
                font.bold: true
                icon.source: ""
                onClicked: {
                    root.estado.escolher(linha.docId)
                    App.dialogs.close(root.dialogId)
                }
                contentItem: RowLayout {
                    spacing: AppTheme.space12
                    AppIcon { name: "apartment"; size: 22; color: root.colors.primary }
                    Text { Layout.fillWidth: true; textFormat: Text.PlainText; text: linha.text; font.bold: true; color: root.colors.text; elide: Text.ElideRight }
                }
            }
        }
    }
}
