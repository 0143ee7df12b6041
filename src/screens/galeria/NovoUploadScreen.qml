pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The album upload screen: the photos picked from the gallery or the camera in a grid (each with
// a remove button), then sent one by one with a progress bar and the status text. Its logic is
// NovoUploadState's.
//   obraId.
BasePage {
    id: page
    screenState: estado

    property string obraId: ""

    readonly property var colors: App.theme.colors

    NovoUploadState {
        id: estado
        obraId: page.obraId
    }

    background: Rectangle { color: page.colors.background }

    // A card button of the empty screen: the icon, then the label in bold.
    component BotaoAcaoRapida: T.AbstractButton {
        id: cartao
        property string icone: ""
        implicitWidth: 100
        implicitHeight: implicitContentHeight + 32
        Accessible.name: text
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        background: Rectangle {
            radius: AppTheme.radius12
            color: cartao.down ? AppTheme.alpha(page.colors.primary, 0.1) : page.colors.surface
            border.width: 1
            border.color: AppTheme.alpha(page.colors.divider, 0.1)
        }
        contentItem: Item {
            implicitHeight: children[0].implicitHeight
            ColumnLayout {
                anchors.centerIn: parent
                spacing: AppTheme.space8
                AppIcon { Layout.alignment: Qt.AlignHCenter; name: cartao.icone; size: 32; color: page.colors.primary }
                Text {
                    Layout.alignment: Qt.AlignHCenter
                    textFormat: Text.PlainText
                    text: cartao.text
                    font.pixelSize: AppTheme.fontSize14
                    font.bold: true
                    color: page.colors.text
                }
            }
        }
    }

    header: ToolBar {
        background: Rectangle { color: page.colors.background }
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: AppTheme.space4
            anchors.rightMargin: AppTheme.space8
            ToolButton {
                objectName: "uploadVoltar"
                enabled: !estado.enviando
                Accessible.name: L10n.t.commonBtnBack
                onClicked: estado.voltar()
                contentItem: AppIcon { name: "arrow_back"; size: 24; color: page.colors.icon }
            }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: L10n.t.uploadScreenTitle
                font.pixelSize: AppTheme.fontSize18
                font.bold: true
                color: page.colors.text
            }
            Button {
                objectName: "uploadLimpar"
                visible: estado.fotos.length > 0 && !estado.enviando
                flat: true
                text: L10n.t.uploadScreenBtnClear
                Accessible.name: text
                Material.foreground: page.colors.error
                onClicked: estado.limpar()
            }
            Item { visible: !(estado.fotos.length > 0 && !estado.enviando); implicitWidth: 48 }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        visible: estado.fotos.length === 0
        spacing: AppTheme.space20
        EstadoVazio {
            Layout.fillWidth: true
            Layout.fillHeight: true
            icon: "add_photo_alternate"
            title: L10n.t.uploadScreenEmptyTitle
            subtitle: L10n.t.uploadScreenEmptyDesc
        }
        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: AppTheme.space40
            spacing: AppTheme.space20
            BotaoAcaoRapida { objectName: "uploadGaleria"; icone: "photo_library"; text: L10n.t.uploadScreenBtnGallery; onClicked: estado.abrirGaleria() }
            BotaoAcaoRapida { objectName: "uploadCamera"; icone: "photo_camera"; text: L10n.t.uploadScreenBtnCamera; onClicked: estado.tirarFoto() }
        }
    }

    GridView {
        id: grade
        objectName: "uploadGrade"
        anchors.fill: parent
        anchors.margins: AppTheme.space16
        visible: estado.fotos.length > 0
        clip: true
        readonly property int colunas: Math.max(1, Math.ceil((width + 8) / 108))
        cellWidth: Math.floor(width / colunas)
        cellHeight: cellWidth
        model: estado.fotos
        delegate: Item {
            id: celula
            required property string modelData
            required property int index
            width: grade.cellWidth
            height: grade.cellHeight
            Image {
                anchors.fill: parent
                anchors.margins: 4
                source: WidgetLogic.picture("file:" + celula.modelData)
                fillMode: Image.PreserveAspectCrop
                sourceSize.width: 300
                asynchronous: true
                clip: true
            }
            T.AbstractButton {
                objectName: "uploadRemover_" + celula.index
                visible: !estado.enviando
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: AppTheme.space8
                width: 24
                height: 24
                text: L10n.t.galleryRemovePhoto
                Accessible.name: text
                onClicked: estado.removerImagem(celula.index)
                background: Rectangle { radius: width / 2; color: AppTheme.alpha(page.colors.black, 0.6) }
                contentItem: Item { AppIcon { anchors.centerIn: parent; name: "close"; size: 14; color: page.colors.white } }
            }
        }
    }

    footer: Rectangle {
        visible: estado.fotos.length > 0
        implicitHeight: visible ? painel.implicitHeight + 40 : 0
        color: page.colors.surface
        ColumnLayout {
            id: painel
            anchors.fill: parent
            anchors.margins: AppTheme.space20
            spacing: AppTheme.space10
            ProgressBar {
                objectName: "uploadProgresso"
                Layout.fillWidth: true
                visible: estado.enviando
                value: estado.progresso
            }
            Label {
                objectName: "uploadStatus"
                visible: estado.enviando
                textFormat: Text.PlainText
                text: estado.status
                font.pixelSize: AppTheme.fontSize12
                font.bold: true
                color: page.colors.primary
            }
            RowLayout {
                visible: !estado.enviando
                spacing: AppTheme.space14
                Button {
                    objectName: "uploadAdicionarMais"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    flat: true
                    text: L10n.t.uploadScreenBtnAddMore
                    Accessible.name: text
                    onClicked: estado.abrirGaleria()
                }
                Button {
                    objectName: "uploadEnviar"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    text: L10n.t.uploadScreenBtnSendAll(estado.fotos.length)
                    Accessible.name: text
                    Material.background: page.colors.primary
                    Material.foreground: page.colors.white
                    onClicked: estado.enviar()
                }
            }
        }
    }
}
