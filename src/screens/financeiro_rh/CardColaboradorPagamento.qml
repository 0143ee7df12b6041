pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// One payroll line: collapsed, the initial, name, job title and net amount; expanded, the three
// figures, the advances switch (when there are advances) and the bonus box with its posting mark.
//   the fields of a row of FolhaPagamentoController.folhas (nome, cargo, inicial, liquidoTexto,
//   rotulo1, valor1, rotulo2, valor2, faltasTexto, comFaltas, adiantamentos, adiantamentosTexto,
//   descontarVale, bonus, bonusTexto, motivoBonus, lancarBonus), index, controller;
//   editarBonus() asks the screen for the bonus dialog.
GlassCard {
    id: card

    property string nome: ""
    property string cargo: ""
    property string inicial: "?"
    property string liquidoTexto: ""
    property string rotulo1: ""
    property string rotulo2: ""
    property string valor1: ""
    property string valor2: ""
    property string faltasTexto: ""
    property bool comFaltas: false
    property real adiantamentos: 0
    property string adiantamentosTexto: ""
    property bool descontarVale: false
    property real bonus: 0
    property string bonusTexto: ""
    property string motivoBonus: ""
    property bool lancarBonus: false
    property int index: 0
    property FolhaPagamentoController controller: null
    property bool expandido: false

    signal editarBonus()

    readonly property var colors: App.theme.colors
    readonly property color verde: App.theme.dark ? colors.success : colors.successForest

    padding: AppTheme.space16
    radius: AppTheme.radius16

    ColumnLayout {
        width: parent.width
        spacing: AppTheme.space12

        T.AbstractButton {
            id: cabeca
            objectName: "cardCabeca"
            Layout.fillWidth: true
            implicitHeight: implicitContentHeight
            text: card.nome
            Accessible.name: text
            onClicked: {
                card.expandido = !card.expandido
                HapticFeedback.selectionClick()
            }
            contentItem: Item {
                implicitWidth: children[0].implicitWidth
                implicitHeight: children[0].implicitHeight
                RowLayout {
                    anchors.fill: parent
                    spacing: AppTheme.space12
                    Rectangle {
                        implicitWidth: 44
                        implicitHeight: 44
                        radius: width / 2
                        color: AppTheme.alpha(card.colors.primary, 0.12)
                        Label {
                            anchors.centerIn: parent
                            textFormat: Text.PlainText
                            text: card.inicial
                            font.bold: true
                            color: card.colors.primary
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: AppTheme.space4
                        Label {
                            Layout.fillWidth: true
                            textFormat: Text.PlainText
                            text: card.nome
                            font.bold: true
                            color: card.colors.text
                            elide: Text.ElideRight
                        }
                        RowLayout {
                            spacing: AppTheme.space8
                            Label {
                                textFormat: Text.PlainText
                                text: card.cargo
                                font.pixelSize: AppTheme.fontSize12
                                color: card.colors.grey
                            }
                            Rectangle {
                                implicitWidth: children[0].implicitWidth + AppTheme.space8 * 2
                                implicitHeight: children[0].implicitHeight + AppTheme.space4 * 2
                                radius: AppTheme.radius8
                                color: AppTheme.alpha(card.verde, 0.12)
                                Label {
                                    objectName: "cardLiquido"
                                    anchors.centerIn: parent
                                    textFormat: Text.PlainText
                                    text: card.liquidoTexto
                                    font.pixelSize: AppTheme.fontSize12
                                    font.bold: true
                                    color: card.verde
                                }
                            }
                        }
                    }
                    AppIcon { name: card.expandido ? "expand_less" : "expand_more"; size: 22; color: card.colors.icon }
                }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            visible: card.expandido
            spacing: AppTheme.space12

            RowLayout {
                Layout.fillWidth: true
                Repeater {
                    model: [
                        { rotulo: card.rotulo1, valor: card.valor1, erro: false },
                        { rotulo: card.rotulo2, valor: card.valor2, erro: false },
                        { rotulo: L10n.t.payrollCardAbsences, valor: card.faltasTexto, erro: card.comFaltas }
                    ]
                    delegate: ColumnLayout {
                        required property var modelData
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        spacing: AppTheme.space2
                        Label {
                            Layout.fillWidth: true
                            textFormat: Text.PlainText
                            text: parent.modelData.rotulo
                            font.pixelSize: AppTheme.fontSize10
                            color: card.colors.grey
                            elide: Text.ElideRight
                        }
                        Label {
                            textFormat: Text.PlainText
                            text: parent.modelData.valor
                            font.bold: true
                            color: parent.modelData.erro ? card.colors.redAccent : card.colors.text
                        }
                    }
                }
            }

            Rectangle {
                objectName: "cardVales"
                Layout.fillWidth: true
                visible: card.adiantamentos > 0
                implicitHeight: linhaVales.implicitHeight + AppTheme.space12 * 2
                radius: AppTheme.radius12
                color: AppTheme.alpha(card.colors.warning, 0.12)
                border.width: 1
                border.color: AppTheme.alpha(card.colors.warning, 0.4)
                // Only the width comes from the box: the box's height comes from the row.
                RowLayout {
                    id: linhaVales
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.margins: AppTheme.space12
                    spacing: AppTheme.space8
                    AppIcon { name: "attach_money"; size: 20; color: card.colors.warning }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: AppTheme.space2
                        Label {
                            Layout.fillWidth: true
                            textFormat: Text.PlainText
                            text: card.adiantamentosTexto || ""
                            font.bold: true
                            color: card.colors.text
                            wrapMode: Text.Wrap
                        }
                        Label {
                            Layout.fillWidth: true
                            text: card.descontarVale ? L10n.t.payrollCardAdvancesEnabled : L10n.t.payrollCardAdvancesDisabled
                            font.pixelSize: AppTheme.fontSize12
                            color: card.colors.grey
                            wrapMode: Text.Wrap
                        }
                    }
                    Switch {
                        objectName: "cardDescontarVale"
                        checked: card.descontarVale
                        Accessible.name: card.adiantamentosTexto || ""
                        onToggled: card.controller.toggleDescontoVale(card.index, checked)
                    }
                }
            }

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: caixaBonus.implicitHeight + AppTheme.space12 * 2
                radius: AppTheme.radius12
                color: AppTheme.alpha(card.colors.primary, 0.06)
                ColumnLayout {
                    id: caixaBonus
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.margins: AppTheme.space12
                    spacing: AppTheme.space8
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: AppTheme.space8
                        AppIcon { name: "star"; size: 20; color: card.colors.warning }
                        T.AbstractButton {
                            objectName: "cardBonusTexto"
                            Layout.fillWidth: true
                            implicitHeight: implicitContentHeight
                            text: card.bonusTexto || ""
                            Accessible.name: text
                            onClicked: card.editarBonus()
                            contentItem: ColumnLayout {
                                spacing: AppTheme.space2
                                Label {
                                    Layout.fillWidth: true
                                    textFormat: Text.PlainText
                                    text: card.bonusTexto || ""
                                    font.bold: card.bonus > 0
                                    color: card.bonus > 0 ? card.colors.warning : card.colors.text
                                    wrapMode: Text.Wrap
                                }
                                Label {
                                    objectName: "cardMotivo"
                                    Layout.fillWidth: true
                                    visible: card.motivoBonus !== ""
                                    textFormat: Text.PlainText
                                    text: card.motivoBonus
                                    font.pixelSize: AppTheme.fontSize12
                                    color: card.colors.grey
                                    wrapMode: Text.Wrap
                                }
                            }
                        }
                        ToolButton {
                            objectName: "cardRemoverBonus"
                            visible: card.bonus > 0
                            text: L10n.t.payrollCardRemoveBonus
                            display: AbstractButton.IconOnly
                            Accessible.name: text
                            ToolTip.visible: hovered
                            ToolTip.text: text
                            onClicked: card.controller.removerBonus(card.index)
                            contentItem: AppIcon { name: "delete"; size: 20; color: card.colors.error }
                        }
                        ToolButton {
                            objectName: "cardEditarBonus"
                            text: L10n.t.payrollBonusModalTitle
                            display: AbstractButton.IconOnly
                            Accessible.name: text
                            onClicked: card.editarBonus()
                            contentItem: AppIcon { name: "edit"; size: 20; color: card.colors.icon }
                        }
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        visible: card.bonus > 0
                        Label {
                            Layout.fillWidth: true
                            text: L10n.t.payrollCardLogBonusAsExpense
                            font.pixelSize: AppTheme.fontSize12
                            color: card.colors.text
                            wrapMode: Text.Wrap
                        }
                        Switch {
                            objectName: "cardLancarBonus"
                            checked: card.lancarBonus
                            Accessible.name: L10n.t.payrollCardLogBonusAsExpense
                            onToggled: card.controller.toggleLancarBonus(card.index, checked)
                        }
                    }
                }
            }
        }
    }
}
