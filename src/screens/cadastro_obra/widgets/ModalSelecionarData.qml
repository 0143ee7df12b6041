pragma ComponentBehavior: Bound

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

    // The first day of the grid: the first day of the week on or before the 1st of the month shown.
    readonly property var primeiroDia: {
        const recuo = (new Date(anoMostrado, mesMostrado, 1).getDay() - idioma.firstDayOfWeek + 7) % 7
        return new Date(anoMostrado, mesMostrado, 1 - recuo)
    }
    readonly property var hoje: new Date()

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
            textFormat: Text.PlainText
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
                textFormat: Text.PlainText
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
                    text: root.idioma.dayName((root.idioma.firstDayOfWeek + index) % 7, Locale.ShortFormat)
                }
            }
        }

        GridLayout {
            id: grade
            Layout.fillWidth: true
            columns: 7
            rowSpacing: AppTheme.space6
            columnSpacing: AppTheme.space6
            Repeater {
                model: 42
                delegate: T.AbstractButton {
                    id: diaBotao
                    required property int index
                    readonly property var data: new Date(root.primeiroDia.getFullYear(), root.primeiroDia.getMonth(),
                                                         root.primeiroDia.getDate() + index)
                    readonly property bool doMes: data.getMonth() === root.mesMostrado
                    readonly property bool hoje: data.getFullYear() === root.hoje.getFullYear()
                                                 && data.getMonth() === root.hoje.getMonth() && data.getDate() === root.hoje.getDate()
                    readonly property bool escolhido: data.getFullYear() === root.ano && data.getMonth() === root.mes
                                                      && data.getDate() === root.dia
                    enabled: doMes && root.permitido(data.getFullYear(), data.getMonth(), data.getDate())
                    opacity: doMes ? 1 : 0
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    implicitWidth: 40
                    implicitHeight: 36
                    text: data.getDate()
                    Accessible.name: data.toLocaleDateString(root.idioma, Locale.LongFormat)
                    onClicked: {
                        root.ano = data.getFullYear()
                        root.mes = data.getMonth()
                        root.dia = data.getDate()
                    }
                    background: Rectangle {
                        anchors.centerIn: parent
                        width: 34
                        height: 34
                        radius: width / 2
                        color: diaBotao.escolhido ? App.theme.colors.primary : "transparent"
                        border.width: diaBotao.hoje && !diaBotao.escolhido ? 1 : 0
                        border.color: App.theme.colors.primary
                    }
                    contentItem: Text {
                        textFormat: Text.PlainText
                        text: diaBotao.text
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        color: diaBotao.escolhido ? App.theme.colors.white
                             : diaBotao.enabled ? App.theme.colors.text : App.theme.colors.disabled
                    }
                }
            }
        }

        DialogButtons {
            cancelName: "dataCancelar"
            confirmName: "dataConfirmar"
            cancelText: L10n.t.commonBtnCancelCaps
            confirmText: L10n.t.hubBtnConfirm
            confirmStyle: "flat"
            onCanceled: App.dialogs.close(root.dialogId)
            onConfirmed: App.dialogs.close(root.dialogId, { ano: root.ano, mes: root.mes + 1, dia: root.dia })
        }
    }
}
