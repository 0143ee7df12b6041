pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The client's project choice, where the access gate sends a project's client: the projects
// shared with the client as cards under a floating header (the title and the language choice).
// A single project opens by itself; an account without an address sees only the error text.
BasePage {
    id: page
    screenState: estado

    readonly property var colors: App.theme.colors
    readonly property alias estado: estado
    readonly property int vista: estado.vista

    // The page's name for assistive tools (a page is a "page tab" to them).
    title: L10n.t.clientProjectsTitle
    Accessible.name: title

    ClienteSelecaoObraState { id: estado }

    background: Rectangle { color: page.colors.background }

    Label {
        objectName: "clienteErroAutenticacao"
        anchors.centerIn: parent
        visible: page.vista === ClienteSelecaoObraState.SemEmail
        text: L10n.t.clientAuthError
        color: page.colors.text
    }

    BusyIndicator {
        objectName: "clienteObrasCarregando"
        anchors.centerIn: parent
        visible: page.vista === ClienteSelecaoObraState.Carregando
        running: visible
        palette.dark: page.colors.brandCyan
    }

    ColumnLayout {
        objectName: "clienteSemObras"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        visible: page.vista === ClienteSelecaoObraState.Vazio
        spacing: AppTheme.space12
        AppIcon { Layout.alignment: Qt.AlignHCenter; name: "folder_off"; size: 64; color: page.colors.grey }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: L10n.t.clientEmptyProjectsTitle
            font.pixelSize: AppTheme.fontSize18
            font.bold: true
            wrapMode: Text.Wrap
            color: page.colors.text
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: L10n.t.clientEmptyProjectsDesc
            wrapMode: Text.Wrap
            color: page.colors.grey
        }
    }

    ListView {
        id: lista
        objectName: "clienteObras"
        anchors.fill: parent
        anchors.leftMargin: AppTheme.space16
        anchors.rightMargin: AppTheme.space16
        visible: page.vista === ClienteSelecaoObraState.Lista
        topMargin: cabecalho.height + 32
        bottomMargin: AppTheme.space24
        spacing: AppTheme.space16
        clip: true
        model: estado.obras
        delegate: ItemDelegate {
            id: cartao
            required property string obraId
            required property string nome
            required property string capa
            required property string status
            required property int index
            objectName: "obraCliente_" + index
            width: ListView.view.width
            height: 240
            padding: 0
            text: nome
            Accessible.name: nome
            onClicked: estado.abrir(obraId, nome)
            background: Rectangle {
                radius: AppTheme.radius20
                color: AppTheme.alpha(page.colors.primary, 0.15)
                clip: true
                AppIcon {
                    anchors.centerIn: parent
                    visible: cartao.capa === ""
                    name: "home_work"
                    size: 64
                    color: AppTheme.alpha(page.colors.primary, 0.6)
                }
            }
            contentItem: Item {
                ImagemSegura {
                    anchors.fill: parent
                    visible: cartao.capa !== ""
                    url: cartao.capa
                    radius: AppTheme.radius20
                }
                // The darkening under the texts.
                Rectangle {
                    anchors.fill: parent
                    radius: AppTheme.radius20
                    gradient: Gradient {
                        GradientStop { position: 0.4; color: "transparent" }
                        GradientStop { position: 1.0; color: AppTheme.alpha(page.colors.black, 0.8) }
                    }
                }
                Rectangle {
                    anchors.top: parent.top
                    anchors.right: parent.right
                    anchors.margins: AppTheme.space12
                    implicitWidth: children[0].implicitWidth + 16
                    implicitHeight: children[0].implicitHeight + 8
                    radius: AppTheme.radius12
                    color: AppTheme.alpha(page.colors.black, 0.6)
                    Label {
                        objectName: "obraStatus_" + cartao.index
                        anchors.centerIn: parent
                        textFormat: Text.PlainText
                        text: cartao.status
                        font.pixelSize: AppTheme.fontSize10
                        font.bold: true
                        color: page.colors.white
                    }
                }
                Rectangle {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.margins: AppTheme.space8
                    height: 68
                    radius: AppTheme.radius16
                    color: AppTheme.alpha(page.colors.black, 0.35)
                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: AppTheme.space16
                        anchors.rightMargin: AppTheme.space16
                        spacing: AppTheme.space12
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: AppTheme.space2
                            Label {
                                objectName: "obraNome_" + cartao.index
                                Layout.fillWidth: true
                                textFormat: Text.PlainText
                                text: cartao.nome
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                font.pixelSize: AppTheme.fontSize18
                                font.bold: true
                                color: page.colors.white
                            }
                            Label {
                                Layout.fillWidth: true
                                text: L10n.t.clientProjectTapToAccess
                                elide: Text.ElideRight
                                font.pixelSize: AppTheme.fontSize12
                                color: AppTheme.alpha(page.colors.white, 0.8)
                            }
                        }
                        AppIcon { name: "arrow_forward"; size: 22; color: page.colors.white }
                    }
                }
            }
        }
    }

    // The floating header: the title and the language choice.
    GlassCard {
        id: cabecalho
        objectName: "clienteObrasCabecalho"
        visible: page.vista !== ClienteSelecaoObraState.SemEmail
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: AppTheme.space16
        padding: AppTheme.space12
        radius: AppTheme.radius20
        blurSource: lista
        RowLayout {
            Label {
                Layout.fillWidth: true
                text: L10n.t.clientProjectsTitle
                font.pixelSize: AppTheme.fontSize22
                font.bold: true
                color: page.colors.text
            }
            LanguageSelector { darkBackground: App.theme.dark }
        }
    }
}
