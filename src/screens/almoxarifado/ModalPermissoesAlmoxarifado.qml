pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vindral

// The owner's sheet of tool-store rights: one switch per member of the project who is not a
// client. Its logic is ModalPermissoesAlmoxarifadoState's.
//   dialogId, obraId, pageId (the hub's).
ConfirmFrame {
    id: root

    property int dialogId: 0
    property string obraId: ""
    property int pageId: 0

    objectName: "ModalPermissoesAlmoxarifado"
    padding: AppTheme.space20
    implicitWidth: 560
    implicitHeight: Math.min(implicitContentHeight + topPadding + bottomPadding, 640)
    radius: AppTheme.radius20

    ModalPermissoesAlmoxarifadoState {
        id: estado
        obraId: root.obraId
        Component.onCompleted: {
            pageId = root.pageId
            app = App
            start()
        }
    }

    Rectangle { Layout.alignment: Qt.AlignHCenter; implicitWidth: 40; implicitHeight: 4; radius: AppTheme.radius2; color: root.colors.divider }
    RowLayout {
        spacing: AppTheme.space8
        AppIcon { name: "shield"; size: 24; color: root.colors.primary }
        Label { Layout.fillWidth: true; text: L10n.t.inventoryPermissionsTitle; font.pixelSize: AppTheme.fontSize18; font.bold: true; color: root.colors.text }
    }
    Label { Layout.fillWidth: true; text: L10n.t.inventoryPermissionsSubtitle; color: root.colors.grey; wrapMode: Text.Wrap }
    Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: root.colors.divider }
    BusyIndicator { Layout.alignment: Qt.AlignHCenter; visible: estado.carregando; running: visible }
    Label {
        objectName: "semMembros"
        Layout.alignment: Qt.AlignHCenter
        visible: !estado.carregando && estado.membros.count === 0
        text: L10n.t.noTeamMemberFound
        color: root.colors.grey
    }
    ListView {
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.preferredHeight: contentHeight
        visible: !estado.carregando && estado.membros.count > 0
        clip: true
        spacing: AppTheme.space8
        model: estado.membros
        delegate: RowLayout {
            id: linha
            required property string uid
            required property string nome
            required property string funcao
            required property bool permitido
            width: ListView.view.width
            ColumnLayout {
                Layout.fillWidth: true
                spacing: AppTheme.space2
                Label { Layout.fillWidth: true; textFormat: Text.PlainText; text: linha.nome; font.bold: true; color: root.colors.text; elide: Text.ElideRight }
                Label { textFormat: Text.PlainText; text: linha.funcao; font.pixelSize: AppTheme.fontSize11; color: root.colors.primary }
            }
            Switch {
                objectName: "permissao_" + linha.uid
                checked: linha.permitido
                Material.accent: root.colors.success
                Accessible.name: linha.nome
                onToggled: {
                    estado.alternar(linha.uid, linha.permitido)
                    checked = Qt.binding(() => linha.permitido)
                }
            }
        }
    }
}
