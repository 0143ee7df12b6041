pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The basic data of the project registration: name, initial status, client, address, and the
// start and delivery dates side by side. Everything it shows and changes is the registration
// controller's (`cadastro`).
ColumnLayout {
    id: root

    property CadastroObraController cadastro: null

    readonly property var colors: App.theme.colors
    readonly property var erros: cadastro ? cadastro.erros : ({})

    spacing: AppTheme.space16

    RowLayout {
        Layout.fillWidth: true
        Label {
            Layout.fillWidth: true
            text: L10n.t.formBasicTitle
            font.pixelSize: AppTheme.fontSize14
            font.bold: true
            font.letterSpacing: 1.2
            color: root.colors.text
            elide: Text.ElideRight
        }
        Label {
            text: L10n.t.formBasicRequiredInfo
            font.pixelSize: AppTheme.fontSize11
            font.italic: true
            color: root.colors.error
        }
    }

    CampoCadastro {
        objectName: "nomeField"
        Layout.fillWidth: true
        label: L10n.t.formBasicProjectName
        obrigatorio: true
        hintText: L10n.t.formBasicProjectNameHint
        prefixIcon: "apartment"
        text: root.cadastro ? root.cadastro.nomeController.text : ""
        errorText: root.erros.nome || ""
        onEdited: text => { if (root.cadastro) root.cadastro.nomeController.text = text }
    }

    // The initial status, each with its icon and colour.
    ColumnLayout {
        Layout.fillWidth: true
        spacing: AppTheme.space6
        Text {
            text: L10n.t.formBasicStatusInitial
            font.pixelSize: AppTheme.fontSize12
            font.bold: true
            color: root.colors.fieldLabel
        }
        ComboBox {
            id: statusBox
            objectName: "statusField"
            Layout.fillWidth: true
            model: root.cadastro ? root.cadastro.opcoesStatus : null
            textRole: "rotulo"
            valueRole: "valor"
            // Read again when the rows change (count) as well as when the status does.
            currentIndex: root.cadastro && root.cadastro.opcoesStatus.count >= 0 ? indexOfValue(root.cadastro.status) : -1
            Accessible.name: L10n.t.formBasicStatusInitial
            onActivated: index => { if (root.cadastro) root.cadastro.setStatus(valueAt(index)) }

            contentItem: RowLayout {
                spacing: AppTheme.space10
                AppIcon {
                    Layout.leftMargin: AppTheme.space12
                    size: 20
                    name: statusBox.currentValue ? ObraStatusManager.icone(statusBox.currentValue) : ""
                    color: ObraStatusManager.cor(statusBox.currentValue || "", App.theme.dark)
                }
                Label {
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    text: statusBox.displayText
                    color: root.colors.text
                    elide: Text.ElideRight
                    verticalAlignment: Text.AlignVCenter
                }
            }
            delegate: ItemDelegate {
                id: opcao
                required property string valor
                required property string rotulo
                required property int index
                width: statusBox.width
                text: rotulo
                Accessible.name: text
                highlighted: statusBox.highlightedIndex === index
                contentItem: RowLayout {
                    spacing: AppTheme.space10
                    AppIcon {
                        size: 20
                        name: ObraStatusManager.icone(opcao.valor)
                        color: ObraStatusManager.cor(opcao.valor, App.theme.dark)
                    }
                    Label {
                        Layout.fillWidth: true
                        textFormat: Text.PlainText
                        text: opcao.rotulo
                        color: root.colors.text
                    }
                }
            }
        }
    }

    CampoCadastro {
        objectName: "clienteField"
        Layout.fillWidth: true
        label: L10n.t.formBasicClientName
        obrigatorio: true
        hintText: L10n.t.formBasicClientNameHint
        prefixIcon: "person"
        text: root.cadastro ? root.cadastro.clienteController.text : ""
        errorText: root.erros.cliente || ""
        onEdited: text => { if (root.cadastro) root.cadastro.clienteController.text = text }
    }

    CampoCadastro {
        objectName: "enderecoField"
        Layout.fillWidth: true
        label: L10n.t.formBasicAddress
        obrigatorio: true
        hintText: L10n.t.formBasicAddressHint
        prefixIcon: "location_on"
        text: root.cadastro ? root.cadastro.enderecoController.text : ""
        onEdited: text => { if (root.cadastro) root.cadastro.enderecoController.text = text }
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: AppTheme.space12

        CampoCadastro {
            id: inicio
            objectName: "dataInicioField"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.alignment: Qt.AlignTop
            label: L10n.t.hubHeaderStartDate
            obrigatorio: true
            hintText: L10n.t.formBasicDateHint
            prefixIcon: "calendar_today"
            actionIcon: "edit_calendar"
            actionTooltip: L10n.t.formBasicPickDate
            inputMethodHints: Qt.ImhDigitsOnly
            text: root.cadastro ? root.cadastro.dataInicioController.text : ""
            errorText: root.erros.dataInicio || ""
            onEdited: text => {
                if (!root.cadastro)
                    return
                root.cadastro.editarData("inicio", text)
                field.cursorPosition = field.text.length
            }
            onActionTriggered: if (root.cadastro) root.cadastro.escolherData("inicio")
        }

        Item {
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.alignment: Qt.AlignTop
            implicitHeight: entrega.implicitHeight

            CampoCadastro {
                id: entrega
                objectName: "dataEntregaField"
                anchors.left: parent.left
                anchors.right: parent.right
                label: L10n.t.formBasicDeliveryDate
                hintText: L10n.t.formBasicDateHint
                prefixIcon: "calendar_today"
                actionIcon: "edit_calendar"
                actionTooltip: L10n.t.formBasicPickDate
                inputMethodHints: Qt.ImhDigitsOnly
                text: root.cadastro ? root.cadastro.dataEntregaController.text : ""
                errorText: root.erros.dataEntrega || ""
                onEdited: text => {
                    if (!root.cadastro)
                        return
                    root.cadastro.editarData("entrega", text)
                    field.cursorPosition = field.text.length
                }
                onActionTriggered: if (root.cadastro) root.cadastro.escolherData("entrega")
            }

            // Why the delivery date matters, on a tap of the small "i" at the corner.
            T.AbstractButton {
                id: dica
                objectName: "deliveryInfo"
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.topMargin: -4
                implicitWidth: 22
                implicitHeight: 22
                text: L10n.t.formBasicDeliveryTooltip
                Accessible.name: L10n.t.formBasicDeliveryDate
                Accessible.description: text
                onClicked: ToolTip.show(text, 6000)
                HoverHandler { cursorShape: Qt.PointingHandCursor }
                contentItem: Item {
                    AppIcon {
                        anchors.centerIn: parent
                        size: 16
                        name: "info"
                        color: root.colors.primary
                    }
                }
                background: Rectangle {
                    radius: width / 2
                    color: AppTheme.alpha(root.colors.primary, 0.12)
                }
            }
        }
    }
}
