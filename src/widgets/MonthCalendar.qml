pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The month view of the date pickers: the month and year between the previous and next buttons
// (no month before dataMinima's or after dataMaxima's), the weekdays, and the days of the month,
// those outside [dataMinima, dataMaxima] disabled and those from marcaInicio to marcaFim (one day
// when marcaFim is null; none when marcaInicio is null) highlighted. A tap on an allowed day of the
// month shown emits `tocado`. The six weeks start on the locale's first day of the week.
//   mes, ano: the month shown; previousObjectName, nextObjectName: the buttons' object names.
ColumnLayout {
    id: calendario

    property int mes: 0
    property int ano: 2000
    property date dataMinima: new Date(2000, 0, 1)
    property date dataMaxima: new Date(2100, 0, 1)
    property var local: Qt.locale("pt_BR")
    property var marcaInicio: null
    property var marcaFim: null
    property string previousObjectName: ""
    property string nextObjectName: ""

    readonly property var colors: App.theme.colors
    readonly property bool podeVoltar: ano > dataMinima.getFullYear()
                                       || (ano === dataMinima.getFullYear() && mes > dataMinima.getMonth())
    readonly property bool podeAvancar: ano < dataMaxima.getFullYear()
                                        || (ano === dataMaxima.getFullYear() && mes < dataMaxima.getMonth())

    // The first day of the grid: the locale's first day of the week on or before the 1st.
    readonly property var primeiroDia: {
        const recuo = (new Date(ano, mes, 1).getDay() - local.firstDayOfWeek + 7) % 7
        return new Date(ano, mes, 1 - recuo)
    }

    signal tocado(date dia)

    function diaDaCelula(indice) {
        return new Date(primeiroDia.getFullYear(), primeiroDia.getMonth(), primeiroDia.getDate() + indice)
    }
    function marcada(d) {
        if (!marcaInicio)
            return false
        const dia = new Date(d.getFullYear(), d.getMonth(), d.getDate())
        const inicio = new Date(marcaInicio.getFullYear(), marcaInicio.getMonth(), marcaInicio.getDate())
        if (!marcaFim)
            return dia.getTime() === inicio.getTime()
        const fim = new Date(marcaFim.getFullYear(), marcaFim.getMonth(), marcaFim.getDate())
        return dia >= inicio && dia <= fim
    }

    function permitido(d) {
        const dia = new Date(d.getFullYear(), d.getMonth(), d.getDate())
        const min = new Date(dataMinima.getFullYear(), dataMinima.getMonth(), dataMinima.getDate())
        const max = new Date(dataMaxima.getFullYear(), dataMaxima.getMonth(), dataMaxima.getDate())
        return dia >= min && dia <= max
    }
    function mudarMes(passo) {
        let m = mes + passo
        let a = ano
        if (m < 0) { m = 11; a -= 1 }
        if (m > 11) { m = 0; a += 1 }
        mes = m
        ano = a
    }

    Layout.fillWidth: true
    spacing: AppTheme.space8

    RowLayout {
        Layout.fillWidth: true
        RoundButton {
            objectName: calendario.previousObjectName
            flat: true
            enabled: calendario.podeVoltar
            text: "‹"
            // Named by the month it leads to, as a screen reader reads it.
            Accessible.name: calendario.local.standaloneMonthName((calendario.mes + 11) % 12, Locale.LongFormat)
                             + " " + (calendario.mes === 0 ? calendario.ano - 1 : calendario.ano)
            onClicked: calendario.mudarMes(-1)
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: calendario.local.standaloneMonthName(calendario.mes) + " " + calendario.ano
            font.pixelSize: AppTheme.fontSize16
            font.bold: true
            color: calendario.colors.text
        }
        RoundButton {
            objectName: calendario.nextObjectName
            flat: true
            enabled: calendario.podeAvancar
            text: "›"
            Accessible.name: calendario.local.standaloneMonthName((calendario.mes + 1) % 12, Locale.LongFormat)
                             + " " + (calendario.mes === 11 ? calendario.ano + 1 : calendario.ano)
            onClicked: calendario.mudarMes(1)
        }
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 0
        Repeater {
            model: 7
            delegate: Label {
                required property int index
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                horizontalAlignment: Text.AlignHCenter
                textFormat: Text.PlainText
                text: calendario.local.dayName((calendario.local.firstDayOfWeek + index) % 7, Locale.ShortFormat)
                font.pixelSize: AppTheme.fontSize12
                color: calendario.colors.grey
            }
        }
    }
    GridLayout {
        Layout.fillWidth: true
        columns: 7
        rowSpacing: AppTheme.space6
        columnSpacing: AppTheme.space6
        Repeater {
            model: 42
            delegate: Rectangle {
                id: celula
                required property int index
                readonly property var dia: calendario.diaDaCelula(index)
                readonly property bool doMes: dia.getMonth() === calendario.mes
                readonly property bool permitido: doMes && calendario.permitido(dia)
                readonly property bool marcada: doMes && calendario.marcada(dia)
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                implicitWidth: 40
                implicitHeight: 36
                radius: height / 2
                color: marcada ? calendario.colors.primary : "transparent"
                Accessible.role: Accessible.Button
                Accessible.name: dia.toLocaleDateString(calendario.local, "dd/MM/yyyy")
                Label {
                    anchors.centerIn: parent
                    textFormat: Text.PlainText
                    text: celula.dia.getDate()
                    font.pixelSize: AppTheme.fontSize14
                    color: celula.marcada ? calendario.colors.onPrimary : (celula.permitido ? calendario.colors.text : calendario.colors.disabled)
                    opacity: celula.doMes ? 1 : 0.3
                }
                TapHandler {
                    onTapped: if (celula.permitido) calendario.tocado(celula.dia)
                }
            }
        }
    }
}
