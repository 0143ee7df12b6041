pragma ComponentBehavior: Bound

import QtQuick
import Vindral

// Every project the user owns or is invited to, filtered and sorted by the controller, as a grid
// of compact cards or a column of wide cards. It reads the list while it is shown (at once, then
// every 5 seconds) and stops when it leaves the screen. It does not scroll by itself: the page
// around it does. Until the first read, and after a failed one, it shows the error text; with
// nothing to show, the empty state.
//   controller (the home's DashboardController), lista (wide cards instead of the grid).
Item {
    id: root

    property DashboardController controller: null
    property bool lista: false

    readonly property var colors: App.theme.colors
    readonly property var snapshot: leitura.snapshot
    readonly property int quantos: controller ? controller.projetos.count : 0
    readonly property int colunas: controller ? controller.colunasGrid(width) : 2
    readonly property real larguraCelula: (width - (colunas - 1) * 20) / colunas

    implicitWidth: 600
    implicitHeight: snapshot.hasError ? 120 : (quantos === 0 ? vazio.implicitHeight : (lista ? coluna.implicitHeight : grade.implicitHeight))

    SafeStreamBuilder {
        id: leitura
        stream: root.visible && root.controller ? root.controller.leituraProjetos : null
    }

    Text {
        objectName: "listError"
        anchors.centerIn: parent
        width: parent.width
        visible: root.snapshot.hasError
        textFormat: Text.PlainText
        text: L10n.t.filesErrDeleteFile(root.snapshot.error)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        font.pixelSize: AppTheme.fontSize14
        color: root.colors.grey
    }

    EstadoVazio {
        id: vazio
        objectName: "emptyList"
        anchors.left: parent.left
        anchors.right: parent.right
        height: implicitHeight
        visible: !root.snapshot.hasError && root.quantos === 0
        interactive: false
        icon: "folder_open"
        title: L10n.t.dashboardProjectListEmptyTitle
        subtitle: L10n.t.dashboardProjectListEmptyDesc
    }

    Column {
        id: coluna
        anchors.left: parent.left
        anchors.right: parent.right
        visible: root.lista && !root.snapshot.hasError
        spacing: AppTheme.space16

        Repeater {
            model: root.lista && root.controller ? root.controller.projetos : null
            delegate: ObraCardLargo {
                required property string docId
                required projeto
                required totalRdos
                required contagemCarregada
                width: coluna.width
                obraId: docId
                uid: root.controller ? root.controller.uid : ""
                podeAlterarStatus: root.controller && root.controller.uid !== "" ? root.controller.podeAlterarStatus(projeto) : false
                onTapped: root.controller.abrirObra(docId, projeto)
                onStatusTapped: root.controller.abrirStatus(docId, projeto)
            }
        }
    }

    Grid {
        id: grade
        anchors.left: parent.left
        anchors.right: parent.right
        visible: !root.lista && !root.snapshot.hasError
        columns: root.colunas
        columnSpacing: 20
        rowSpacing: 20

        Repeater {
            model: !root.lista && root.controller ? root.controller.projetos : null
            delegate: ObraGridCard {
                required property string docId
                required projeto
                width: root.larguraCelula
                height: root.larguraCelula / 1.3
                obraId: docId
                uid: root.controller ? root.controller.uid : ""
                onTapped: root.controller.abrirObra(docId, projeto)
            }
        }
    }
}
