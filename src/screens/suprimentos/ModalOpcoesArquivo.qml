pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// A bottom sheet of the purchase form's file choices (scan, camera, gallery): a choice answers
// its value and closes the sheet.
//   dialogId, titulo, opcoes ([{valor, icone, rotulo}]).
ConfirmFrame {
    id: root

    property int dialogId: 0
    property string titulo: ""
    property var opcoes: []

    objectName: "ModalOpcoesArquivo"
    padding: AppTheme.space20
    implicitWidth: 480
    columnSpacing: AppTheme.space8
    radius: AppTheme.radius20

    Label { textFormat: Text.PlainText; text: root.titulo; font.pixelSize: AppTheme.fontSize16; font.bold: true; color: root.colors.text }
    Repeater {
        model: root.opcoes
        delegate: ItemDelegate {
            id: opcao
            required property var modelData
            objectName: "opcao_" + modelData.valor
            Layout.fillWidth: true
            text: modelData.rotulo
            Accessible.name: text
            contentItem: RowLayout {
                spacing: AppTheme.space12
                AppIcon { name: opcao.modelData.icone; size: 22; color: root.colors.primary }
                Label { Layout.fillWidth: true; textFormat: Text.PlainText; text: opcao.modelData.rotulo; color: root.colors.text }
            }
            onClicked: App.dialogs.close(root.dialogId, modelData.valor)
        }
    }
}
