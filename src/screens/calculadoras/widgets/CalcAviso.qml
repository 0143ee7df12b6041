import QtQuick
import QtQuick.Layouts
import Vindral

// A box of advice at the top of a form: an icon and a text on a faint tint of the icon's colour.
//   icone, cor, texto.
Rectangle {
    id: root

    property string icone: "warning_amber"
    property color cor: App.theme.colors.orangeDark
    property string texto: ""

    implicitHeight: linha.implicitHeight + 2 * AppTheme.space12
    radius: AppTheme.radius12
    color: AppTheme.alpha(cor, 0.1)
    border.width: 1
    border.color: AppTheme.alpha(cor, 0.3)

    RowLayout {
        id: linha
        anchors.fill: parent
        anchors.margins: AppTheme.space12
        spacing: AppTheme.space10
        AppIcon {
            Layout.alignment: Qt.AlignTop
            name: root.icone
            size: 22
            color: root.cor
        }
        Text {
            Layout.fillWidth: true
            textFormat: Text.PlainText
            text: root.texto
            font.pixelSize: AppTheme.fontSize13
            color: App.theme.colors.text
            wrapMode: Text.Wrap
        }
    }
}
