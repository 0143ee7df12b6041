pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The client's home for one project: a header with the project's name, four pages kept while
// the home is shown (news feed, finance, daily reports, schedule) and the bottom navigation
// between them. Finance is the client's finance tab and the schedule the client's schedule page;
// the other pages show their name until they are built.
//   obraId, nomeObra.
BasePage {
    id: page
    screenState: estado

    property string obraId: ""
    property string nomeObra: ""
    // The page's name for assistive tools (a page is a "page tab" to them): the project's.
    title: nomeObra
    Accessible.name: title

    readonly property var colors: App.theme.colors
    readonly property alias estado: estado

    AreaClienteHomeState {
        id: estado
        obraId: page.obraId
    }

    background: Rectangle { color: page.colors.background }

    // A page not built yet: its name, centred.
    component PaginaPorVir: Item {
        property string nome: ""
        Label {
            anchors.centerIn: parent
            text: parent.nome
            font.pixelSize: AppTheme.fontSize20
            font.bold: true
            color: page.colors.hint
        }
    }

    header: ToolBar {
        objectName: "clienteCabecalho"
        // A bar's height: the row inside is anchored, so it gives the bar no height of its own.
        implicitHeight: 56
        background: Rectangle { color: page.colors.surface }
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: AppTheme.space16
            anchors.rightMargin: AppTheme.space16
            Label {
                objectName: "clienteNomeObra"
                Layout.fillWidth: true
                text: page.nomeObra
                font.pixelSize: AppTheme.fontSize18
                font.bold: true
                color: page.colors.text
                elide: Text.ElideRight
            }
            // The gallery and the notification bell.
            ToolButton {
                objectName: "clienteGaleria"
                Accessible.name: L10n.t.clientGalleryTitle
                ToolTip.text: L10n.t.clientGalleryTitle
                ToolTip.visible: hovered
                onClicked: estado.abrirGaleria()
                contentItem: AppIcon { name: "photo_library"; size: 22; color: page.colors.icon }
            }
            ToolButton {
                objectName: "clienteOcorrencias"
                Accessible.name: L10n.t.occListTitle
                ToolTip.text: L10n.t.occListTitle
                ToolTip.visible: hovered
                onClicked: estado.abrirOcorrencias(page.nomeObra)
                contentItem: AppIcon { name: "warning"; size: 22; color: page.colors.icon }
            }
            ToolButton {
                objectName: "clienteSino"
                Accessible.name: L10n.t.dashboardControllerNotifTitle
                onClicked: sino.abrirPainel()
                ClienteNotificacoesState { id: sino; pageId: page.pageId; app: App }
                contentItem: Item {
                    AppIcon { anchors.centerIn: parent; name: "notifications_none"; size: 22; color: page.colors.icon }
                    Rectangle {
                        visible: sino.temNaoLidas
                        width: 8; height: 8; radius: width / 2
                        color: page.colors.error
                        anchors.right: parent.right
                        anchors.top: parent.top
                        anchors.margins: AppTheme.space8
                    }
                }
            }
            Rectangle {
                implicitWidth: selo.implicitWidth + 16
                implicitHeight: selo.implicitHeight + 6
                radius: AppTheme.radius8
                color: AppTheme.alpha(page.colors.primary, 0.12)
                Label { id: selo; anchors.centerIn: parent; text: L10n.t.clientPortalBadge; font.pixelSize: AppTheme.fontSize10; font.bold: true; color: page.colors.primary }
            }
        }
    }

    StackLayout {
        objectName: "clientePaginas"
        anchors.fill: parent
        currentIndex: estado.aba
        // The feed: the album's photos as the manager's posts.
        ClienteFeedTab {
            objectName: "clienteFeed"
            controller: estado.controller
        }
        ClienteFinanceiroTab { obraId: page.obraId; pageId: page.pageId }
        ClienteRdosTab { objectName: "clienteRdos"; controller: estado.controller }
        CronogramaFuturistaTab { obraId: page.obraId }
    }

    footer: TabBar {
        id: navegacao
        objectName: "clienteNavegacao"
        currentIndex: estado.aba
        onCurrentIndexChanged: estado.aba = currentIndex
        background: Rectangle { color: page.colors.surface }
        Repeater {
            model: [
                { nome: "navFeed", texto: L10n.t.clientNavFeed, icone: "photo_library", cheio: "photo_library" },
                { nome: "navFinanceiro", texto: L10n.t.clientNavFinance, icone: "payments", cheio: "payments" },
                { nome: "navRdos", texto: L10n.t.clientNavRDOs, icone: "description", cheio: "description" },
                { nome: "navCronograma", texto: L10n.t.clientNavSchedule, icone: "calendar_today", cheio: "date_range" }
            ]
            delegate: TabButton {
                id: aba
                required property var modelData
                required property int index
                objectName: modelData.nome
                text: modelData.texto
                Accessible.name: modelData.texto
                display: AbstractButton.TextUnderIcon
                icon.source: ""
                contentItem: ColumnLayout {
                    spacing: AppTheme.space2
                    AppIcon {
                        Layout.alignment: Qt.AlignHCenter
                        name: navegacao.currentIndex === aba.index ? aba.modelData.cheio : aba.modelData.icone
                        size: 22
                        color: navegacao.currentIndex === aba.index ? page.colors.primary : page.colors.hint
                    }
                    Label {
                        Layout.alignment: Qt.AlignHCenter
                        text: aba.modelData.texto
                        font.pixelSize: AppTheme.fontSize11
                        color: navegacao.currentIndex === aba.index ? page.colors.primary : page.colors.hint
                    }
                }
            }
        }
    }
}
