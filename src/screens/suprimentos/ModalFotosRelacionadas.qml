pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The invoices or material photos of one purchase, page by page, on a dark dialog that a tap
// outside does not close.
//   dialogId, titulo, urls, controller (opens a PDF).
Rectangle {
    id: root

    property int dialogId: 0
    property string titulo: ""
    property var urls: []
    property SuprimentosController controller: null
    readonly property var colors: App.theme.colors

    objectName: "ModalFotosRelacionadas"
    implicitWidth: (Window.window ? Window.window.width : 900) * 0.7
    implicitHeight: (Window.window ? Window.window.height : 700) * 0.8
    radius: AppTheme.radius16
    color: AppTheme.alpha(root.colors.deepBlack, 0.87)

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: AppTheme.space16
        spacing: AppTheme.space8
        RowLayout {
            Layout.fillWidth: true
            Label {
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: root.titulo + " (" + (paginas.currentIndex + 1) + "/" + root.urls.length + ")"
                font.bold: true
                color: root.colors.white
            }
            ToolButton {
                objectName: "fecharRelacionadas"
                text: L10n.t.dashboardBtnClose
                display: AbstractButton.IconOnly
                Accessible.name: text
                contentItem: AppIcon { name: "close"; size: 22; color: root.colors.white }
                onClicked: App.dialogs.close(root.dialogId)
            }
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            SwipeView {
                id: paginas
                anchors.fill: parent
                clip: true
                Repeater {
                    model: root.urls
                    delegate: Item {
                        id: fotoItem
                        required property string modelData
                        readonly property bool pdf: modelData.toLowerCase().indexOf(".pdf") >= 0
                        ColumnLayout {
                            anchors.centerIn: parent
                            visible: parent.pdf
                            AppIcon { Layout.alignment: Qt.AlignHCenter; name: "picture_as_pdf"; size: 64; color: root.colors.redAccent }
                            Button {
                                text: "Abrir Arquivo PDF"
                                Accessible.name: text
                                onClicked: if (root.controller) root.controller.abrirPdf(fotoItem.modelData)
                            }
                        }
                        ImagemSegura {
                            anchors.fill: parent
                            visible: !parent.pdf
                            fillMode: Image.PreserveAspectFit
                            url: parent.pdf ? "" : fotoItem.modelData
                        }
                    }
                }
            }
            RoundButton {
                objectName: "anteriorRelacionada"
                visible: paginas.currentIndex > 0
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                text: "<"
                Accessible.name: L10n.t.commonBtnBack
                onClicked: paginas.decrementCurrentIndex()
            }
            RoundButton {
                objectName: "proximaRelacionada"
                visible: paginas.currentIndex < root.urls.length - 1
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: ">"
                Accessible.name: text
                onClicked: paginas.incrementCurrentIndex()
            }
        }
        Button {
            objectName: "fecharRelacionadasBotao"
            Layout.fillWidth: true
            text: "FECHAR"
            Accessible.name: text
            onClicked: App.dialogs.close(root.dialogId)
        }
    }
}
