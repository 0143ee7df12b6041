import QtQuick
import Vindral

// One square photo tile of the galleries: the thumbnail cropped to cover the square (decoded at
// 200 pixels), a light grey box while it loads and a small broken-image icon when it fails. A
// selected tile gets a primary border, a darkened image and a white check in its top right
// corner; an unselected one shows its date on a dark gradient at the bottom.
//   thumb, dataTexto, selecionado, alinharDataDireita; clicado(modifiers), pressionadoLongo().
Item {
    id: tile

    property string thumb: ""
    property string dataTexto: ""
    property bool selecionado: false
    property bool alinharDataDireita: false

    signal clicado(int modifiers)
    signal pressionadoLongo()

    readonly property var colors: App.theme.colors

    Accessible.role: Accessible.Button
    Accessible.name: dataTexto
    Accessible.onPressAction: tile.clicado(Qt.NoModifier)

    Item {
        anchors.fill: parent
        Rectangle {
            anchors.fill: parent
            radius: AppTheme.radius4
            color: AppTheme.alpha(tile.colors.grey, 0.2)
            visible: imagem.status !== Image.Ready
            AppIcon {
                anchors.centerIn: parent
                visible: imagem.status === Image.Error || imagem.source == ""
                name: "broken_image"
                size: 20
                color: tile.colors.grey
            }
        }
        Image {
            id: imagem
            anchors.fill: parent
            source: WidgetLogic.picture(tile.thumb)
            fillMode: Image.PreserveAspectCrop
            sourceSize.width: 200
            asynchronous: true
            cache: true
            clip: true
        }
        Rectangle {
            anchors.fill: parent
            color: AppTheme.alpha(tile.colors.black, 0.3)
            opacity: tile.selecionado ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 200 } }
        }
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: Math.min(parent.height, 28)
            opacity: tile.selecionado ? 0 : 1
            Behavior on opacity { NumberAnimation { duration: 200 } }
            gradient: Gradient {
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 1; color: AppTheme.alpha(tile.colors.black, 0.8) }
            }
            Text {
                anchors.bottom: parent.bottom
                anchors.bottomMargin: AppTheme.space2
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: AppTheme.space4
                anchors.rightMargin: AppTheme.space4
                horizontalAlignment: tile.alinharDataDireita ? Text.AlignRight : Text.AlignLeft
                textFormat: Text.PlainText
                text: tile.dataTexto
                font.pixelSize: AppTheme.fontSize10
                color: tile.colors.white
                style: Text.Raised
                styleColor: AppTheme.alpha(tile.colors.black, 0.6)
                elide: Text.ElideRight
            }
        }
        Rectangle {
            anchors.fill: parent
            color: "transparent"
            radius: AppTheme.radius4
            border.width: tile.selecionado ? 3 : 0
            border.color: tile.colors.primary
            Behavior on border.width { NumberAnimation { duration: 200 } }
        }
        AppIcon {
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: AppTheme.space4
            visible: tile.selecionado
            name: "check_circle"
            size: 20
            color: tile.colors.white
        }
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: mouse => tile.clicado(mouse.modifiers)
        onPressAndHold: tile.pressionadoLongo()
    }
}
