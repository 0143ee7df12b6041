import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The payroll of one project in its least form until the payroll feature: a full page with its
// title, the project it was opened for and a back button.
//   obraId, nomeObra.
BasePage {
    id: page

    property string obraId: ""
    property string nomeObra: ""

    objectName: "FolhaPagamentoScreen"
    background: Rectangle { color: App.theme.colors.background }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            ToolButton {
                objectName: "voltar"
                text: L10n.t.commonBtnBack
                display: AbstractButton.IconOnly
                Accessible.name: text
                onClicked: App.navigator.pop()
                contentItem: AppIcon { name: "arrow_back"; size: 22; color: App.theme.colors.appBarForeground }
            }
            Label {
                Layout.fillWidth: true
                text: L10n.t.financeFilterFolha + " · " + page.nomeObra
                font.pixelSize: AppTheme.fontSize18
                font.bold: true
                color: App.theme.colors.appBarForeground
            }
        }
    }

    SecaoStandIn {
        anchors.fill: parent
        nome: L10n.t.financeFilterFolha
        obraId: page.obraId
        detalhe: page.nomeObra
    }
}
