pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vindral

// The client's notifications, newest first: title and message of each, and the download button of
// a notification that carries a link not yet used.
//   dialogId, estado (the bell's state).
Rectangle {
    id: painel

    property int dialogId: 0
    property var estado: null

    readonly property var colors: App.theme.colors
    readonly property var lista: estado ? estado.notificacoes : null

    implicitWidth: 520
    implicitHeight: 520
    color: colors.surface
    radius: AppTheme.radius16

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: AppTheme.space16
        spacing: AppTheme.space8
        RowLayout {
            Layout.fillWidth: true
            Label {
                Layout.fillWidth: true
                text: L10n.t.dashboardControllerNotifTitle
                font.pixelSize: AppTheme.fontSize18
                font.bold: true
                color: painel.colors.text
            }
            ToolButton {
                objectName: "notificacoesFechar"
                Accessible.name: L10n.t.commonBtnBack
                onClicked: App.dialogs.close(painel.dialogId)
                contentItem: AppIcon { name: "close"; size: 22; color: painel.colors.icon }
            }
        }
        Label {
            visible: !painel.lista || painel.lista.count === 0
            Layout.fillWidth: true
            Layout.topMargin: AppTheme.space24
            horizontalAlignment: Text.AlignHCenter
            text: L10n.t.dashboardControllerNotifEmpty
            color: painel.colors.grey
        }
        ListView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: AppTheme.space8
            model: painel.lista
            delegate: Rectangle {
                id: linha
                required property string notificacao
                required property string colecao
                required property string titulo
                required property string mensagem
                required property string link
                required property bool download
                required property bool lida
                required property int index
                width: ListView.view.width
                implicitHeight: coluna.implicitHeight + 24
                radius: AppTheme.radius12
                color: AppTheme.alpha(painel.colors.primary, linha.lida ? 0.03 : 0.08)
                ColumnLayout {
                    id: coluna
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.margins: AppTheme.space12
                    spacing: AppTheme.space4
                    Label { Layout.fillWidth: true; text: linha.titulo; font.bold: true; wrapMode: Text.Wrap; color: painel.colors.text }
                    Label { Layout.fillWidth: true; text: linha.mensagem; wrapMode: Text.Wrap; color: painel.colors.text; font.pixelSize: AppTheme.fontSize13 }
                    Button {
                        objectName: "notificacaoBaixar_" + linha.index
                        visible: linha.download
                        flat: true
                        text: "Baixar ZIP"
                        Accessible.name: text
                        Material.foreground: painel.colors.primary
                        onClicked: {
                            enabled = false
                            painel.estado.baixar(linha.colecao, linha.notificacao, linha.link)
                        }
                    }
                }
            }
        }
    }
}
