// No `pragma ComponentBehavior: Bound` here: Qt 6.4 refuses to build a bound component outside the
// context it was declared in ("Cannot instantiate bound component outside its creation context"),
// and MonthGrid and DayOfWeekRow build this file's delegates.

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The date picker of the registration's date fields: a month of the interface language's
// calendar with the previous and next month, offering the days from `primeiraData` to
// `ultimaData`. The chosen day answers {ano, mes, dia} (month from 1); cancelling answers
// nothing. The dates are given as {ano, mes, dia} maps too.
Pane {
    id: root

    property int dialogId: 0
    property var dataInicial: ({ ano: 2025, mes: 1, dia: 1 })
    property var primeiraData: ({ ano: 2020, mes: 1, dia: 1 })
    property var ultimaData: ({ ano: 2030, mes: 1, dia: 1 })

    readonly property var colors: App.theme.colors
    readonly property var idioma: Qt.locale(L10n.localeName)
    // The day chosen so far and the month shown (month from 0, as the calendar counts).
    property int ano: dataInicial.ano
    property int mes: dataInicial.mes - 1
    property int dia: dataInicial.dia
    property int anoMostrado: dataInicial.ano
    property int mesMostrado: dataInicial.mes - 1

    function chave(a, m, d) { return a * 10000 + m * 100 + d }
    function permitido(a, m, d) {
        const k = chave(a, m + 1, d)
        return k >= chave(primeiraData.ano, primeiraData.mes, primeiraData.dia)
            && k <= chave(ultimaData.ano, ultimaData.mes, ultimaData.dia)
    }
    function mudarMes(passo) {
        let m = mesMostrado + passo
        let a = anoMostrado
        if (m < 0) { m = 11; --a }
        if (m > 11) { m = 0; ++a }
        if (a * 12 + m < primeiraData.ano * 12 + primeiraData.mes - 1 || a * 12 + m > ultimaData.ano * 12 + ultimaData.mes - 1)
            return
        mesMostrado = m
        anoMostrado = a
    }

    padding: AppTheme.space20
    implicitWidth: 360

    ColumnLayout {
        anchors.fill: parent
        spacing: AppTheme.space12

        Label {
            text: L10n.t.formBasicPickDate
            font.pixelSize: AppTheme.fontSize14
            color: root.colors.hint
        }
        Label {
            objectName: "dataEscolhida"
            text: new Date(root.ano, root.mes, root.dia).toLocaleDateString(root.idioma, Locale.LongFormat)
            font.pixelSize: AppTheme.fontSize20
            font.bold: true
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }

        RowLayout {
            Layout.fillWidth: true
            ToolButton {
                objectName: "mesAnterior"
                text: "‹"
                font.pixelSize: AppTheme.fontSize22
                Accessible.name: root.idioma.standaloneMonthName((root.mesMostrado + 11) % 12, Locale.LongFormat)
                onClicked: root.mudarMes(-1)
            }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: root.idioma.standaloneMonthName(root.mesMostrado, Locale.LongFormat) + " " + root.anoMostrado
                font.bold: true
            }
            ToolButton {
                objectName: "mesSeguinte"
                text: "›"
                font.pixelSize: AppTheme.fontSize22
                Accessible.name: root.idioma.standaloneMonthName((root.mesMostrado + 1) % 12, Locale.LongFormat)
                onClicked: root.mudarMes(1)
            }
        }

        DayOfWeekRow {
            Layout.fillWidth: true
            locale: root.idioma
        }

        MonthGrid {
            id: grade
            Layout.fillWidth: true
            month: root.mesMostrado
            year: root.anoMostrado
            locale: root.idioma
            delegate: T.AbstractButton {
                id: diaBotao
                required property var model
                readonly property bool doMes: model.month === grade.month
                readonly property bool escolhido: model.year === root.ano && model.month === root.mes && model.day === root.dia
                enabled: doMes && root.permitido(model.year, model.month, model.day)
                opacity: doMes ? 1 : 0
                implicitWidth: 40
                implicitHeight: 36
                text: model.day
                Accessible.name: new Date(model.year, model.month, model.day).toLocaleDateString(root.idioma, Locale.LongFormat)
                onClicked: {
                    root.ano = model.year
                    root.mes = model.month
                    root.dia = model.day
                }
                background: Rectangle {
                    anchors.centerIn: parent
                    width: 34
                    height: 34
                    radius: width / 2
                    color: diaBotao.escolhido ? App.theme.colors.primary : "transparent"
                    border.width: diaBotao.model.today && !diaBotao.escolhido ? 1 : 0
                    border.color: App.theme.colors.primary
                }
                contentItem: Text {
                    text: diaBotao.text
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    color: diaBotao.escolhido ? App.theme.colors.white
                         : diaBotao.enabled ? App.theme.colors.text : App.theme.colors.disabled
                }
            }
        }

        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: AppTheme.space8
            Button {
                objectName: "dataCancelar"
                text: L10n.t.commonBtnCancelCaps
                flat: true
                Accessible.name: text
                onClicked: App.dialogs.close(root.dialogId)
            }
            Button {
                objectName: "dataConfirmar"
                text: L10n.t.hubBtnConfirm
                flat: true
                Accessible.name: text
                onClicked: App.dialogs.close(root.dialogId, { ano: root.ano, mes: root.mes + 1, dia: root.dia })
            }
        }
    }
}
