pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The finance entries: a card per entry (tap to edit, swipe towards the start to delete after a
// confirmation), or the empty state with an add button.
//   linhas (the controller's rows), podeEditar; editar(id), adicionar(), excluir(id).
ColumnLayout {
    id: root

    property var linhas: null
    property bool podeEditar: true
    readonly property var colors: App.theme.colors
    readonly property color acento: App.theme.dark ? colors.brandCyan : colors.brandBlue

    signal editar(string id)
    signal adicionar()
    signal excluir(string id)

    objectName: "FinanceiroLista"
    spacing: AppTheme.space8

    EstadoVazio {
        objectName: "listaVazia"
        visible: !root.linhas || root.linhas.count === 0
        Layout.fillWidth: true
        Layout.preferredHeight: implicitHeight
        icon: "search_off"
        title: L10n.t.financeListEmptyTitle
        subtitle: L10n.t.financeListEmptySub
        actionLabel: root.podeEditar ? L10n.t.financeListEmptyBtn : ""
        onAcionado: root.adicionar()
    }

    Repeater {
        model: root.linhas
        delegate: SwipeDelegate {
            id: cartaoLinha
            required property string lancamentoId
            required property bool receita
            required property string descricao
            required property string data
            required property string etapa
            required property bool temEtapa
            required property string valor
            required property int index
            objectName: "lancamento_" + index
            Layout.fillWidth: true
            Layout.leftMargin: AppTheme.space20
            Layout.rightMargin: AppTheme.space20
            padding: 0
            text: descricao
            Accessible.name: descricao + " " + valor
            swipe.enabled: root.podeEditar
            onClicked: if (root.podeEditar) root.editar(lancamentoId)
            swipe.onCompleted: {
                root.excluir(lancamentoId)
                swipe.close()
            }
            background: Item {}
            swipe.right: Rectangle {
                width: parent.width
                height: parent.height
                anchors.right: parent.right
                radius: AppTheme.radius12
                color: root.colors.redAccent
                AppIcon {
                    anchors.right: parent.right
                    anchors.rightMargin: AppTheme.space20
                    anchors.verticalCenter: parent.verticalCenter
                    name: "delete"
                    size: 24
                    color: root.colors.white
                }
            }
            contentItem: GlassCard {
                radius: AppTheme.radius12
                leftPadding: AppTheme.space16
                rightPadding: AppTheme.space16
                topPadding: AppTheme.space12
                bottomPadding: AppTheme.space12
                RowLayout {
                    width: parent ? parent.width : 0
                    spacing: AppTheme.space12
                    Rectangle {
                        implicitWidth: 36
                        implicitHeight: 36
                        radius: width / 2
                        color: AppTheme.alpha(cartaoLinha.receita ? root.colors.successForest : root.colors.redDeep, 0.1)
                        AppIcon {
                            anchors.centerIn: parent
                            name: cartaoLinha.receita ? "arrow_downward" : "arrow_upward"
                            size: 18
                            color: cartaoLinha.receita ? root.colors.successForest : root.colors.redDeep
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: AppTheme.space2
                        Label {
                            Layout.fillWidth: true
                            textFormat: Text.PlainText
                            text: cartaoLinha.descricao
                            font.bold: true
                            elide: Text.ElideRight
                            color: root.colors.text
                        }
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: AppTheme.space4
                            Label { textFormat: Text.PlainText; text: cartaoLinha.data; font.pixelSize: AppTheme.fontSize12; color: root.colors.hint }
                            Rectangle {
                                visible: cartaoLinha.temEtapa
                                implicitWidth: 4
                                implicitHeight: 4
                                radius: width / 2
                                color: root.colors.hint
                            }
                            Label {
                                objectName: "etapa"
                                Layout.fillWidth: true
                                visible: cartaoLinha.temEtapa
                                textFormat: Text.PlainText
                                text: cartaoLinha.etapa
                                font.pixelSize: AppTheme.fontSize12
                                color: root.acento
                                elide: Text.ElideRight
                            }
                        }
                    }
                    Label {
                        objectName: "valor"
                        textFormat: Text.PlainText
                        text: cartaoLinha.valor
                        font.bold: true
                        color: cartaoLinha.receita ? root.colors.successForest : root.colors.redDeep
                    }
                }
            }
        }
    }
}
