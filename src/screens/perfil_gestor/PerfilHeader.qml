pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The profile header: the photo (with camera and delete buttons), the name, the account type,
// the member-since seal and, for the super administrator, the gold badge.
//   controller: the page's PerfilController.
ColumnLayout {
    id: root

    property PerfilController controller: null

    readonly property var colors: App.theme.colors
    readonly property string nome: controller ? controller.nome : ""
    readonly property string foto: controller ? controller.fotoCabecalho : ""
    readonly property string inicial: nome !== "" ? nome.charAt(0).toUpperCase() : "U"

    spacing: AppTheme.space10

    component BotaoRedondo: T.AbstractButton {
        id: botao
        property string icone: ""
        property color fundo: root.colors.primary
        implicitWidth: 36
        implicitHeight: 36
        Accessible.name: text
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        contentItem: Item {
            AppIcon {
                anchors.centerIn: parent
                name: botao.icone
                size: 18
                color: App.theme.colors.white
            }
        }
        background: Rectangle {
            radius: width / 2
            color: botao.fundo
            border.width: 2
            border.color: root.colors.background
        }
    }

    Item {
        Layout.alignment: Qt.AlignHCenter
        implicitWidth: 136
        implicitHeight: 136

        // The ring.
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: "transparent"
            border.width: 3
            border.color: root.colors.primary
        }
        Component {
            id: inicialGrande
            Rectangle {
                radius: width / 2
                color: AppTheme.alpha(root.colors.primary, 0.2)
                Text {
                    anchors.centerIn: parent
                    textFormat: Text.PlainText
                    text: root.inicial
                    font.pixelSize: AppTheme.fontSize48
                    font.bold: true
                    color: root.colors.primary
                }
            }
        }
        ImagemSegura {
            objectName: "avatar"
            anchors.centerIn: parent
            width: 128
            height: 128
            radius: width / 2
            url: root.foto
            replacement: inicialGrande
        }
        BotaoRedondo {
            objectName: "cameraButton"
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            text: L10n.t.profileBtnChangePhoto
            icone: "photo_camera"
            enabled: root.controller !== null && !root.controller.loading
            onClicked: root.controller.selecionarFoto()
        }
        BotaoRedondo {
            objectName: "removePhotoButton"
            anchors.left: parent.left
            anchors.bottom: parent.bottom
            visible: root.foto !== ""
            text: L10n.t.profileBtnRemovePhoto
            icone: "delete"
            fundo: App.theme.colors.error
            enabled: root.controller !== null && !root.controller.loading
            onClicked: root.controller.removerFoto()
        }
    }

    Text {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        textFormat: Text.PlainText
        text: root.nome !== "" ? root.nome.toUpperCase() : L10n.t.profileDefaultUser
        font.pixelSize: AppTheme.fontSize20
        font.bold: true
        color: root.colors.text
        wrapMode: Text.Wrap
    }

    Rectangle {
        Layout.alignment: Qt.AlignHCenter
        implicitWidth: tipo.implicitWidth + 20
        implicitHeight: tipo.implicitHeight + 8
        radius: AppTheme.radius10
        color: AppTheme.alpha(root.colors.primary, 0.12)
        Text {
            id: tipo
            anchors.centerIn: parent
            textFormat: Text.PlainText
            text: root.controller && root.controller.tipoConta !== "fisica" ? L10n.t.profileTypeCompany
                                                                            : L10n.t.profileTypeIndividual
            font.pixelSize: AppTheme.fontSize11
            font.bold: true
            color: root.colors.primary
        }
    }

    SeloAntiguidadeWidget {
        Layout.alignment: Qt.AlignHCenter
        visible: texto !== ""
        texto: root.controller ? root.controller.seloMembroDesde : ""
    }

    ProBadge {
        objectName: "adminBadge"
        Layout.alignment: Qt.AlignHCenter
        visible: root.controller !== null && root.controller.superAdmin
        text: L10n.t.profileBadgeAdmin
    }
}
