pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The status editor, a bottom sheet: the four statuses (the selected one tinted and checked) and
// the save button. A tap on a row only selects it; the save writes the status alone and closes
// the sheet once the database has taken it; a failed save keeps the sheet open. Its logic is
// ModalStatusObraState's.
//   dialogId (from the dialog host), obraId, statusAtual.
Rectangle {
    id: sheet

    property int dialogId: 0
    property alias obraId: estado.obraId
    property alias statusAtual: estado.statusAtual

    readonly property var colors: App.theme.colors
    readonly property bool dark: App.theme.dark
    readonly property color accent: dark ? colors.skyBlue : colors.primary

    implicitWidth: 480
    implicitHeight: conteudo.implicitHeight + 48
    radius: AppTheme.radius20
    color: colors.background

    ModalStatusObraState {
        id: estado
        app: App
        onStatusAlterado: status => {
            if (sheet.dialogId !== 0 && App.dialogs)
                App.dialogs.close(sheet.dialogId, status)
        }
    }

    // Square bottom corners: only the top ones are rounded.
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: parent.radius
        color: parent.color
    }
    Rectangle {
        visible: sheet.dark
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: sheet.radius
        anchors.rightMargin: sheet.radius
        anchors.top: parent.top
        height: 1
        color: AppTheme.alpha(sheet.accent, 0.2)
    }

    ColumnLayout {
        id: conteudo
        anchors.fill: parent
        anchors.margins: AppTheme.space24
        spacing: AppTheme.space12

        RowLayout {
            Layout.fillWidth: true
            Text {
                Layout.fillWidth: true
                text: L10n.t.modalStatusTitle
                font.pixelSize: AppTheme.fontSize18
                font.bold: true
                color: sheet.colors.text
            }
            T.AbstractButton {
                objectName: "closeButton"
                implicitWidth: 36
                implicitHeight: 36
                text: L10n.t.dashboardBtnClose
                Accessible.name: text
                onClicked: if (App.dialogs) App.dialogs.close(sheet.dialogId)
                HoverHandler { cursorShape: Qt.PointingHandCursor }
                contentItem: Item {
                    AppIcon { anchors.centerIn: parent; name: "close"; size: 20; color: sheet.colors.icon }
                }
            }
        }

        Repeater {
            model: estado.opcoes

            delegate: T.AbstractButton {
                id: opcao

                required property string modelData
                readonly property bool selecionada: estado.tempStatus === modelData
                readonly property color corStatus: ObraStatusManager.cor(modelData, sheet.dark)

                objectName: "status_" + modelData
                Layout.fillWidth: true
                implicitHeight: 56
                text: estado.rotulo(modelData)
                checkable: false
                // A radio button to screen readers: the button itself would read as a push button.
                Accessible.ignored: true
                Accessible.name: text
                onClicked: estado.tempStatus = modelData
                AccessibleStandIn {
                    role: Accessible.RadioButton
                    name: opcao.text
                    checked: opcao.selecionada
                }
                HoverHandler { cursorShape: Qt.PointingHandCursor }

                background: Rectangle {
                    radius: AppTheme.radius12
                    color: opcao.selecionada ? AppTheme.alpha(opcao.corStatus, 0.1) : sheet.colors.surface
                    border.width: opcao.selecionada ? 2 : 1
                    border.color: opcao.selecionada ? opcao.corStatus : AppTheme.alpha(sheet.colors.midGrey, 0.2)
                }
                contentItem: RowLayout {
                    spacing: AppTheme.space12
                    AppIcon {
                        Layout.leftMargin: AppTheme.space16
                        name: ObraStatusManager.icone(opcao.modelData)
                        size: 22
                        color: opcao.selecionada ? opcao.corStatus : sheet.colors.disabled
                    }
                    Text {
                        Layout.fillWidth: true
                        textFormat: Text.PlainText
                        text: opcao.text
                        font.pixelSize: AppTheme.fontSize15
                        font.weight: opcao.selecionada ? Font.Bold : Font.Medium
                        color: sheet.dark ? sheet.colors.white : (opcao.selecionada ? opcao.corStatus : sheet.colors.text)
                    }
                    AppIcon {
                        Layout.rightMargin: AppTheme.space16
                        visible: opcao.selecionada
                        name: "check_circle_filled"
                        size: 22
                        color: opcao.corStatus
                    }
                }
            }
        }

        T.AbstractButton {
            id: salvar
            objectName: "saveButton"
            Layout.fillWidth: true
            Layout.topMargin: AppTheme.space8
            implicitHeight: 50
            enabled: !estado.salvando
            text: L10n.t.modalStatusBtnSave
            Accessible.name: text
            onClicked: estado.salvarNovoStatus()
            HoverHandler { cursorShape: Qt.PointingHandCursor }

            background: Rectangle {
                radius: AppTheme.radius12
                color: sheet.dark ? "transparent" : (salvar.enabled ? sheet.accent : AppTheme.alpha(sheet.accent, 0.5))
                border.width: sheet.dark ? 1.5 : 0
                border.color: sheet.accent
            }
            contentItem: Item {
                Text {
                    anchors.centerIn: parent
                    visible: !estado.salvando
                    textFormat: Text.PlainText
                    text: salvar.text
                    font.pixelSize: AppTheme.fontSize14
                    font.bold: true
                    color: sheet.dark ? sheet.accent : sheet.colors.white
                }
                BusyIndicator {
                    anchors.centerIn: parent
                    width: 22
                    height: 22
                    padding: 0
                    running: estado.salvando
                    visible: estado.salvando
                    Material.accent: sheet.dark ? sheet.accent : sheet.colors.white
                }
            }
        }
    }
}
