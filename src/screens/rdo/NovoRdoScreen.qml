import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The new daily report of one project: the date card, the weather, the activities, the labour
// and attendance, the photos and the signature, and the floating save button. Its logic is
// NovoRdoController's; the hub opens it with the project's id and gets true back after a save.
//   obraId.
BasePage {
    id: page
    messageLift: salvar.height + salvar.anchors.margins

    property string obraId: ""

    readonly property var colors: App.theme.colors

    screenState: controller
    NovoRdoController {
        id: controller
        obraId: page.obraId
    }

    background: Rectangle { color: page.colors.background }

    header: ToolBar {
        Material.background: "transparent"
        Material.elevation: 0
        PageHeader {
            backSize: 44
            iconSize: 24
            onBack: App.navigator.pop()
            anchors.fill: parent
            anchors.leftMargin: AppTheme.space4
            anchors.rightMargin: AppTheme.space4
            Item { Layout.fillWidth: true }
            Label {
                objectName: "newRdoTitle"
                text: L10n.t.hubBtnNewRDO
                font.pixelSize: AppTheme.fontSize18
                font.bold: true
                color: page.colors.text
            }
            T.AbstractButton {
                id: info
                objectName: "newRdoInfo"
                implicitWidth: 32
                implicitHeight: 32
                text: L10n.t.newRdoTooltipInfo
                Accessible.name: text
                onClicked: dica.visible = !dica.visible
                contentItem: Item {
                    AppIcon { anchors.centerIn: parent; name: "info_outline"; size: 18; color: page.colors.icon }
                }
                ToolTip {
                    id: dica
                    text: L10n.t.newRdoTooltipInfo
                    timeout: 3000
                }
            }
            Item { Layout.fillWidth: true }
            Item { implicitWidth: 44 }
        }
    }

    Flickable {
        id: rolagem
        anchors.fill: parent
        contentWidth: width
        contentHeight: coluna.implicitHeight + 120
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: coluna
            x: Math.max(AppTheme.space16, (parent.width - width) / 2)
            width: Math.min(rolagem.width - 2 * AppTheme.space16, 760)
            y: AppTheme.space16
            spacing: AppTheme.space16

            DataSelectorCard {
                Layout.alignment: Qt.AlignHCenter
                controller: controller
            }
            GlassCard {
                Layout.fillWidth: true
                SeletorClima {
                    width: parent.width
                    controller: controller
                }
            }
            GlassCard {
                Layout.fillWidth: true
                FormAtividades {
                    width: parent.width
                    controller: controller
                }
            }
            GlassCard {
                Layout.fillWidth: true
                PainelMaoObra {
                    width: parent.width
                    controller: controller
                }
            }
            GlassCard {
                Layout.fillWidth: true
                PainelFotosRdo {
                    width: parent.width
                    controller: controller
                }
            }
            GlassCard {
                Layout.fillWidth: true
                PainelAssinatura {
                    width: parent.width
                    controller: controller
                }
            }
            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                Layout.maximumWidth: coluna.width
                spacing: AppTheme.space6
                AppIcon { name: "info_outline"; size: 14; color: page.colors.grey }
                Label {
                    Layout.maximumWidth: coluna.width - 30
                    text: L10n.t.rdoPhotoLimitInfo
                    wrapMode: Text.WordWrap
                    font.pixelSize: AppTheme.fontSize11
                    font.italic: true
                    color: page.colors.grey
                }
            }
        }
    }

    Button {
        id: salvar
        objectName: "newRdoSave"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: AppTheme.space20
        height: 54
        text: L10n.t.newRdoBtnSave
        Accessible.name: text
        Material.background: page.colors.primary
        Material.foreground: page.colors.onPrimary
        font.bold: true
        icon.source: ""
        onClicked: controller.salvar()
        contentItem: RowLayout {
            spacing: AppTheme.space8
            Item { Layout.fillWidth: true }
            AppIcon { name: "check_circle"; size: 20; color: page.colors.onPrimary }
            Label {
                textFormat: Text.PlainText
                text: salvar.text
                font.bold: true
                font.pixelSize: AppTheme.fontSize14
                color: page.colors.onPrimary
            }
            Item { Layout.fillWidth: true }
        }
    }

    Component.onDestruction: controller.dispose()
}
