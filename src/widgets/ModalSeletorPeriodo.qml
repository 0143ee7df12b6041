import QtQuick
import QtQuick.Controls
import Vindral

// The period picker, built on MonthGrid like the date picker: a month at a time, days outside
// [dataMinima, dataMaxima] disabled; the first tap picks the start, the second the end (a day
// before the start swaps them). Closes with {inicio, fim} (dates), or nothing when cancelled.
//   dialogId (from the dialog host), dataMinima, dataMaxima, inicio and fim (the initial range,
//   none: no range), localeName ("pt_BR").
ConfirmFrame {
    id: root

    property int dialogId: 0
    property date dataMinima: new Date(2000, 0, 1)
    property date dataMaxima: new Date(2100, 0, 1)
    property var inicio: undefined
    property var fim: undefined
    property string localeName: "pt_BR"
    property var escolhaInicio: inicio instanceof Date ? dia(inicio) : null
    property var escolhaFim: fim instanceof Date ? dia(fim) : null

    readonly property var local: Qt.locale(localeName)

    function dia(d) {
        return new Date(d.getFullYear(), d.getMonth(), d.getDate())
    }
    function tocar(d) {
        const x = dia(d)
        if (!escolhaInicio || escolhaFim) {
            escolhaInicio = x
            escolhaFim = null
        } else if (x < escolhaInicio) {
            escolhaFim = escolhaInicio
            escolhaInicio = x
        } else {
            escolhaFim = x
        }
    }
    function fechar(resultado) {
        if (dialogId !== 0 && App.dialogs)
            App.dialogs.close(dialogId, resultado)
    }
    function texto(d) {
        return d ? d.toLocaleDateString(local, "dd/MM/yyyy") : "--"
    }

    implicitWidth: 360
    padding: AppTheme.space16
    columnSpacing: AppTheme.space8
    radius: AppTheme.radius20

    Label {
        objectName: "periodoEscolhido"
        textFormat: Text.PlainText
        text: root.texto(root.escolhaInicio) + " - " + root.texto(root.escolhaFim)
        font.pixelSize: AppTheme.fontSize20
        font.bold: true
        color: root.colors.primary
    }
    MonthCalendar {
        mes: (root.escolhaInicio ? root.escolhaInicio : root.dataMinima).getMonth()
        ano: (root.escolhaInicio ? root.escolhaInicio : root.dataMinima).getFullYear()
        dataMinima: root.dataMinima
        dataMaxima: root.dataMaxima
        local: root.local
        marcaInicio: root.escolhaInicio
        marcaFim: root.escolhaFim
        previousObjectName: "periodoAnterior"
        nextObjectName: "periodoSeguinte"
        onTocado: dia => root.tocar(dia)
    }
    DialogButtons {
        cancelName: "periodoCancelar"
        confirmName: "periodoSelecionar"
        confirmText: L10n.t.supplyBtnSelect
        confirmStyle: "accent"
        confirmEnabled: root.escolhaInicio !== null && root.escolhaFim !== null
        onCanceled: root.fechar(undefined)
        onConfirmed: root.fechar({ inicio: root.escolhaInicio, fim: root.escolhaFim })
    }
}
