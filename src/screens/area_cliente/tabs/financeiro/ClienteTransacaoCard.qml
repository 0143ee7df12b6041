import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// One finance entry of the client's list, read-only: description, date, stage tag and the
// amount in green for income, red for anything else, without a sign.
//   receita, descricao, dataTexto, etapa, valor (the state's card), modoClaro.
GlassCard {
    id: root

    property bool receita: false
    property string descricao: ""
    property string dataTexto: ""
    property string etapa: ""
    property string valor: ""
    property bool modoClaro: !App.theme.dark
    readonly property var colors: App.theme.colors

    objectName: "ClienteTransacaoCard"
    padding: AppTheme.space16
    accessibleName: (root.descricao || "") + " " + (root.valor || "")

    RowLayout {
        width: root.availableWidth
        spacing: AppTheme.space12
        ColumnLayout {
            Layout.fillWidth: true
            spacing: AppTheme.space4
            Label {
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: root.descricao || ""
                font.family: "Inter"
                font.bold: true
                elide: Text.ElideRight
                color: root.modoClaro ? root.colors.nearBlack : root.colors.white
            }
            RowLayout {
                spacing: AppTheme.space4
                AppIcon { name: "calendar_today"; size: 12; color: root.modoClaro ? root.colors.charcoal : root.colors.grey }
                Label {
                    textFormat: Text.PlainText
                    text: root.dataTexto || "-"
                    font.family: "Inter"
                    font.pixelSize: AppTheme.fontSize12
                    color: root.modoClaro ? root.colors.charcoal : root.colors.grey
                }
            }
            // The stage tag: as wide as the stage's name needs (the label's natural width, which an
            // ellipsis does not change), at most 60 % of the card; a longer name ends in an
            // ellipsis. The tag sizes itself inside a row that fills the column, so its width never
            // waits on the column's layout of a size it had while hidden.
            Item {
                Layout.fillWidth: true
                implicitHeight: etiquetaEtapa.visible ? etiquetaEtapa.height : 0
                visible: (root.etapa || "") !== ""
                Rectangle {
                    id: etiquetaEtapa
                    objectName: "etapaCartao"
                    width: Math.min(iconeEtapa.width + nomeEtapa.anchors.leftMargin + Math.ceil(nomeEtapa.implicitWidth) + 12,
                                    root.availableWidth * 0.6, parent.width)
                    height: Math.max(iconeEtapa.height, nomeEtapa.implicitHeight) + 6
                    radius: AppTheme.radius6
                    color: AppTheme.alpha(root.colors.grey, 0.15)
                    AppIcon {
                        id: iconeEtapa
                        x: 6
                        anchors.verticalCenter: parent.verticalCenter
                        name: "layers"
                        size: 12
                        color: root.modoClaro ? root.colors.charcoal : root.colors.greyLight
                    }
                    Label {
                        id: nomeEtapa
                        anchors.left: iconeEtapa.right
                        anchors.leftMargin: AppTheme.space4
                        anchors.right: parent.right
                        anchors.rightMargin: 6
                        anchors.verticalCenter: parent.verticalCenter
                        textFormat: Text.PlainText
                        text: root.etapa || ""
                        font.family: "Inter"
                        font.pixelSize: AppTheme.fontSize11
                        elide: Text.ElideRight
                        color: root.modoClaro ? root.colors.charcoal : root.colors.greyLight
                    }
                }
            }
        }
        Label {
            objectName: "valorCartao"
            textFormat: Text.PlainText
            text: root.valor || ""
            font.family: "Inter"
            font.bold: true
            color: root.receita ? root.colors.successDark : root.colors.redStrong
        }
    }
}
