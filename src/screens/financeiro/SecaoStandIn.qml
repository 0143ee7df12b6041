import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The body of a section whose own view comes with its feature: the section's name and the
// project it was opened for.
//   nome (the section's name), obraId, detalhe (an optional second line).
Item {
    id: root

    property string nome: ""
    property string obraId: ""
    property string detalhe: ""

    implicitHeight: coluna.implicitHeight + 80

    ColumnLayout {
        id: coluna
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 480)
        spacing: AppTheme.space8

        AppIcon {
            Layout.alignment: Qt.AlignHCenter
            name: "construction"
            size: 48
            color: App.theme.colors.grey
        }
        Label {
            objectName: "secaoNome"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: root.nome
            font.pixelSize: AppTheme.fontSize18
            font.bold: true
            color: App.theme.colors.text
            wrapMode: Text.Wrap
        }
        Label {
            objectName: "secaoObra"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: root.obraId
            font.pixelSize: AppTheme.fontSize12
            color: App.theme.colors.grey
            wrapMode: Text.WrapAnywhere
        }
        Label {
            Layout.fillWidth: true
            visible: root.detalhe !== ""
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: root.detalhe
            font.pixelSize: AppTheme.fontSize12
            color: App.theme.colors.grey
            wrapMode: Text.Wrap
        }
    }
}
