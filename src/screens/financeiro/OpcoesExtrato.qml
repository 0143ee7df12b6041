pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The statement options: the full statement or the summary one; answers "completo" or
// "resumido", nothing when closed otherwise.
ConfirmFrame {
    id: root

    property int dialogId: 0

    padding: AppTheme.space20
    implicitWidth: 520
    radius: AppTheme.radius20

    component Opcao: ItemDelegate {
        id: opcao
        property string icone
        property string descricao
        property string valor
        Layout.fillWidth: true
        Accessible.name: text
        onClicked: App.dialogs.close(root.dialogId, opcao.valor)
        contentItem: RowLayout {
            spacing: AppTheme.space12
            Rectangle {
                implicitWidth: 44
                implicitHeight: 44
                radius: width / 2
                color: AppTheme.alpha(root.colors.primary, 0.12)
                AppIcon { anchors.centerIn: parent; name: opcao.icone; size: 22; color: root.colors.primary }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: AppTheme.space2
                Label { textFormat: Text.PlainText; text: opcao.text; font.bold: true; color: root.colors.text }
                Label { Layout.fillWidth: true; textFormat: Text.PlainText; text: opcao.descricao; wrapMode: Text.Wrap; font.pixelSize: AppTheme.fontSize12; color: root.colors.hint }
            }
            AppIcon { name: "chevron_right"; size: 20; color: root.colors.hint }
        }
    }

    Rectangle {
        Layout.alignment: Qt.AlignHCenter
        implicitWidth: 40
        implicitHeight: 4
        radius: AppTheme.radius2
        color: root.colors.divider
    }
    Label {
        text: L10n.t.financeFilterExtractModalTitle
        font.pixelSize: AppTheme.fontSize18
        font.bold: true
        color: root.colors.text
    }
    Opcao {
        objectName: "extratoCompleto"
        icone: "table_chart"
        text: L10n.t.financeFilterExtractFullTitle
        descricao: L10n.t.financeFilterExtractFullDesc
        valor: "completo"
    }
    Opcao {
        objectName: "extratoResumido"
        icone: "receipt"
        text: L10n.t.financeFilterExtractShortTitle
        descricao: L10n.t.financeFilterExtractShortDesc
        valor: "resumido"
    }
}
