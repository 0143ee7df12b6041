pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The finance panel of the project registration, in a glass card: the contract value, the total
// area built from named area parts with their list, and, for a new project of a user from
// Brazil, the switch that generates the 19 standard stages at save time. From 600 pixels wide
// the value and the area stand side by side. The registration controller (`cadastro`) holds the
// values.
GlassCard {
    id: root

    property CadastroObraController cadastro: null
    readonly property var erros: cadastro ? cadastro.erros : ({})

    readonly property var colors: App.theme.colors
    readonly property color destaque: App.theme.dark ? App.theme.colors.success : App.theme.colors.successForest
    readonly property bool largo: width >= 600
    readonly property bool gerar: cadastro !== null && cadastro.gerarEtapasAutomaticas

    ColumnLayout {
        width: root.availableWidth
        spacing: AppTheme.space16

        RowLayout {
            spacing: AppTheme.space8
            AppIcon {
                size: 22
                name: "attach_money"
                color: root.destaque
            }
            Label {
                Layout.fillWidth: true
                text: L10n.t.formFinanceTitle
                font.pixelSize: AppTheme.fontSize14
                font.bold: true
                font.letterSpacing: 1.2
                color: root.colors.text
            }
        }

        GridLayout {
            Layout.fillWidth: true
            columns: root.largo ? 2 : 1
            columnSpacing: AppTheme.space16
            rowSpacing: AppTheme.space16

            CampoCadastro {
                objectName: "valorField"
                Layout.fillWidth: true
                Layout.preferredWidth: 3
                Layout.alignment: Qt.AlignTop
                label: L10n.t.formFinanceContractValue + " (" + (root.cadastro ? root.cadastro.simboloMoeda : "") + ")"
                prefixIcon: "payments"
                accent: root.destaque
                inputMethodHints: Qt.ImhDigitsOnly
                text: root.cadastro ? root.cadastro.valorController.text : ""
                errorText: root.erros.valor || ""
                onEdited: text => {
                    if (!root.cadastro)
                        return
                    root.cadastro.editarValor(text)
                    field.cursorPosition = field.text.length
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.preferredWidth: 2
                Layout.alignment: Qt.AlignTop
                spacing: AppTheme.space10

                // Changed only through the area parts (or an edit's or a proposal's values).
                CampoCadastro {
                    objectName: "areaField"
                    Layout.fillWidth: true
                    label: L10n.t.formFinanceTotalArea
                    prefixIcon: "square_foot"
                    readOnly: true
                    validator: RegularExpressionValidator { regularExpression: /[0-9.,]*/ }
                    text: root.cadastro ? root.cadastro.areaController.text : ""
                    errorText: root.erros.area || ""
                }

                T.Button {
                    id: detalhar
                    objectName: "addAreaButton"
                    Layout.fillWidth: true
                    implicitHeight: 44
                    hoverEnabled: true
                    text: L10n.t.formFinanceBtnAddArea
                    Accessible.name: text
                    onClicked: if (root.cadastro) root.cadastro.abrirNovaArea()
                    HoverHandler { cursorShape: Qt.PointingHandCursor }
                    background: Rectangle {
                        radius: AppTheme.radius12
                        color: detalhar.hovered ? AppTheme.alpha(App.theme.colors.primary, 0.12) : "transparent"
                        border.width: 1
                        border.color: detalhar.hovered ? App.theme.colors.primary : AppTheme.alpha(root.colors.divider, 0.3)
                    }
                    contentItem: RowLayout {
                        spacing: AppTheme.space8
                        Item { Layout.fillWidth: true }
                        AppIcon {
                            size: 18
                            name: "playlist_add"
                            color: detalhar.hovered ? App.theme.colors.primary : root.colors.icon
                        }
                        Label {
                            textFormat: Text.PlainText
                            text: detalhar.text
                            font.pixelSize: AppTheme.fontSize13
                            color: detalhar.hovered ? App.theme.colors.primary : root.colors.text
                            elide: Text.ElideRight
                        }
                        Item { Layout.fillWidth: true }
                    }
                }
            }
        }

        // The area parts, in the order added.
        Rectangle {
            objectName: "areaDetails"
            Layout.fillWidth: true
            visible: root.cadastro !== null && root.cadastro.detalhesArea.count > 0
            implicitHeight: partes.implicitHeight + 24
            radius: AppTheme.radius12
            color: AppTheme.alpha(App.theme.colors.midGrey, 0.08)

            ColumnLayout {
                id: partes
                anchors.fill: parent
                anchors.margins: AppTheme.space12
                spacing: AppTheme.space6

                Label {
                    text: L10n.t.formFinanceAreaDetails
                    font.pixelSize: AppTheme.fontSize12
                    font.bold: true
                    color: root.colors.hint
                }
                Repeater {
                    model: root.cadastro ? root.cadastro.detalhesArea : null
                    delegate: RowLayout {
                        id: parte
                        required property string nome
                        required property var m2
                        required property int index
                        Layout.fillWidth: true
                        spacing: AppTheme.space8
                        AppIcon {
                            size: 16
                            name: "arrow_right"
                            color: root.colors.icon
                        }
                        Label {
                            Layout.fillWidth: true
                            textFormat: Text.PlainText
                            text: parte.nome
                            color: root.colors.text
                            elide: Text.ElideRight
                        }
                        Label {
                            textFormat: Text.PlainText
                            text: root.cadastro ? root.cadastro.textoMetragem(parte.m2) : ""
                            font.bold: true
                            color: root.colors.text
                        }
                        T.AbstractButton {
                            objectName: "removeArea_" + parte.index
                            implicitWidth: 32
                            implicitHeight: 32
                            text: L10n.t.formFinanceAreaRemove(parte.nome)
                            Accessible.name: text
                            onClicked: if (root.cadastro) root.cadastro.removerAreaDetalhada(parte.index)
                            HoverHandler { cursorShape: Qt.PointingHandCursor }
                            contentItem: Item {
                                AppIcon {
                                    anchors.centerIn: parent
                                    size: 18
                                    name: "close"
                                    color: App.theme.colors.error
                                }
                            }
                        }
                    }
                }
            }
        }

        // The user's country is not read yet: the switch waits for it.
        Label {
            objectName: "autoStepsPending"
            Layout.fillWidth: true
            visible: root.cadastro !== null && root.cadastro.paisPendente
            text: L10n.t.formFinanceAutoStepsPending
            color: root.colors.hint
            font.pixelSize: AppTheme.fontSize12
            wrapMode: Text.Wrap
        }

        // The automatic stages: a new project of a user from Brazil only.
        ColumnLayout {
            Layout.fillWidth: true
            visible: root.cadastro !== null && root.cadastro.mostrarEtapasAutomaticas
            spacing: AppTheme.space10

            T.Control {
                id: tile
                Layout.fillWidth: true
                implicitHeight: conteudoTile.implicitHeight + 16
                // Texts on the left take the width the switch leaves and wrap in it. Anchored
                // rather than in a row layout: their height follows their width, and a row sized
                // by them lays itself out again when they change (the switch shows at once).
                contentItem: conteudoTile
                // The content is made with the control, not deferred: its parts refer to each other by id.
                Item {
                    id: conteudoTile
                    implicitHeight: Math.max(textosTile.implicitHeight, chaveTile.implicitHeight)
                    ColumnLayout {
                        id: textosTile
                        anchors.left: parent.left
                        anchors.right: chaveTile.left
                        anchors.rightMargin: AppTheme.space12
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: AppTheme.space2
                        Label {
                            Layout.fillWidth: true
                            text: L10n.t.formFinanceAutoSteps
                            font.bold: true
                            color: root.colors.text
                            wrapMode: Text.Wrap
                        }
                        Label {
                            Layout.fillWidth: true
                            text: root.gerar ? L10n.t.formFinanceAutoStepsYes : L10n.t.formFinanceAutoStepsNo
                            font.pixelSize: AppTheme.fontSize12
                            color: root.colors.hint
                            wrapMode: Text.Wrap
                        }
                    }
                    Switch {
                        id: chaveTile
                        objectName: "autoStepsSwitch"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        checked: root.gerar
                        // The tile's title is its label: the switch itself shows no text.
                        Accessible.name: L10n.t.formFinanceAutoSteps
                        Material.accent: root.destaque
                        onToggled: if (root.cadastro) root.cadastro.setGerarEtapasAutomaticas(checked)
                    }
                }
            }

            Rectangle {
                objectName: "autoStepsInfo"
                Layout.fillWidth: true
                implicitHeight: info.implicitHeight + 24
                radius: AppTheme.radius12
                color: root.gerar ? AppTheme.alpha(root.destaque, 0.1) : AppTheme.alpha(App.theme.colors.midGrey, 0.1)
                border.width: 1
                border.color: root.gerar ? AppTheme.alpha(root.destaque, 0.3) : AppTheme.alpha(App.theme.colors.midGrey, 0.2)
                Behavior on color { ColorAnimation { duration: 300 } }
                Behavior on implicitHeight { NumberAnimation { duration: 300 } }
                clip: true

                ColumnLayout {
                    id: info
                    anchors.fill: parent
                    anchors.margins: AppTheme.space12
                    spacing: AppTheme.space10

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: AppTheme.space8
                        AppIcon {
                            Layout.alignment: Qt.AlignTop
                            size: 18
                            name: root.gerar ? "auto_fix_high" : "sticky_note"
                            color: root.gerar ? root.destaque : root.colors.icon
                        }
                        Label {
                            Layout.fillWidth: true
                            text: root.gerar ? L10n.t.formFinanceAutoStepsInfoYes : L10n.t.formFinanceAutoStepsInfoNo
                            font.pixelSize: AppTheme.fontSize13
                            color: root.gerar ? root.destaque : root.colors.text
                            wrapMode: Text.Wrap
                        }
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        visible: root.gerar
                        spacing: AppTheme.space8
                        AppIcon {
                            Layout.alignment: Qt.AlignTop
                            size: 16
                            name: "info"
                            color: root.colors.hint
                        }
                        Label {
                            Layout.fillWidth: true
                            text: L10n.t.formFinanceAutoStepsWarning
                            font.pixelSize: AppTheme.fontSize11
                            font.italic: true
                            color: root.colors.hint
                            wrapMode: Text.Wrap
                        }
                    }
                }
            }
        }
    }
}
