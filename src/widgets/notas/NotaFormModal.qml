pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The note form, a bottom sheet: title, description, who the note is for, colour and the
// reminder (date and time, every day or on chosen weekdays). Saving hands the note back to the
// list as the sheet's result; closing the sheet otherwise discards it. Its logic is
// NotaFormState's.
//   dialogId, obraId, nota (the note to edit, as the list hands it; none for a new one).
Rectangle {
    id: sheet

    property int dialogId: 0
    property string obraId: ""
    property var nota: ({})
    // Set once the user types: what was typed asks before the sheet is dismissed (DialogLayer).
    property bool temEntrada: false

    readonly property var colors: App.theme.colors
    readonly property bool dark: App.theme.dark
    readonly property color verde: colors.success

    implicitWidth: 560
    implicitHeight: rolagem.contentHeight + 48
    radius: AppTheme.radius20
    color: colors.background

    NotaFormState {
        id: estado
        app: App
        nota: sheet.nota ? sheet.nota : ({})
        obraId: sheet.obraId
    }

    // Square bottom corners: only the top ones are rounded.
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: parent.radius
        color: parent.color
    }

    Flickable {
        id: rolagem
        anchors.fill: parent
        anchors.margins: AppTheme.space24
        contentWidth: width
        contentHeight: coluna.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: coluna
            width: rolagem.width
            spacing: AppTheme.space16

            Text {
                objectName: "noteFormHeading"
                Layout.fillWidth: true
                text: estado.editando ? L10n.t.notesLabelTitle : L10n.t.notesBtnNew
                font.pixelSize: AppTheme.fontSize20
                font.bold: true
                color: sheet.colors.text
            }

            NeonTextField {
                id: campoTitulo
                objectName: "noteTitleField"
                Layout.fillWidth: true
                label: L10n.t.notesLabelTitle
                text: estado.titulo
                errorText: estado.erroTitulo
                onEdited: t => {
                    sheet.temEntrada = true
                    estado.titulo = t
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: AppTheme.space6
                Text {
                    text: L10n.t.notesLabelDesc
                    font.pixelSize: AppTheme.fontSize12
                    color: sheet.colors.fieldLabel
                }
                TextArea {
                    objectName: "noteDescField"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 84
                    text: estado.descricao
                    placeholderText: L10n.t.notesLabelDesc
                    Accessible.name: L10n.t.notesLabelDesc
                    wrapMode: TextEdit.Wrap
                    onTextChanged: {
                        if (text === estado.descricao)
                            return
                        sheet.temEntrada = true
                        estado.descricao = text
                    }
                }
            }

            // Visibility.
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: painel.implicitHeight + 24
                radius: AppTheme.radius12
                color: AppTheme.alpha(sheet.colors.midGrey, 0.06)
                border.width: 1
                border.color: sheet.colors.divider

                ColumnLayout {
                    id: painel
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.margins: AppTheme.space12
                    spacing: AppTheme.space8

                    RowLayout {
                        Layout.fillWidth: true
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: AppTheme.space2
                            Text {
                                text: L10n.t.notesVisibilityTitle
                                font.pixelSize: AppTheme.fontSize14
                                font.bold: true
                                color: sheet.colors.text
                            }
                            Text {
                                Layout.fillWidth: true
                                text: L10n.t.notesVisibilityDesc
                                font.pixelSize: AppTheme.fontSize12
                                color: sheet.colors.hint
                                wrapMode: Text.Wrap
                            }
                        }
                        Switch {
                            objectName: "notePublicSwitch"
                            checked: estado.notaPublica
                            Accessible.name: L10n.t.notesVisibilityTitle
                            onToggled: estado.notaPublica = checked
                        }
                    }

                    Rectangle {
                        visible: !estado.notaPublica
                        Layout.fillWidth: true
                        implicitHeight: 1
                        color: sheet.colors.divider
                    }
                    Text {
                        visible: !estado.notaPublica
                        text: L10n.t.notesNotifyMembers
                        font.pixelSize: AppTheme.fontSize13
                        font.bold: true
                        color: sheet.colors.text
                    }
                    BusyIndicator {
                        visible: !estado.notaPublica && estado.carregandoMembros
                        running: visible
                        implicitWidth: 24
                        implicitHeight: 24
                    }
                    Text {
                        visible: !estado.notaPublica && !estado.carregandoMembros && estado.membrosObra.count === 0
                        text: L10n.t.notesNotifyEmpty
                        font.pixelSize: AppTheme.fontSize13
                        color: sheet.colors.grey
                    }
                    Flow {
                        visible: !estado.notaPublica && !estado.carregandoMembros
                        Layout.fillWidth: true
                        spacing: AppTheme.space8
                        Repeater {
                            model: estado.membrosObra
                            delegate: T.AbstractButton {
                                id: chip
                                required property string email
                                required property bool is_autor
                                required property bool selecionado
                                required property string rotulo
                                readonly property bool autor: is_autor
                                readonly property bool escolhido: selecionado
                                objectName: "noteMember_" + email
                                text: rotulo
                                checkable: false
                                enabled: !autor
                                // A check box to screen readers: the button itself would read as a push button.
                                Accessible.ignored: true
                                Accessible.name: text
                                AccessibleStandIn {
                                    role: Accessible.CheckBox
                                    name: chip.text
                                    checked: chip.escolhido
                                }
                                implicitWidth: implicitContentWidth + 24
                                implicitHeight: 32
                                onClicked: estado.alternarMembro(email)
                                background: Rectangle {
                                    radius: AppTheme.radius16
                                    color: chip.autor ? sheet.colors.grey
                                         : chip.escolhido ? (sheet.dark ? AppTheme.alpha(sheet.colors.primary, 0.8) : sheet.colors.primary)
                                         : "transparent"
                                    border.width: chip.escolhido ? 0 : 1
                                    border.color: sheet.colors.divider
                                }
                                contentItem: Item {
                                    implicitWidth: children[0].implicitWidth
                                    Text {
                                        anchors.centerIn: parent
                                        textFormat: Text.PlainText
                                        text: chip.text
                                        font.pixelSize: AppTheme.fontSize13
                                        font.bold: chip.escolhido || chip.autor
                                        color: chip.escolhido || chip.autor ? sheet.colors.white : sheet.colors.text
                                    }
                                }
                            }
                        }
                    }
                }
            }

            // Colour.
            Text {
                text: L10n.t.notesColorLabel
                font.pixelSize: AppTheme.fontSize13
                font.bold: true
                color: sheet.colors.text
            }
            RowLayout {
                spacing: AppTheme.space12
                Repeater {
                    model: estado.chavesCores
                    delegate: T.AbstractButton {
                        id: circulo
                        required property string modelData
                        readonly property bool escolhida: estado.corSelecionada === modelData
                        objectName: "noteColor_" + modelData
                        text: modelData
                        // A radio button to screen readers: the button itself would read as a push button.
                        Accessible.ignored: true
                        Accessible.name: text
                        AccessibleStandIn {
                            role: Accessible.RadioButton
                            name: circulo.text
                            checked: circulo.escolhida
                        }
                        implicitWidth: 40
                        implicitHeight: 40
                        onClicked: estado.corSelecionada = modelData
                        HoverHandler { cursorShape: Qt.PointingHandCursor }
                        background: Rectangle {
                            radius: width / 2
                            color: estado.corDe(circulo.modelData)
                        }
                        contentItem: Item {
                            AppIcon {
                                anchors.centerIn: parent
                                visible: circulo.escolhida
                                name: "check"
                                size: 20
                                color: sheet.colors.white
                            }
                        }
                    }
                }
            }

            // Reminder.
            RowLayout {
                Layout.fillWidth: true
                Text {
                    Layout.fillWidth: true
                    text: L10n.t.notesReminderToggle
                    font.pixelSize: AppTheme.fontSize14
                    font.bold: true
                    color: sheet.colors.text
                }
                Switch {
                    objectName: "noteReminderSwitch"
                    checked: estado.lembreteAtivo
                    Material.accent: sheet.verde
                    Accessible.name: L10n.t.notesReminderToggle
                    onToggled: estado.lembreteAtivo = checked
                }
            }

            RowLayout {
                visible: estado.lembreteAtivo
                Layout.fillWidth: true
                spacing: AppTheme.space8
                BotaoIconeTexto {
                    objectName: "noteDateButton"
                    visible: estado.mostraData
                    icone: "calendar_today"
                    text: estado.textoData
                    onClicked: seletorData.open()
                }
                BotaoIconeTexto {
                    objectName: "noteTimeButton"
                    icone: "schedule"
                    text: estado.textoHora
                    onClicked: {
                        campoHora.value = estado.hora
                        campoMinuto.value = estado.minuto
                        seletorHora.open()
                    }
                }
            }

            RowLayout {
                visible: estado.lembreteAtivo
                Layout.fillWidth: true
                Text {
                    Layout.fillWidth: true
                    text: L10n.t.notesRepeatEveryDay
                    font.pixelSize: AppTheme.fontSize14
                    color: sheet.colors.text
                }
                Switch {
                    objectName: "noteDailySwitch"
                    checked: estado.repetirDiariamente
                    Material.accent: sheet.verde
                    Accessible.name: L10n.t.notesRepeatEveryDay
                    onToggled: estado.repetirDiariamente = checked
                }
            }

            Flow {
                visible: estado.lembreteAtivo && !estado.repetirDiariamente
                Layout.fillWidth: true
                spacing: AppTheme.space6
                Repeater {
                    model: 7
                    delegate: T.AbstractButton {
                        id: dia
                        required property int index
                        readonly property int numero: index + 1
                        readonly property bool escolhido: WidgetLogic.includes(estado.diasSelecionados, numero)
                        objectName: "noteDay_" + numero
                        text: estado.diaAbreviado(numero)
                        // A check box to screen readers: the button itself would read as a push button.
                        Accessible.ignored: true
                        Accessible.name: text
                        AccessibleStandIn {
                            role: Accessible.CheckBox
                            name: dia.text
                            checked: dia.escolhido
                        }
                        implicitWidth: implicitContentWidth + 20
                        implicitHeight: 32
                        onClicked: estado.alternarDia(numero)
                        HoverHandler { cursorShape: Qt.PointingHandCursor }
                        background: Rectangle {
                            radius: AppTheme.radius16
                            color: dia.escolhido ? AppTheme.alpha(sheet.verde, 0.2) : "transparent"
                            border.width: 1
                            border.color: dia.escolhido ? sheet.verde : sheet.colors.divider
                        }
                        contentItem: Item {
                            implicitWidth: children[0].implicitWidth
                            RowLayout {
                                anchors.centerIn: parent
                                spacing: AppTheme.space4
                                AppIcon { visible: dia.escolhido; name: "check"; size: 14; color: sheet.verde }
                                Text {
                                    textFormat: Text.PlainText
                                    text: dia.text
                                    font.pixelSize: AppTheme.fontSize13
                                    color: dia.escolhido ? sheet.verde : sheet.colors.text
                                }
                            }
                        }
                    }
                }
            }

            T.AbstractButton {
                id: salvar
                objectName: "noteSave"
                Layout.fillWidth: true
                implicitHeight: 50
                text: L10n.t.hubBtnSave
                Accessible.name: text
                onClicked: estado.salvarEFechar(sheet.dialogId)
                HoverHandler { cursorShape: Qt.PointingHandCursor }
                background: Rectangle { radius: AppTheme.radius12; color: sheet.colors.primary }
                contentItem: Text {
                    textFormat: Text.PlainText
                    text: salvar.text
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font.pixelSize: AppTheme.fontSize15
                    font.bold: true
                    color: sheet.colors.white
                }
            }
        }
    }

    // The date picker: the days from today to 1 January 2100, opening on the chosen date.
    Popup {
        id: seletorData
        objectName: "noteDatePicker"
        anchors.centerIn: parent
        modal: true
        padding: AppTheme.space12
        property int ano: estado.anoSelecionado
        property int mes: estado.mesSelecionado
        readonly property var idioma: Qt.locale(App.locale.name)
        // The first day of the grid: the first day of the week on or before the 1st of the month.
        readonly property var primeiroDia: {
            const recuo = (new Date(ano, mes, 1).getDay() - idioma.firstDayOfWeek + 7) % 7
            return new Date(ano, mes, 1 - recuo)
        }
        onAboutToShow: {
            ano = estado.anoSelecionado
            mes = estado.mesSelecionado
        }
        background: Rectangle { radius: AppTheme.radius12; color: sheet.colors.dialog }
        ColumnLayout {
            anchors.fill: parent
            spacing: AppTheme.space8
            RowLayout {
                Layout.fillWidth: true
                Button {
                    objectName: "noteDatePrev"
                    flat: true
                    text: "‹"
                    // Named by the month it leads to, as a screen reader reads it.
                    Accessible.name: seletorData.idioma.standaloneMonthName((seletorData.mes + 11) % 12, Locale.LongFormat)
                                     + " " + (seletorData.mes === 0 ? seletorData.ano - 1 : seletorData.ano)
                    onClicked: {
                        if (seletorData.mes === 0) { seletorData.mes = 11; seletorData.ano -= 1 } else seletorData.mes -= 1
                    }
                }
                Text {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    textFormat: Text.PlainText
                    text: seletorData.idioma.standaloneMonthName(seletorData.mes) + " " + seletorData.ano
                    font.pixelSize: AppTheme.fontSize15
                    font.bold: true
                    color: sheet.colors.text
                }
                Button {
                    objectName: "noteDateNext"
                    flat: true
                    text: "›"
                    Accessible.name: seletorData.idioma.standaloneMonthName((seletorData.mes + 1) % 12, Locale.LongFormat)
                                     + " " + (seletorData.mes === 11 ? seletorData.ano + 1 : seletorData.ano)
                    onClicked: {
                        if (seletorData.mes === 11) { seletorData.mes = 0; seletorData.ano += 1 } else seletorData.mes += 1
                    }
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
                        text: seletorData.idioma.dayName((seletorData.idioma.firstDayOfWeek + index) % 7, Locale.ShortFormat)
                    }
                }
            }
            GridLayout {
                Layout.fillWidth: true
                implicitWidth: 300
                columns: 7
                rowSpacing: AppTheme.space6
                columnSpacing: AppTheme.space6
                Repeater {
                    model: 42
                    delegate: T.AbstractButton {
                        id: celula
                        required property int index
                        readonly property var dia: new Date(seletorData.primeiroDia.getFullYear(), seletorData.primeiroDia.getMonth(),
                                                            seletorData.primeiroDia.getDate() + index)
                        readonly property bool permitido: estado.diaPermitido(dia.getFullYear(), dia.getMonth(), dia.getDate())
                        // Read again whenever the form changes (the date chosen is part of it).
                        readonly property bool escolhido: estado.anoSelecionado > 0 && estado.diaEscolhido(dia.getFullYear(), dia.getMonth(), dia.getDate())
                        text: dia.getDate()
                        enabled: permitido && dia.getMonth() === seletorData.mes
                        opacity: enabled ? 1 : 0.3
                        Accessible.name: text
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        implicitWidth: 36
                        implicitHeight: 32
                        onClicked: {
                            estado.escolherDia(dia.getFullYear(), dia.getMonth(), dia.getDate())
                            seletorData.close()
                        }
                        background: Rectangle {
                            radius: width / 2
                            color: celula.escolhido ? sheet.colors.primary : "transparent"
                        }
                        contentItem: Text {
                            textFormat: Text.PlainText
                            text: celula.text
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            font.pixelSize: AppTheme.fontSize13
                            color: celula.escolhido ? sheet.colors.white : sheet.colors.text
                        }
                    }
                }
            }
        }
    }

    // The time picker: hour and minute, opening on the chosen time.
    Popup {
        id: seletorHora
        objectName: "noteTimePicker"
        anchors.centerIn: parent
        modal: true
        padding: AppTheme.space16
        background: Rectangle { radius: AppTheme.radius12; color: sheet.colors.dialog }
        RowLayout {
            anchors.fill: parent
            spacing: AppTheme.space8
            SpinBox {
                id: campoHora
                objectName: "noteHour"
                from: 0
                to: 23
                editable: true
                Accessible.name: "HH"
            }
            Text { text: ":"; font.pixelSize: AppTheme.fontSize18; color: sheet.colors.text }
            SpinBox {
                id: campoMinuto
                objectName: "noteMinute"
                from: 0
                to: 59
                editable: true
                Accessible.name: "mm"
            }
            Button {
                objectName: "noteTimeOk"
                text: "OK"
                Accessible.name: text
                onClicked: {
                    estado.setHorario(campoHora.value, campoMinuto.value)
                    seletorHora.close()
                }
            }
        }
    }

    // A flat button with an icon before its text (the date and time of the reminder).
    component BotaoIconeTexto: T.AbstractButton {
        id: botao
        property string icone: ""
        implicitWidth: implicitContentWidth + 24
        implicitHeight: 40
        Accessible.name: text
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        background: Rectangle {
            radius: AppTheme.radius10
            color: botao.hovered ? AppTheme.alpha(sheet.colors.primary, 0.08) : "transparent"
            border.width: 1
            border.color: sheet.colors.divider
        }
        contentItem: Item {
            implicitWidth: children[0].implicitWidth
            RowLayout {
                anchors.centerIn: parent
                spacing: AppTheme.space6
                AppIcon { name: botao.icone; size: 18; color: sheet.colors.primary }
                Text {
                    textFormat: Text.PlainText
                    text: botao.text
                    font.pixelSize: AppTheme.fontSize14
                    color: sheet.colors.text
                }
            }
        }
    }
}
