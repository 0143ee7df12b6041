import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// One finance entry of the client's list, read-only: description, date, stage tag and the
// amount in green for income, red for anything else, without a sign.
//   cartao (the state's card map), modoClaro.
GlassCard {
    id: root

    property var cartao: ({})
    property bool modoClaro: !App.theme.dark
    readonly property var colors: App.theme.colors

    objectName: "ClienteTransacaoCard"
    padding: AppTheme.space16
    accessibleName: (cartao.descricao || "") + " " + (cartao.valor || "")

    RowLayout {
        width: root.availableWidth
        spacing: AppTheme.space12
        ColumnLayout {
            Layout.fillWidth: true
            spacing: AppTheme.space4
            Label {
                Layout.fillWidth: true
                text: root.cartao.descricao || ""
                font.family: "Inter"
                font.bold: true
                elide: Text.ElideRight
                color: root.modoClaro ? root.colors.nearBlack : root.colors.white
            }
            RowLayout {
                spacing: AppTheme.space4
                AppIcon { name: "calendar_today"; size: 12; color: root.modoClaro ? root.colors.charcoal : root.colors.grey }
                Label {
                    text: root.cartao.data || "-"
                    font.family: "Inter"
                    font.pixelSize: AppTheme.fontSize12
                    color: root.modoClaro ? root.colors.charcoal : root.colors.grey
                }
            }
            // The stage tag, at most 60 % of the card's width. The cap applies inside a holder
            // that asks the column for no width of its own: a cap taken from the card's width
            // must not feed the card's implicit width, which sizes the card before the list lays
            // it out (each width grew the next one: a polish loop).
            Item {
                Layout.fillWidth: true
                visible: (root.cartao.etapa || "") !== ""
                implicitHeight: etiqueta.implicitHeight
                Rectangle {
                    id: etiqueta
                    objectName: "etapaCartao"
                    width: Math.min(implicitWidth, root.availableWidth * 0.6, parent.width)
                    height: parent.height
                    implicitWidth: iconeEtapa.width + 4 + nomeEtapa.implicitWidth + 12
                    implicitHeight: Math.max(iconeEtapa.height, nomeEtapa.implicitHeight) + 6
                    radius: AppTheme.radius6
                    color: AppTheme.alpha(root.colors.grey, 0.15)
                    AppIcon {
                        id: iconeEtapa
                        anchors.left: parent.left
                        anchors.leftMargin: 6
                        anchors.verticalCenter: parent.verticalCenter
                        name: "layers"
                        size: 12
                        color: root.modoClaro ? root.colors.charcoal : root.colors.greyLight
                    }
                    Label {
                        id: nomeEtapa
                        anchors.left: iconeEtapa.right
                        anchors.leftMargin: 4
                        anchors.right: parent.right
                        anchors.rightMargin: 6
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.cartao.etapa || ""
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
            text: root.cartao.valor || ""
            font.family: "Inter"
            font.bold: true
            color: root.cartao.receita ? root.colors.successDark : root.colors.redStrong
        }
    }
}
