import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The project hub in its first form: it names the project it was opened for and leads back to
// the home. The hub with its sections, summary header and side menu replaces it.
//   obraId, dadosObra (the project document as the home or the registration last had it).
BasePage {
    id: page

    property string obraId: ""
    property var dadosObra: ({})

    readonly property var colors: App.theme.colors
    readonly property string nome: dadosObra && dadosObra.nome ? String(dadosObra.nome) : "Obra"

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
                text: L10n.t.obraMenuBackTooltip
                Accessible.name: text
                onClicked: App.navigator.pop()
                HoverHandler { cursorShape: Qt.PointingHandCursor }
                contentItem: Item {
                    AppIcon { anchors.centerIn: parent; name: "arrow_back"; size: 24; color: page.colors.icon }
                }
            }
            Label {
                objectName: "hubTitle"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: page.nome
                font.pixelSize: AppTheme.fontSize18
                font.bold: true
                color: page.colors.text
                elide: Text.ElideRight
            }
            Item { implicitWidth: 44 }
        }
    }

    ColumnLayout {
        anchors.centerIn: parent
        spacing: AppTheme.space12
        AppIcon {
            Layout.alignment: Qt.AlignHCenter
            name: "apartment"
            size: 56
            color: page.colors.primary
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: page.nome
            font.pixelSize: AppTheme.fontSize22
            font.bold: true
            color: page.colors.text
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: L10n.t.obraMenuSectionTitle
            font.pixelSize: AppTheme.fontSize14
            color: page.colors.grey
        }
    }
}
