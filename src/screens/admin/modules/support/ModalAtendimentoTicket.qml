import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// A request's details, a bottom sheet 85 % of the window high: its status, author, type,
// subject and description, the message button and the status switch. The switch stores the next
// status and the sheet closes once it is stored; the message button closes the sheet and opens
// the message dialog for the author.
//   dialogId (from the dialog host), estado (the support desk's state), linha (the request).
Rectangle {
    id: sheet

    property int dialogId: 0
    property SupportViewState estado: null
    property linhaSuporte linha

    readonly property var colors: App.theme.colors
    readonly property bool dark: App.theme.dark
    // The support colours, from the desk's one definition.
    readonly property color corTecnico: sheet.estado ? sheet.estado.getTechColor(sheet.dark) : colors.grey
    readonly property color corFinanceiro: sheet.estado ? sheet.estado.getFinanceColor(sheet.dark) : colors.grey
    readonly property color corSugestao: sheet.estado ? sheet.estado.getSuggestColor(sheet.dark) : colors.grey
    readonly property color corStatus: sheet.linha.aberto ? sheet.corSugestao
                                                         : sheet.corFinanceiro

    objectName: "ModalAtendimentoTicket"
    implicitWidth: 640
    implicitHeight: (Window.window ? Window.window.height : 800) * 0.85
    radius: AppTheme.radius20
    color: colors.background

    // Square bottom corners: only the top ones are rounded.
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: parent.radius
        color: parent.color
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: AppTheme.space24
        spacing: AppTheme.space12

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 40
            implicitHeight: 4
            radius: height / 2
            color: sheet.colors.divider
        }
        RowLayout {
            Layout.fillWidth: true
            Label {
                Layout.fillWidth: true
                text: sheet.linha.sugestao ? L10n.t.adminSupportSuggestionDetails : L10n.t.adminSupportTicketDetails
                font.pixelSize: AppTheme.fontSize20
                font.bold: true
                elide: Text.ElideRight
                color: sheet.colors.text
            }
            Rectangle {
                objectName: "ticketStatusChip"
                implicitWidth: chip.implicitWidth + 20
                implicitHeight: chip.implicitHeight + 8
                radius: AppTheme.radius12
                color: AppTheme.alpha(sheet.corStatus, 0.1)
                Label {
                    id: chip
                    anchors.centerIn: parent
                    textFormat: Text.PlainText
                    text: sheet.linha.statusTexto
                    font.pixelSize: AppTheme.fontSize12
                    font.bold: true
                    color: sheet.corStatus
                }
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: sheet.colors.divider
        }
        Label {
            text: L10n.t.adminSupportTicketClient
            font.pixelSize: AppTheme.fontSize12
            font.bold: true
            color: sheet.colors.grey
        }
        Label {
            Layout.fillWidth: true
            textFormat: Text.PlainText
            text: sheet.linha.nome
            elide: Text.ElideRight
            font.pixelSize: AppTheme.fontSize16
            font.bold: true
            color: sheet.colors.text
        }
        Label {
            Layout.fillWidth: true
            textFormat: Text.PlainText
            text: sheet.linha.email
            elide: Text.ElideRight
            font.pixelSize: AppTheme.fontSize14
            color: sheet.colors.primary
        }
        Label {
            Layout.fillWidth: true
            Layout.topMargin: AppTheme.space8
            textFormat: Text.PlainText
            text: L10n.t.adminSupportTicketType + ": " + sheet.linha.rotuloTipoDetalhe
            font.pixelSize: AppTheme.fontSize12
            font.bold: true
            color: sheet.colors.grey
        }
        Label {
            Layout.fillWidth: true
            textFormat: Text.PlainText
            text: sheet.linha.assunto
            wrapMode: Text.Wrap
            font.pixelSize: AppTheme.fontSize16
            font.bold: true
            color: sheet.colors.text
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            radius: AppTheme.radius12
            color: AppTheme.alpha(sheet.colors.divider, 0.1)
            border.width: 1
            border.color: sheet.colors.divider
            ScrollView {
                anchors.fill: parent
                anchors.margins: AppTheme.space12
                clip: true
                Label {
                    objectName: "ticketDescription"
                    width: parent.width
                    textFormat: Text.PlainText
                    text: sheet.linha.descricao
                    wrapMode: Text.Wrap
                    font.pixelSize: AppTheme.fontSize14
                    color: sheet.colors.text
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: AppTheme.space12
            Button {
                objectName: "ticketPushButton"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: L10n.t.adminSupportTicketBtnPush
                Accessible.name: text
                icon.source: ""
                flat: true
                onClicked: if (sheet.estado) sheet.estado.enviarPush(sheet.dialogId, sheet.linha.uidAutor, sheet.linha.nomeAutor)
                contentItem: RowLayout {
                    spacing: AppTheme.space8
                    Item { Layout.fillWidth: true }
                    AppIcon {
                        name: "notifications_active"
                        size: 18
                        color: sheet.colors.primary
                    }
                    Label {
                        text: L10n.t.adminSupportTicketBtnPush
                        font.bold: true
                        color: sheet.colors.primary
                    }
                    Item { Layout.fillWidth: true }
                }
                background: Rectangle {
                    radius: AppTheme.radius12
                    color: "transparent"
                    border.width: 1
                    border.color: sheet.colors.primary
                }
            }
            Button {
                objectName: "ticketStatusButton"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: sheet.linha.botaoStatus
                Accessible.name: text
                enabled: !(sheet.estado && sheet.estado.alterandoStatus)
                onClicked: if (sheet.estado) sheet.estado.alternarStatus(sheet.dialogId, sheet.linha.id)
                contentItem: RowLayout {
                    spacing: AppTheme.space8
                    Item { Layout.fillWidth: true }
                    AppIcon {
                        name: sheet.linha.aberto ? "check" : "restore"
                        size: 18
                        color: sheet.colors.white
                    }
                    Label {
                        textFormat: Text.PlainText
                        text: sheet.linha.botaoStatus
                        font.bold: true
                        color: sheet.colors.white
                    }
                    Item { Layout.fillWidth: true }
                }
                background: Rectangle {
                    radius: AppTheme.radius12
                    color: sheet.linha.aberto ? sheet.corFinanceiro
                                              : sheet.corSugestao
                }
            }
        }
    }
}
