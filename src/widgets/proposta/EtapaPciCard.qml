import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// One stage of the proposal: an expandable tile, collapsed at first, with the stage number in a
// round badge, the name, the value as money over the share, and an arrow; opened, the technical
// description (its line break kept) and the source it follows ("PCI Caixa" when it names none).
//   item, etapa, valor, percentual, descricao, fonte (empty: none).
Rectangle {
    id: root

    property string item: ""
    property string etapa: ""
    property real valor: 0
    property real percentual: 0
    property string descricao: ""
    property string fonte: ""
    property bool aberto: false
    readonly property var colors: App.theme.colors

    implicitHeight: coluna.implicitHeight
    radius: AppTheme.radius12
    color: AppTheme.alpha(colors.surface, App.theme.dark ? 0.4 : 1)
    border.width: 1
    border.color: AppTheme.alpha(colors.grey, 0.2)
    clip: true

    Column {
        id: coluna
        width: parent.width

        T.AbstractButton {
            id: cabecalho
            objectName: "etapaHeader"
            width: parent.width
            padding: AppTheme.space12
            implicitHeight: implicitContentHeight + topPadding + bottomPadding
            text: root.item + ". " + root.etapa
            Accessible.name: text
            HoverHandler { cursorShape: Qt.PointingHandCursor }
            onClicked: root.aberto = !root.aberto

            contentItem: RowLayout {
                spacing: AppTheme.space12

                Rectangle {
                    implicitWidth: 32
                    implicitHeight: 32
                    radius: width / 2
                    color: AppTheme.alpha(root.colors.primary, 0.15)
                    Text {
                        anchors.centerIn: parent
                        textFormat: Text.PlainText
                        text: root.item
                        font.pixelSize: AppTheme.fontSize12
                        font.bold: true
                        color: root.colors.primary
                    }
                }
                Text {
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    text: root.etapa
                    wrapMode: Text.Wrap
                    font.pixelSize: AppTheme.fontSize14
                    font.bold: true
                    color: root.colors.text
                }
                Column {
                    Text {
                        anchors.right: parent.right
                        objectName: "etapaValor"
                        textFormat: Text.PlainText
                        text: PropostaComponentsUtils.moeda(L10n.localeName, root.valor)
                        font.pixelSize: AppTheme.fontSize14
                        font.bold: true
                        color: root.colors.text
                    }
                    Text {
                        anchors.right: parent.right
                        objectName: "etapaPercentual"
                        textFormat: Text.PlainText
                        text: PropostaComponentsUtils.percentual(root.percentual)
                        font.pixelSize: AppTheme.fontSize12
                        color: root.colors.grey
                    }
                }
                AppIcon {
                    name: "expand_more"
                    size: 22
                    color: root.colors.icon
                    rotation: root.aberto ? 180 : 0
                    Behavior on rotation { NumberAnimation { duration: 200 } }
                }
            }
        }

        ColumnLayout {
            width: parent.width - 32
            x: AppTheme.space16
            visible: root.aberto
            spacing: AppTheme.space8

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 1
                color: root.colors.divider
            }
            Text {
                text: L10n.t.propCompTechDetails
                font.pixelSize: AppTheme.fontSize10
                font.bold: true
                font.letterSpacing: 1
                color: root.colors.primary
            }
            Text {
                objectName: "etapaDescricao"
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: root.descricao
                wrapMode: Text.Wrap
                font.pixelSize: AppTheme.fontSize12
                color: root.colors.text
            }
            RowLayout {
                Layout.bottomMargin: AppTheme.space12
                spacing: AppTheme.space4
                AppIcon { name: "menu_book"; size: 14; color: root.colors.grey }
                Text {
                    objectName: "etapaFonte"
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    text: L10n.t.propCompReferenceSource(PropostaComponentsUtils.fonteExibida(root.fonte))
                    wrapMode: Text.Wrap
                    font.pixelSize: AppTheme.fontSize10
                    font.italic: true
                    color: root.colors.grey
                }
            }
        }
    }
}
