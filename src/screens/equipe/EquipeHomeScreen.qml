import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The team screen in its first form: an owner's collaborators, followed live (inactive ones
// struck through), and a form that adds one. Its logic is EquipeHomeState's.
//   uid (the owner; none: the signed-in user).
BasePage {
    id: page

    property string uid: ""

    readonly property var colors: App.theme.colors

    screenState: estado
    EquipeHomeState {
        id: estado
        uid: page.uid
        onAdicionado: {
            nome.text = ""
            cargo.text = ""
            valor.text = ""
            tipo.currentIndex = 0
        }
    }

    background: Rectangle { color: page.colors.background }

    header: ToolBar {
        Material.background: "transparent"
        Material.elevation: 0
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: AppTheme.space4
            T.AbstractButton {
                objectName: "backButton"
                implicitWidth: 44
                implicitHeight: 44
                text: L10n.t.obraMenuBackTooltip
                Accessible.name: text
                onClicked: App.navigator.pop()
                contentItem: Item {
                    AppIcon { anchors.centerIn: parent; name: "arrow_back"; size: 24; color: page.colors.icon }
                }
            }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: page.uid === "" ? L10n.t.teamHomeTitleMyTeam : L10n.t.teamHomeTitleProjectTeam
                font.pixelSize: AppTheme.fontSize18
                font.bold: true
                color: page.colors.text
            }
            Item { implicitWidth: 44 }
        }
    }

    Flickable {
        anchors.fill: parent
        contentHeight: coluna.implicitHeight + 40
        clip: true
        ColumnLayout {
            id: coluna
            x: AppTheme.space16
            y: AppTheme.space16
            width: Math.min(parent.width - 2 * AppTheme.space16, 640)
            spacing: AppTheme.space12

            GlassCard {
                Layout.fillWidth: true
                ColumnLayout {
                    width: parent.width
                    spacing: AppTheme.space8
                    Label { text: L10n.t.teamMemberNewTitle; font.bold: true; color: page.colors.text }
                    TextField {
                        id: nome
                        objectName: "equipeNome"
                        Layout.fillWidth: true
                        placeholderText: L10n.t.teamMemberLabelName
                        Accessible.name: placeholderText
                    }
                    TextField {
                        id: cargo
                        objectName: "equipeCargo"
                        Layout.fillWidth: true
                        placeholderText: L10n.t.teamMemberLabelRole
                        Accessible.name: placeholderText
                    }
                    ComboBox {
                        id: tipo
                        objectName: "equipeTipo"
                        Layout.fillWidth: true
                        Accessible.name: L10n.t.teamMemberLabelPayment
                        model: [L10n.t.teamMemberPaymentDay, L10n.t.teamMemberPaymentMonth, L10n.t.teamMemberPaymentTask,
                                L10n.t.teamMemberPaymentHour]
                    }
                    TextField {
                        id: valor
                        objectName: "equipeValor"
                        Layout.fillWidth: true
                        placeholderText: L10n.t.teamMemberLabelBaseValue(estado.moeda)
                        Accessible.name: placeholderText
                        inputMethodHints: Qt.ImhFormattedNumbersOnly
                    }
                    Button {
                        objectName: "equipeSalvar"
                        Layout.fillWidth: true
                        enabled: !estado.salvando
                        highlighted: true
                        text: L10n.t.teamMemberBtnSave
                        Accessible.name: text
                        onClicked: estado.adicionar(nome.text, cargo.text, tipo.currentIndex, valor.text)
                    }
                }
            }

            Label {
                visible: estado.colaboradores.count === 0
                text: L10n.t.teamHomeEmptyOwnerTitle
                color: page.colors.grey
            }
            Repeater {
                model: estado.colaboradores
                delegate: GlassCard {
                    id: cartao
                    required property var dados
                    Layout.fillWidth: true
                    ColumnLayout {
                        width: parent.width
                        Label {
                            text: cartao.dados.nome
                            font.bold: true
                            font.strikeout: !cartao.dados.ativo
                            color: page.colors.text
                        }
                        Label {
                            text: cartao.dados.cargo.toUpperCase()
                            font.pixelSize: AppTheme.fontSize12
                            color: page.colors.grey
                        }
                    }
                }
            }
        }
    }
}
