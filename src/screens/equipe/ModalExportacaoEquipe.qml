pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The team export sheet: the report fields as chips, the members shown with their ticks and
// select all, and the generate button. Its logic is ModalExportacaoEquipeState's.
//   dialogId (from the dialog host), controller (the team screen's EquipeController).
Rectangle {
    id: sheet

    property int dialogId: 0
    property EquipeController controller: null

    readonly property var colors: App.theme.colors

    implicitWidth: 520
    implicitHeight: 620
    radius: AppTheme.radius24
    color: AppTheme.alpha(colors.background, 0.95)
    border.width: 1
    border.color: AppTheme.alpha(colors.divider, 0.5)

    ModalExportacaoEquipeState {
        id: estado
        app: App
        dialogId: sheet.dialogId
        controller: sheet.controller
    }

    component Titulo: Label {
        font.pixelSize: AppTheme.fontSize12
        font.weight: Font.ExtraBold
        font.letterSpacing: 1.2
        color: sheet.colors.disabled
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: AppTheme.space8
            implicitWidth: 40
            implicitHeight: 4
            radius: height / 2
            color: sheet.colors.divider
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: AppTheme.space20
            Label {
                Layout.fillWidth: true
                text: L10n.t.teamExportTitle
                font.pixelSize: AppTheme.fontSize18
                font.weight: Font.ExtraBold
                color: sheet.colors.text
            }
            T.AbstractButton {
                objectName: "exportFechar"
                implicitWidth: 36
                implicitHeight: 36
                text: L10n.t.dashboardBtnClose
                Accessible.name: text
                onClicked: if (App.dialogs) App.dialogs.close(sheet.dialogId)
                background: Rectangle { radius: width / 2; color: AppTheme.alpha(sheet.colors.divider, 0.4) }
                contentItem: Item {
                    AppIcon { anchors.centerIn: parent; name: "close"; size: 20; color: sheet.colors.icon }
                }
            }
        }

        ScrollView {
            id: rolagem
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            clip: true

            ColumnLayout {
                width: rolagem.availableWidth
                spacing: AppTheme.space12

                Titulo {
                    Layout.leftMargin: AppTheme.space20
                    text: L10n.t.teamExportSecFields
                }
                Flow {
                    Layout.fillWidth: true
                    Layout.leftMargin: AppTheme.space20
                    Layout.rightMargin: AppTheme.space20
                    spacing: AppTheme.space10
                    Repeater {
                        model: estado.campos
                        delegate: T.AbstractButton {
                            id: chip
                            required property int campo
                            required property string rotulo
                            required property bool ligado
                            objectName: "campo" + campo
                            checkable: true
                            checked: ligado
                            implicitWidth: implicitContentWidth + AppTheme.space16 * 2
                            implicitHeight: 34
                            text: rotulo
                            Accessible.name: text
                            Accessible.checkable: true
                            Accessible.checked: checked
                            onToggled: estado.alternarCampo(campo, checked)
                            background: Rectangle {
                                radius: AppTheme.radius16
                                color: chip.checked ? AppTheme.alpha(sheet.colors.primary, 0.12) : AppTheme.alpha(sheet.colors.divider, 0.3)
                                border.width: chip.checked ? 1 : 0
                                border.color: sheet.colors.primary
                            }
                            contentItem: Label {
                                textFormat: Text.PlainText
                                text: chip.text
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                                font.bold: chip.checked
                                color: chip.checked ? sheet.colors.primary : sheet.colors.disabled
                            }
                        }
                    }
                }

                Titulo {
                    Layout.leftMargin: AppTheme.space20
                    Layout.topMargin: AppTheme.space16
                    text: L10n.t.teamExportSecSelected
                }
                RowLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: AppTheme.space20
                    Layout.rightMargin: AppTheme.space20
                    Label {
                        objectName: "exportContagem"
                        Layout.fillWidth: true
                        textFormat: Text.PlainText
                        text: L10n.t.teamExportInList(estado.quantidadeSelecionada)
                        font.pixelSize: AppTheme.fontSize12
                        font.bold: true
                        color: sheet.colors.primary
                    }
                    Button {
                        objectName: "exportTodos"
                        flat: true
                        text: estado.todosSelecionados ? L10n.t.teamExportBtnDeselectAll : L10n.t.teamExportBtnSelectAll
                        Accessible.name: text
                        onClicked: estado.alternarTodos()
                    }
                }
                Repeater {
                    model: estado.membros
                    delegate: CheckDelegate {
                        id: linha
                        required property string docId
                        required property string nome
                        required property string cargo
                        required property bool ativo
                        required property bool selecionado
                        Layout.fillWidth: true
                        Layout.leftMargin: AppTheme.space8
                        Layout.rightMargin: AppTheme.space8
                        checked: selecionado
                        text: nome
                        Accessible.name: text
                        onClicked: estado.alternarSelecionado(docId)
                        contentItem: RowLayout {
                            spacing: AppTheme.space8
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: AppTheme.space2
                                Label { textFormat: Text.PlainText; text: linha.nome; font.pixelSize: AppTheme.fontSize14; font.weight: Font.DemiBold; color: sheet.colors.text }
                                Label { textFormat: Text.PlainText; text: linha.cargo; font.pixelSize: AppTheme.fontSize12; color: sheet.colors.disabled }
                            }
                            Rectangle {
                                visible: !linha.ativo
                                implicitWidth: children[0].implicitWidth + AppTheme.space8 * 2
                                implicitHeight: children[0].implicitHeight + AppTheme.space4
                                radius: AppTheme.radius4
                                color: AppTheme.alpha(sheet.colors.error, 0.1)
                                Label {
                                    anchors.centerIn: parent
                                    text: L10n.t.teamMemberCardInactive
                                    font.pixelSize: AppTheme.fontSize10
                                    font.bold: true
                                    color: sheet.colors.error
                                }
                            }
                            Item { implicitWidth: linha.indicator ? linha.indicator.width : 0 }
                        }
                    }
                }
            }
        }

        Button {
            objectName: "exportGerar"
            Layout.fillWidth: true
            Layout.margins: AppTheme.space24
            implicitHeight: 50
            highlighted: true
            text: L10n.t.teamExportBtnGenerate
            Accessible.name: text
            onClicked: estado.gerar()
        }
    }
}
