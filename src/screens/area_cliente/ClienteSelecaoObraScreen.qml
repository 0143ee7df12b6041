pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The client's project choice: where the access gate sends a project's client. The projects
// shared with the client's address where they are the client; a tap opens the client's home.
BasePage {
    id: page
    screenState: estado

    readonly property var colors: App.theme.colors
    readonly property alias estado: estado

    // The page's name for assistive tools (a page is a "page tab" to them).
    title: L10n.t.clientProjectsTitle
    Accessible.name: title

    SelecaoObraClienteState { id: estado }

    background: Rectangle { color: page.colors.background }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: AppTheme.space24
        spacing: AppTheme.space16

        Label {
            Layout.alignment: Qt.AlignHCenter
            text: L10n.t.clientProjectsTitle
            font.pixelSize: AppTheme.fontSize24
            font.bold: true
            color: page.colors.text
        }

        BusyIndicator {
            Layout.alignment: Qt.AlignHCenter
            visible: estado.carregando
            running: visible
        }

        EstadoVazio {
            objectName: "clienteSemObras"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: !estado.carregando && estado.obras.count === 0
            icon: "apartment"
            title: L10n.t.clientEmptyProjectsTitle
            subtitle: L10n.t.clientEmptyProjectsDesc
        }

        ListView {
            objectName: "clienteObras"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: estado.obras.count > 0
            spacing: AppTheme.space12
            clip: true
            model: estado.obras
            delegate: ItemDelegate {
                id: obraItem
                required property string obraId
                required property string nome
                required property int index
                objectName: "obraCliente_" + index
                width: ListView.view.width
                text: nome
                Accessible.name: nome
                background: Rectangle { radius: AppTheme.radius16; color: page.colors.surface }
                contentItem: RowLayout {
                    spacing: AppTheme.space12
                    AppIcon { name: "apartment"; size: 28; color: page.colors.primary }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: AppTheme.space2
                        Label { text: obraItem.nome; font.pixelSize: AppTheme.fontSize16; font.bold: true; color: page.colors.text }
                        Label { text: L10n.t.clientProjectTapToAccess; font.pixelSize: AppTheme.fontSize12; color: page.colors.hint }
                    }
                    AppIcon { name: "chevron_right"; size: 22; color: page.colors.hint }
                }
                onClicked: estado.abrir(obraId, nome)
            }
        }
    }
}
