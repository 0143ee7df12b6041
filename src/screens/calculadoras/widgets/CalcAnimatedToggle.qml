pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Templates as T
import Vindral

// A two-way switch 45 px high with both labels side by side; the selected half is highlighted
// and the highlight slides over in 250 ms. A tap on either half reports its index (0 left,
// 1 right), also on the half already selected.
//   rotuloEsquerdo, rotuloDireito, selecionado; escolhido(indice).
Rectangle {
    id: root

    property string rotuloEsquerdo: ""
    property string rotuloDireito: ""
    property int selecionado: 0
    readonly property var colors: App.theme.colors
    readonly property bool dark: App.theme.dark

    signal escolhido(int indice)

    implicitWidth: 300
    implicitHeight: 45
    radius: AppTheme.radius12
    color: dark ? AppTheme.alpha(colors.white, 0.06) : AppTheme.alpha(colors.grey, 0.15)

    Rectangle {
        id: destaque
        y: 4
        width: root.width / 2 - 4
        height: root.height - 8
        x: root.selecionado === 1 ? root.width / 2 : 4
        radius: AppTheme.radius10
        color: root.colors.blueDeep
        Behavior on x {
            NumberAnimation { duration: 250; easing.type: Easing.InOutQuad }
        }
    }

    Row {
        anchors.fill: parent
        Repeater {
            model: [root.rotuloEsquerdo, root.rotuloDireito]
            delegate: T.AbstractButton {
                id: metade
                required property string modelData
                required property int index
                width: root.width / 2
                height: root.height
                checkable: false
                text: modelData
                Accessible.name: modelData
                Accessible.checkable: true
                Accessible.checked: root.selecionado === index
                onClicked: root.escolhido(index)
                contentItem: Text {
                    textFormat: Text.PlainText
                    text: metade.modelData
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font.pixelSize: AppTheme.fontSize13
                    font.bold: root.selecionado === metade.index
                    color: root.selecionado === metade.index ? root.colors.white : root.colors.text
                    elide: Text.ElideRight
                    leftPadding: AppTheme.space6
                    rightPadding: AppTheme.space6
                }
            }
        }
    }
}
