import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The project registration: a new project (from the home's new-project button, or prefilled from
// a cost proposal) or an edit of an existing one (from the hub). From top to bottom the cover,
// the basic data, the contracted scope and the finance panel, with a floating save button. A
// create opens the new project's hub in place of this screen; an edit closes it with true.
//   obraId and dadosObra (an edit), dadosProposta (a cost proposal's prefill).
BasePage {
    id: page
    screenState: estado
    messageLift: salvar.height + salvar.anchors.bottomMargin

    property string obraId: ""
    property obra dadosObra
    property propostaCadastro dadosProposta

    readonly property var colors: App.theme.colors
    readonly property alias controller: estado

    CadastroObraController {
        id: estado
        argumentoObraId: page.obraId
        argumentoDadosObra: page.dadosObra
        argumentoDadosProposta: page.dadosProposta
    }

    background: Rectangle { color: page.colors.background }

    header: ToolBar {
        Material.background: "transparent"
        Material.elevation: 0

        PageHeader {
            backSize: 44
            iconSize: 24
            onBack: estado.voltar()
            anchors.fill: parent
            anchors.leftMargin: AppTheme.space4
            anchors.rightMargin: AppTheme.space4

            Label {
                objectName: "cadastroTitulo"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: estado.edicao ? L10n.t.createProjectTitleEdit : L10n.t.createProjectTitleNew
                font.pixelSize: AppTheme.fontSize18
                font.bold: true
                color: page.colors.text
                elide: Text.ElideRight
            }
            Item { implicitWidth: 44 }
        }
    }

    Flickable {
        id: rolagem
        objectName: "cadastroRolagem"
        // The page above the floating button, so that no field ever hides under it.
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: salvar.top
        anchors.bottomMargin: AppTheme.space8
        contentWidth: width
        // Room below the finance panel for the message bar.
        contentHeight: coluna.implicitHeight + 32 + App.messages.clearance
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: coluna
            width: Math.min(820, rolagem.width - 32)
            x: (rolagem.width - width) / 2
            y: 16
            spacing: AppTheme.space24

            SeletorCapaObra {
                Layout.fillWidth: true
                cadastro: estado
            }
            FormDadosBasicos {
                Layout.fillWidth: true
                cadastro: estado
            }
            SeletorEscopoWidget {
                Layout.fillWidth: true
                cadastro: estado
            }
            PainelFinanceiroInicial {
                Layout.fillWidth: true
                cadastro: estado
            }
        }
    }

    // The save button, floating 20 pixels above the bottom edge.
    T.Button {
        id: salvar
        objectName: "salvarButton"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: Math.max(16, (parent.width - 820) / 2)
        anchors.rightMargin: Math.max(16, (parent.width - 820) / 2)
        anchors.bottomMargin: 20
        implicitHeight: 52
        enabled: estado.pronto && !estado.isLoading
        hoverEnabled: true
        text: estado.edicao ? L10n.t.createProjectBtnSaveEdit : L10n.t.createProjectBtnSaveNew
        Accessible.name: text
        onClicked: estado.salvar()
        HoverHandler { cursorShape: Qt.PointingHandCursor }

        background: Rectangle {
            radius: AppTheme.radius12
            color: salvar.enabled ? (salvar.hovered ? Qt.lighter(App.theme.colors.primary, 1.1) : App.theme.colors.primary)
                                  : AppTheme.alpha(App.theme.colors.primary, 0.45)
        }
        contentItem: Item {
            Label {
                anchors.centerIn: parent
                visible: !estado.isLoading
                textFormat: Text.PlainText
                text: salvar.text
                font.bold: true
                font.pixelSize: AppTheme.fontSize15
                color: App.theme.colors.onPrimary
            }
            BusyIndicator {
                anchors.centerIn: parent
                width: 24
                height: 24
                padding: 0
                visible: estado.isLoading
                running: visible
                Material.accent: App.theme.colors.onPrimary
            }
        }
    }
}
