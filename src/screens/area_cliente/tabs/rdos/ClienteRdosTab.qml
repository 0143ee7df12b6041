pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vindral

// The client's "RDOs" page: the project's reports, newest first, twenty at a time, as cards; a
// spinner until the first read ends, a trailing progress row while more may exist, the empty
// state (or the read's error) otherwise. Pulling the list down past its top reads it again; a
// tap opens the report's read-only view. Its logic is ClienteRdosTabState's.
//   controller (the client home's ClienteController).
Item {
    id: root

    property ClienteController controller: null
    readonly property alias estado: estado
    readonly property var colors: App.theme.colors

    objectName: "ClienteRdosTab"

    ClienteRdosTabState {
        id: estado
        app: App
        controller: root.controller
        localeName: L10n.localeName
    }

    BusyIndicator {
        objectName: "clienteRdosCarregando"
        anchors.centerIn: parent
        visible: estado.carregamentoInicial
        running: visible
        Material.accent: root.colors.primary
    }

    ListView {
        id: lista
        objectName: "clienteRdosLista"
        anchors.fill: parent
        anchors.leftMargin: AppTheme.space16
        anchors.rightMargin: AppTheme.space16
        visible: !estado.carregamentoInicial && estado.relatorios.count > 0
        topMargin: AppTheme.space20
        bottomMargin: AppTheme.space20
        spacing: AppTheme.space8
        clip: true
        boundsBehavior: Flickable.DragOverBounds
        model: estado.relatorios
        ScrollBar.vertical: ScrollBar {}
        onDragEnded: if (verticalOvershoot < -60) estado.refresh()
        ScrollPager {
            flickable: lista
            onNearEnd: (posicao, maximo) => estado.aoRolar(posicao + lista.height, maximo + lista.height)
        }

        delegate: RdoClienteCard {
            required property string rdoId
            required cartao
            required property int index
            width: ListView.view.width
            objectName: "rdoCliente_" + rdoId
            exibirEfetivo: estado.exibirEfetivo
            onAcionado: estado.abrir(index)
        }
        footer: rodape
        HostedComponent {
            id: rodape
            component: Component {
                Item {
                    width: ListView.view ? ListView.view.width : 0
                    height: estado.temMais ? 56 : 0
                    BusyIndicator {
                        anchors.centerIn: parent
                        visible: estado.temMais
                        running: visible
                        Material.accent: root.colors.primary
                    }
                }
            }
        }
    }

    // Nothing to list: the empty state, or the error of the last read; both can be pulled.
    Flickable {
        id: vazio
        objectName: "clienteRdosVazio"
        anchors.fill: parent
        visible: !estado.carregamentoInicial && estado.relatorios.count === 0
        contentWidth: width
        contentHeight: Math.max(height + 1, 500)
        boundsBehavior: Flickable.DragOverBounds
        onDragEnded: if (verticalOvershoot < -60) estado.refresh()
        EstadoVazio {
            width: vazio.width
            height: 500
            interactive: false
            objectName: estado.erro !== "" ? "clienteRdosErro" : "clienteRdosEstadoVazio"
            icon: estado.erro !== "" ? "error" : "assignment"
            title: estado.erro !== "" ? estado.erro : L10n.t.clientRdoEmptyTitle
            subtitle: estado.erro !== "" ? "" : L10n.t.clientRdoEmptyDesc
        }
    }
}
