import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The date picker, built on MonthGrid: a month at a time, days outside [dataMinima, dataMaxima]
// disabled. Closes with the chosen day (a date), or nothing when cancelled.
//   dialogId (from the dialog host), dataInicial, dataMinima, dataMaxima, localeName ("pt_BR").
Rectangle {
    id: root

    property int dialogId: 0
    property date dataInicial: new Date()
    property date dataMinima: new Date(2020, 0, 1)
    property date dataMaxima: new Date()
    property string localeName: "pt_BR"
    property date escolhida: dataInicial
    property int mes: dataInicial.getMonth()
    property int ano: dataInicial.getFullYear()

    readonly property var colors: App.theme.colors
    readonly property var local: Qt.locale(localeName)
    readonly property bool podeVoltar: ano > dataMinima.getFullYear()
                                       || (ano === dataMinima.getFullYear() && mes > dataMinima.getMonth())
    readonly property bool podeAvancar: ano < dataMaxima.getFullYear()
                                        || (ano === dataMaxima.getFullYear() && mes < dataMaxima.getMonth())

    function diaPermitido(d) {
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
    function fechar(resultado) {
        if (dialogId !== 0 && App.dialogs)
            App.dialogs.close(dialogId, resultado)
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
            objectName: "datePickerSelected"
            text: root.escolhida.toLocaleDateString(root.local, "dd/MM/yyyy")
            font.pixelSize: AppTheme.fontSize24
            font.bold: true
            color: root.colors.primary
        }
        RowLayout {
            Layout.fillWidth: true
            RoundButton {
                objectName: "datePickerPrevious"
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
                objectName: "datePickerNext"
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
            id: grade
            Layout.fillWidth: true
            month: root.mes
            year: root.ano
            locale: root.local
            delegate: Rectangle {
                id: celula
                required property var model
                readonly property bool permitido: model.month === root.mes && root.diaPermitido(model.date)
                readonly property bool marcada: model.date.getFullYear() === root.escolhida.getFullYear()
                                                && model.date.getMonth() === root.escolhida.getMonth()
                                                && model.date.getDate() === root.escolhida.getDate()
                implicitWidth: 40
                implicitHeight: 36
                radius: height / 2
                color: marcada && model.month === root.mes ? root.colors.primary : "transparent"
                Accessible.role: Accessible.Button
                Accessible.name: model.date.toLocaleDateString(root.local, "dd/MM/yyyy")
                Label {
                    anchors.centerIn: parent
                    text: celula.model.day
                    font.pixelSize: AppTheme.fontSize14
                    color: celula.marcada && celula.model.month === root.mes ? root.colors.onPrimary
                           : (celula.permitido ? root.colors.text : root.colors.disabled)
                    opacity: celula.model.month === root.mes ? 1 : 0.3
                }
            }
            onClicked: date => {
                if (date.getMonth() === root.mes && root.diaPermitido(date))
                    root.escolhida = date
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Item { Layout.fillWidth: true }
            Button {
                objectName: "datePickerCancel"
                flat: true
                text: L10n.t.commonBtnCancel
                Accessible.name: text
                onClicked: root.fechar(undefined)
            }
            Button {
                objectName: "datePickerSelect"
                highlighted: true
                text: L10n.t.supplyBtnSelect
                Accessible.name: text
                onClicked: root.fechar(new Date(root.escolhida.getFullYear(), root.escolhida.getMonth(), root.escolhida.getDate()))
            }
        }
    }
}
