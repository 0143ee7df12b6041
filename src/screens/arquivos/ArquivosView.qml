pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The hub's files section: the search field, the create-folder and upload buttons, the upload's
// progress, then the folder tiles with their files (type icon, name, time, the offline tag and
// button, the file menu) or the empty state. Its logic is ArquivosViewState's.
//   obraId, nomeObra, isEquipe (the hub's team-mode flag), pageId (of the hub's page).
Item {
    id: root
    objectName: "ArquivosView"

    property string obraId: ""
    property string nomeObra: ""
    property bool isEquipe: false
    property int pageId: 0

    readonly property var colors: App.theme.colors
    readonly property bool dark: App.theme.dark

    implicitHeight: Math.max(480, (Window.height > 0 ? Window.height : 800) - 160)

    ArquivosViewState {
        id: estado
        pageId: root.pageId
        nomeObra: root.nomeObra
        isEquipe: root.isEquipe
        obraId: root.obraId
        app: App
    }

    // The upload pill: filled in the light theme, outlined and glowing on hover in the dark one;
    // a spinner while busy, disabled without an action.
    component BotaoUploadNeon: T.AbstractButton {
        id: botao
        property bool ocupado: false
        implicitHeight: 48
        implicitWidth: Math.min(220, implicitContentWidth + 32)
        hoverEnabled: true
        Accessible.name: text
        HoverHandler { cursorShape: botao.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor }
        readonly property bool brilho: root.dark && hovered && enabled
        readonly property color conteudo: !enabled ? root.colors.disabled
                                          : (!root.dark || brilho ? root.colors.white : root.colors.primary)
        background: Rectangle {
            radius: AppTheme.radius8
            color: !botao.enabled ? AppTheme.alpha(root.colors.disabled, 0.1)
                   : !root.dark ? root.colors.primary : (botao.brilho ? AppTheme.alpha(root.colors.white, 0.1) : "transparent")
            border.width: root.dark && botao.enabled ? 1.5 : 0
            border.color: botao.brilho ? root.colors.white : root.colors.primary
            Behavior on color { ColorAnimation { duration: 200 } }
        }
        contentItem: Item {
            implicitWidth: children[0].implicitWidth
            Row {
                anchors.centerIn: parent
                spacing: AppTheme.space8
                BusyIndicator { visible: botao.ocupado; running: visible; width: 16; height: 16; anchors.verticalCenter: parent.verticalCenter }
                AppIcon { visible: !botao.ocupado; anchors.verticalCenter: parent.verticalCenter; name: "cloud_upload"; size: 20; color: botao.conteudo }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    text: botao.text
                    font.pixelSize: AppTheme.fontSize12
                    font.bold: true
                    color: botao.conteudo
                    elide: Text.ElideRight
                }
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: AppTheme.space8

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: AppTheme.space20
            Layout.rightMargin: AppTheme.space20
            spacing: AppTheme.space10
            TextField {
                objectName: "arquivosBusca"
                Layout.fillWidth: true
                implicitHeight: 48
                placeholderText: L10n.t.filesSearchHint
                Accessible.name: placeholderText
                leftPadding: 40
                onTextChanged: estado.buscar(text)
                AppIcon { anchors.left: parent.left; anchors.leftMargin: AppTheme.space12; anchors.verticalCenter: parent.verticalCenter; name: "search"; size: 20; color: root.colors.grey }
            }
            ToolButton {
                objectName: "arquivosCriarPasta"
                visible: !estado.isEquipe
                implicitWidth: 48
                implicitHeight: 48
                Accessible.name: L10n.t.filesTooltipCreateFolder
                ToolTip.text: L10n.t.filesTooltipCreateFolder
                ToolTip.visible: hovered
                onClicked: estado.novaPasta()
                contentItem: AppIcon { name: "create_new_folder"; size: 24; color: root.colors.primary }
            }
            BotaoUploadNeon {
                objectName: "arquivosUpload"
                visible: !estado.isEquipe
                text: estado.enviando ? estado.statusUpload : L10n.t.filesBtnUpload
                ocupado: estado.enviando
                enabled: !estado.enviando
                onClicked: estado.upload()
            }
        }

        ProgressBar {
            objectName: "arquivosProgresso"
            Layout.fillWidth: true
            Layout.leftMargin: AppTheme.space20
            Layout.rightMargin: AppTheme.space20
            visible: estado.enviando
            value: estado.progressoUpload
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                anchors.centerIn: parent
                running: !estado.carregado
                visible: running
            }
            EstadoVazio {
                objectName: "arquivosVazio"
                anchors.fill: parent
                anchors.margins: 25
                visible: estado.carregado && estado.vazio !== ""
                icon: estado.vazio === "busca" ? "search_off" : "folder_open"
                title: estado.vazio === "busca" ? L10n.t.filesEmptySearchTitle : L10n.t.filesEmptyGedTitle
                subtitle: estado.vazio === "busca" ? L10n.t.filesEmptySearchDesc : L10n.t.filesEmptyGedDesc
                actionLabel: estado.vazio === "ged" && !estado.isEquipe ? L10n.t.filesEmptyGedBtn : ""
                onAcionado: estado.upload()
            }
            ListView {
                objectName: "arquivosPastas"
                anchors.fill: parent
                anchors.margins: AppTheme.space20
                visible: estado.carregado && estado.vazio === ""
                clip: true
                spacing: 15
                model: estado.pastas
                delegate: PastaArquivos {
                    required property int index
                    required nome
                    required fixa
                    required quantidade
                    required arquivos
                    width: ListView.view.width
                    indice: index
                    secao: estado
                }
            }
        }
    }
}
