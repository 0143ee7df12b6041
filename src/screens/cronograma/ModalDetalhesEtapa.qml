pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// A stage's details, read only: the planned investment, the weight in the budget, the planned
// dates and the sub-stages (weighted rows with their dates in micromanagement mode, plain lines
// otherwise).
//   dialogId, etapa.
Rectangle {
    id: root

    property int dialogId: 0
    property var etapa: null
    readonly property var colors: App.theme.colors
    readonly property detalhesEtapa d: CronogramaActions.detalhes(etapa, L10n.localeName)

    implicitWidth: 480
    implicitHeight: titulo.implicitHeight + rolagem.contentHeight + fechar.implicitHeight + 72
    radius: AppTheme.radius16
    color: colors.dialog

    component Detalhe: Rectangle {
        id: detalhe
        property string rotulo: ""
        property string valor: ""
        Layout.fillWidth: true
        implicitHeight: Math.max(r.implicitHeight, v.implicitHeight) + 20
        radius: AppTheme.radius8
        color: App.theme.dark ? AppTheme.alpha(root.colors.black, 0.3) : root.colors.greyLighter
        RowLayout {
            anchors.fill: parent
            anchors.margins: AppTheme.space10
            Label {
                id: r
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: detalhe.rotulo
                color: root.colors.hint
                maximumLineCount: 2
                elide: Text.ElideRight
                wrapMode: Text.Wrap
            }
            Label {
                id: v
                textFormat: Text.PlainText
                text: detalhe.valor
                font.bold: true
                color: root.colors.text
            }
        }
    }

    Label {
        id: titulo
        objectName: "detalhesTitulo"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: AppTheme.space24
        textFormat: Text.PlainText
        text: root.d.titulo
        font.pixelSize: AppTheme.fontSize18
        font.bold: true
        color: root.colors.text
        wrapMode: Text.Wrap
    }

    Flickable {
        id: rolagem
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: titulo.bottom
        anchors.bottom: fechar.top
        anchors.margins: AppTheme.space24
        anchors.topMargin: AppTheme.space12
        contentHeight: coluna.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: coluna
            width: rolagem.width
            spacing: AppTheme.space8
            Label {
                text: L10n.t.scheduleActionDetailsTech
                font.pixelSize: AppTheme.fontSize12
                font.bold: true
                font.letterSpacing: 1.2
                color: root.colors.primary
            }
            Label {
                text: L10n.t.scheduleActionDetailsDesc
                color: root.colors.hint
            }
            Detalhe { objectName: "detalhesInvestimento"; rotulo: L10n.t.scheduleActionDetailsInv; valor: root.d.investimento }
            Detalhe { objectName: "detalhesPeso"; rotulo: L10n.t.scheduleActionDetailsWeight; valor: root.d.peso }
            Detalhe { visible: root.d.inicio !== ""; rotulo: L10n.t.scheduleExpectedStart; valor: root.d.inicio }
            Detalhe { visible: root.d.fim !== ""; rotulo: L10n.t.scheduleExpectedEnd; valor: root.d.fim }
            Label {
                visible: root.d.subTextos.length > 0
                Layout.topMargin: AppTheme.space8
                text: L10n.t.scheduleActionDetailsSubTitle
                font.pixelSize: AppTheme.fontSize12
                font.bold: true
                font.letterSpacing: 1.2
                color: root.colors.primary
            }
            Repeater {
                model: root.d.subTextos
                delegate: ColumnLayout {
                    id: subEtapa
                    required property string modelData
                    required property int index
                    readonly property bool ponderada: root.d.subPonderadas[subEtapa.index]
                    objectName: "detalhesSub_" + index
                    Layout.fillWidth: true
                    spacing: AppTheme.space2
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: AppTheme.space6
                        AppIcon {
                            name: subEtapa.ponderada ? "track_changes" : "check"
                            size: 18
                            color: subEtapa.ponderada ? root.colors.primary : root.colors.success
                        }
                        Label {
                            Layout.fillWidth: true
                            textFormat: Text.PlainText
                            text: subEtapa.modelData
                            font.bold: subEtapa.ponderada
                            color: root.colors.text
                            wrapMode: Text.Wrap
                        }
                        Label {
                            visible: subEtapa.ponderada
                            textFormat: Text.PlainText
                            text: root.d.subPesos[subEtapa.index]
                            font.pixelSize: AppTheme.fontSize12
                            font.bold: true
                            color: root.colors.grey
                        }
                    }
                    Label {
                        visible: subEtapa.ponderada && text !== ""
                        Layout.leftMargin: 24
                        textFormat: Text.PlainText
                        text: root.d.subDatas[subEtapa.index]
                        font.pixelSize: AppTheme.fontSize12
                        color: root.colors.grey
                    }
                }
            }
        }
    }

    Button {
        id: fechar
        objectName: "detalhesFechar"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: AppTheme.space16
        text: L10n.t.adminAuditBtnClose
        flat: true
        Accessible.name: text
        contentItem: Label { textFormat: Text.PlainText; text: fechar.text; color: root.colors.primary; font.bold: true }
        onClicked: App.dialogs.close(root.dialogId)
    }
}
