// No `pragma ComponentBehavior: Bound` here: Qt 6.4 refuses to build a bound component outside the
// context it was declared in ("Cannot instantiate bound component outside its creation context"),
// and MonthGrid and DayOfWeekRow build this file's delegates.

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The month view of the date pickers: the month and year between the previous and next buttons
// (no month before dataMinima's or after dataMaxima's), the weekdays, and the days of the month,
// those outside [dataMinima, dataMaxima] disabled and those `marcada` tells highlighted. A tap on
// an allowed day of the month shown emits `tocado`.
//   mes, ano: the month shown; previousObjectName, nextObjectName: the buttons' object names.
ColumnLayout {
    id: calendario

    property int mes: 0
    property int ano: 2000
    property date dataMinima: new Date(2000, 0, 1)
    property date dataMaxima: new Date(2100, 0, 1)
    property var local: Qt.locale("pt_BR")
    // Whether a day of the month shown is highlighted.
    property var marcada: function(d) { return false }
    property string previousObjectName: ""
    property string nextObjectName: ""

    readonly property var colors: App.theme.colors
    readonly property bool podeVoltar: ano > dataMinima.getFullYear()
                                       || (ano === dataMinima.getFullYear() && mes > dataMinima.getMonth())
    readonly property bool podeAvancar: ano < dataMaxima.getFullYear()
                                        || (ano === dataMaxima.getFullYear() && mes < dataMaxima.getMonth())

    signal tocado(date dia)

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
    DayOfWeekRow {
        Layout.fillWidth: true
        locale: calendario.local
        delegate: Label {
            required property string shortName
            horizontalAlignment: Text.AlignHCenter
            text: shortName
            font.pixelSize: AppTheme.fontSize12
            color: calendario.colors.grey
        }
    }
    MonthGrid {
        Layout.fillWidth: true
        month: calendario.mes
        year: calendario.ano
        locale: calendario.local
        delegate: Rectangle {
            id: celula
            required property var model
            readonly property bool doMes: model.month === calendario.mes
            readonly property bool permitido: doMes && calendario.permitido(model.date)
            readonly property bool marcada: doMes && calendario.marcada(model.date)
            implicitWidth: 40
            implicitHeight: 36
            radius: height / 2
            color: marcada ? calendario.colors.primary : "transparent"
            Accessible.role: Accessible.Button
            Accessible.name: model.date.toLocaleDateString(calendario.local, "dd/MM/yyyy")
            Label {
                anchors.centerIn: parent
                text: celula.model.day
                font.pixelSize: AppTheme.fontSize14
                color: celula.marcada ? calendario.colors.onPrimary : (celula.permitido ? calendario.colors.text : calendario.colors.disabled)
                opacity: celula.doMes ? 1 : 0.3
            }
        }
        onClicked: date => {
            if (date.getMonth() === calendario.mes && calendario.permitido(date))
                calendario.tocado(date)
        }
    }
}
