pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The movement dialog: the action to register for one tool, with what it needs (destination,
// borrower, return condition, quantity), an optional proof photo and a justification. Its logic
// is ModalMovimentacaoState's.
//   dialogId, pageId (the calling page), ferramentaId, nomeFerramenta, obraId (the site; none in
//   the company store), donoUid (the store's owner; none: the signed-in user).
Pane {
    id: root

    property int dialogId: 0
    property int pageId: 0
    property string ferramentaId: ""
    property string nomeFerramenta: ""
    property string obraId: ""
    property string donoUid: ""
    // Set once the user types: what was typed asks before the sheet is dismissed (DialogLayer).
    property bool temEntrada: false
    readonly property alias estado: estado
    readonly property var colors: App.theme.colors

    objectName: "ModalMovimentacao"
    padding: 0
    implicitWidth: 520
    implicitHeight: Math.min(Math.max(coluna.implicitHeight, 160) + 2 * AppTheme.space20 + 4, 760)
    background: Item {}

    ModalMovimentacaoState {
        id: estado
        onFechar: App.dialogs.close(root.dialogId)
        Component.onCompleted: {
            ferramentaId = root.ferramentaId
            nomeFerramenta = root.nomeFerramenta
            obraId = root.obraId
            donoUid = root.donoUid
            pageId = root.pageId
            app = App
            start()
        }
    }

    component Condicao: T.AbstractButton {
        id: escolha
        property string valor
        property color cor
        readonly property bool marcada: estado.condicao === valor
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        implicitHeight: 44
        Accessible.name: text
        Accessible.checkable: true
        Accessible.checked: marcada
        onClicked: estado.condicao = valor
        background: Rectangle {
            radius: AppTheme.radius8
            color: escolha.marcada ? AppTheme.alpha(escolha.cor, 0.15) : "transparent"
            border.color: escolha.marcada ? escolha.cor : root.colors.divider
        }
        contentItem: RowLayout {
            spacing: AppTheme.space6
            Item { Layout.fillWidth: true }
            AppIcon { visible: escolha.marcada; name: escolha.valor === "OK" ? "check_circle" : "cancel"; size: 18; color: escolha.cor }
            Label { textFormat: Text.PlainText; text: escolha.text; color: escolha.marcada ? escolha.cor : root.colors.text; font.bold: escolha.marcada }
            Item { Layout.fillWidth: true }
        }
    }

    GlassCard {
        anchors.fill: parent
        Item {
        anchors.fill: parent
        BusyIndicator {
            objectName: "carregandoFerramenta"
            anchors.centerIn: parent
            visible: estado.carregando
            running: visible
        }
        Flickable {
            anchors.fill: parent
            visible: !estado.carregando
            contentHeight: coluna.implicitHeight
            clip: true
            ColumnLayout {
                id: coluna
                width: parent.width
                spacing: AppTheme.space12

                RowLayout {
                    spacing: AppTheme.space8
                    AppIcon { name: estado.lote ? "inventory_2" : "build"; size: 24; color: root.colors.primary }
                    Label {
                        objectName: "tituloMovimentacao"
                        Layout.fillWidth: true
                        textFormat: Text.PlainText
                        text: L10n.t.moveModalTitle(root.nomeFerramenta)
                        font.pixelSize: AppTheme.fontSize18
                        font.bold: true
                        color: root.colors.text
                        wrapMode: Text.Wrap
                    }
                }
                Label {
                    textFormat: Text.PlainText
                    text: estado.lote ? L10n.t.moveAvailableBalance(estado.disponivel) : L10n.t.moveRigorousControl
                    font.pixelSize: AppTheme.fontSize12
                    color: root.colors.grey
                }

                AccessibleComboBox {
                    id: acoes
                    objectName: "campoAcao"
                    Layout.fillWidth: true
                    model: estado.opcoes
                    textRole: "rotulo"
                    valueRole: "valor"
                    // Read again when the rows change (count) as well as when the choice does.
                    currentIndex: estado.opcoes.count >= 0 ? indexOfValue(estado.acao) : -1
                    displayText: currentIndex < 0 ? L10n.t.moveActionLabel : currentText
                    Accessible.name: L10n.t.moveActionLabel
                    onActivated: index => estado.escolherAcao(valueAt(index))
                }

                ColumnLayout {
                    visible: estado.mostraDestino
                    Layout.fillWidth: true
                    spacing: AppTheme.space4
                    ProgressBar { visible: estado.carregandoDestinos; indeterminate: true; Layout.fillWidth: true }
                    Label {
                        objectName: "semObras"
                        visible: estado.destinosLidos && estado.destinos.count === 0
                        text: L10n.t.moveNoSiteFound
                        color: root.colors.redAccent
                    }
                    AccessibleComboBox {
                        objectName: "campoDestino"
                        visible: estado.destinosLidos && estado.destinos.count > 0
                        Layout.fillWidth: true
                        model: estado.destinos
                        textRole: "rotulo"
                        valueRole: "id"
                        currentIndex: estado.destinos.count >= 0 ? indexOfValue(estado.destinoId) : -1
                        displayText: currentIndex < 0 ? L10n.t.moveSelectSiteLabel : currentText
                        Accessible.name: L10n.t.moveSelectSiteLabel
                        onActivated: index => estado.escolherDestino(valueAt(index))
                    }
                }

                ColumnLayout {
                    visible: estado.mostraResponsavel
                    Layout.fillWidth: true
                    spacing: AppTheme.space2
                    TextField {
                        objectName: "campoResponsavel"
                        Layout.fillWidth: true
                        placeholderText: L10n.t.moveResponsibleLabel
                        Accessible.name: placeholderText
                        ToolTip.text: L10n.t.moveResponsibleHint
                        ToolTip.visible: activeFocus && text === ""
                        text: estado.responsavel
                        onTextEdited: {
                            root.temEntrada = true
                            estado.responsavel = text
                        }
                    }
                    Label { visible: estado.erroResponsavel !== ""; textFormat: Text.PlainText; text: estado.erroResponsavel; font.pixelSize: AppTheme.fontSize12; color: root.colors.redAccent }
                }

                ColumnLayout {
                    visible: estado.mostraCondicao
                    Layout.fillWidth: true
                    spacing: AppTheme.space6
                    Label { text: L10n.t.moveConditionLabel; color: root.colors.text }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: AppTheme.space8
                        Condicao { objectName: "condicaoOk"; valor: "OK"; cor: root.colors.success; text: L10n.t.moveConditionOk }
                        Condicao { objectName: "condicaoDefeito"; valor: "Defeito"; cor: root.colors.redAccent; text: L10n.t.moveConditionDefect }
                    }
                    Label {
                        visible: estado.condicao === "Defeito"
                        Layout.fillWidth: true
                        text: L10n.t.moveDefectWarning
                        color: root.colors.redAccent
                        wrapMode: Text.Wrap
                    }
                }

                RowLayout {
                    visible: estado.mostraQuantidade
                    spacing: AppTheme.space8
                    Label { text: L10n.t.moveQuantityLabel; color: root.colors.text }
                    ToolButton {
                        objectName: "quantidadeMenos"
                        text: "-"
                        Accessible.name: L10n.t.moveQuantityLabel + " -"
                        contentItem: AppIcon { name: "remove_circle_outline"; size: 22; color: root.colors.icon }
                        onClicked: estado.menos()
                    }
                    Label { objectName: "quantidade"; textFormat: Text.PlainText; text: estado.quantidade; font.bold: true; font.pixelSize: AppTheme.fontSize18; color: root.colors.text }
                    ToolButton {
                        objectName: "quantidadeMais"
                        text: "+"
                        Accessible.name: L10n.t.moveQuantityLabel + " +"
                        contentItem: AppIcon { name: "add_circle_outline"; size: 22; color: root.colors.icon }
                        onClicked: estado.mais()
                    }
                }

                T.AbstractButton {
                    objectName: "fotoComprovante"
                    Layout.fillWidth: true
                    implicitHeight: 120
                    text: L10n.t.moveAddPhotoText
                    Accessible.name: text
                    onClicked: estado.escolherFoto()
                    background: Rectangle {
                        radius: AppTheme.radius12
                        color: AppTheme.alpha(root.colors.grey, 0.1)
                        border.color: root.colors.divider
                    }
                    contentItem: Item {
                        ImagemSegura {
                            anchors.fill: parent
                            visible: estado.fotoUrl !== ""
                            radius: AppTheme.radius12
                            url: estado.fotoUrl
                        }
                        ColumnLayout {
                            anchors.centerIn: parent
                            visible: estado.fotoUrl === ""
                            AppIcon { Layout.alignment: Qt.AlignHCenter; name: "add_a_photo"; size: 32; color: root.colors.grey }
                            Label { text: L10n.t.moveAddPhotoText; horizontalAlignment: Text.AlignHCenter; color: root.colors.grey }
                        }
                    }
                }

                TextArea {
                    objectName: "campoJustificativa"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 64
                    placeholderText: L10n.t.moveJustificationLabel
                    Accessible.name: placeholderText
                    wrapMode: TextEdit.Wrap
                    text: estado.justificativa
                    onTextChanged: {
                        if (text === estado.justificativa)
                            return
                        root.temEntrada = true
                        estado.justificativa = text
                    }
                }

                Button {
                    objectName: "registrarMovimentacao"
                    Layout.fillWidth: true
                    implicitHeight: 50
                    highlighted: true
                    enabled: estado.podeRegistrar
                    text: L10n.t.moveBtnRegister
                    Accessible.name: text
                    contentItem: Item {
                        BusyIndicator { anchors.centerIn: parent; visible: estado.salvando; running: visible; implicitWidth: 24; implicitHeight: 24 }
                        Label { anchors.centerIn: parent; visible: !estado.salvando; text: L10n.t.moveBtnRegister; font.bold: true; color: root.colors.white }
                    }
                    onClicked: estado.salvar()
                }
            }
        }
        }
    }
}
