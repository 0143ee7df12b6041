pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The client's filter panel: search, the date range, the stage menu and, while a range or a
// stage is in force, the clear button. The values live in the tab's state.
//   estado (ClienteFinanceiroState).
RowLayout {
    id: root

    property ClienteFinanceiroState estado: null
    readonly property var colors: App.theme.colors
    readonly property color acento: App.theme.dark ? colors.brandCyan : colors.navyBlue

    objectName: "ClienteFinanceiroFiltros"
    spacing: AppTheme.space8

    component BotaoIcone: T.AbstractButton {
        id: botao
        property string icone
        property bool ativo: false
        property color corIcone: ativo ? root.acento : root.colors.icon
        implicitWidth: 44
        implicitHeight: 44
        Accessible.name: text
        ToolTip.visible: hovered
        ToolTip.text: text
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        background: Rectangle {
            radius: AppTheme.radius10
            color: botao.ativo ? AppTheme.alpha(root.acento, 0.15) : "transparent"
            border.color: botao.ativo ? root.acento : root.colors.divider
            border.width: 1
        }
        contentItem: Item { AppIcon { anchors.centerIn: parent; name: botao.icone; size: 20; color: botao.corIcone } }
    }

    TextField {
        id: campo
        objectName: "buscaCliente"
        Layout.fillWidth: true
        placeholderText: L10n.t.clientFinFilterSearchHint
        Accessible.name: placeholderText
        font.family: "Inter"
        leftPadding: 36
        text: root.estado ? root.estado.busca : ""
        onTextEdited: if (root.estado) root.estado.busca = text
        AppIcon {
            anchors.left: parent.left
            anchors.leftMargin: AppTheme.space10
            anchors.verticalCenter: parent.verticalCenter
            name: "search"
            size: 18
            color: root.colors.hint
        }
    }
    BotaoIcone {
        objectName: "filtroData"
        icone: "calendar_today"
        ativo: root.estado && root.estado.temPeriodo
        text: root.estado ? root.estado.textoPeriodo : L10n.t.clientFinFilterByDate
        onClicked: root.estado.escolherPeriodo()
    }
    BotaoIcone {
        id: botaoEtapa
        objectName: "filtroEtapaCliente"
        icone: "layers"
        ativo: root.estado && root.estado.etapa !== ""
        text: L10n.t.clientFinFilterByStage
        onClicked: menuEtapas.open()
        Menu {
            id: menuEtapas
            y: botaoEtapa.height
            MenuItem {
                text: L10n.t.clientFinFilterAllStages
                Accessible.name: text
                onTriggered: root.estado.etapa = ""
            }
            Repeater {
                model: root.estado ? root.estado.nomesEtapas : []
                delegate: PlainMenuItem {
                    required property string modelData
                    text: modelData
                    Accessible.name: text
                    width: Math.min(implicitWidth, 320)
                    onTriggered: root.estado.etapa = modelData
                }
            }
        }
    }
    BotaoIcone {
        objectName: "limparFiltros"
        visible: root.estado && (root.estado.temPeriodo || root.estado.etapa !== "")
        icone: "refresh"
        corIcone: root.colors.error
        text: L10n.t.adminFinanceFilterClearBtn
        onClicked: root.estado.limparFiltros()
    }
}
