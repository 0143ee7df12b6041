import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The cover of the project registration: a 200 pixel high picture (the chosen file, else the
// stored cover) with buttons to change and remove it, or an invitation to add one. A tap
// anywhere on the area picks a picture; nothing is uploaded before the project is saved.
ColumnLayout {
    id: root

    property CadastroObraController cadastro: null

    readonly property var colors: App.theme.colors
    readonly property string capa: cadastro ? cadastro.capa.exibida : ""
    readonly property bool comImagem: capa !== ""

    spacing: AppTheme.space10

    // A circular button on the picture: white border and icon, a shadow that deepens on hover.
    component BotaoCircular: T.AbstractButton {
        id: botao
        property string icone: ""
        property color fundo: App.theme.colors.primary
        implicitWidth: 44
        implicitHeight: 44
        hoverEnabled: true
        Accessible.name: text
        ToolTip.visible: hovered
        ToolTip.text: text
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        background: Item {
            RectangularShadow {
                anchors.fill: parent
                radius: width / 2
                blur: botao.hovered ? 8 : 4
                color: AppTheme.alpha(App.theme.colors.black, 0.4)
                Behavior on blur { NumberAnimation { duration: 150 } }
            }
            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: botao.fundo
                border.width: 2
                border.color: App.theme.colors.white
            }
        }
        contentItem: Item {
            AppIcon {
                anchors.centerIn: parent
                size: 20
                name: botao.icone
                color: App.theme.colors.white
            }
        }
    }

    Label {
        text: L10n.t.formCoverTitle
        font.pixelSize: AppTheme.fontSize14
        font.bold: true
        font.letterSpacing: 1.2
        color: root.colors.text
    }

    T.AbstractButton {
        id: area
        objectName: "coverArea"
        Layout.fillWidth: true
        implicitHeight: 200
        text: root.comImagem ? L10n.t.formCoverChangeTooltip : L10n.t.formCoverAddHint
        Accessible.name: text
        onClicked: if (root.cadastro) root.cadastro.capa.escolher()
        HoverHandler { cursorShape: Qt.PointingHandCursor }

        background: Rectangle {
            radius: AppTheme.radius16
            color: AppTheme.alpha(root.colors.midGrey, 0.1)
            border.width: root.comImagem ? 0 : 1
            border.color: AppTheme.alpha(root.colors.midGrey, 0.3)
        }

        contentItem: Item {
            // The picture, cropped to cover the area, with rounded corners; darker towards the
            // bottom, where the buttons are.
            ImagemSegura {
                objectName: "coverImage"
                anchors.fill: parent
                visible: root.comImagem
                url: root.capa
                radius: AppTheme.radius16
            }
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 80
                visible: root.comImagem
                radius: AppTheme.radius16
                gradient: Gradient {
                    GradientStop { position: 0; color: "transparent" }
                    GradientStop { position: 1; color: AppTheme.alpha(App.theme.colors.black, 0.7) }
                }
            }

            ColumnLayout {
                anchors.centerIn: parent
                visible: !root.comImagem
                spacing: AppTheme.space8
                AppIcon {
                    Layout.alignment: Qt.AlignHCenter
                    size: 48
                    name: "add_a_photo"
                    color: root.colors.primary
                }
                Label {
                    Layout.alignment: Qt.AlignHCenter
                    text: L10n.t.formCoverAddHint
                    font.pixelSize: AppTheme.fontSize14
                    color: root.colors.hint
                }
            }

            Row {
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: AppTheme.space12
                spacing: AppTheme.space10
                visible: root.comImagem
                BotaoCircular {
                    objectName: "coverChange"
                    text: L10n.t.formCoverChangeTooltip
                    icone: "photo_camera"
                    fundo: App.theme.colors.brandBlue
                    onClicked: if (root.cadastro) root.cadastro.capa.escolher()
                }
                BotaoCircular {
                    objectName: "coverRemove"
                    text: L10n.t.formCoverRemoveTooltip
                    icone: "delete"
                    fundo: App.theme.colors.redDark
                    onClicked: if (root.cadastro) root.cadastro.capa.remover()
                }
            }
        }
    }

    Label {
        objectName: "coverInfo"
        Layout.fillWidth: true
        visible: !root.comImagem
        text: L10n.t.formCoverInfo
        font.pixelSize: AppTheme.fontSize12
        color: root.colors.hint
        wrapMode: Text.Wrap
    }
}
