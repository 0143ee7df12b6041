pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The picked photos of an incident or a resolution: an add tile that opens the photo source sheet
// (camera, gallery), then one 80 by 80 thumbnail per photo with a red remove badge.
//   fotos (local paths); adicionar(camera), remover(indice).
Item {
    id: root

    property var fotos: []
    signal adicionar(bool camera)
    signal remover(int indice)

    readonly property var colors: App.theme.colors

    implicitHeight: 88

    // A row in a horizontal Flickable rather than a ListView with the tile as its header: the
    // view drops its header when its list is empty and it is laid out again, which left the
    // form with no way to add a photo.
    Flickable {
        anchors.fill: parent
        contentWidth: linha.implicitWidth
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Row {
            id: linha
            height: parent.height
            spacing: AppTheme.space10

            T.AbstractButton {
                id: adicionarFoto
                objectName: "adicionarFoto"
                y: 4
                width: 80
                height: 80
                text: L10n.t.occPhotoSourceTitle
                Accessible.name: text
                onClicked: origem.open()
                HoverHandler { cursorShape: Qt.PointingHandCursor }
                background: Rectangle {
                    radius: AppTheme.radius12
                    color: AppTheme.alpha(root.colors.primary, 0.06)
                    border.color: root.colors.primary
                }
                contentItem: Item {
                    AppIcon { anchors.centerIn: parent; name: "add_a_photo"; size: 28; color: root.colors.primary }
                }
            }

            Repeater {
                model: root.fotos
                delegate: Item {
                    id: miniatura
                    required property string modelData
                    required property int index
                    width: 84
                    height: 88
                    RoundedImage {
                        x: 0
                        y: 4
                        width: 80
                        height: 80
                        radius: AppTheme.radius12
                        source: "file://" + miniatura.modelData
                    }
                    T.AbstractButton {
                        objectName: "removerFoto_" + miniatura.index
                        anchors.right: parent.right
                        anchors.top: parent.top
                        width: 22
                        height: 22
                        text: L10n.t.galleryRemovePhoto
                        Accessible.name: text
                        onClicked: root.remover(miniatura.index)
                        background: Rectangle { radius: width / 2; color: root.colors.error }
                        contentItem: Item {
                            AppIcon { anchors.centerIn: parent; name: "close"; size: 14; color: root.colors.white }
                        }
                    }
                }
            }
        }
    }

    // The photo source sheet: a bottom sheet with its title, the camera and, below a divider, the
    // gallery; either entry closes the sheet first.
    component Entrada: T.AbstractButton {
        id: entrada
        property string icone
        Layout.fillWidth: true
        implicitHeight: 48
        Accessible.name: text
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        background: Rectangle {
            radius: AppTheme.radius8
            color: entrada.hovered ? AppTheme.alpha(root.colors.primary, 0.08) : "transparent"
        }
        contentItem: RowLayout {
            spacing: AppTheme.space16
            AppIcon { Layout.leftMargin: AppTheme.space8; name: entrada.icone; size: 24; color: root.colors.primary }
            Text {
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: entrada.text
                font.pixelSize: AppTheme.fontSize15
                color: root.colors.text
            }
        }
    }

    Popup {
        id: origem
        objectName: "origemFoto"
        parent: Overlay.overlay
        modal: true
        padding: 0
        width: parent ? parent.width : 0
        x: 0
        y: parent ? parent.height - height : 0
        background: Item {}
        contentItem: GlassCard {
            padding: AppTheme.space24
            radius: AppTheme.radius20
            ColumnLayout {
                width: parent ? parent.width : implicitWidth
                spacing: AppTheme.space8
                Text {
                    Layout.bottomMargin: AppTheme.space8
                    text: L10n.t.occPhotoSourceTitle
                    font.pixelSize: AppTheme.fontSize18
                    font.bold: true
                    color: root.colors.text
                }
                Entrada {
                    objectName: "fotoCamera"
                    icone: "photo_camera"
                    text: L10n.t.occPhotoSourceCamera
                    onClicked: {
                        origem.close()
                        root.adicionar(true)
                    }
                }
                Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: root.colors.divider }
                Entrada {
                    objectName: "fotoGaleria"
                    icone: "photo_library"
                    text: L10n.t.occPhotoSourceGallery
                    onClicked: {
                        origem.close()
                        root.adicionar(false)
                    }
                }
            }
        }
    }
}
