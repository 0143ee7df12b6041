pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The technical signature: a typed name, an image file, or a drawing on the pad. Switching kinds
// keeps what was entered under the others; only the selected kind is saved.
//   controller (NovoRdoController).
ColumnLayout {
    id: root

    property var controller: null

    readonly property var colors: App.theme.colors
    readonly property int tipo: controller ? controller.tipoAssinatura : 0

    spacing: AppTheme.space12

    Label {
        text: L10n.t.rdoFormSignatureTitle
        font.pixelSize: AppTheme.fontSize12
        font.bold: true
        color: root.colors.grey
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: 44
        radius: AppTheme.radius12
        color: AppTheme.alpha(root.colors.grey, 0.1)
        RowLayout {
            anchors.fill: parent
            anchors.margins: AppTheme.space4
            spacing: AppTheme.space4
            Repeater {
                model: [L10n.t.rdoFormSignatureTabDigital, L10n.t.rdoFormSignatureTabUpload, L10n.t.rdoFormSignatureTabDraw]
                delegate: T.AbstractButton {
                    id: aba
                    required property string modelData
                    required property int index
                    readonly property bool escolhida: root.tipo === index
                    objectName: "assinaturaAba_" + index
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    text: modelData
                    Accessible.name: text
                    Accessible.checkable: true
                    Accessible.checked: escolhida
                    onClicked: root.controller.tipoAssinatura = index
                    background: Rectangle {
                        radius: AppTheme.radius10
                        color: aba.escolhida ? root.colors.surface : "transparent"
                        border.width: aba.escolhida ? 1 : 0
                        border.color: AppTheme.alpha(root.colors.grey, 0.2)
                    }
                    contentItem: Label {
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        textFormat: Text.PlainText
                        text: aba.text
                        font.pixelSize: AppTheme.fontSize13
                        font.bold: aba.escolhida
                        color: aba.escolhida ? root.colors.primary : root.colors.disabled
                    }
                }
            }
        }
    }

    StackLayout {
        Layout.fillWidth: true
        currentIndex: root.tipo
        Layout.preferredHeight: root.tipo === 2 ? 200 : (root.tipo === 1 ? 90 : 56)

        TextField {
            objectName: "assinaturaNome"
            placeholderText: L10n.t.rdoFormSignatureHintName
            Accessible.name: placeholderText
            leftPadding: 40
            text: root.controller ? root.controller.responsavel : ""
            onTextChanged: if (root.controller && root.controller.responsavel !== text) root.controller.responsavel = text
            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                x: AppTheme.space10
                name: "person_outline"
                size: 20
                color: root.colors.grey
            }
        }

        T.AbstractButton {
            id: escolherImagem
            objectName: "assinaturaImagem"
            readonly property bool escolhida: root.controller && root.controller.assinaturaUpload !== ""
            text: escolhida ? L10n.t.rdoFormSignatureImgSelected : L10n.t.rdoFormSignatureSelectImg
            Accessible.name: text
            HoverHandler { cursorShape: Qt.PointingHandCursor }
            onClicked: root.controller.selecionarAssinaturaUpload()
            background: Rectangle {
                radius: AppTheme.radius12
                color: AppTheme.alpha(root.colors.grey, 0.06)
                border.width: 1
                border.color: AppTheme.alpha(root.colors.grey, 0.3)
            }
            contentItem: ColumnLayout {
                spacing: AppTheme.space6
                AppIcon {
                    Layout.alignment: Qt.AlignHCenter
                    name: escolherImagem.escolhida ? "check_circle" : "cloud_upload"
                    size: 28
                    color: escolherImagem.escolhida ? root.colors.success : root.colors.grey
                }
                Label {
                    Layout.alignment: Qt.AlignHCenter
                    textFormat: Text.PlainText
                    text: escolherImagem.text
                    font.pixelSize: AppTheme.fontSize13
                    color: root.colors.text
                }
            }
        }

        ColumnLayout {
            spacing: AppTheme.space4
            SignaturePad {
                objectName: "assinaturaPad"
                Layout.fillWidth: true
                Layout.preferredHeight: 150
                strokes: root.controller ? root.controller.assinaturaController : null
                Accessible.role: Accessible.Canvas
                Accessible.name: L10n.t.rdoFormSignatureTabDraw
            }
            Button {
                objectName: "assinaturaLimpar"
                Layout.alignment: Qt.AlignRight
                flat: true
                text: L10n.t.rdoFormSignatureBtnClear
                Accessible.name: text
                onClicked: root.controller.assinaturaController.clear()
                contentItem: RowLayout {
                    spacing: AppTheme.space4
                    AppIcon { name: "refresh"; size: 16; color: root.colors.error }
                    Label { text: L10n.t.rdoFormSignatureBtnClear; color: root.colors.error; font.pixelSize: AppTheme.fontSize13 }
                }
            }
        }
    }
}
