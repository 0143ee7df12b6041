pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The notification panel, a sheet 75 % of the window high: the title, "mark all as read" (which
// closes the panel at once) and a close button over the user's notifications, newest first,
// unread ones tinted with a closed envelope. The page grows by 10 as the list nears its end; a
// tap opens the notification. Its logic is PainelNotificacoesState's.
//   dialogId (from the dialog host), controller (the home's DashboardController).
Rectangle {
    id: painel

    property int dialogId: 0
    property DashboardController controller: null

    readonly property var colors: App.theme.colors

    implicitWidth: 560
    implicitHeight: Window.window ? Window.window.height * 0.75 : 600
    radius: AppTheme.radius20
    color: colors.surface

    PainelNotificacoesState {
        id: estado
        controller: painel.controller
    }

    function fechar() {
        if (painel.dialogId !== 0 && App.dialogs)
            App.dialogs.close(painel.dialogId)
    }

    // Square bottom corners.
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: parent.radius
        color: parent.color
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: AppTheme.space16
            spacing: AppTheme.space8
            Text {
                Layout.fillWidth: true
                text: L10n.t.dashboardControllerNotifTitle
                font.pixelSize: AppTheme.fontSize18
                font.bold: true
                color: painel.colors.text
                elide: Text.ElideRight
            }
            Button {
                objectName: "markAllRead"
                flat: true
                text: L10n.t.clientNotificationMarkAllRead
                font.pixelSize: AppTheme.fontSize12
                font.bold: true
                Material.foreground: painel.colors.primary
                Accessible.name: text
                onClicked: {
                    if (painel.controller)
                        painel.controller.marcarTodasComoLidas()
                    painel.fechar()
                }
            }
            T.AbstractButton {
                objectName: "closeButton"
                implicitWidth: 36
                implicitHeight: 36
                text: L10n.t.dashboardBtnClose
                Accessible.name: text
                onClicked: painel.fechar()
                HoverHandler { cursorShape: Qt.PointingHandCursor }
                contentItem: Item {
                    AppIcon { anchors.centerIn: parent; name: "close"; size: 20; color: painel.colors.icon }
                }
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: painel.colors.divider
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                anchors.centerIn: parent
                running: visible
                visible: !estado.carregado
                Material.accent: painel.colors.primary
            }
            Text {
                objectName: "emptyNotifications"
                anchors.centerIn: parent
                visible: estado.carregado && estado.notificacoes.count === 0
                text: L10n.t.dashboardControllerNotifEmpty
                font.pixelSize: AppTheme.fontSize14
                color: painel.colors.grey
            }
            ListView {
                id: lista
                objectName: "notificationList"
                anchors.fill: parent
                anchors.margins: AppTheme.space12
                visible: estado.carregado
                clip: true
                spacing: AppTheme.space8
                boundsBehavior: Flickable.StopAtBounds
                model: estado.notificacoes
                ScrollBar.vertical: ScrollBar {}
                ScrollPager {
                    flickable: lista
                    onNearEnd: (posicao, maximo) => estado.aoRolar(posicao, maximo + lista.height, lista.height)
                }

                delegate: T.AbstractButton {
                    id: item
                    required property int index
                    required property string docId
                    // As stored: any of them may be missing.
                    required property var lida
                    required property var titulo
                    required property var mensagem
                    required property var link_acao
                    required property var download_usado
                    readonly property bool marcadaLida: lida === true
                    readonly property string tituloTexto: titulo !== undefined && titulo !== null
                                                          ? String(titulo) : L10n.t.dashboardControllerNotifDefaultTitle

                    objectName: "notification_" + docId
                    width: ListView.view.width
                    implicitHeight: conteudo.implicitHeight + 24
                    text: tituloTexto
                    Accessible.name: text
                    onClicked: estado.abrir(index)
                    HoverHandler { cursorShape: Qt.PointingHandCursor }

                    background: Rectangle {
                        radius: AppTheme.radius12
                        color: item.marcadaLida ? "transparent" : AppTheme.alpha(painel.colors.primary, 0.08)
                        border.width: 1
                        border.color: AppTheme.alpha(painel.colors.midGrey, 0.2)
                    }
                    contentItem: conteudo
                    // The content is made with the control, not deferred: its parts refer to each other by id.
                    RowLayout {
                        id: conteudo
                        spacing: AppTheme.space12
                        AppIcon {
                            Layout.leftMargin: AppTheme.space12
                            name: item.marcadaLida ? "drafts" : "mail"
                            size: 22
                            color: item.marcadaLida ? painel.colors.grey : painel.colors.primary
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            Layout.rightMargin: AppTheme.space12
                            spacing: AppTheme.space2
                            Text {
                                Layout.fillWidth: true
                                textFormat: Text.PlainText
                                text: item.tituloTexto
                                font.pixelSize: AppTheme.fontSize14
                                font.bold: !item.marcadaLida
                                color: painel.colors.text
                                elide: Text.ElideRight
                            }
                            Text {
                                Layout.fillWidth: true
                                textFormat: Text.PlainText
                                text: item.mensagem !== undefined && item.mensagem !== null ? String(item.mensagem) : ""
                                font.pixelSize: AppTheme.fontSize12
                                color: painel.colors.grey
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                        }
                        // A link the backend prepared and not yet used: downloaded from the row.
                        T.AbstractButton {
                            id: baixarLinha
                            objectName: "download_" + item.docId
                            Layout.rightMargin: AppTheme.space8
                            visible: estado.ofereceDownload(item.link_acao, item.download_usado)
                            implicitWidth: 36
                            implicitHeight: 36
                            text: "Baixar ZIP"
                            Accessible.name: text
                            onClicked: {
                                enabled = false
                                estado.baixar(item.index)
                            }
                            HoverHandler { cursorShape: Qt.PointingHandCursor }
                            ToolTip.visible: hovered
                            ToolTip.text: text
                            background: Rectangle {
                                radius: width / 2
                                color: baixarLinha.hovered ? AppTheme.alpha(painel.colors.primary, 0.15) : AppTheme.alpha(painel.colors.primary, 0.08)
                            }
                            contentItem: Item {
                                AppIcon { anchors.centerIn: parent; name: "download"; size: 20; color: painel.colors.primary }
                            }
                        }
                    }
                }
            }
        }
    }
}
