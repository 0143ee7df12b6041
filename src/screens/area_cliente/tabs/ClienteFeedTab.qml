pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vindral

// The client home's news feed: the project's album newest first, one post per photo, more posts
// as the client nears the end of the list, a spinner until the album and the owner have answered,
// the empty state when the album has no photo (or cannot be read). Its logic is
// ClienteFeedTabState's.
//   controller (the client home's ClienteController), obra (the project as the home read it),
//   pageId (the home's page: notices and messages show only while it is shown).
Item {
    id: root

    property ClienteController controller: null
    property int pageId: 0
    property obra obra
    readonly property alias estado: estado
    readonly property var colors: App.theme.colors

    objectName: "ClienteFeedTab"

    ClienteFeedTabState {
        id: estado
        pageId: root.pageId
        app: App
        controller: root.controller
        obra: root.obra
    }

    BusyIndicator {
        objectName: "feedCarregando"
        anchors.centerIn: parent
        visible: !estado.feedCarregado || estado.carregandoGestor
        running: visible
        Material.accent: root.colors.primary
    }

    ListView {
        id: lista
        objectName: "feedLista"
        // A column of posts, at most 720 pixels wide, centred on a wide window.
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(720, parent.width - 2 * AppTheme.space16)
        visible: estado.feedCarregado && !estado.carregandoGestor && estado.posts.count > 0
        topMargin: AppTheme.space16
        bottomMargin: 80
        cacheBuffer: 1000
        spacing: AppTheme.space16
        clip: true
        model: estado.posts
        ScrollBar.vertical: ScrollBar {}
        ScrollPager {
            flickable: lista
            onNearEnd: estado.carregarMais()
        }
        delegate: FeedPostCard {
            required property string docId
            required thumb
            required original
            required dataTexto
            required legenda
            width: ListView.view.width
            objectName: "post_" + docId
            nomeEmpresa: estado.nomeEmpresa
            logoEmpresa: estado.logoEmpresa
            permitido: estado.permitido
            onBaixar: url => estado.baixar(url)
            onCompartilhar: url => estado.compartilhar(url)
        }
        footer: rodape
        HostedComponent {
            id: rodape
            component: Component {
                Item {
                    width: ListView.view ? ListView.view.width : 0
                    height: estado.carregandoMais ? 32 + 2 * AppTheme.space16 : 0
                    BusyIndicator {
                        objectName: "feedCarregandoMais"
                        anchors.centerIn: parent
                        visible: estado.carregandoMais
                        running: visible
                        Material.accent: root.colors.primary
                    }
                }
            }
        }
    }

    // No photo, or the album could not be read: centred in a scrollable area.
    EstadoVazio {
        objectName: "feedEstadoVazio"
        anchors.fill: parent
        anchors.margins: 25
        visible: estado.feedCarregado && !estado.carregandoGestor && estado.posts.count === 0
        icon: "add_a_photo"
        title: L10n.t.clientFeedEmptyTitle
        subtitle: L10n.t.clientFeedEmptyDesc
    }
}
