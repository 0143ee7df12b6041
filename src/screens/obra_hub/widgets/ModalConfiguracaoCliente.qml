pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vindral

// The client access settings: seven switches read from the project, saved together. Its logic is
// ModalConfiguracaoClienteState's; a successful save closes the dialog. The card is at most 90 % of
// the height the window offers: the title and the save button stay whole, the switches scroll
// between them.
//   dialogId, obraId, podeBaixarFotos, podeBaixarPdfs, verFinanceiroCompleto (the hub's values).
Item {
    id: root

    property int dialogId: 0
    property string obraId: ""
    property bool podeBaixarFotos: false
    property bool podeBaixarPdfs: false
    property bool verFinanceiroCompleto: false

    readonly property var colors: App.theme.colors
    readonly property alias estado: estado
    // What screen readers call the dialog.
    readonly property string titulo: L10n.t.clientConfigAccessGranted
    readonly property bool largo: root.Window.width > 600
    // The window less the dialog's margins (24 above and below on a wide window, 20 on a narrow
    // one); none while the dialog has no window yet.
    readonly property real alturaOferecida: root.Window.height > 0 ? root.Window.height - 2 * (largo ? AppTheme.space24 : AppTheme.space20) : 0

    implicitWidth: 500
    implicitHeight: alturaOferecida > 0 ? Math.min(cartao.implicitHeight, alturaOferecida * 0.9) : cartao.implicitHeight

    ModalConfiguracaoClienteState {
        id: estado
        podeBaixarFotos: root.podeBaixarFotos
        podeBaixarPdfs: root.podeBaixarPdfs
        verFinanceiroCompleto: root.verFinanceiroCompleto
        Component.onCompleted: {
            obraId = root.obraId
            app = App
        }
        onSalvo: if (root.dialogId !== 0) App.dialogs.close(root.dialogId, true)
    }

    GlassCard {
        id: cartao
        objectName: "configCartao"
        anchors.fill: parent
        padding: AppTheme.space24
        backgroundColor: root.colors.dialog

        ColumnLayout {
            id: coluna
            width: cartao.availableWidth
            height: cartao.availableHeight
            spacing: AppTheme.space12

            AppIcon {
                Layout.alignment: Qt.AlignHCenter
                name: "check_circle"
                size: 50
                color: root.colors.success
            }
            Label {
                objectName: "configTitulo"
                Layout.alignment: Qt.AlignHCenter
                textFormat: Text.PlainText
                text: root.titulo
                font.pixelSize: AppTheme.fontSize20
                font.bold: true
                color: root.colors.text
            }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: L10n.t.clientConfigAccessDesc
                font.pixelSize: AppTheme.fontSize14
                color: root.colors.disabled
                wrapMode: Text.Wrap
            }
            BusyIndicator {
                objectName: "configCarregando"
                Layout.alignment: Qt.AlignHCenter
                visible: estado.carregando
                running: visible
            }

            // The switches take the height left between the title and the save button.
            Flickable {
                id: rolagem
                objectName: "configLinhas"
                readonly property bool rola: contentHeight > height + 0.5
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredHeight: linhas.implicitHeight
                Layout.minimumHeight: Math.min(linhas.implicitHeight, 60)
                visible: !estado.carregando
                contentWidth: width
                contentHeight: linhas.implicitHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {
                    policy: rolagem.rola ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
                }

                ColumnLayout {
                    id: linhas
                    // Room for the scroll bar beside the switches when the list scrolls.
                    width: rolagem.width - (rolagem.rola ? AppTheme.space12 : 0)
                    spacing: AppTheme.space12

                    Repeater {
                        model: estado.carregando ? [] : [
                            { chave: "podeBaixarFotos", icone: "photo_library", titulo: L10n.t.clientConfigGalleryTitle, desc: L10n.t.clientConfigGalleryDesc },
                            { chave: "podeBaixarPdfs", icone: "picture_as_pdf", titulo: L10n.t.clientConfigDocsTitle, desc: L10n.t.clientConfigDocsDesc },
                            { chave: "verFinanceiroCompleto", icone: "attach_money", titulo: L10n.t.clientConfigFinTitle, desc: L10n.t.clientConfigFinDesc },
                            { chave: "exibirGrafico", icone: "speed", titulo: L10n.t.clientConfigEffChartTitle, desc: L10n.t.clientConfigEffChartDesc },
                            { chave: "exibirCronograma", icone: "calendar_today", titulo: L10n.t.clientConfigScheduleTitle, desc: L10n.t.clientConfigScheduleDesc },
                            { chave: "exibirEfetivo", icone: "groups", titulo: L10n.t.clientConfigLaborTitle, desc: L10n.t.clientConfigLaborDesc },
                            { chave: "permitirOcorrenciaCliente", icone: "warning", titulo: L10n.t.occConfigAllowClientCreate, desc: L10n.t.occConfigAllowClientCreateDesc }
                        ]
                        delegate: Rectangle {
                            id: linha
                            required property var modelData
                            Layout.fillWidth: true
                            implicitHeight: conteudo.implicitHeight + 24
                            radius: AppTheme.radius12
                            color: root.colors.surface
                            border.color: root.colors.divider
                            border.width: 1
                            RowLayout {
                                id: conteudo
                                anchors.fill: parent
                                anchors.margins: AppTheme.space12
                                spacing: AppTheme.space12
                                AppIcon {
                                    name: linha.modelData.icone
                                    size: 24
                                    color: root.colors.primary
                                }
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: AppTheme.space2
                                    Label {
                                        Layout.fillWidth: true
                                        textFormat: Text.PlainText
                                        text: linha.modelData.titulo
                                        font.bold: true
                                        color: root.colors.text
                                        wrapMode: Text.Wrap
                                    }
                                    Label {
                                        Layout.fillWidth: true
                                        textFormat: Text.PlainText
                                        text: linha.modelData.desc
                                        font.pixelSize: AppTheme.fontSize12
                                        color: root.colors.disabled
                                        wrapMode: Text.Wrap
                                    }
                                }
                                Switch {
                                    objectName: "config_" + linha.modelData.chave
                                    checked: estado[linha.modelData.chave]
                                    Accessible.name: linha.modelData.titulo
                                    Material.accent: root.colors.success
                                    onToggled: estado[linha.modelData.chave] = checked
                                }
                            }
                        }
                    }
                }
            }

            Button {
                objectName: "configSalvar"
                Layout.fillWidth: true
                Layout.preferredHeight: 50
                visible: !estado.carregando
                text: L10n.t.clientConfigBtnSave
                font.bold: true
                highlighted: true
                Accessible.name: text
                // White text on the primary colour: the style's highlighted text, which an
                // explicit foreground would turn dark on a light theme.
                Material.accent: root.colors.primary
                onClicked: estado.salvarConfiguracao()
            }
        }
    }

    ToolButton {
        objectName: "configFechar"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: AppTheme.space8
        Accessible.name: L10n.t.dashboardBtnClose
        onClicked: App.dialogs.close(root.dialogId)
        contentItem: AppIcon { name: "close"; size: 22; color: root.colors.disabled }
    }
}
