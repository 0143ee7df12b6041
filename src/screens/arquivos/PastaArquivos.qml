pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// One folder tile of the files section: the folder's icon, name and count, its menu (rename,
// delete) for a custom folder outside team mode, and its files when expanded.
//   dados ({nome, fixa, quantidade, arquivos}), indice, secao (the section's state).
Rectangle {
    id: pasta

    property var dados: ({ nome: "", fixa: true, quantidade: 0, arquivos: [] })
    property int indice: 0
    property var secao: null

    readonly property var colors: App.theme.colors
    property bool aberta: dados.quantidade > 0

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
            text: pasta.dados.nome + " (" + pasta.dados.quantidade + ")"
            Accessible.name: text
            onClicked: pasta.aberta = !pasta.aberta
            contentItem: linhaPasta
            // The content is made with the control, not deferred: its parts refer to each other by id.
            RowLayout {
                id: linhaPasta
                spacing: AppTheme.space12
                AppIcon { name: pasta.dados.fixa ? "folder" : "folder_special"; size: 24; color: pasta.colors.primary }
                Label {
                    Layout.fillWidth: true
                    text: pasta.dados.nome + " (" + pasta.dados.quantidade + ")"
                    font.bold: true
                    elide: Text.ElideRight
                    color: pasta.colors.text
                }
                ToolButton {
                    objectName: "pastaMenu_" + pasta.indice
                    visible: !pasta.dados.fixa && pasta.secao && !pasta.secao.isEquipe
                    Accessible.name: L10n.t.filesMenuRename + " / " + L10n.t.filesMenuDeleteFolder
                    onClicked: menuPasta.open()
                    contentItem: AppIcon { name: "more_horiz"; size: 22; color: pasta.colors.icon }
                    Menu {
                        id: menuPasta
                        MenuItem {
                            objectName: "pastaRenomear"
                            text: L10n.t.filesMenuRename
                            Accessible.name: text
                            onTriggered: pasta.secao.renomear(pasta.dados.nome)
                        }
                        MenuItem {
                            objectName: "pastaExcluir"
                            text: L10n.t.filesMenuDeleteFolder
                            Accessible.name: text
                            onTriggered: pasta.secao.excluirPasta(pasta.dados.nome, pasta.dados.quantidade)
                        }
                    }
                }
                AppIcon { name: pasta.aberta ? "expand_less" : "expand_more"; size: 22; color: pasta.colors.grey }
            }
        }

        Repeater {
            model: pasta.aberta ? pasta.dados.arquivos : []
            delegate: ItemDelegate {
                id: item
                required property var modelData
                required property int index
                objectName: "arquivo_" + pasta.indice + "_" + index
                Layout.fillWidth: true
                leftPadding: AppTheme.space16
                rightPadding: AppTheme.space16
                text: modelData.nome
                Accessible.name: text
                onClicked: pasta.secao.abrir(modelData.armazenado, modelData.url)
                contentItem: linhaArquivo
                // The content is made with the control, not deferred: its parts refer to each other by id.
                RowLayout {
                    id: linhaArquivo
                    spacing: AppTheme.space12
                    Rectangle {
                        implicitWidth: 40
                        implicitHeight: 40
                        radius: AppTheme.radius8
                        color: AppTheme.alpha(pasta.colors[item.modelData.cor], 0.15)
                        AppIcon { anchors.centerIn: parent; name: item.modelData.icone; size: 22; color: pasta.colors[item.modelData.cor] }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: AppTheme.space2
                        Label { Layout.fillWidth: true; text: item.modelData.nome; elide: Text.ElideRight; color: pasta.colors.text }
                        RowLayout {
                            spacing: AppTheme.space8
                            Label { text: item.modelData.subtitulo; font.pixelSize: AppTheme.fontSize12; color: pasta.colors.hint }
                            Rectangle {
                                visible: item.modelData.offline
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
                        Accessible.name: item.modelData.offline ? L10n.t.filesTooltipAlreadyOffline : L10n.t.filesTooltipMakeOffline
                        ToolTip.text: Accessible.name
                        ToolTip.visible: hovered
                        onClicked: pasta.secao.baixar(item.modelData.armazenado, item.modelData.url)
                        contentItem: AppIcon {
                            name: item.modelData.offline ? "check_circle" : "cloud_download"
                            size: 22
                            color: item.modelData.offline ? pasta.colors.success : pasta.colors.grey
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
                                onTriggered: pasta.secao.mover(item.modelData.id, item.modelData.nome)
                            }
                            MenuItem {
                                objectName: "arquivoForcar"
                                text: L10n.t.filesMenuForceDownload
                                Accessible.name: text
                                onTriggered: pasta.secao.baixar(item.modelData.armazenado, item.modelData.url)
                            }
                            MenuItem {
                                objectName: "arquivoExcluir"
                                text: L10n.t.commonBtnDeleteCaps
                                Accessible.name: text
                                palette.windowText: pasta.colors.error
                                onTriggered: pasta.secao.excluirArquivo(item.modelData.id, item.modelData.nome, item.modelData.url, item.modelData.armazenado)
                            }
                        }
                    }
                }
            }
        }
    }
}
