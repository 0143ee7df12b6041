pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vindral

// The stage dialog, new (no `etapa`) or edited: the general error box, the balance box, the name,
// the planned value in money, the planned start and end, the micromanagement switch, and the
// sub-stages as plain lines or as weighted, dated rows. Its fields and checks live in
// EtapaDialogoState, which closes the dialog with the six values on a successful save; leaving
// with changes asks first.
//   dialogId, saldo (the unallocated balance), etapa (the stage edited; none: new).
Rectangle {
    id: root

    property int dialogId: 0
    property real saldo: 0
    property var etapa: null

    readonly property var colors: App.theme.colors
    readonly property string simbolo: CurrencyHelper.getSymbolDeLocale(L10n.localeName)

    implicitWidth: 600
    implicitHeight: titulo.implicitHeight + rolagem.contentHeight + acoes.implicitHeight + 3 * AppTheme.space24
                    + AppTheme.space20 - AppTheme.space12
    radius: AppTheme.radius16
    color: colors.dialog

    EtapaDialogoState {
        id: estado
        app: App
        dialogId: root.dialogId
        localeName: L10n.localeName
        Component.onCompleted: iniciar(root.etapa, root.saldo)
    }

    // A filled input with a floating label.
    component CampoEtapa: TextField {
        Layout.fillWidth: true
        Accessible.name: placeholderText
    }

    RowLayout {
        id: titulo
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: AppTheme.space24
        spacing: AppTheme.space8
        AppIcon {
            name: estado.edicao ? "edit_document" : "add_circle"
            size: 24
            color: root.colors.primary
        }
        Label {
            Layout.fillWidth: true
            text: estado.edicao ? L10n.t.scheduleActionEditStep : L10n.t.scheduleActionNewStep
            font.pixelSize: AppTheme.fontSize18
            font.bold: true
            color: root.colors.text
        }
        ToolButton {
            objectName: "etapaFechar"
            Accessible.name: L10n.t.adminAuditBtnClose
            onClicked: estado.sair()
            contentItem: AppIcon { name: "close"; size: 22; color: root.colors.icon }
        }
    }

    Flickable {
        id: rolagem
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: titulo.bottom
        anchors.bottom: acoes.top
        anchors.margins: AppTheme.space24
        anchors.topMargin: AppTheme.space12
        anchors.bottomMargin: AppTheme.space20
        contentHeight: coluna.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: coluna
            width: rolagem.width
            spacing: AppTheme.space12

            // The general error.
            Rectangle {
                objectName: "etapaErro"
                Layout.fillWidth: true
                visible: estado.erro !== ""
                implicitHeight: linhaErro.implicitHeight + 20
                radius: AppTheme.radius8
                color: AppTheme.alpha(root.colors.error, 0.1)
                RowLayout {
                    id: linhaErro
                    anchors.fill: parent
                    anchors.margins: AppTheme.space10
                    spacing: AppTheme.space8
                    AppIcon { name: "error"; size: 20; color: root.colors.error }
                    Label {
                        Layout.fillWidth: true
                        textFormat: Text.PlainText
                        text: estado.erro
                        font.bold: true
                        color: root.colors.error
                        wrapMode: Text.Wrap
                    }
                }
            }

            // The balance.
            Rectangle {
                id: caixaSaldo
                objectName: "etapaSaldo"
                readonly property bool limite: estado.mensagemLimite !== ""
                Layout.fillWidth: true
                implicitHeight: saldoColuna.implicitHeight + 24
                radius: AppTheme.radius8
                color: limite ? AppTheme.alpha(root.colors.error, 0.1) : AppTheme.alpha(root.colors.primary, 0.08)
                border.color: limite ? root.colors.error : AppTheme.alpha(root.colors.primary, 0.3)
                border.width: 1
                ColumnLayout {
                    id: saldoColuna
                    anchors.fill: parent
                    anchors.margins: AppTheme.space12
                    spacing: AppTheme.space4
                    RowLayout {
                        Layout.fillWidth: true
                        Label {
                            Layout.fillWidth: true
                            text: estado.edicao ? L10n.t.scheduleActionBalanceLimit : L10n.t.scheduleActionBalanceLeft
                            color: root.colors.text
                            wrapMode: Text.Wrap
                        }
                        Label {
                            textFormat: Text.PlainText
                            text: CurrencyHelper.formatarComLocale(L10n.localeName, estado.saldo)
                            font.bold: true
                            color: caixaSaldo.limite ? root.colors.error : root.colors.text
                        }
                    }
                    Label {
                        objectName: "etapaLimiteMsg"
                        visible: estado.mensagemLimite !== ""
                        textFormat: Text.PlainText
                        text: estado.mensagemLimite
                        font.bold: true
                        color: root.colors.error
                    }
                }
            }

            CampoEtapa {
                id: nome
                objectName: "etapaNome"
                placeholderText: L10n.t.scheduleActionStepName
                text: estado.nome
                onTextEdited: estado.definirNome(text)
            }
            CampoEtapa {
                id: valor
                objectName: "etapaValor"
                placeholderText: L10n.t.scheduleActionStepValue + " (" + root.simbolo + ")"
                leftPadding: prefixo.implicitWidth + 20
                inputMethodHints: Qt.ImhDigitsOnly
                validator: RegularExpressionValidator { regularExpression: /[0-9.,]*/ }
                text: estado.valorTexto
                onTextEdited: {
                    const r = estado.digitarValor(text, cursorPosition)
                    text = r.text
                    cursorPosition = r.cursorPosition
                }
                Label {
                    id: prefixo
                    anchors.left: parent.left
                    anchors.leftMargin: AppTheme.space12
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.verticalCenterOffset: 6
                    textFormat: Text.PlainText
                    text: root.simbolo + " "
                    color: root.colors.hint
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: AppTheme.space12
                BotaoData {
                    objectName: "etapaInicio"
                    Layout.fillWidth: true
                    rotulo: L10n.t.scheduleExpectedStart
                    valor: estado.inicioTexto
                    onClicked: estado.escolherInicio()
                }
                BotaoData {
                    objectName: "etapaFim"
                    Layout.fillWidth: true
                    rotulo: L10n.t.scheduleExpectedEnd
                    valor: estado.fimTexto
                    onClicked: estado.escolherFim()
                }
            }

            // Micromanagement.
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: microLinha.implicitHeight + 16
                radius: AppTheme.radius8
                color: estado.micro ? AppTheme.alpha(root.colors.primary, 0.1) : "transparent"
                border.color: estado.micro ? root.colors.primary : root.colors.divider
                border.width: 1
                RowLayout {
                    id: microLinha
                    anchors.fill: parent
                    anchors.margins: AppTheme.space8
                    Label {
                        text: L10n.t.scheduleMicroLabel
                        font.bold: true
                        color: root.colors.text
                    }
                    InfoTooltip {
                        title: L10n.t.scheduleMicroLabel
                        message: L10n.t.scheduleMicroDesc
                    }
                    Item { Layout.fillWidth: true }
                    Switch {
                        id: micro
                        objectName: "etapaMicro"
                        Accessible.name: L10n.t.scheduleMicroLabel
                        checked: estado.micro
                        onToggled: checked = estado.alternarMicro(checked)
                    }
                }
            }

            TextArea {
                objectName: "etapaSubEtapas"
                visible: !estado.micro
                Layout.fillWidth: true
                Layout.preferredHeight: 96
                placeholderText: L10n.t.scheduleActionSubSteps
                Accessible.name: placeholderText
                wrapMode: TextEdit.Wrap
                text: estado.subEtapasTexto
                onTextChanged: if (activeFocus) estado.definirSubEtapasTexto(text)
            }

            Label {
                objectName: "etapaSoma"
                visible: estado.micro && estado.somaTexto !== ""
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: estado.somaTexto
                font.pixelSize: AppTheme.fontSize12
                color: root.colors.warning
                wrapMode: Text.Wrap
            }

            Repeater {
                model: estado.micro ? estado.quantidadeLinhas : 0
                delegate: Rectangle {
                    id: linha
                    required property int index
                    Layout.fillWidth: true
                    implicitHeight: linhaColuna.implicitHeight + 16
                    radius: AppTheme.radius8
                    color: "transparent"
                    border.color: root.colors.divider
                    border.width: 1
                    ColumnLayout {
                        id: linhaColuna
                        anchors.fill: parent
                        anchors.margins: AppTheme.space8
                        spacing: AppTheme.space6
                        CampoEtapa {
                            objectName: "subNome_" + linha.index
                            placeholderText: L10n.t.scheduleSubName
                            Component.onCompleted: text = estado.nomeLinha(linha.index)
                            onTextEdited: estado.definirNomeLinha(linha.index, text)
                        }
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: AppTheme.space8
                            CampoEtapa {
                                id: peso
                                objectName: "subPeso_" + linha.index
                                Layout.preferredWidth: 2
                                placeholderText: L10n.t.scheduleSubWeight
                                inputMethodHints: Qt.ImhFormattedNumbersOnly
                                rightPadding: 28
                                Component.onCompleted: text = estado.pesoLinhaTexto(linha.index)
                                onTextEdited: {
                                    const mostrado = estado.definirPesoLinha(linha.index, text)
                                    if (mostrado !== text) {
                                        text = mostrado
                                        cursorPosition = text.length
                                    }
                                }
                                Label {
                                    anchors.right: parent.right
                                    anchors.rightMargin: AppTheme.space10
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: "%"
                                    color: root.colors.hint
                                }
                            }
                            Button {
                                id: datas
                                objectName: "subDatas_" + linha.index
                                readonly property string texto: estado.revisao >= 0 ? estado.datasLinha(linha.index) : ""
                                Layout.fillWidth: true
                                Layout.preferredWidth: 3
                                flat: true
                                text: texto !== "" ? texto : L10n.t.scheduleSetDates
                                Accessible.name: text
                                Material.foreground: texto !== "" ? root.colors.primary : root.colors.hint
                                icon.source: ""
                                onClicked: estado.escolherDatasLinha(linha.index)
                                contentItem: RowLayout {
                                    spacing: AppTheme.space6
                                    AppIcon { name: "date_range"; size: 18; color: datas.texto !== "" ? root.colors.primary : root.colors.hint }
                                    Label {
                                        Layout.fillWidth: true
                                        textFormat: Text.PlainText
                                        text: datas.text
                                        font.bold: datas.texto !== ""
                                        color: datas.texto !== "" ? root.colors.primary : root.colors.hint
                                        elide: Text.ElideRight
                                    }
                                }
                            }
                            ToolButton {
                                objectName: "subExcluir_" + linha.index
                                Accessible.name: L10n.t.scheduleSubDelete
                                onClicked: estado.removerLinha(linha.index)
                                contentItem: AppIcon { name: "delete"; size: 20; color: root.colors.error }
                            }
                        }
                    }
                }
            }

            Button {
                objectName: "etapaAddSub"
                visible: estado.micro
                Layout.fillWidth: true
                flat: false
                text: L10n.t.scheduleAddSub
                Accessible.name: text
                onClicked: estado.adicionarLinha()
                background: Rectangle {
                    radius: AppTheme.radius8
                    color: "transparent"
                    border.color: root.colors.primary
                    border.width: 1
                }
                contentItem: RowLayout {
                    spacing: AppTheme.space6
                    Item { Layout.fillWidth: true }
                    AppIcon { name: "add"; size: 18; color: root.colors.primary }
                    Label { text: L10n.t.scheduleAddSub; color: root.colors.primary; font.bold: true }
                    Item { Layout.fillWidth: true }
                }
            }
        }
    }

    // The actions stay under the scrolled fields, so they are within reach however many
    // sub-stage rows the dialog holds and however small the window is.
    ColumnLayout {
        id: acoes
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: AppTheme.space24
        spacing: AppTheme.space12
        Button {
            objectName: "etapaCancelar"
            Layout.fillWidth: true
            text: L10n.t.adminCommsDialogCancel
            Accessible.name: text
            flat: true
            onClicked: estado.sair()
            background: Rectangle {
                radius: AppTheme.radius8
                color: "transparent"
                border.color: root.colors.divider
                border.width: 1
            }
        }
        Button {
            id: botaoSalvar
            objectName: "etapaSalvar"
            Layout.fillWidth: true
            text: estado.edicao ? L10n.t.profileBtnSaveProfile : L10n.t.scheduleActionAdd
            Accessible.name: text
            onClicked: estado.salvarEFechar()
            background: Rectangle {
                radius: AppTheme.radius8
                color: root.colors.primary
            }
            contentItem: Label {
                textFormat: Text.PlainText
                text: botaoSalvar.text
                horizontalAlignment: Text.AlignHCenter
                font.bold: true
                color: root.colors.white
            }
        }
    }

    // A date box: the label over a calendar icon and the date in bold, or the prompt.
    component BotaoData: AbstractButton {
        id: botao
        property string rotulo: ""
        property string valor: ""
        implicitHeight: 64
        text: rotulo
        Accessible.name: rotulo
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        background: Rectangle {
            radius: AppTheme.radius8
            color: AppTheme.alpha(root.colors.grey, 0.08)
            border.color: root.colors.divider
            border.width: 1
        }
        contentItem: ColumnLayout {
            spacing: AppTheme.space4
            Label {
                Layout.leftMargin: AppTheme.space10
                textFormat: Text.PlainText
                text: botao.rotulo
                font.pixelSize: AppTheme.fontSize12
                color: root.colors.hint
            }
            RowLayout {
                Layout.leftMargin: AppTheme.space10
                spacing: AppTheme.space6
                AppIcon { name: "calendar_today"; size: 16; color: root.colors.primary }
                Label {
                    textFormat: Text.PlainText
                    text: botao.valor !== "" ? botao.valor : L10n.t.supplyBtnSelect
                    font.bold: botao.valor !== ""
                    color: botao.valor !== "" ? root.colors.text : root.colors.hint
                }
            }
        }
    }
}
