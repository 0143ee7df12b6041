import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The date range of the client's list: the first and the last day, between 1 January 2020 and
// 1 January 2030. Cancel changes nothing.
//   inicio, fim (the range in force), padrao (the date pattern shown as a hint), estado.
Pane {
    id: root

    property int dialogId: 0
    property string inicio: ""
    property string fim: ""
    property string padrao: "DD/MM/YYYY"
    property var estado: null
    property bool invalido: false
    readonly property var colors: App.theme.colors

    padding: AppTheme.space24
    implicitWidth: 380
    background: Rectangle { color: root.colors.dialog; radius: AppTheme.radius16 }

    ColumnLayout {
        anchors.fill: parent
        spacing: AppTheme.space12
        Label { text: L10n.t.clientFinFilterByDate; font.pixelSize: AppTheme.fontSize18; font.bold: true; color: root.colors.text }
        TextField {
            id: campoInicio
            objectName: "periodoInicio"
            Layout.fillWidth: true
            placeholderText: root.padrao
            Accessible.name: L10n.t.clientFinFilterByDate + " 1"
            text: root.inicio
        }
        TextField {
            id: campoFim
            objectName: "periodoFim"
            Layout.fillWidth: true
            placeholderText: root.padrao
            Accessible.name: L10n.t.clientFinFilterByDate + " 2"
            text: root.fim
        }
        Label {
            visible: root.invalido
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: root.padrao + " (01/01/2020 - 01/01/2030)"
            color: root.colors.error
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            Button {
                objectName: "periodoCancelar"
                text: L10n.t.commonBtnCancel
                flat: true
                Accessible.name: text
                onClicked: App.dialogs.close(root.dialogId)
            }
            Button {
                objectName: "periodoOk"
                text: "OK"
                Accessible.name: text
                onClicked: {
                    if (root.estado && root.estado.definirPeriodo(campoInicio.text, campoFim.text))
                        App.dialogs.close(root.dialogId, true)
                    else
                        root.invalido = true
                }
            }
        }
    }
}
