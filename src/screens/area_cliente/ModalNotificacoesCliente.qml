pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vindral

// The client's notifications as a bottom sheet three quarters of the window high: the title and
// "mark all as read" above the notifications of both collections, newest first. A notification
// opened is marked read and shown in a dialog, with its download while its link is unused.
//   dialogId, estado (the bell's state).
Rectangle {
    id: painel

    property int dialogId: 0
    property ClienteNotificacoesState estado: null
    readonly property string titulo: L10n.t.clientNotificationTitle

    readonly property var colors: App.theme.colors
    readonly property var lista: estado ? estado.notificacoes : null
    // The row of the notification shown in the dialog.
    property Linha aberta: null

    // A notification's row, with its roles.
    component Linha: ItemDelegate {
        required property string chave
        required property string colecao
        required property string notificacaoId
        required property string titulo
        required property string mensagem
        required property string hora
        required property string link
        required property bool lida
        required property bool download
        required property bool downloadUsado
        required property int index
    }

    implicitWidth: 640
    implicitHeight: Math.round((Window.window ? Window.window.height : 720) * 0.75)
    color: colors.surface
    radius: AppTheme.radius20

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: AppTheme.space16
        spacing: AppTheme.space12
        RowLayout {
            Layout.fillWidth: true
            Label {
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: painel.titulo
                font.pixelSize: AppTheme.fontSize16
                font.bold: true
                color: painel.colors.text
                elide: Text.ElideRight
            }
            // Offered only while something is unread: with nothing to mark it would only close
            // the panel.
            Button {
                objectName: "notificacoesMarcarTodas"
                flat: true
                enabled: painel.estado !== null && painel.estado.temNaoLidas
                text: L10n.t.clientNotificationMarkAllRead
                Accessible.name: text
                Material.foreground: painel.colors.primary
                onClicked: {
                    painel.estado.marcarTodasComoLidas()
                    App.dialogs.close(painel.dialogId)
                }
            }
        }

        BusyIndicator {
            objectName: "notificacoesCarregando"
            Layout.alignment: Qt.AlignHCenter
            visible: painel.estado && !painel.estado.carregado
            running: visible
        }

        ColumnLayout {
            objectName: "notificacoesVazio"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: painel.estado && painel.estado.carregado && painel.lista.count === 0
            Item { Layout.fillHeight: true }
            AppIcon { Layout.alignment: Qt.AlignHCenter; name: "notifications_off"; size: 48; color: painel.colors.grey }
            // As wide as the panel (a column is only as wide as a child that fills it), its text
            // centred.
            Label {
                objectName: "notificacoesVazioTexto"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: L10n.t.clientNotificationEmpty
                color: painel.colors.grey
            }
            Item { Layout.fillHeight: true }
        }

        ListView {
            objectName: "notificacoesLista"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: painel.estado && painel.estado.carregado && painel.lista.count > 0
            clip: true
            spacing: AppTheme.space8
            model: painel.lista
            delegate: Linha {
                id: linha
                objectName: "notificacao_" + index
                width: ListView.view.width
                text: titulo
                Accessible.name: titulo
                onClicked: {
                    painel.estado.marcarComoLida(colecao, notificacaoId)
                    painel.aberta = linha
                    detalhe.open()
                }
                background: Rectangle {
                    radius: AppTheme.radius12
                    color: linha.lida ? AppTheme.alpha(painel.colors.text, 0.03) : AppTheme.alpha(painel.colors.primary, 0.06)
                    border.width: 1
                    border.color: linha.lida ? "transparent" : painel.colors.primary
                    opacity: linha.lida ? 0.7 : 1
                }
                contentItem: RowLayout {
                    spacing: AppTheme.space12
                    Rectangle {
                        implicitWidth: 40
                        implicitHeight: 40
                        radius: width / 2
                        color: linha.lida ? "transparent" : painel.colors.primary
                        border.width: linha.lida ? 1 : 0
                        border.color: painel.colors.grey
                        AppIcon {
                            anchors.centerIn: parent
                            name: linha.download ? "insert_drive_file" : "mail"
                            size: 20
                            color: linha.lida ? painel.colors.grey : painel.colors.onPrimary
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: AppTheme.space2
                        RowLayout {
                            Layout.fillWidth: true
                            Label {
                                Layout.fillWidth: true
                                textFormat: Text.PlainText
                                text: linha.titulo
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                font.bold: !linha.lida
                                color: linha.lida ? painel.colors.grey : painel.colors.text
                            }
                            Label {
                                objectName: "notificacaoHora_" + linha.index
                                textFormat: Text.PlainText
                                text: linha.hora
                                font.pixelSize: AppTheme.fontSize11
                                color: painel.colors.grey
                            }
                        }
                        Label {
                            Layout.fillWidth: true
                            textFormat: Text.PlainText
                            text: linha.mensagem
                            elide: Text.ElideRight
                            maximumLineCount: 2
                            wrapMode: Text.Wrap
                            font.pixelSize: AppTheme.fontSize13
                            color: painel.colors.text
                        }
                    }
                    Rectangle {
                        visible: !linha.lida
                        implicitWidth: 8
                        implicitHeight: 8
                        radius: width / 2
                        color: painel.colors.primary
                    }
                }
            }
        }
    }

    // The notification opened: its message, the note of a used download, its download while
    // unused, and the close button.
    Popup {
        id: detalhe
        objectName: "notificacaoDetalhe"
        parent: painel
        anchors.centerIn: parent
        width: Math.min(painel.width - 32, 480)
        modal: true
        padding: AppTheme.space20
        background: Rectangle { radius: AppTheme.radius16; color: painel.colors.surface; border.color: painel.colors.divider }
        ColumnLayout {
            width: detalhe.availableWidth
            spacing: AppTheme.space12
            Label {
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: painel.aberta ? painel.aberta.titulo : ""
                font.bold: true
                font.pixelSize: AppTheme.fontSize18
                wrapMode: Text.Wrap
                color: painel.colors.text
            }
            ScrollView {
                Layout.fillWidth: true
                Layout.preferredHeight: Math.min(mensagemTexto.implicitHeight, 240)
                Label {
                    id: mensagemTexto
                    width: detalhe.availableWidth
                    textFormat: Text.PlainText
                    text: painel.aberta ? painel.aberta.mensagem : ""
                    wrapMode: Text.Wrap
                    color: painel.colors.text
                }
            }
            Rectangle {
                objectName: "notificacaoDownloadUsado"
                Layout.fillWidth: true
                visible: painel.aberta !== null && painel.aberta.downloadUsado
                implicitHeight: usado.implicitHeight + 16
                radius: AppTheme.radius8
                color: AppTheme.alpha(painel.colors.grey, 0.15)
                RowLayout {
                    id: usado
                    anchors.fill: parent
                    anchors.margins: AppTheme.space8
                    AppIcon { name: "check_circle"; size: 18; color: painel.colors.grey }
                    Label {
                        Layout.fillWidth: true
                        text: L10n.t.clientNotificationDownloadUsed
                        wrapMode: Text.Wrap
                        font.pixelSize: AppTheme.fontSize12
                        color: painel.colors.grey
                    }
                }
            }
            RowLayout {
                Layout.alignment: Qt.AlignRight
                Button {
                    objectName: "notificacaoBaixar"
                    visible: painel.aberta !== null && painel.aberta.download
                    text: L10n.t.clientGalleryDownloadBtn
                    Accessible.name: text
                    icon.source: ""
                    Material.foreground: painel.colors.primary
                    flat: true
                    onClicked: {
                        painel.estado.baixar(painel.aberta.colecao, painel.aberta.notificacaoId, painel.aberta.link)
                        detalhe.close()
                    }
                }
                Button {
                    objectName: "notificacaoFechar"
                    text: L10n.t.clientNotificationBtnClose
                    Accessible.name: text
                    flat: true
                    onClicked: detalhe.close()
                }
            }
        }
    }
}
