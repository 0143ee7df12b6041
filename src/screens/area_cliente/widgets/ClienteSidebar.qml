pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The client home's side menu for one project, on the application's side menu: the manager's
// company logo and the client's card at the top, the entries of the client area, and the red
// sign-out at the bottom. Every entry closes the menu first; the gallery, incidents and help
// entries are handed to the home as "galeria", "ocorrencias" and "suporte"; the settings, the
// change of project (only with more than one project) and the sign-out are the menu's own.
//   obraId, pageId. Signals: navegar(nome), fecharMenu().
SideMenu {
    id: root

    property string obraId: ""
    signal navegar(string nome)
    signal fecharMenu()

    readonly property alias estado: estado

    objectName: "clienteSidebar"
    look: "client"
    followsUser: false
    edgeLine: false
    header: cabecalho

    ClienteSidebarState {
        id: estado
        obraId: root.obraId
        pageId: root.pageId
        app: App
    }

    // The entries, their section captions and dividers; the change of project only with more
    // than one project.
    entries: {
        const lista = []
        if (estado.multiplasObras)
            lista.push({ name: "clienteTrocarProjeto", icon: "grid_view", label: L10n.t.clientSidebarChangeProject, action: "trocar" })
        lista.push({ name: "clienteGaleria", icon: "photo_library", label: L10n.t.clientSidebarGallery, action: "galeria" })
        lista.push({ name: "clienteOcorrencias", icon: "warning_amber", label: L10n.t.clientSidebarOccurrences, action: "ocorrencias" })
        lista[0].caption = L10n.t.clientSidebarSectionNavigation
        lista.push({ name: "clienteSuporte", icon: "support_agent", label: L10n.t.clientSidebarHelpCenter, action: "suporte",
                     line: true, caption: L10n.t.clientSidebarSectionSupport })
        lista.push({ name: "clienteConfiguracoes", icon: "settings", label: L10n.t.clientSidebarSettings, action: "configuracoes",
                     line: true, caption: L10n.t.clientSidebarSectionAccount })
        return lista
    }

    onAcao: action => {
        root.fecharMenu()
        if (action === "trocar")
            estado.trocarProjeto()
        else if (action === "configuracoes")
            estado.abrirConfiguracoes()
        else if (action === "logout")
            estado.sair()
        else
            root.navegar(action)
    }

    ColumnLayout {
        id: cabecalho
        spacing: AppTheme.space12

        // The manager's logo: a band 60 high, only when there is one.
        ImagemSegura {
            objectName: "clienteLogoEmpresa"
            Layout.fillWidth: true
            Layout.preferredHeight: 60
            visible: estado.logo !== ""
            url: estado.logo
            fillMode: Image.PreserveAspectFit
        }

        GlassCard {
            objectName: "clientePerfilHeader"
            Layout.fillWidth: true
            padding: AppTheme.space12
            // As wide as the card: a long name or address is cut inside it.
            RowLayout {
                anchors.left: parent.left
                anchors.right: parent.right
                spacing: AppTheme.space12
                Item {
                    implicitWidth: 64
                    implicitHeight: 64
                    Rectangle {
                        anchors.fill: parent
                        radius: width / 2
                        color: AppTheme.alpha(root.colors.primary, 0.15)
                        border.width: 2
                        border.color: estado.enviando ? root.colors.orangeAccent : root.colors.primary
                        AppIcon {
                            anchors.centerIn: parent
                            visible: estado.foto === ""
                            name: "person"
                            size: 32
                            color: root.colors.primary
                        }
                        ImagemSegura {
                            anchors.fill: parent
                            anchors.margins: 3
                            visible: estado.foto !== ""
                            url: estado.foto
                            radius: width / 2
                        }
                        Rectangle {
                            anchors.fill: parent
                            radius: width / 2
                            visible: estado.enviando
                            color: AppTheme.alpha(root.colors.black, 0.5)
                            BusyIndicator { anchors.centerIn: parent; width: 28; height: 28; running: estado.enviando }
                        }
                    }
                    RoundButton {
                        objectName: "clienteAlterarFoto"
                        Accessible.name: L10n.t.profileBtnChangePhoto
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        anchors.rightMargin: -6
                        anchors.bottomMargin: -6
                        width: 28
                        height: 28
                        padding: 0
                        enabled: !estado.enviando
                        onClicked: estado.alterarFoto()
                        background: Rectangle { radius: width / 2; color: root.colors.primary }
                        contentItem: AppIcon {
                            name: estado.enviando ? "sync" : "photo_camera"
                            size: 16
                            color: root.colors.onPrimary
                        }
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: AppTheme.space2
                    Label {
                        objectName: "clientePerfilNome"
                        Layout.fillWidth: true
                        textFormat: Text.PlainText
                        text: estado.nome
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font.bold: true
                        font.pixelSize: AppTheme.fontSize16
                        color: root.colors.text
                    }
                    Label {
                        Layout.fillWidth: true
                        textFormat: Text.PlainText
                        text: estado.email
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font.pixelSize: AppTheme.fontSize12
                        color: root.colors.grey
                    }
                    Rectangle {
                        implicitWidth: convidado.implicitWidth + 12
                        implicitHeight: convidado.implicitHeight + 4
                        radius: AppTheme.radius4
                        color: AppTheme.alpha(root.colors.primary, 0.15)
                        Label {
                            id: convidado
                            anchors.centerIn: parent
                            text: L10n.t.clientSidebarHeaderGuest
                            font.pixelSize: AppTheme.fontSize10
                            font.bold: true
                            color: root.colors.primary
                        }
                    }
                }
            }
        }
    }
}
