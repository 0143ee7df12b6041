import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The project registration in its first form: the project's name and client, saved as a new
// project that opens in its hub. The full registration form replaces it.
BasePage {
    id: page
    screenState: cadastro

    readonly property var colors: App.theme.colors

    CadastroObraController {
        id: cadastro
    }

    background: Rectangle { color: page.colors.background }

    header: ToolBar {
        Material.background: "transparent"
        Material.elevation: 0
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: AppTheme.space4
            T.AbstractButton {
                objectName: "backButton"
                implicitWidth: 44
                implicitHeight: 44
                text: L10n.t.commonBtnBack
                Accessible.name: text
                onClicked: App.navigator.pop()
                HoverHandler { cursorShape: Qt.PointingHandCursor }
                contentItem: Item {
                    AppIcon { anchors.centerIn: parent; name: "arrow_back"; size: 24; color: page.colors.icon }
                }
            }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: L10n.t.createProjectTitleNew
                font.pixelSize: AppTheme.fontSize18
                font.bold: true
                color: page.colors.text
            }
            Item { implicitWidth: 44 }
        }
    }

    GlassCard {
        anchors.centerIn: parent
        width: Math.min(page.width - 32, 520)

        ColumnLayout {
            anchors.fill: parent
            spacing: AppTheme.space16

            NeonTextField {
                objectName: "nomeField"
                Layout.fillWidth: true
                label: L10n.t.formBasicProjectName
                hintText: L10n.t.formBasicProjectNameHint
                prefixIcon: "apartment"
                text: cadastro.nome
                onEdited: text => cadastro.nome = text
            }
            NeonTextField {
                objectName: "clienteField"
                Layout.fillWidth: true
                label: L10n.t.formBasicClientName
                hintText: L10n.t.formBasicClientNameHint
                prefixIcon: "person"
                text: cadastro.cliente
                onEdited: text => cadastro.cliente = text
            }
            NeonButton {
                objectName: "saveButton"
                text: L10n.t.createProjectBtnSaveNew
                loading: cadastro.isLoading
                pressAction: cadastro.isLoading ? null : function() { cadastro.salvarObra() }
            }
        }
    }
}
