import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The details of one of the user's requests, read-only, in a sheet 70 % of the window's height:
// the title with the status badge, the type and creation time, the subject, the message in a box
// that scrolls, and the close button.
//   dialogId, detalhes: what TicketsListState tells of the request.
Rectangle {
    id: sheet

    property int dialogId: 0
    property detalhesTicket detalhes

    readonly property var colors: App.theme.colors

    implicitWidth: 560
    implicitHeight: Math.max(360, Window.height * 0.7)
    radius: AppTheme.radius20
    color: colors.background

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: parent.radius
        color: parent.color
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: AppTheme.space20
        spacing: AppTheme.space12

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 40
            implicitHeight: 4
            radius: AppTheme.radius2
            color: sheet.colors.divider
        }
        RowLayout {
            Layout.fillWidth: true
            Text {
                objectName: "ticketDetailsTitle"
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: sheet.detalhes.titulo
                font.pixelSize: AppTheme.fontSize18
                font.bold: true
                color: sheet.colors.text
            }
            Rectangle {
                radius: AppTheme.radius8
                color: AppTheme.alpha(sheet.detalhes.corStatus, 0.12)
                implicitWidth: selo.implicitWidth + 16
                implicitHeight: selo.implicitHeight + 8
                Text {
                    id: selo
                    anchors.centerIn: parent
                    textFormat: Text.PlainText
                    text: sheet.detalhes.status
                    font.pixelSize: AppTheme.fontSize11
                    font.bold: true
                    color: sheet.detalhes.corStatus
                }
            }
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: sheet.colors.divider }
        Text {
            Layout.fillWidth: true
            textFormat: Text.PlainText
            text: sheet.detalhes.linhaTipo
            font.pixelSize: AppTheme.fontSize12
            font.bold: true
            color: sheet.colors.grey
            wrapMode: Text.Wrap
        }
        Text {
            Layout.fillWidth: true
            textFormat: Text.PlainText
            text: sheet.detalhes.assunto
            font.pixelSize: AppTheme.fontSize16
            font.bold: true
            color: sheet.colors.text
            wrapMode: Text.Wrap
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            radius: AppTheme.radius12
            color: AppTheme.alpha(sheet.colors.midGrey, 0.08)
            Flickable {
                id: caixa
                anchors.fill: parent
                anchors.margins: AppTheme.space12
                clip: true
                contentWidth: width
                contentHeight: mensagem.implicitHeight
                boundsBehavior: Flickable.StopAtBounds
                Text {
                    id: mensagem
                    width: caixa.width
                    textFormat: Text.PlainText
                    text: sheet.detalhes.descricao
                    font.pixelSize: AppTheme.fontSize14
                    color: sheet.colors.text
                    wrapMode: Text.Wrap
                }
            }
        }
        Button {
            id: fechar
            objectName: "ticketDetailsClose"
            Layout.fillWidth: true
            flat: true
            text: L10n.t.helpCenterTicketBtnClose
            Accessible.name: text
            onClicked: App.dialogs.close(sheet.dialogId)
            // Outlined: a thin border around the whole width, the text in the theme's colour.
            background: Rectangle {
                implicitHeight: 48
                radius: AppTheme.radius8
                color: fechar.down ? AppTheme.alpha(sheet.colors.primary, 0.08) : "transparent"
                border.width: 1
                border.color: sheet.colors.divider
            }
        }
    }
}
