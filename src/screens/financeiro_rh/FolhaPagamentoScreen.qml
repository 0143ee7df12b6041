pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The payroll of one project for a period: the period chip, the total, one card per
// collaborator, and the panel that posts marked bonuses, opens the general closing and makes the
// receipts (after the print settings). Its logic is FolhaPagamentoController's.
//   obraId, nomeObra (not shown; it names the receipts' file).
BasePage {
    id: page
    messageLift: painel.visible ? painel.height + painel.anchors.margins : 0

    property string obraId: ""
    property string nomeObra: ""
    // The line the bonus dialog edits.
    property int indiceBonus: -1

    readonly property var colors: App.theme.colors
    readonly property color verde: App.theme.dark ? colors.success : colors.successForest

    objectName: "FolhaPagamentoScreen"
    screenState: estado
    FolhaPagamentoController {
        id: estado
        obraId: page.obraId
        nomeObra: page.nomeObra
    }

    background: Rectangle { color: page.colors.background }

    function abrirBonus(indice, motivo, valor) {
        page.indiceBonus = indice
        motivoCampo.text = motivo
        valorCampo.text = valor
        erroBonus.text = ""
        bonusDialogo.temEntrada = false
        bonusDialogo.open()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        PageHeader {
            backName: "voltar"
            backBackground: Rectangle {
                radius: AppTheme.radius12
                color: AppTheme.alpha(page.colors.primary, 0.08)
            }
            onBack: App.navigator.pop()
            Layout.fillWidth: true
            Layout.margins: AppTheme.space16
            Label {
                objectName: "folhaTitulo"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: L10n.t.payrollScreenTitle
                font.pixelSize: AppTheme.fontSize18
                font.bold: true
                color: page.colors.text
            }
            Item { implicitWidth: 40 }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.bottomMargin: AppTheme.space16
            spacing: AppTheme.space8
            T.AbstractButton {
                id: chipPeriodo
                objectName: "folhaPeriodo"
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: implicitContentWidth + AppTheme.space16 * 2
                implicitHeight: implicitContentHeight + AppTheme.space8 * 2
                text: estado.periodoTexto
                Accessible.name: text
                onClicked: estado.alterarDatas()
                background: Rectangle {
                    radius: height / 2
                    color: AppTheme.alpha(page.colors.primary, 0.1)
                }
                contentItem: Item {
                    implicitWidth: children[0].implicitWidth
                    implicitHeight: children[0].implicitHeight
                    RowLayout {
                        anchors.centerIn: parent
                        spacing: AppTheme.space8
                        AppIcon { name: "calendar_today"; size: 18; color: page.colors.primary }
                        Label { textFormat: Text.PlainText; text: chipPeriodo.text; color: page.colors.text; font.bold: true }
                        AppIcon { name: "edit"; size: 14; color: page.colors.primary }
                    }
                }
            }
            // The labels fill the width and centre their text: a layout whose items cannot grow
            // stays at its own width, at the left.
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: L10n.t.payrollTotalFolha.toUpperCase()
                font.pixelSize: AppTheme.fontSize12
                color: page.colors.grey
            }
            Label {
                objectName: "folhaTotal"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                textFormat: Text.PlainText
                text: estado.totalTexto
                font.pixelSize: AppTheme.fontSize32
                font.bold: true
                color: page.verde
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                objectName: "folhaCarregando"
                anchors.centerIn: parent
                running: estado.carregando
                visible: running
            }

            EstadoVazio {
                objectName: "folhaVazia"
                anchors.fill: parent
                visible: !estado.carregando && estado.folhas.count === 0
                icon: estado.erroCarga !== "" ? "error" : "notes_off"
                title: estado.erroCarga !== "" ? estado.erroCarga : L10n.t.payrollEmptyState
            }

            ListView {
                objectName: "folhaLista"
                anchors.fill: parent
                visible: !estado.carregando && estado.folhas.count > 0
                clip: true
                spacing: AppTheme.space12
                leftMargin: AppTheme.space16
                rightMargin: AppTheme.space16
                bottomMargin: 180
                model: estado.folhas
                delegate: CardColaboradorPagamento {
                    id: cartao
                    required nome
                    required cargo
                    required inicial
                    required liquidoTexto
                    required rotulo1
                    required rotulo2
                    required valor1
                    required valor2
                    required faltasTexto
                    required comFaltas
                    required adiantamentos
                    required adiantamentosTexto
                    required descontarVale
                    required bonus
                    required bonusTexto
                    required motivoBonus
                    required lancarBonus
                    required property string bonusCampo
                    required index
                    width: ListView.view.width - AppTheme.space16 * 2
                    controller: estado
                    onEditarBonus: page.abrirBonus(cartao.index, cartao.motivoBonus, cartao.bonusCampo)
                }
            }

            GlassCard {
                id: painel
                objectName: "folhaPainel"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: AppTheme.space20
                visible: !estado.carregando && estado.folhas.count > 0 && !estado.processando
                padding: AppTheme.space16
                radius: AppTheme.radius20

                ColumnLayout {
                    width: parent.width
                    spacing: AppTheme.space12
                    RowLayout {
                        Layout.fillWidth: true
                        opacity: estado.temItensParaLancar ? 1 : 0.5
                        Label {
                            Layout.fillWidth: true
                            text: L10n.t.payrollSwitchAutoRelease
                            maximumLineCount: 2
                            wrapMode: Text.Wrap
                            elide: Text.ElideRight
                            color: page.colors.text
                        }
                        Switch {
                            objectName: "folhaLancarAuto"
                            enabled: estado.temItensParaLancar
                            checked: estado.temItensParaLancar && estado.lancarFinanceiroAutomatico
                            Accessible.name: L10n.t.payrollSwitchAutoRelease
                            onToggled: estado.toggleLancarFinanceiroAutomatico(checked)
                        }
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: AppTheme.space12
                        Button {
                            objectName: "folhaFechamentoGeral"
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            text: L10n.t.payrollBtnGeneralClosing
                            Accessible.name: text
                            onClicked: estado.abrirModalRelatorioGeral()
                        }
                        Button {
                            objectName: "folhaRecibos"
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            highlighted: true
                            text: estado.temItensParaLancar && estado.lancarFinanceiroAutomatico ? L10n.t.payrollBtnReceiptsFin
                                                                                               : L10n.t.payrollBtnReceiptsPdf
                            Accessible.name: text
                            onClicked: {
                                cabecalhoSwitch.checked = true
                                papelSwitch.checked = false
                                configuracoes.open()
                            }
                        }
                    }
                }
            }
        }
    }

    Dialog {
        id: bonusDialogo
        objectName: "bonusDialogo"
        anchors.centerIn: parent
        width: Math.min(page.width - AppTheme.space32, 420)
        modal: true
        title: L10n.t.payrollBonusModalTitle
        // Set once the user types: Escape and a tap outside then ask before it is discarded.
        property bool temEntrada: false
        closePolicy: temEntrada ? Popup.CloseOnEscape : (Popup.CloseOnEscape | Popup.CloseOnPressOutside)
        function requestDismiss() {
            if (bonusDialogo.temEntrada)
                descarteBonus.open()
            else
                bonusDialogo.reject()
        }

        ColumnLayout {
            width: parent.width
            spacing: AppTheme.space12
            TextField {
                id: motivoCampo
                objectName: "bonusMotivo"
                Layout.fillWidth: true
                placeholderText: L10n.t.payrollBonusModalReason
                Accessible.name: placeholderText
                onTextEdited: bonusDialogo.temEntrada = true
            }
            TextField {
                id: valorCampo
                objectName: "bonusValor"
                Layout.fillWidth: true
                placeholderText: L10n.t.payrollBonusModalValue(estado.simboloMoeda)
                Accessible.name: placeholderText
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                onTextEdited: bonusDialogo.temEntrada = true
                leftPadding: prefixo.implicitWidth + AppTheme.space12
                Label {
                    id: prefixo
                    anchors.left: parent.left
                    anchors.leftMargin: AppTheme.space8
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    text: estado.simboloMoeda + " "
                    color: page.colors.grey
                }
            }
            Label {
                id: erroBonus
                objectName: "bonusErro"
                Layout.fillWidth: true
                visible: text !== ""
                color: page.colors.error
                wrapMode: Text.Wrap
            }
        }

        footer: DialogButtonBox {
            Button {
                objectName: "bonusCancelar"
                text: L10n.t.commonBtnCancel
                flat: true
                Accessible.name: text
                onClicked: bonusDialogo.reject()
            }
            Button {
                objectName: "bonusSalvar"
                text: L10n.t.hubBtnSave
                Accessible.name: text
                onClicked: {
                    const erro = estado.salvarBonus(page.indiceBonus, motivoCampo.text, valorCampo.text)
                    erroBonus.text = erro
                    if (erro === "")
                        bonusDialogo.close()
                }
            }
        }
    }

    ModalDescartarEntrada {
        id: descarteBonus
        onDescartar: bonusDialogo.reject()
    }

    Drawer {
        id: configuracoes
        objectName: "configuracoesImpressao"
        edge: Qt.BottomEdge
        width: page.width
        height: colunaConfig.implicitHeight + AppTheme.space24 * 2
        modal: true
        background: Rectangle {
            color: page.colors.background
            radius: AppTheme.radius24
        }

        ColumnLayout {
            id: colunaConfig
            anchors.fill: parent
            anchors.margins: AppTheme.space24
            spacing: AppTheme.space12

            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: 40
                implicitHeight: 4
                radius: height / 2
                color: page.colors.divider
            }
            Label {
                text: L10n.t.payrollPrintConfigTitle
                font.pixelSize: AppTheme.fontSize18
                font.bold: true
                color: page.colors.text
            }
            SwitchDelegate {
                id: cabecalhoSwitch
                objectName: "configCabecalho"
                Layout.fillWidth: true
                checked: true
                text: L10n.t.payrollPrintConfigHeaderTitle
                Accessible.name: text
                Accessible.description: L10n.t.payrollPrintConfigHeaderDesc
                contentItem: ColumnLayout {
                    spacing: AppTheme.space2
                    Label { Layout.fillWidth: true; text: L10n.t.payrollPrintConfigHeaderTitle; color: page.colors.text; wrapMode: Text.Wrap; rightPadding: cabecalhoSwitch.indicator.width }
                    Label { Layout.fillWidth: true; text: L10n.t.payrollPrintConfigHeaderDesc; font.pixelSize: AppTheme.fontSize12; color: page.colors.grey; wrapMode: Text.Wrap; rightPadding: cabecalhoSwitch.indicator.width }
                }
            }
            SwitchDelegate {
                id: papelSwitch
                objectName: "configPapel"
                Layout.fillWidth: true
                checked: false
                text: L10n.t.payrollPrintConfigPaperTitle
                Accessible.name: text
                Accessible.description: L10n.t.payrollPrintConfigPaperDesc
                contentItem: ColumnLayout {
                    spacing: AppTheme.space2
                    Label { Layout.fillWidth: true; text: L10n.t.payrollPrintConfigPaperTitle; color: page.colors.text; wrapMode: Text.Wrap; rightPadding: papelSwitch.indicator.width }
                    Label { Layout.fillWidth: true; text: L10n.t.payrollPrintConfigPaperDesc; font.pixelSize: AppTheme.fontSize12; color: page.colors.grey; wrapMode: Text.Wrap; rightPadding: papelSwitch.indicator.width }
                }
            }
            Button {
                objectName: "configGerar"
                Layout.fillWidth: true
                highlighted: true
                text: L10n.t.payrollBtnGeneratePDF
                Accessible.name: text
                onClicked: {
                    const economizar = papelSwitch.checked
                    const cabecalho = cabecalhoSwitch.checked
                    configuracoes.close()
                    estado.gerarRecibosPdf(economizar, cabecalho)
                }
            }
        }
    }
}
