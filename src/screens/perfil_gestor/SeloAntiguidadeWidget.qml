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

    readonly property color tinta: App.theme.dark ? App.theme.colors.secondary : "#2E7D32"

    implicitWidth: linha.implicitWidth + 20
    implicitHeight: linha.implicitHeight + 8
    radius: 12
    color: App.theme.dark ? Qt.rgba(tinta.r, tinta.g, tinta.b, 0.12) : "#E8F5E9"

    RowLayout {
        id: linha
        anchors.centerIn: parent
        spacing: 6
        AppIcon {
            name: "verified"
            size: 14
            color: root.tinta
        }
        Text {
            text: root.texto
            font.pixelSize: 11
            font.bold: true
            color: root.tinta
        }
    }
}
