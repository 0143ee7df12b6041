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
    property int mes: (escolhaInicio ? escolhaInicio : dataMinima).getMonth()
    property int ano: (escolhaInicio ? escolhaInicio : dataMinima).getFullYear()

    readonly property var colors: App.theme.colors
    readonly property var local: Qt.locale(localeName)
    readonly property bool podeVoltar: ano > dataMinima.getFullYear()
                                       || (ano === dataMinima.getFullYear() && mes > dataMinima.getMonth())
    readonly property bool podeAvancar: ano < dataMaxima.getFullYear()
                                        || (ano === dataMaxima.getFullYear() && mes < dataMaxima.getMonth())

    function dia(d) {
        return new Date(d.getFullYear(), d.getMonth(), d.getDate())
    }
    function permitido(d) {
        const x = dia(d)
        return x >= dia(dataMinima) && x <= dia(dataMaxima)
    }
    function noPeriodo(d) {
        if (!escolhaInicio)
            return false
        const x = dia(d)
        return escolhaFim ? x >= escolhaInicio && x <= escolhaFim : x.getTime() === escolhaInicio.getTime()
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
    function mudarMes(passo) {
        let m = mes + passo
        let a = ano
        if (m < 0) { m = 11; a -= 1 }
        if (m > 11) { m = 0; a += 1 }
        mes = m
        ano = a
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
            text: root.texto(root.escolhaInicio) + " - " + root.texto(root.escolhaFim)
            font.pixelSize: AppTheme.fontSize20
            font.bold: true
            color: root.colors.primary
        }
        RowLayout {
            Layout.fillWidth: true
            RoundButton {
                objectName: "periodoAnterior"
                flat: true
                enabled: root.podeVoltar
                text: "‹"
                Accessible.name: "‹"
                onClicked: root.mudarMes(-1)
            }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: root.local.standaloneMonthName(root.mes) + " " + root.ano
                font.pixelSize: AppTheme.fontSize16
                font.bold: true
                color: root.colors.text
            }
            RoundButton {
                objectName: "periodoSeguinte"
                flat: true
                enabled: root.podeAvancar
                text: "›"
                Accessible.name: "›"
                onClicked: root.mudarMes(1)
            }
        }
        DayOfWeekRow {
            Layout.fillWidth: true
            locale: root.local
            delegate: Label {
                required property string shortName
                horizontalAlignment: Text.AlignHCenter
                text: shortName
                font.pixelSize: AppTheme.fontSize12
                color: root.colors.grey
            }
        }
        MonthGrid {
            Layout.fillWidth: true
            month: root.mes
            year: root.ano
            locale: root.local
            delegate: Rectangle {
                id: celula
                required property var model
                readonly property bool doMes: model.month === root.mes
                readonly property bool permitido: doMes && root.permitido(model.date)
                readonly property bool marcada: doMes && root.noPeriodo(model.date)
                implicitWidth: 40
                implicitHeight: 36
                radius: height / 2
                color: marcada ? root.colors.primary : "transparent"
                Accessible.role: Accessible.Button
                Accessible.name: model.date.toLocaleDateString(root.local, "dd/MM/yyyy")
                Label {
                    anchors.centerIn: parent
                    text: celula.model.day
                    font.pixelSize: AppTheme.fontSize14
                    color: celula.marcada ? root.colors.onPrimary : (celula.permitido ? root.colors.text : root.colors.disabled)
                    opacity: celula.doMes ? 1 : 0.3
                }
            }
            onClicked: date => {
                if (date.getMonth() === root.mes && root.permitido(date))
                    root.tocar(date)
            }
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
