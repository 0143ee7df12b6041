import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// One notification, opened from the panel: its title with an information icon, the message,
// the sending time, and "Baixar ZIP" while its download link has not been used. A tap outside
// closes it.
//   dialogId, controller, notificacaoId, titulo, mensagem, enviadaEm (text, may be empty), link,
//   mostrarZip.
ConfirmFrame {
    id: dialogo

    property int dialogId: 0
    property DashboardController controller: null
    property string notificacaoId: ""
    property string titulo: ""
    property string mensagem: ""
    property string enviadaEm: ""
    property string link: ""
    property bool mostrarZip: false

    implicitWidth: 440
    columnSpacing: AppTheme.space16

    RowLayout {
        Layout.fillWidth: true
        spacing: AppTheme.space12
        AppIcon {
            name: "info"
            size: 24
            color: dialogo.colors.primary
        }
        Text {
            Layout.fillWidth: true
            textFormat: Text.PlainText
            text: dialogo.titulo
            font.pixelSize: AppTheme.fontSize18
            font.bold: true
            color: dialogo.colors.text
            wrapMode: Text.Wrap
        }
    }

    Flickable {
        Layout.fillWidth: true
        Layout.preferredHeight: Math.min(corpo.implicitHeight, 360)
        contentWidth: width
        contentHeight: corpo.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ColumnLayout {
            id: corpo
            width: parent.width
            spacing: 0
            Text {
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: dialogo.mensagem
                font.pixelSize: AppTheme.fontSize14
                color: dialogo.colors.text
                wrapMode: Text.Wrap
            }
            Item { implicitHeight: 20 }
            Text {
                objectName: "sentAt"
                Layout.fillWidth: true
                visible: dialogo.enviadaEm !== ""
                textFormat: Text.PlainText
                text: L10n.t.dashboardControllerNotifSent(dialogo.enviadaEm)
                font.pixelSize: AppTheme.fontSize11
                color: dialogo.colors.grey
            }
        }
    }

    T.AbstractButton {
        id: baixar
        objectName: "downloadZip"
        Layout.alignment: Qt.AlignRight
        visible: dialogo.mostrarZip
        implicitWidth: implicitContentWidth + 24
        implicitHeight: 40
        text: "Baixar ZIP"
        Accessible.name: text
        onClicked: {
            enabled = false
            if (dialogo.controller)
                dialogo.controller.baixarZip(dialogo.dialogId, dialogo.notificacaoId, dialogo.link)
        }
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        background: Rectangle {
            radius: AppTheme.radius8
            color: baixar.hovered ? AppTheme.alpha(dialogo.colors.primary, 0.1) : "transparent"
        }
        contentItem: Item {
            implicitWidth: children[0].implicitWidth
            Row {
                anchors.centerIn: parent
                spacing: AppTheme.space8
                AppIcon { anchors.verticalCenter: parent.verticalCenter; name: "download"; size: 20; color: dialogo.colors.primary }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    text: baixar.text
                    font.pixelSize: AppTheme.fontSize14
                    font.bold: true
                    color: dialogo.colors.primary
                }
            }
        }
    }
}
