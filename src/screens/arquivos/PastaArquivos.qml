pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// One folder tile of the files section: the folder's icon, name and count, its menu (rename,
// delete) for a custom folder outside team mode, and its files when expanded.
//   nome, fixa, quantidade, arquivos (the model of its files), indice, secao (the section's state).
Rectangle {
    id: pasta

    property string nome: ""
    property bool fixa: false
    property int quantidade: 0
    property RecordListModel arquivos: null
    property int indice: 0
    property var secao: null

    readonly property var colors: App.theme.colors
    property bool aberta: quantidade > 0

    objectName: "pasta_" + indice
    implicitHeight: coluna.implicitHeight
    radius: AppTheme.radius8
    color: colors.surface
    border.width: 1
    border.color: AppTheme.alpha(colors.divider, 0.5)

    ColumnLayout {
        id: coluna
        width: parent.width
        spacing: 0

        ItemDelegate {
            objectName: "pastaCabecalho_" + pasta.indice
            Layout.fillWidth: true
            text: pasta.nome + " (" + pasta.quantidade + ")"
            Accessible.name: text
            onClicked: pasta.aberta = !pasta.aberta
            contentItem: linhaPasta
            // The content is made with the control, not deferred: its parts refer to each other by id.
            RowLayout {
                id: linhaPasta
                spacing: AppTheme.space12
                AppIcon { name: pasta.fixa ? "folder" : "folder_special"; size: 24; color: pasta.colors.primary }
                Label {
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    text: pasta.nome + " (" + pasta.quantidade + ")"
                    font.bold: true
                    elide: Text.ElideRight
                    color: pasta.colors.text
                }
                ToolButton {
                    objectName: "pastaMenu_" + pasta.indice
                    visible: !pasta.fixa && pasta.secao && !pasta.secao.isEquipe
                    Accessible.name: L10n.t.filesMenuRename + " / " + L10n.t.filesMenuDeleteFolder
                    onClicked: menuPasta.open()
                    contentItem: AppIcon { name: "more_horiz"; size: 22; color: pasta.colors.icon }
                    Menu {
                        id: menuPasta
                        MenuItem {
                            objectName: "pastaRenomear"
                            text: L10n.t.filesMenuRename
                            Accessible.name: text
                            onTriggered: pasta.secao.renomear(pasta.nome)
                        }
                        MenuItem {
                            objectName: "pastaExcluir"
                            text: L10n.t.filesMenuDeleteFolder
                            Accessible.name: text
                            onTriggered: pasta.secao.excluirPasta(pasta.nome, pasta.quantidade)
                        }
                    }
                }
                AppIcon { name: pasta.aberta ? "expand_less" : "expand_more"; size: 22; color: pasta.colors.grey }
            }
        }

        Repeater {
            model: pasta.aberta ? pasta.arquivos : null
            delegate: ItemDelegate {
                id: item
                required property string docId
                required property string nome
                required property string armazenado
                required property string url
                required property string icone
                required property string cor
                required property string subtitulo
                required property bool offline
                required property int index
                objectName: "arquivo_" + pasta.indice + "_" + index
                Layout.fillWidth: true
                leftPadding: AppTheme.space16
                rightPadding: AppTheme.space16
                text: nome
                Accessible.name: text
                onClicked: pasta.secao.abrir(armazenado, url)
                contentItem: linhaArquivo
                // The content is made with the control, not deferred: its parts refer to each other by id.
                RowLayout {
                    id: linhaArquivo
                    spacing: AppTheme.space12
                    Rectangle {
                        implicitWidth: 40
                        implicitHeight: 40
                        radius: AppTheme.radius8
                        color: AppTheme.alpha(pasta.colors[item.cor], 0.15)
                        AppIcon { anchors.centerIn: parent; name: item.icone; size: 22; color: pasta.colors[item.cor] }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: AppTheme.space2
                        Label { Layout.fillWidth: true; textFormat: Text.PlainText; text: item.nome; elide: Text.ElideRight; color: pasta.colors.text }
                        RowLayout {
                            spacing: AppTheme.space8
                            Label { textFormat: Text.PlainText; text: item.subtitulo; font.pixelSize: AppTheme.fontSize12; color: pasta.colors.hint }
                            Rectangle {
                                visible: item.offline
                                implicitWidth: children[0].implicitWidth + 8
                                implicitHeight: children[0].implicitHeight + 2
                                radius: AppTheme.radius4
                                color: pasta.colors.success
                                Label { objectName: "offlineTag"; anchors.centerIn: parent; text: L10n.t.filesFileOfflineTag; font.pixelSize: AppTheme.fontSize10; font.bold: true; color: pasta.colors.white }
                            }
                        }
                    }
                    ToolButton {
                        objectName: "arquivoOffline_" + pasta.indice + "_" + item.index
                        Accessible.name: item.offline ? L10n.t.filesTooltipAlreadyOffline : L10n.t.filesTooltipMakeOffline
                        ToolTip.text: Accessible.name
                        ToolTip.visible: hovered
                        onClicked: pasta.secao.baixar(item.armazenado, item.url)
                        contentItem: AppIcon {
                            name: item.offline ? "check_circle" : "cloud_download"
                            size: 22
                            color: item.offline ? pasta.colors.success : pasta.colors.grey
                        }
                    }
                    ToolButton {
                        objectName: "arquivoMenu_" + pasta.indice + "_" + item.index
                        visible: pasta.secao && !pasta.secao.isEquipe
                        Accessible.name: L10n.t.filesMenuMoveTo
                        onClicked: menuArquivo.open()
                        contentItem: AppIcon { name: "more_vert"; size: 22; color: pasta.colors.icon }
                        Menu {
                            id: menuArquivo
                            MenuItem {
                                objectName: "arquivoMover"
                                text: L10n.t.filesMenuMoveTo
                                Accessible.name: text
                                onTriggered: pasta.secao.mover(item.docId, item.nome)
                            }
                            MenuItem {
                                objectName: "arquivoForcar"
                                text: L10n.t.filesMenuForceDownload
                                Accessible.name: text
                                onTriggered: pasta.secao.baixar(item.armazenado, item.url)
                            }
                            MenuItem {
                                objectName: "arquivoExcluir"
                                text: L10n.t.commonBtnDeleteCaps
                                Accessible.name: text
                                palette.windowText: pasta.colors.error
                                onTriggered: pasta.secao.excluirArquivo(item.docId, item.nome, item.url, item.armazenado)
                            }
                        }
                    }
                }
            }
        }
    }
}
