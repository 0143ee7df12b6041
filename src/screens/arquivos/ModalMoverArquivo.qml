pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// Moves a file: one option per folder, in order (its own folder included); answers the name.
//   dialogId, nome (the file's), pastas.
Rectangle {
    id: dialogo

    property int dialogId: 0
    property string nome: ""
    property var pastas: []

    readonly property var colors: App.theme.colors

    implicitWidth: 360
    implicitHeight: Math.min(520, coluna.implicitHeight + 32)
    radius: AppTheme.radius8
    color: colors.surface

    Flickable {
        anchors.fill: parent
        anchors.margins: AppTheme.space16
        contentHeight: coluna.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ColumnLayout {
            id: coluna
            width: parent.width
            spacing: AppTheme.space4
            Text {
                Layout.fillWidth: true
                Layout.bottomMargin: AppTheme.space8
                textFormat: Text.PlainText
                text: L10n.t.filesMoveToFolderTitle(dialogo.nome)
                font.pixelSize: AppTheme.fontSize18
                font.bold: true
                color: dialogo.colors.text
                wrapMode: Text.Wrap
            }
            Repeater {
                model: dialogo.pastas
                delegate: ItemDelegate {
                    id: opcao
                    required property string modelData
                    required property int index
                    objectName: "mover_" + index
                    Layout.fillWidth: true
                    text: modelData
                    Accessible.name: text
                    onClicked: App.dialogs.close(dialogo.dialogId, modelData)
                    contentItem: RowLayout {
                        spacing: AppTheme.space12
                        AppIcon { name: "folder_open"; size: 22; color: dialogo.colors.grey }
                        Label { Layout.fillWidth: true; textFormat: Text.PlainText; text: opcao.modelData; elide: Text.ElideRight; color: dialogo.colors.text }
                    }
                }
            }
        }
    }
}
