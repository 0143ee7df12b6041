pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vindral

// The purchase form: invoices (with the switch that converts them to PDF), material photos,
// description, total value and the finance switch; a layer covers the page while the purchase
// is saved. Its logic is NovoSuprimentoState's, the save the supplies controller's.
//   controller (the section's SuprimentosController), isEquipe (the hub's team-member mode).
BasePage {
    id: page

    property QtObject controller: null
    property bool isEquipe: false
    readonly property var colors: App.theme.colors

    objectName: "NovoSuprimentoScreen"
    screenState: estado
    NovoSuprimentoState {
        id: estado
        controller: page.controller
        isEquipe: page.isEquipe
    }

    background: Rectangle { color: page.colors.background }

    header: ToolBar {
        Material.background: "transparent"
        Material.elevation: 0
        PageHeader {
            backName: "voltarSuprimento"
            backSize: 44
            iconSize: 24
            onBack: App.navigator.pop()
            anchors.fill: parent
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: L10n.t.supplyNewTitle
                font.pixelSize: AppTheme.fontSize18
                font.bold: true
                color: page.colors.text
            }
            Item { implicitWidth: 44 }
        }
    }

    component Secao: ColumnLayout {
        id: secao
        property string titulo
        property string icone
        property string rotuloAdicionar
        property var arquivos: []
        property string nomeObjeto
        signal adicionar()
        signal remover(int indice)
        Layout.fillWidth: true
        spacing: AppTheme.space8
        RowLayout {
            Layout.fillWidth: true
            Label { Layout.fillWidth: true; textFormat: Text.PlainText; text: secao.titulo; font.bold: true; color: page.colors.text }
            Button {
                objectName: secao.nomeObjeto
                flat: true
                text: secao.arquivos.length > 0 ? L10n.t.uploadScreenBtnAddMore : secao.rotuloAdicionar
                Accessible.name: text
                contentItem: RowLayout {
                    AppIcon { name: secao.icone; size: 18; color: page.colors.primary }
                    Label { textFormat: Text.PlainText; text: secao.arquivos.length > 0 ? L10n.t.uploadScreenBtnAddMore : secao.rotuloAdicionar; color: page.colors.primary }
                }
                onClicked: secao.adicionar()
            }
        }
        Rectangle {
            visible: secao.arquivos.length === 0
            Layout.fillWidth: true
            implicitHeight: 80
            radius: AppTheme.radius12
            color: "transparent"
            border.color: page.colors.divider
            Label { anchors.centerIn: parent; text: L10n.t.supplyNewEmptyFiles; font.pixelSize: AppTheme.fontSize12; color: page.colors.grey }
        }
        ListView {
            visible: secao.arquivos.length > 0
            Layout.fillWidth: true
            implicitHeight: 100
            orientation: ListView.Horizontal
            spacing: AppTheme.space8
            clip: true
            model: secao.arquivos
            delegate: Item {
                id: miniatura
                required property string modelData
                required property int index
                width: 80
                height: 100
                ImagemSegura { anchors.fill: parent; anchors.topMargin: AppTheme.space8; radius: AppTheme.radius8; url: miniatura.modelData }
                RoundButton {
                    objectName: secao.nomeObjeto + "_remover" + miniatura.index
                    anchors.right: parent.right
                    anchors.top: parent.top
                    width: 24
                    height: 24
                    padding: 0
                    text: L10n.t.commonBtnDelete
                    Accessible.name: text + " " + (miniatura.index + 1)
                    background: Rectangle { radius: width / 2; color: page.colors.redAccent }
                    contentItem: AppIcon { name: "close"; size: 14; color: page.colors.white }
                    onClicked: secao.remover(miniatura.index)
                }
            }
        }
    }

    Flickable {
        id: conteudo
        anchors.fill: parent
        contentHeight: coluna.implicitHeight + 2 * AppTheme.space16
        clip: true
        ColumnLayout {
            id: coluna
            x: (conteudo.width - width) / 2
            y: AppTheme.space16
            width: Math.min(conteudo.width - 2 * AppTheme.space16, 720)
            spacing: AppTheme.space12

            Label { text: L10n.t.supplyNewVouchers; font.bold: true; font.pixelSize: AppTheme.fontSize16; color: page.colors.text }
            Secao {
                nomeObjeto: "adicionarNota"
                titulo: L10n.t.supplyTabInvoices
                icone: "receipt"
                rotuloAdicionar: L10n.t.supplyBtnScanInvoice
                arquivos: estado.notasUrls
                onAdicionar: estado.adicionarNota()
                onRemover: indice => estado.removerNota(indice)
            }
            RowLayout {
                visible: estado.notas.length > 0
                Layout.alignment: Qt.AlignRight
                Label { text: L10n.t.supplyNewPdfConvert; font.pixelSize: AppTheme.fontSize12; color: page.colors.grey }
                Switch {
                    objectName: "converterPdf"
                    Accessible.name: L10n.t.supplyNewPdfConvert
                    checked: estado.converter
                    onToggled: estado.converter = checked
                }
            }
            Secao {
                nomeObjeto: "adicionarMaterial"
                titulo: L10n.t.supplyNewSecMaterials
                icone: "inventory_2"
                rotuloAdicionar: L10n.t.supplyBtnAddPhotos
                arquivos: estado.materiaisUrls
                onAdicionar: estado.adicionarMaterial()
                onRemover: indice => estado.removerMaterial(indice)
            }

            RowLayout {
                spacing: AppTheme.space2
                Label { text: L10n.t.supplyNewPurchaseData; font.bold: true; font.pixelSize: AppTheme.fontSize16; color: page.colors.text }
                Label { text: "*"; font.bold: true; color: page.colors.redAccent }
            }
            TextField {
                objectName: "campoDescricaoSuprimento"
                Layout.fillWidth: true
                placeholderText: L10n.t.supplyNewDescLabel
                Accessible.name: placeholderText
                inputMethodHints: Qt.ImhNone
                text: estado.descricao
                onTextEdited: estado.descricao = text
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: AppTheme.space4
                Label { textFormat: Text.PlainText; text: estado.prefixoValor; color: page.colors.grey }
                TextField {
                    id: campoValor
                    objectName: "campoValor"
                    Layout.fillWidth: true
                    placeholderText: L10n.t.supplyNewValueLabel
                    Accessible.name: placeholderText
                    inputMethodHints: Qt.ImhDigitsOnly
                    text: estado.valorTexto
                    onTextEdited: {
                        const mascarado = estado.digitarValor(text)
                        if (text !== mascarado)
                            text = mascarado
                        cursorPosition = text.length
                    }
                }
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: linhaFin.implicitHeight + 2 * AppTheme.space12
                radius: AppTheme.radius12
                color: "transparent"
                border.color: page.colors.divider
                RowLayout {
                    id: linhaFin
                    anchors.fill: parent
                    anchors.margins: AppTheme.space12
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: AppTheme.space2
                        Label { text: L10n.t.supplyNewToggleFinTitle; font.bold: true; color: page.isEquipe ? page.colors.grey : page.colors.text }
                        Label {
                            Layout.fillWidth: true
                            text: page.isEquipe ? L10n.t.supplyNewToggleFinDescTeam : L10n.t.supplyNewToggleFinDescManager
                            font.pixelSize: AppTheme.fontSize12
                            color: page.isEquipe ? page.colors.redAccent : page.colors.grey
                            wrapMode: Text.Wrap
                        }
                    }
                    Switch {
                        objectName: "lancarFinanceiro"
                        Accessible.name: L10n.t.supplyNewToggleFinTitle
                        enabled: !page.isEquipe
                        checked: estado.lancar
                        onToggled: { estado.lancar = checked; checked = Qt.binding(() => estado.lancar) }
                    }
                }
            }
            Button {
                objectName: "salvarSuprimento"
                Layout.fillWidth: true
                implicitHeight: 56
                highlighted: true
                text: L10n.t.supplyNewBtnSave
                Accessible.name: text
                onClicked: estado.salvar()
            }
        }
    }

    // The layer over the page while the purchase is saved.
    Item {
        objectName: "camadaEnvio"
        anchors.fill: parent
        visible: estado.busy
        // The blurred form, loaded only while saving (its effects library is not needed before).
        Loader {
            anchors.fill: parent
            active: estado.busy
            source: Qt.resolvedUrl("ConteudoDesfocado.qml")
            onLoaded: item.source = conteudo
        }
        Rectangle { anchors.fill: parent; color: AppTheme.alpha(page.colors.deepBlack, 0.6) }
        MouseArea { anchors.fill: parent; hoverEnabled: true; acceptedButtons: Qt.AllButtons; preventStealing: true }
        GlassCard {
            anchors.centerIn: parent
            ColumnLayout {
                spacing: AppTheme.space8
                BusyIndicator { Layout.alignment: Qt.AlignHCenter; running: estado.busy }
                Label { Layout.alignment: Qt.AlignHCenter; text: L10n.t.supplyNewUploading; font.bold: true; color: page.colors.text }
                Label { Layout.alignment: Qt.AlignHCenter; text: L10n.t.supplyNewPleaseWait; font.pixelSize: AppTheme.fontSize12; color: page.colors.grey }
            }
        }
    }
}
