pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The hub's action bar: the section's add button and, on the schedule, the save of the stage
// edits (green and enabled only with unsaved changes; busy, with a spinner, while a save runs).
// Outlined buttons of equal width.
//   tipo ("adicionar" or "adicionarESalvar"), secao, temAlteracoes, salvando; adicionar(), salvar().
Rectangle {
    id: root

    property string tipo: "nenhuma"
    property int secao: 0
    property bool temAlteracoes: false
    property bool salvando: false

    signal adicionar()
    signal salvar()

    readonly property var colors: App.theme.colors

    objectName: "BarraAcoesHub"
    visible: tipo !== "nenhuma"
    implicitHeight: visible ? linha.implicitHeight + 24 : 0
    color: colors.background

    component BotaoBarra: T.Button {
        id: botao
        property string icone: ""
        property bool ocupado: false
        property color cor: root.colors.primary
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        implicitHeight: 48
        Accessible.name: text
        HoverHandler { cursorShape: botao.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor }
        background: Rectangle {
            radius: AppTheme.radius8
            color: botao.hovered && botao.enabled ? AppTheme.alpha(botao.cor, 0.08) : "transparent"
            border.color: botao.cor
            border.width: 1
        }
        contentItem: RowLayout {
            spacing: AppTheme.space8
            Item { Layout.fillWidth: true }
            AppIcon { visible: !botao.ocupado; name: botao.icone; size: 20; color: botao.cor }
            BusyIndicator { visible: botao.ocupado; running: visible; implicitWidth: 20; implicitHeight: 20; padding: 0 }
            Label { textFormat: Text.PlainText; text: botao.text; font.bold: true; color: botao.cor }
            Item { Layout.fillWidth: true }
        }
    }

    RowLayout {
        id: linha
        anchors.fill: parent
        anchors.margins: AppTheme.space12
        spacing: AppTheme.space12

        BotaoBarra {
            objectName: "barraAdicionar"
            text: root.secao === 0 ? L10n.t.hubBtnNewStep : L10n.t.hubBtnNewRDO
            icone: root.secao === 0 ? "add_task" : "add_a_photo"
            onClicked: root.adicionar()
        }
        BotaoBarra {
            objectName: "barraSalvar"
            visible: root.tipo === "adicionarESalvar"
            enabled: root.temAlteracoes && !root.salvando
            ocupado: root.salvando
            text: L10n.t.hubBtnSaveChanges
            icone: "save"
            cor: root.temAlteracoes && !root.salvando ? root.colors.success : root.colors.grey
            onClicked: root.salvar()
        }
    }
}
