import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The date range of the client's list: the first and the last day, between 1 January 2020 and
// 1 January 2030; a typed date that does not exist, or lies outside, is refused with the
// state's message. Cancel changes nothing.
//   inicio, fim (the range in force), padrao (the date pattern shown as a hint), estado.
ConfirmFrame {
    id: root

    property int dialogId: 0
    property string inicio: ""
    property string fim: ""
    property string padrao: "DD/MM/YYYY"
    property ClienteFinanceiroState estado: null
    property string erro: ""

    implicitWidth: 380
    title: L10n.t.clientFinFilterByDate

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
        objectName: "periodoErro"
        visible: root.erro !== ""
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        text: root.erro
        color: root.colors.error
    }
    DialogButtons {
        cancelName: "periodoCancelar"
        confirmName: "periodoOk"
        confirmText: "OK"
        confirmStyle: "raised"
        onCanceled: App.dialogs.close(root.dialogId)
        onConfirmed: {
            if (!root.estado)
                return
            root.erro = root.estado.definirPeriodo(campoInicio.text, campoFim.text)
            if (root.erro === "")
                App.dialogs.close(root.dialogId, true)
        }
    }
}
