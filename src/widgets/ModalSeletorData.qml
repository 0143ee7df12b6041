import QtQuick
import QtQuick.Controls
import Vindral

// The date picker, built on MonthGrid: a month at a time, days outside [dataMinima, dataMaxima]
// disabled. Closes with the chosen day (a date), or nothing when cancelled.
//   dialogId (from the dialog host), dataInicial, dataMinima, dataMaxima, localeName ("pt_BR").
ConfirmFrame {
    id: root

    property int dialogId: 0
    property date dataInicial: new Date()
    property date dataMinima: new Date(2020, 0, 1)
    property date dataMaxima: new Date()
    property string localeName: "pt_BR"
    property date escolhida: dataInicial

    readonly property var local: Qt.locale(localeName)

    function fechar(resultado) {
        if (dialogId !== 0 && App.dialogs)
            App.dialogs.close(dialogId, resultado)
    }

    implicitWidth: 360
    padding: AppTheme.space16
    columnSpacing: AppTheme.space8
    radius: AppTheme.radius20

    Label {
        objectName: "datePickerSelected"
        textFormat: Text.PlainText
        text: root.escolhida.toLocaleDateString(root.local, "dd/MM/yyyy")
        font.pixelSize: AppTheme.fontSize24
        font.bold: true
        color: root.colors.primary
    }
    MonthCalendar {
        mes: root.dataInicial.getMonth()
        ano: root.dataInicial.getFullYear()
        dataMinima: root.dataMinima
        dataMaxima: root.dataMaxima
        local: root.local
        marcaInicio: root.escolhida
        previousObjectName: "datePickerPrevious"
        nextObjectName: "datePickerNext"
        onTocado: dia => root.escolhida = dia
    }
    DialogButtons {
        cancelName: "datePickerCancel"
        confirmName: "datePickerSelect"
        confirmText: L10n.t.supplyBtnSelect
        confirmStyle: "accent"
        onCanceled: root.fechar(undefined)
        onConfirmed: root.fechar(new Date(root.escolhida.getFullYear(), root.escolhida.getMonth(), root.escolhida.getDate()))
    }
}
