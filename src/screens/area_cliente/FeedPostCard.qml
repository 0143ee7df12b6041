import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// One album post of the client's feed: the photo, its time and its caption; a tap opens the
// full-size photo.
//   thumb, original (the photo's addresses), dataTexto, legenda; abrir(url).
Rectangle {
    id: card

    property string thumb: ""
    property string original: ""
    property string dataTexto: ""
    property string legenda: ""
    signal abrir(string url)

    readonly property var colors: App.theme.colors

    implicitHeight: coluna.implicitHeight + 24
    radius: AppTheme.radius16
    color: colors.surface
    border.width: 1
    border.color: AppTheme.alpha(colors.divider, 0.4)

    ColumnLayout {
        id: coluna
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: AppTheme.space12
        spacing: AppTheme.space8
        ImagemSegura {
            objectName: "feedFoto"
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(420, width * 0.66)
            url: card.thumb
            radius: AppTheme.radius12
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: card.abrir(card.original)
            }
        }
        Label { text: card.dataTexto; font.pixelSize: AppTheme.fontSize12; color: card.colors.grey }
        Label {
            Layout.fillWidth: true
            visible: card.legenda !== ""
            text: card.legenda
            wrapMode: Text.Wrap
            color: card.colors.text
        }
    }
}
