import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// A new daily report in its least form: weather, activities and observations; the save adds the
// report to the project and closes the screen with true.
//   obraId.
BasePage {
    id: page
    screenState: estado

    property string obraId: ""
    readonly property var colors: App.theme.colors

    NovoRdoState {
        id: estado
        obraId: page.obraId
    }

    background: Rectangle { color: page.colors.background }

    header: ToolBar {
        Material.background: "transparent"
        Material.elevation: 0
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: AppTheme.space4
            T.AbstractButton {
                objectName: "rdoVoltar"
                implicitWidth: 44
                implicitHeight: 44
                text: L10n.t.commonBtnBack
                Accessible.name: text
                onClicked: estado.cancelar()
                contentItem: Item {
                    AppIcon { anchors.centerIn: parent; name: "arrow_back"; size: 24; color: page.colors.icon }
                }
            }
            Label {
                Layout.fillWidth: true
                text: L10n.t.hubRdoNew
                font.pixelSize: AppTheme.fontSize18
                font.bold: true
                color: page.colors.text
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: AppTheme.space16
        spacing: AppTheme.space12
        TextField {
            objectName: "rdoClima"
            Layout.fillWidth: true
            placeholderText: L10n.t.hubRdoWeather
            Accessible.name: placeholderText
            onTextChanged: estado.clima = text
        }
        TextArea {
            objectName: "rdoAtividades"
            Layout.fillWidth: true
            Layout.preferredHeight: 120
            placeholderText: L10n.t.hubRdoActivities
            Accessible.name: placeholderText
            onTextChanged: estado.atividades = text
        }
        TextArea {
            objectName: "rdoObservacoes"
            Layout.fillWidth: true
            Layout.preferredHeight: 120
            placeholderText: L10n.t.hubRdoNotes
            Accessible.name: placeholderText
            onTextChanged: estado.observacoes = text
        }
        NeonButton {
            objectName: "rdoSalvar"
            Layout.fillWidth: true
            text: L10n.t.hubBtnSave
            Accessible.name: text
            loading: estado.salvando
            pressAction: () => estado.salvar()
        }
        Item { Layout.fillHeight: true }
    }
}
