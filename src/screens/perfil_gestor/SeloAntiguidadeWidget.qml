import QtQuick
import QtQuick.Layouts
import Vindral

// The member-since seal: a verified icon and the text, already in capitals
// (PerfilController.seloMembroDesde). Green on pale green in the light theme, the secondary
// colour in the dark theme.
//   texto.
Rectangle {
    id: root

    property string texto: ""

    readonly property color tinta: App.theme.dark ? App.theme.colors.secondary : App.theme.colors.successDark

    implicitWidth: linha.implicitWidth + 20
    implicitHeight: linha.implicitHeight + 8
    radius: AppTheme.radius12
    color: App.theme.dark ? AppTheme.alpha(tinta, 0.12) : App.theme.colors.successPale

    RowLayout {
        id: linha
        anchors.centerIn: parent
        spacing: AppTheme.space6
        AppIcon {
            name: "verified"
            size: 14
            color: root.tinta
        }
        Text {
            textFormat: Text.PlainText
            text: root.texto
            font.pixelSize: AppTheme.fontSize11
            font.bold: true
            color: root.tinta
        }
    }
}
