pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The report's photos: the camera and gallery buttons and the chosen pictures, each with its
// remove button.
//   controller (NovoRdoController).
ColumnLayout {
    id: root

    property var controller: null

    readonly property var colors: App.theme.colors
    readonly property color destaque: App.theme.dark ? colors.brandCyan : colors.brandBlue

    spacing: AppTheme.space12

    Label {
        text: L10n.t.rdoFormPhotosTitle
        font.pixelSize: AppTheme.fontSize12
        font.bold: true
        color: root.colors.grey
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: AppTheme.space12
        Repeater {
            model: [
                { nome: "rdoCamera", icone: "photo_camera", texto: L10n.t.rdoFormPhotosBtnCamera, camera: true },
                { nome: "rdoGallery", icone: "photo_library", texto: L10n.t.rdoFormPhotosBtnGallery, camera: false }
            ]
            delegate: T.AbstractButton {
                id: botao
                required property var modelData
                readonly property color tom: modelData.camera ? root.destaque : root.colors.text
                objectName: modelData.nome
                Layout.fillWidth: true
                implicitHeight: 48
                text: modelData.texto
                Accessible.name: text
                HoverHandler { cursorShape: Qt.PointingHandCursor }
                onClicked: modelData.camera ? root.controller.tirarFoto() : root.controller.selecionarGaleria()
                background: Rectangle {
                    radius: AppTheme.radius12
                    color: AppTheme.alpha(botao.tom, botao.modelData.camera ? 0.12 : 0.06)
                    border.width: 1
                    border.color: AppTheme.alpha(botao.tom, 0.4)
                }
                contentItem: RowLayout {
                    spacing: AppTheme.space8
                    Item { Layout.fillWidth: true }
                    AppIcon { name: botao.modelData.icone; size: 20; color: botao.tom }
                    Label { textFormat: Text.PlainText; text: botao.text; font.bold: true; font.pixelSize: AppTheme.fontSize13; color: botao.tom }
                    Item { Layout.fillWidth: true }
                }
            }
        }
    }

    ListView {
        visible: root.controller && root.controller.fotos.length > 0
        Layout.fillWidth: true
        Layout.preferredHeight: 96
        orientation: ListView.Horizontal
        spacing: AppTheme.space8
        clip: true
        model: root.controller ? root.controller.fotos : []
        delegate: Item {
            id: miniatura
            required property string modelData
            required property int index
            width: 96
            height: 96
            Rectangle {
                anchors.fill: parent
                radius: AppTheme.radius12
                clip: true
                color: AppTheme.alpha(root.colors.grey, 0.1)
                Image {
                    anchors.fill: parent
                    source: WidgetLogic.picture("file:" + miniatura.modelData)
                    fillMode: Image.PreserveAspectCrop
                    asynchronous: true
                    sourceSize.width: 192
                }
            }
            RoundButton {
                objectName: "removerFoto_" + miniatura.index
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: AppTheme.space4
                width: 24
                height: 24
                padding: 0
                text: L10n.t.galleryRemovePhoto + " " + (miniatura.index + 1)
                Accessible.name: text
                onClicked: root.controller.removerImagem(miniatura.index)
                background: Rectangle { radius: width / 2; color: AppTheme.alpha(root.colors.black, 0.7) }
                contentItem: AppIcon { name: "close"; size: 14; color: root.colors.white }
            }
        }
    }
}
