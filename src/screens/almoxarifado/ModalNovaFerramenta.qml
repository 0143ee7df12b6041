pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The tool form: a new tool or an edit of one, with its photo, control type, name, total
// quantity (batch control) and description. Its logic is ModalNovaFerramentaState's.
//   dialogId, pageId (the store's page), ferramentaId and carregada (the tool when editing; none for a new tool).
Pane {
    id: root

    property int dialogId: 0
    property int pageId: 0
    property string ferramentaId: ""
    property ferramentaCarregada carregada
    // Set once the user types: what was typed asks before the sheet is dismissed (DialogLayer).
    property bool temEntrada: false
    readonly property alias estado: estado
    readonly property var colors: App.theme.colors

    objectName: "ModalNovaFerramenta"
    padding: AppTheme.space20
    implicitWidth: 520
    implicitHeight: Math.min(coluna.implicitHeight + 2 * AppTheme.space20, 720)
    background: Rectangle { color: root.colors.dialog; radius: AppTheme.radius20 }

    ModalNovaFerramentaState {
        id: estado
        onFechar: App.dialogs.close(root.dialogId)
        Component.onCompleted: {
            ferramentaId = root.ferramentaId
            carregada = root.carregada
            pageId = root.pageId
            app = App
            start()
        }
    }

    component Tipo: T.AbstractButton {
        id: tile
        property string valor
        property string icone
        readonly property bool marcado: estado.tipoControle === valor
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        implicitHeight: 64
        Accessible.name: text
        Accessible.checkable: true
        Accessible.checked: marcado
        onClicked: estado.escolherTipo(valor)
        background: Rectangle {
            radius: AppTheme.radius12
            color: tile.marcado ? AppTheme.alpha(root.colors.primary, 0.15) : "transparent"
            border.color: tile.marcado ? root.colors.primary : root.colors.divider
        }
        contentItem: ColumnLayout {
            spacing: AppTheme.space4
            AppIcon { Layout.alignment: Qt.AlignHCenter; name: tile.icone; size: 22; color: tile.marcado ? root.colors.primary : root.colors.grey }
            Label {
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: tile.text
                horizontalAlignment: Text.AlignHCenter
                font.bold: tile.marcado
                color: tile.marcado ? root.colors.primary : root.colors.text
                wrapMode: Text.Wrap
            }
        }
    }

    Flickable {
        anchors.fill: parent
        contentHeight: coluna.implicitHeight
        clip: true
        ColumnLayout {
            id: coluna
            width: parent.width
            spacing: AppTheme.space12

            RowLayout {
                Layout.fillWidth: true
                Label {
                    objectName: "tituloFerramenta"
                    Layout.fillWidth: true
                    text: estado.edicao ? L10n.t.actionEditTool : L10n.t.buttonNewTool
                    font.pixelSize: AppTheme.fontSize18
                    font.bold: true
                    color: root.colors.text
                }
                ToolButton {
                    objectName: "fecharFerramenta"
                    text: L10n.t.dashboardBtnClose
                    display: AbstractButton.IconOnly
                    Accessible.name: text
                    contentItem: AppIcon { name: "close"; size: 22; color: root.colors.icon }
                    onClicked: App.dialogs.close(root.dialogId)
                }
            }

            T.AbstractButton {
                objectName: "fotoFerramenta"
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: 96
                implicitHeight: 96
                text: L10n.t.inventoryPhotoHint
                Accessible.name: text
                onClicked: estado.escolherFoto()
                contentItem: Item {
                    ImagemSegura {
                        anchors.fill: parent
                        radius: width / 2
                        url: estado.fotoLocalUrl !== "" ? estado.fotoLocalUrl : estado.fotoUrl
                        replacement: Rectangle {
                            radius: width / 2
                            color: AppTheme.alpha(root.colors.primary, 0.1)
                            AppIcon { anchors.centerIn: parent; name: "photo_camera"; size: 32; color: root.colors.primary }
                        }
                    }
                }
            }
            Label { Layout.alignment: Qt.AlignHCenter; text: L10n.t.inventoryPhotoHint; font.pixelSize: AppTheme.fontSize12; color: root.colors.grey }

            Label { text: L10n.t.toolControlTypeLabel; font.bold: true; color: root.colors.text }
            RowLayout {
                Layout.fillWidth: true
                spacing: AppTheme.space8
                Tipo { objectName: "tipoRigoroso"; valor: "Rigoroso"; icone: "build"; text: L10n.t.toolControlRigorous }
                Tipo { objectName: "tipoLivre"; valor: "Livre"; icone: "inventory_2"; text: L10n.t.toolControlLot }
            }
            Label {
                Layout.fillWidth: true
                text: estado.tipoControle === "Livre" ? L10n.t.toolControlLotDesc : L10n.t.toolControlRigorousDesc
                font.pixelSize: AppTheme.fontSize12
                color: root.colors.grey
                wrapMode: Text.Wrap
            }

            TextField {
                objectName: "campoNomeFerramenta"
                Layout.fillWidth: true
                placeholderText: L10n.t.toolNameLabel
                Accessible.name: placeholderText
                text: estado.nome
                onTextEdited: {
                    root.temEntrada = true
                    estado.nome = text
                }
            }
            TextField {
                objectName: "campoQuantidade"
                visible: estado.tipoControle === "Livre"
                Layout.fillWidth: true
                placeholderText: L10n.t.toolTotalQuantityLabel
                Accessible.name: placeholderText
                inputMethodHints: Qt.ImhDigitsOnly
                text: estado.quantidadeTexto
                onTextEdited: {
                    root.temEntrada = true
                    estado.quantidadeTexto = text
                }
            }
            TextArea {
                objectName: "campoDescricaoFerramenta"
                Layout.fillWidth: true
                Layout.preferredHeight: 64
                placeholderText: L10n.t.toolDescLabel
                Accessible.name: placeholderText
                wrapMode: TextEdit.Wrap
                text: estado.descricao
                onTextChanged: {
                    if (text === estado.descricao)
                        return
                    root.temEntrada = true
                    estado.descricao = text
                }
            }
            Button {
                objectName: "salvarFerramenta"
                Layout.fillWidth: true
                implicitHeight: 50
                highlighted: true
                text: L10n.t.commonBtnSave
                Accessible.name: text
                enabled: !estado.salvando
                contentItem: Item {
                    BusyIndicator { anchors.centerIn: parent; visible: estado.salvando; running: visible; implicitWidth: 24; implicitHeight: 24 }
                    Label { anchors.centerIn: parent; visible: !estado.salvando; text: L10n.t.commonBtnSave; font.bold: true; color: root.colors.white }
                }
                onClicked: estado.salvar()
            }
        }
    }
}
