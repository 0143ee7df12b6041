pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vindral

// A user's audit black box: the header and one card per entry of the user's audit trail, newest
// first, each with its copy-as-proof button. An administrator's own entries are orange and show
// neither device nor address. The entries are CaixaPretaState's.
//   uid (the user), pageId (of the console's page).
Item {
    id: root

    property alias uid: estado.uid
    property alias pageId: estado.pageId
    readonly property var colors: App.theme.colors
    readonly property bool dark: App.theme.dark
    readonly property color destaque: estado.corDestaque(dark)

    objectName: "AdminCaixaPretaWidget"

    CaixaPretaState {
        id: estado
        Component.onCompleted: { app = App; start() }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: AppTheme.space16
        spacing: AppTheme.space12

        RowLayout {
            Layout.fillWidth: true
            spacing: AppTheme.space8
            AppIcon {
                name: "track_changes"
                size: 20
                color: root.destaque
            }
            Label {
                Layout.fillWidth: true
                text: L10n.t.adminBlackBoxTitle
                elide: Text.ElideRight
                font.pixelSize: AppTheme.fontSize16
                font.bold: true
                color: root.colors.text
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                anchors.centerIn: parent
                running: estado.carregando && estado.erro === ""
                visible: running
                Material.accent: root.destaque
            }
            Label {
                objectName: "blackBoxError"
                anchors.centerIn: parent
                width: parent.width
                visible: estado.erro !== ""
                textFormat: Text.PlainText
                text: estado.erro
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: root.colors.redAccent
            }
            Label {
                objectName: "blackBoxEmpty"
                anchors.centerIn: parent
                visible: !estado.carregando && estado.erro === "" && lista.count === 0
                text: L10n.t.adminBlackBoxNoActivity
                color: root.colors.disabled
            }
            ListView {
                id: lista
                anchors.fill: parent
                visible: estado.erro === ""
                clip: true
                spacing: AppTheme.space8
                model: estado.registros
                delegate: Rectangle {
                    id: cartao
                    required property int index
                    required property string id
                    required property string dataTexto
                    required property string linhaAcao
                    required property string detalhe
                    required property string ip
                    required property string dispositivo
                    required property bool doAdmin
                    required property bool mostrarIp
                    readonly property color marca: doAdmin ? root.colors.orange : root.destaque

                    objectName: "auditEntry_" + id
                    width: ListView.view.width
                    implicitHeight: conteudo.implicitHeight + 24
                    radius: AppTheme.radius8
                    color: AppTheme.alpha(root.colors.divider, 0.08)
                    border.width: 1
                    border.color: AppTheme.alpha(root.colors.divider, 0.3)

                    Rectangle {
                        width: 4
                        height: parent.height
                        radius: AppTheme.radius2
                        color: cartao.marca
                    }
                    ColumnLayout {
                        id: conteudo
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.top: parent.top
                        anchors.leftMargin: AppTheme.space16
                        anchors.rightMargin: AppTheme.space8
                        anchors.topMargin: AppTheme.space12
                        spacing: AppTheme.space4

                        RowLayout {
                            Layout.fillWidth: true
                            spacing: AppTheme.space4
                            Label {
                                Layout.fillWidth: true
                                textFormat: Text.PlainText
                                text: "[" + cartao.dataTexto + "]"
                                font.family: "monospace"
                                font.pixelSize: AppTheme.fontSize12
                                color: root.colors.grey
                            }
                            AppIcon {
                                visible: !cartao.doAdmin
                                name: "computer"
                                size: 14
                                color: root.colors.grey
                            }
                            Label {
                                visible: !cartao.doAdmin
                                textFormat: Text.PlainText
                                text: cartao.dispositivo
                                font.pixelSize: AppTheme.fontSize12
                                color: root.colors.grey
                            }
                            ToolButton {
                                objectName: "copyProof_" + cartao.id
                                Accessible.name: L10n.t.adminBlackBoxCopyProof
                                implicitWidth: 32
                                implicitHeight: 32
                                onClicked: estado.copiar(cartao.index)
                                contentItem: AppIcon {
                                    name: "content_copy"
                                    size: 16
                                    color: root.colors.icon
                                }
                            }
                        }
                        Label {
                            Layout.fillWidth: true
                            textFormat: Text.PlainText
                            text: cartao.linhaAcao
                            wrapMode: Text.Wrap
                            font.pixelSize: AppTheme.fontSize14
                            font.bold: true
                            color: cartao.doAdmin ? root.colors.orange : root.colors.text
                        }
                        Label {
                            Layout.fillWidth: true
                            visible: cartao.detalhe !== ""
                            textFormat: Text.PlainText
                            text: cartao.detalhe
                            wrapMode: Text.Wrap
                            font.pixelSize: AppTheme.fontSize13
                            color: root.colors.text
                        }
                        Rectangle {
                            visible: cartao.mostrarIp
                            implicitWidth: ipTexto.implicitWidth + 12
                            implicitHeight: ipTexto.implicitHeight + 6
                            radius: AppTheme.radius4
                            color: AppTheme.alpha(root.destaque, 0.12)
                            Label {
                                id: ipTexto
                                anchors.centerIn: parent
                                textFormat: Text.PlainText
                                text: "📍 IP: " + cartao.ip
                                font.family: "monospace"
                                font.pixelSize: AppTheme.fontSize11
                                color: root.colors.text
                            }
                        }
                    }
                }
            }
        }
    }
}
