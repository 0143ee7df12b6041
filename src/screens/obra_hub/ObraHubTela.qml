import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The project hub in its first form: it names the project it was opened for, lists its stages
// with their planned values, offers the edit of the project and leads back to the home. The hub
// with its sections, summary header and side menu replaces it.
//   obraId, dadosObra (the project document as the home or the registration last had it).
BasePage {
    id: page
    screenState: estado

    property string obraId: ""
    property var dadosObra: ({})

    readonly property var colors: App.theme.colors
    readonly property string nome: estado.nome !== "" ? estado.nome : "Obra"

    ObraHubStandInState {
        id: estado
        obraId: page.obraId
        dadosObra: page.dadosObra || ({})
    }

    background: Rectangle { color: page.colors.background }

    header: ToolBar {
        Material.background: "transparent"
        Material.elevation: 0
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: AppTheme.space4
            anchors.rightMargin: AppTheme.space8
            T.AbstractButton {
                objectName: "backButton"
                implicitWidth: 44
                implicitHeight: 44
                text: L10n.t.obraMenuBackTooltip
                Accessible.name: text
                onClicked: estado.voltar()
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
            Button {
                objectName: "editarObra"
                text: L10n.t.hubHeaderMenuEdit
                flat: true
                icon.width: 0
                Accessible.name: text
                onClicked: estado.editarObra()
            }
        }
    }

    Flickable {
        id: rolagem
        anchors.fill: parent
        contentWidth: width
        contentHeight: coluna.implicitHeight + 48 + App.messages.clearance
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: coluna
            width: Math.min(720, rolagem.width - 32)
            x: (rolagem.width - width) / 2
            y: 24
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
                objectName: "hubValorContrato"
                Layout.alignment: Qt.AlignHCenter
                text: L10n.t.formFinanceContractValue + ": " + estado.valorContrato
                font.pixelSize: AppTheme.fontSize14
                color: page.colors.text
            }
            Label {
                Layout.alignment: Qt.AlignHCenter
                text: L10n.t.obraMenuSectionTitle
                font.pixelSize: AppTheme.fontSize14
                color: page.colors.grey
            }
            // The daily reports until the hub's reports section lists them.
            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                spacing: AppTheme.space12
                Button {
                    objectName: "hubNewRdo"
                    enabled: page.obraId !== ""
                    text: L10n.t.hubBtnNewRDO
                    Accessible.name: text
                    onClicked: App.navigator.pushNamed("/rdo/novo?obraId=" + encodeURIComponent(page.obraId))
                }
                Button {
                    objectName: "hubEditRdo"
                    enabled: page.obraId !== ""
                    text: L10n.t.rdoViewDetailsBtnEdit
                    Accessible.name: text
                    onClicked: App.navigator.pushNamed("/rdo/editar?obraId=" + encodeURIComponent(page.obraId))
                }
            }

            Repeater {
                model: estado.etapas
                delegate: Rectangle {
                    id: etapa
                    required property var modelData
                    required property int index
                    objectName: "etapa_" + index
                    Layout.fillWidth: true
                    implicitHeight: linha.implicitHeight + 16
                    radius: AppTheme.radius8
                    color: AppTheme.alpha(App.theme.colors.midGrey, 0.08)
                    RowLayout {
                        id: linha
                        anchors.fill: parent
                        anchors.margins: AppTheme.space8
                        Label {
                            Layout.fillWidth: true
                            text: etapa.modelData.nome
                            color: page.colors.text
                            elide: Text.ElideRight
                        }
                        Label {
                            text: etapa.modelData.valor
                            font.bold: true
                            color: page.colors.text
                        }
                    }
                }
            }
        }
    }
}
