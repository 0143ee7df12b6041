import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// One daily report in its least form: the project, the date, the weather, the activities and the
// observations, with the edit action (the report's edit screen, by the route the hub gives).
//   obraId, rdoId, dadosRdo, dadosObra, progressoFisico, etapas, rotaEdicao.
BasePage {
    id: page

    property string obraId: ""
    property string rdoId: ""
    property var dadosRdo: ({})
    property var dadosObra: ({})
    property real progressoFisico: 0
    property var etapas: []
    property string rotaEdicao: ""
    readonly property var colors: App.theme.colors

    background: Rectangle { color: page.colors.background }

    header: ToolBar {
        Material.background: "transparent"
        Material.elevation: 0
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: AppTheme.space4
            T.AbstractButton {
                objectName: "rdoVerVoltar"
                implicitWidth: 44
                implicitHeight: 44
                text: L10n.t.commonBtnBack
                Accessible.name: text
                onClicked: App.navigator.pop()
                contentItem: Item {
                    AppIcon { anchors.centerIn: parent; name: "arrow_back"; size: 24; color: page.colors.icon }
                }
            }
            Label {
                Layout.fillWidth: true
                text: page.dadosObra && page.dadosObra.nome ? page.dadosObra.nome : ""
                font.pixelSize: AppTheme.fontSize18
                font.bold: true
                color: page.colors.text
                elide: Text.ElideRight
            }
            T.AbstractButton {
                objectName: "rdoVerEditar"
                implicitWidth: 44
                implicitHeight: 44
                enabled: page.rotaEdicao !== ""
                text: L10n.t.rdoViewDetailsBtnEdit
                Accessible.name: text
                onClicked: App.navigator.pushNamed(page.rotaEdicao)
                contentItem: Item {
                    AppIcon { anchors.centerIn: parent; name: "edit"; size: 22; color: page.colors.icon }
                }
                ToolTip.visible: hovered
                ToolTip.text: text
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: AppTheme.space16
        spacing: AppTheme.space8
        Label {
            text: CronogramaActions.dataParaTexto(page.dadosRdo.data)
            color: page.colors.hint
        }
        Label {
            text: L10n.t.hubRdoWeather + ": " + (page.dadosRdo.clima || "")
            color: page.colors.text
        }
        Label {
            objectName: "rdoVerAtividades"
            Layout.fillWidth: true
            text: page.dadosRdo.atividades || ""
            font.bold: true
            color: page.colors.text
            wrapMode: Text.Wrap
        }
        Label {
            objectName: "rdoVerObservacoes"
            Layout.fillWidth: true
            text: page.dadosRdo.observacoes || ""
            color: page.colors.text
            wrapMode: Text.Wrap
        }
        Item { Layout.fillHeight: true }
    }
}
