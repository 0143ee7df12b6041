pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The user's own support requests, newest first, ten at a time: a load-more button while more may
// follow, a tap on a row opens its details. The list has no scrolling of its own. Its logic is
// TicketsListState's.
//   pageId (of the page that shows it).
ColumnLayout {
    id: root

    property int pageId: 0

    readonly property var colors: App.theme.colors

    spacing: AppTheme.space12

    TicketsListState {
        id: estado
        pageId: root.pageId
        dark: App.theme.dark
        app: App
    }

    RowLayout {
        spacing: AppTheme.space8
        AppIcon { name: "confirmation_number"; size: 20; color: root.colors.primary }
        Text {
            objectName: "ticketsTitle"
            text: L10n.t.helpCenterTicketsAndSuggestionsTitle
            font.pixelSize: AppTheme.fontSize13
            font.bold: true
            font.letterSpacing: 1
            color: root.colors.text
        }
    }

    BusyIndicator {
        Layout.alignment: Qt.AlignHCenter
        running: estado.carregando
        visible: running
    }

    GlassCard {
        objectName: "ticketsEmpty"
        Layout.fillWidth: true
        visible: !estado.carregando && estado.tickets.count === 0
        radius: AppTheme.radius16
        Text {
            width: parent ? parent.width : implicitWidth
            horizontalAlignment: Text.AlignHCenter
            text: L10n.t.helpCenterTicketEmpty
            font.pixelSize: AppTheme.fontSize14
            color: root.colors.grey
            wrapMode: Text.Wrap
        }
    }

    Repeater {
        model: estado.carregando ? [] : estado.tickets
        delegate: T.AbstractButton {
            id: linha
            required property string assunto
            required property string linha
            required property color cor
            required property string status
            required property color corStatus
            required property int index
            objectName: "ticket_" + index
            Layout.fillWidth: true
            implicitHeight: implicitContentHeight + 24
            text: linha.assunto !== "" ? linha.assunto : linha.linha
            Accessible.name: text
            onClicked: estado.abrirDetalhes(index)
            HoverHandler { cursorShape: Qt.PointingHandCursor }
            background: Rectangle {
                radius: AppTheme.radius12
                color: root.colors.surface
                border.width: 1
                border.color: root.colors.divider
            }
            contentItem: Item {
                // The row's height (the row is the only child).
                implicitHeight: children[0].implicitHeight
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: AppTheme.space12
                    anchors.rightMargin: AppTheme.space12
                    spacing: AppTheme.space12
                    Rectangle {
                        implicitWidth: 10
                        implicitHeight: 10
                        radius: width / 2
                        color: linha.cor
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: AppTheme.space2
                        Text {
                            Layout.fillWidth: true
                            textFormat: Text.PlainText
                            text: linha.assunto
                            font.pixelSize: AppTheme.fontSize14
                            font.bold: true
                            color: root.colors.text
                            elide: Text.ElideRight
                        }
                        Text {
                            Layout.fillWidth: true
                            textFormat: Text.PlainText
                            text: linha.linha
                            font.pixelSize: AppTheme.fontSize12
                            color: root.colors.grey
                            elide: Text.ElideRight
                        }
                    }
                    Rectangle {
                        radius: AppTheme.radius8
                        color: AppTheme.alpha(linha.corStatus, 0.12)
                        implicitWidth: children[0].implicitWidth + 16
                        implicitHeight: children[0].implicitHeight + 8
                        Text {
                            anchors.centerIn: parent
                            textFormat: Text.PlainText
                            text: linha.status
                            font.pixelSize: AppTheme.fontSize11
                            font.bold: true
                            color: linha.corStatus
                        }
                    }
                }
            }
        }
    }

    T.AbstractButton {
        id: mais
        objectName: "ticketsLoadMore"
        Layout.alignment: Qt.AlignHCenter
        visible: !estado.carregando && estado.temMais && estado.tickets.count > 0
        enabled: !estado.carregandoMais
        text: L10n.t.helpCenterTicketLoadMore
        Accessible.name: text
        implicitWidth: Math.max(implicitContentWidth, 24) + 24
        implicitHeight: 36
        onClicked: estado.carregarMais()
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        contentItem: Item {
            // The label's width (the first child).
            implicitWidth: children[0].implicitWidth
            Text {
                anchors.centerIn: parent
                visible: !estado.carregandoMais
                textFormat: Text.PlainText
                text: mais.text
                font.pixelSize: AppTheme.fontSize13
                color: root.colors.primary
            }
            BusyIndicator {
                anchors.centerIn: parent
                width: 20
                height: 20
                running: estado.carregandoMais
                visible: running
            }
        }
    }
}
