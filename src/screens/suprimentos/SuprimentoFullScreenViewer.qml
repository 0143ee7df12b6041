pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The full-screen viewer of a purchases gallery: one entry per page (a PDF shows its open
// button, an image zooms from 0.5 to 4 times), arrows between entries, and the purchase's
// description with the button to its related invoices or material photos.
//   entradas (the gallery's entries), indiceInicial, controller.
BasePage {
    id: page

    property var entradas: []
    property int indiceInicial: 0
    property QtObject controller: null
    readonly property var colors: App.theme.colors
    readonly property var atual: entradas.length > 0 ? entradas[Math.min(paginas.currentIndex, entradas.length - 1)] : null

    objectName: "SuprimentoFullScreenViewer"
    background: Rectangle { color: page.colors.deepBlack }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            SwipeView {
                id: paginas
                anchors.fill: parent
                clip: true
                currentIndex: page.indiceInicial
                Repeater {
                    model: page.entradas
                    delegate: Item {
                        id: pagina
                        required property var modelData
                        ColumnLayout {
                            anchors.centerIn: parent
                            visible: pagina.modelData.pdf
                            AppIcon { Layout.alignment: Qt.AlignHCenter; name: "picture_as_pdf"; size: 96; color: page.colors.redAccent }
                            Label { Layout.alignment: Qt.AlignHCenter; text: L10n.t.supplyPdfViewerTitle; color: page.colors.white }
                            Button {
                                Layout.alignment: Qt.AlignHCenter
                                text: L10n.t.supplyPdfViewerBtn
                                Accessible.name: text
                                contentItem: RowLayout {
                                    AppIcon { name: "open_in_new"; size: 18; color: page.colors.primary }
                                    Label { text: L10n.t.supplyPdfViewerBtn; color: page.colors.primary }
                                }
                                onClicked: if (page.controller) page.controller.abrirPdf(pagina.modelData.url)
                            }
                        }
                        Flickable {
                            id: vista
                            anchors.fill: parent
                            visible: !pagina.modelData.pdf
                            clip: true
                            contentWidth: Math.max(width, imagem.width * imagem.scale)
                            contentHeight: Math.max(height, imagem.height * imagem.scale)
                            Image {
                                id: imagem
                                width: vista.width
                                height: vista.height
                                source: pagina.modelData.pdf ? "" : WidgetLogic.picture(pagina.modelData.url)
                                fillMode: Image.PreserveAspectFit
                                asynchronous: true
                                transformOrigin: Item.TopLeft
                            }
                            PinchHandler { target: imagem; minimumScale: 0.5; maximumScale: 4 }
                            BusyIndicator { anchors.centerIn: parent; visible: imagem.status === Image.Loading; running: visible }
                        }
                    }
                }
            }
            ToolButton {
                objectName: "fecharVisualizador"
                x: AppTheme.space16
                y: AppTheme.space16
                text: L10n.t.dashboardBtnClose
                display: AbstractButton.IconOnly
                Accessible.name: text
                contentItem: AppIcon { name: "close"; size: 26; color: page.colors.white }
                onClicked: App.navigator.pop()
            }
            RoundButton {
                objectName: "entradaAnterior"
                visible: paginas.currentIndex > 0
                anchors.left: parent.left
                anchors.leftMargin: AppTheme.space8
                anchors.verticalCenter: parent.verticalCenter
                text: "<"
                Accessible.name: L10n.t.commonBtnBack
                onClicked: paginas.decrementCurrentIndex()
            }
            RoundButton {
                objectName: "entradaSeguinte"
                visible: paginas.currentIndex < page.entradas.length - 1
                anchors.right: parent.right
                anchors.rightMargin: AppTheme.space8
                anchors.verticalCenter: parent.verticalCenter
                text: ">"
                Accessible.name: text
                onClicked: paginas.incrementCurrentIndex()
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: painel.implicitHeight + 2 * AppTheme.space12
            color: page.colors.deepBlack
            Rectangle { width: parent.width; height: 1; color: AppTheme.alpha(page.colors.white, 0.2) }
            ColumnLayout {
                id: painel
                anchors.centerIn: parent
                width: Math.min(parent.width - 32, 500)
                Label {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    textFormat: Text.PlainText
                    text: page.atual ? page.atual.descricao : ""
                    font.bold: true
                    color: page.colors.white
                    wrapMode: Text.Wrap
                }
                Button {
                    objectName: "verMaterial"
                    Layout.alignment: Qt.AlignHCenter
                    visible: !!page.atual && page.atual.tipo === "notas" && page.atual.materiais.length > 0
                    text: L10n.t.supplyViewMaterialBtn
                    Accessible.name: text
                    background: Rectangle { radius: AppTheme.radius8; color: page.colors.brandBlue }
                    contentItem: RowLayout {
                        AppIcon { name: "inventory_2"; size: 18; color: page.colors.white }
                        Label { text: L10n.t.supplyViewMaterialBtn; color: page.colors.white }
                    }
                    onClicked: if (page.controller) page.controller.abrirRelacionadas("Material Vinculado", page.atual.materiais)
                }
                Button {
                    objectName: "verNota"
                    Layout.alignment: Qt.AlignHCenter
                    visible: !!page.atual && page.atual.tipo === "materiais" && page.atual.notas.length > 0
                    text: L10n.t.supplyViewInvoiceBtn
                    Accessible.name: text
                    background: Rectangle { radius: AppTheme.radius8; color: page.colors.brandBlue }
                    contentItem: RowLayout {
                        AppIcon { name: "receipt"; size: 18; color: page.colors.white }
                        Label { text: L10n.t.supplyViewInvoiceBtn; color: page.colors.white }
                    }
                    onClicked: if (page.controller) page.controller.abrirRelacionadas("Nota Fiscal", page.atual.notas)
                }
            }
        }
    }
}
