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
            Rectangle {
                visible: (root.cartao.etapa || "") !== ""
                Layout.maximumWidth: root.availableWidth * 0.6
                implicitWidth: tag.implicitWidth + 12
                implicitHeight: tag.implicitHeight + 6
                radius: AppTheme.radius6
                color: AppTheme.alpha(root.colors.grey, 0.15)
                RowLayout {
                    id: tag
                    anchors.centerIn: parent
                    width: Math.min(implicitWidth, parent.width - 12)
                    spacing: AppTheme.space4
                    AppIcon { name: "layers"; size: 12; color: root.modoClaro ? root.colors.charcoal : root.colors.greyLight }
                    Label {
                        Layout.fillWidth: true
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
