pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The folder of the files being uploaded: one option per folder, in order, and the last option
// that creates a new folder instead (answers {nova: true}); dismissing answers nothing.
//   dialogId, pastas.
Rectangle {
    id: dialogo

    property int dialogId: 0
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
                Layout.bottomMargin: AppTheme.space8
                text: L10n.t.filesCategoryModalTitle
                font.pixelSize: AppTheme.fontSize18
                font.bold: true
                color: dialogo.colors.text
            }
            Repeater {
                model: dialogo.pastas
                delegate: ItemDelegate {
                    id: opcao
                    required property string modelData
                    required property int index
                    objectName: "categoria_" + index
                    Layout.fillWidth: true
                    text: modelData
                    Accessible.name: text
                    onClicked: App.dialogs.close(dialogo.dialogId, modelData)
                    contentItem: RowLayout {
                        spacing: AppTheme.space12
                        AppIcon { name: "folder"; size: 22; color: dialogo.colors.primary }
                        Label { Layout.fillWidth: true; textFormat: Text.PlainText; text: opcao.modelData; elide: Text.ElideRight; color: dialogo.colors.text }
                    }
                }
            }
            ItemDelegate {
                objectName: "categoriaNova"
                Layout.fillWidth: true
                text: L10n.t.filesCategoryCreateNew
                Accessible.name: text
                onClicked: App.dialogs.close(dialogo.dialogId, { nova: true })
                contentItem: RowLayout {
                    spacing: AppTheme.space12
                    AppIcon { name: "create_new_folder"; size: 22; color: dialogo.colors.primary }
                    Label { Layout.fillWidth: true; text: L10n.t.filesCategoryCreateNew; font.italic: true; color: dialogo.colors.text }
                }
            }
        }
    }
}
