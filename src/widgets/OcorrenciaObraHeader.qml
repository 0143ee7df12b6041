import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// A project banner 130 high with rounded corners, following the project document live: the cover
// under a dark gradient (a building icon on a faint background without one), the status chip,
// the name in capitals and the client; outside the client mode the co-management badge when the
// project belongs to someone else, and the switch button when `trocavel` (it emits trocar). A
// spinner of the same height while the first snapshot is awaited; nothing when the project does
// not exist.
//   obraId, modoCliente, trocavel (false: no switch button).
Item {
    id: root

    property string obraId: ""
    property bool modoCliente: false
    property bool trocavel: false

    readonly property var colors: App.theme.colors

    signal trocar()

    implicitHeight: estado.carregando || estado.existe ? 130 : 0
    visible: implicitHeight > 0

    OcorrenciaObraHeaderState {
        id: estado
        app: App
        dark: App.theme.dark
        obraId: root.obraId
    }

    BusyIndicator {
        anchors.centerIn: parent
        running: estado.carregando
        visible: running
    }

    // The card's corners are drawn by each layer (a Rectangle does not clip its children to its
    // radius): the faint background, the cover and the gradient all take the same radius.
    Item {
        id: moldura
        anchors.fill: parent
        visible: !estado.carregando && estado.existe

        readonly property color destaque: App.theme.dark ? root.colors.brandCyan : root.colors.blueDeep

        Rectangle {
            anchors.fill: parent
            radius: AppTheme.radius12
            color: AppTheme.alpha(root.colors.divider, 0.05)
        }
        AppIcon {
            anchors.centerIn: parent
            visible: estado.capa === ""
            name: "apartment"
            size: 50
            color: AppTheme.alpha(moldura.destaque, 0.2)
        }
        ImagemSegura {
            anchors.fill: parent
            visible: estado.capa !== ""
            url: estado.capa
            radius: AppTheme.radius12
            fillMode: Image.PreserveAspectCrop
        }
        Rectangle {
            anchors.fill: parent
            radius: AppTheme.radius12
            gradient: Gradient {
                GradientStop { position: 0.0; color: AppTheme.alpha(root.colors.black, 0.4) }
                GradientStop { position: 0.5; color: AppTheme.alpha(root.colors.black, 0.6) }
                GradientStop { position: 1.0; color: AppTheme.alpha(root.colors.black, 0.9) }
            }
        }

        RowLayout {
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.margins: AppTheme.space12
            spacing: AppTheme.space8
            Rectangle {
                radius: AppTheme.radius6
                color: AppTheme.alpha(root.colors.black, 0.6)
                border.width: 1
                border.color: estado.statusCor
                implicitWidth: rotuloStatus.implicitWidth + 12
                implicitHeight: rotuloStatus.implicitHeight + 6
                Text {
                    id: rotuloStatus
                    anchors.centerIn: parent
                    textFormat: Text.PlainText
                    text: estado.statusRotulo
                    font.pixelSize: AppTheme.fontSize10
                    font.bold: true
                    color: estado.statusCor
                }
            }
            Rectangle {
                objectName: "bannerCoGestao"
                visible: !root.modoCliente && estado.coGestao
                radius: AppTheme.radius6
                color: root.colors.warning
                implicitWidth: linhaCoGestao.implicitWidth + 12
                implicitHeight: linhaCoGestao.implicitHeight + 6
                RowLayout {
                    id: linhaCoGestao
                    anchors.centerIn: parent
                    spacing: AppTheme.space4
                    AppIcon { name: "handshake"; size: 12; color: root.colors.black }
                    Text {
                        text: L10n.t.projectCardCoManagement
                        font.pixelSize: AppTheme.fontSize10
                        font.bold: true
                        color: root.colors.black
                    }
                }
            }
            Item { Layout.fillWidth: true }
            T.AbstractButton {
                id: trocar
                objectName: "bannerSwitch"
                visible: !root.modoCliente && root.trocavel
                text: L10n.t.occSelectProject
                Accessible.name: text
                implicitWidth: implicitContentWidth + 20
                implicitHeight: 30
                onClicked: root.trocar()
                HoverHandler { cursorShape: Qt.PointingHandCursor }
                background: Rectangle {
                    radius: AppTheme.radius20
                    color: AppTheme.alpha(root.colors.white, 0.2)
                    border.color: AppTheme.alpha(root.colors.white, 0.3)
                }
                contentItem: Item {
                    implicitWidth: children[0].implicitWidth
                    RowLayout {
                        anchors.centerIn: parent
                        spacing: AppTheme.space4
                        AppIcon { name: "swap_horiz"; size: 16; color: root.colors.white }
                        Text {
                            textFormat: Text.PlainText
                            text: trocar.text
                            font.pixelSize: AppTheme.fontSize11
                            font.bold: true
                            color: root.colors.white
                        }
                    }
                }
            }
        }

        ColumnLayout {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: AppTheme.space12
            spacing: AppTheme.space2
            Text {
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: estado.nome
                font.pixelSize: AppTheme.fontSize18
                font.bold: true
                color: root.colors.white
                elide: Text.ElideRight
                style: Text.Raised
                styleColor: root.colors.black
            }
            RowLayout {
                spacing: AppTheme.space4
                AppIcon { name: "person"; size: 14; color: AppTheme.alpha(root.colors.white, 0.7) }
                Text {
                    textFormat: Text.PlainText
                    text: estado.cliente
                    font.pixelSize: AppTheme.fontSize12
                    color: AppTheme.alpha(root.colors.white, 0.7)
                    elide: Text.ElideRight
                }
            }
        }
    }
}
