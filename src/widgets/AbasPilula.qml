pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// Two or more tabs as pills of equal width: the selected one filled with the primary colour and
// a white label, the others transparent with the disabled colour; the change animates in 200 ms.
//   rotulos (the labels, shown in capitals), atual (the selected index); selecionada(indice).
Rectangle {
    id: root

    property var rotulos: []
    property int atual: 0
    signal selecionada(int indice)

    readonly property var colors: App.theme.colors

    implicitHeight: 42
    radius: AppTheme.radius12
    color: AppTheme.alpha(root.colors.grey, 0.12)

    RowLayout {
        anchors.fill: parent
        anchors.margins: AppTheme.space4
        spacing: AppTheme.space4
        Repeater {
            model: root.rotulos
            delegate: T.AbstractButton {
                id: pilula
                required property string modelData
                required property int index
                readonly property bool marcada: root.atual === index
                objectName: "aba" + index
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: 1
                text: modelData.toUpperCase()
                Accessible.name: text
                Accessible.checkable: true
                Accessible.checked: marcada
                onClicked: root.selecionada(index)
                HoverHandler { cursorShape: Qt.PointingHandCursor }
                background: Rectangle {
                    radius: AppTheme.radius8
                    color: pilula.marcada ? root.colors.primary : "transparent"
                    Behavior on color { ColorAnimation { duration: 200 } }
                }
                contentItem: Text {
                    textFormat: Text.PlainText
                    text: pilula.text
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font.pixelSize: AppTheme.fontSize13
                    font.weight: pilula.marcada ? Font.ExtraBold : Font.Medium
                    color: pilula.marcada ? root.colors.white : root.colors.disabled
                    elide: Text.ElideRight
                }
            }
        }
    }
}
