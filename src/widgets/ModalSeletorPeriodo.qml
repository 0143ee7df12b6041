import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The period picker, built on MonthGrid like the date picker: a month at a time, days outside
// [dataMinima, dataMaxima] disabled; the first tap picks the start, the second the end (a day
// before the start swaps them). Closes with {inicio, fim} (dates), or nothing when cancelled.
//   dialogId (from the dialog host), dataMinima, dataMaxima, inicio and fim (the initial range,
//   none: no range), localeName ("pt_BR").
Rectangle {
    id: root

    property int dialogId: 0
    property date dataMinima: new Date(2000, 0, 1)
    property date dataMaxima: new Date(2100, 0, 1)
    property var inicio: undefined
    property var fim: undefined
    property string localeName: "pt_BR"
    property var escolhaInicio: inicio instanceof Date ? dia(inicio) : null
    property var escolhaFim: fim instanceof Date ? dia(fim) : null

    readonly property var colors: App.theme.colors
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
    implicitHeight: coluna.implicitHeight + 32
    radius: AppTheme.radius20
    color: colors.dialog

    ColumnLayout {
        id: coluna
        anchors.fill: parent
        anchors.margins: AppTheme.space16
        spacing: AppTheme.space8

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
        RowLayout {
            Layout.fillWidth: true
            Item { Layout.fillWidth: true }
            Button {
                objectName: "periodoCancelar"
                flat: true
                text: L10n.t.commonBtnCancel
                Accessible.name: text
                onClicked: root.fechar(undefined)
            }
            Button {
                objectName: "periodoSelecionar"
                highlighted: true
                enabled: root.escolhaInicio !== null && root.escolhaFim !== null
                text: L10n.t.supplyBtnSelect
                Accessible.name: text
                onClicked: root.fechar({ inicio: root.escolhaInicio, fim: root.escolhaFim })
            }
        }
    }
}
