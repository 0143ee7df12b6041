import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// One expandable question: the question as its title; a tap opens or closes the answer below it.
// The arrow takes the primary colour while open. No divider lines.
//   pergunta, resposta.
ColumnLayout {
    id: item

    property string pergunta: ""
    property string resposta: ""
    property bool aberto: false

    readonly property var colors: App.theme.colors

    spacing: AppTheme.space4

    T.AbstractButton {
        id: cabeca
        Layout.fillWidth: true
        implicitHeight: Math.max(40, implicitContentHeight + 12)
        text: item.pergunta
        Accessible.name: text
        Accessible.role: Accessible.Button
        onClicked: item.aberto = !item.aberto
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        contentItem: RowLayout {
            spacing: AppTheme.space8
            Text {
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: cabeca.text
                font.pixelSize: AppTheme.fontSize14
                font.bold: true
                color: item.colors.text
                wrapMode: Text.Wrap
            }
            AppIcon {
                name: "expand_more"
                size: 20
                rotation: item.aberto ? 180 : 0
                color: item.aberto ? item.colors.primary : item.colors.disabled
            }
        }
    }
    Text {
        Layout.fillWidth: true
        Layout.bottomMargin: AppTheme.space8
        visible: item.aberto
        textFormat: Text.PlainText
        text: item.resposta
        font.pixelSize: AppTheme.fontSize13
        color: item.colors.grey
        wrapMode: Text.Wrap
    }
}
