pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The console's side menu, 250 wide: the header, the sections under their headings, and the exit
// at the foot. It keeps nothing: the frame gives it the section shown and hears the one chosen.
//   selecionado (the section shown); selecionar(indice) when an item is tapped; sair() for the exit.
Rectangle {
    id: root

    property int selecionado: 0
    signal selecionar(int indice)
    signal sair()

    readonly property var colors: App.theme.colors

    objectName: "adminSidebar"
    implicitWidth: 250
    color: colors.surface

    // Headings and items, in the menu's order.
    readonly property var linhas: [
        { titulo: L10n.t.adminSectionOverview },
        { indice: 0, icone: "dashboard", rotulo: L10n.t.adminMenuDashboard },
        { titulo: L10n.t.adminSectionManagement },
        { indice: 1, icone: "people_outline", rotulo: L10n.t.adminMenuUsers },
        { indice: 2, icone: "account_balance_wallet", rotulo: L10n.t.adminMenuFinance },
        { titulo: L10n.t.adminSectionOperations },
        { indice: 3, icone: "support_agent", rotulo: L10n.t.adminMenuSupport },
        { indice: 4, icone: "construction", rotulo: L10n.t.adminMenuTools },
        { titulo: L10n.t.adminSectionSystem },
        { indice: 5, icone: "settings", rotulo: L10n.t.adminMenuSettings }
    ]

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: AppTheme.space20
            spacing: AppTheme.space12
            AppIcon {
                name: "admin_panel_settings"
                size: 32
                color: root.colors.gold
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: AppTheme.space2
                Label {
                    text: L10n.t.adminPanelTitle
                    font.pixelSize: AppTheme.fontSize18
                    font.bold: true
                    color: root.colors.text
                }
                Label {
                    text: L10n.t.adminPanelSubtitle
                    font.pixelSize: AppTheme.fontSize12
                    color: root.colors.grey
                }
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: root.colors.divider
        }

        ListView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: root.linhas
            delegate: Item {
                id: linha
                required property var modelData
                readonly property bool cabecalho: linha.modelData.titulo !== undefined
                readonly property bool ativo: !cabecalho && linha.modelData.indice === root.selecionado
                width: ListView.view.width
                height: cabecalho ? titulo.implicitHeight : entrada.implicitHeight

                // A group's title is read as a heading; the hidden parts of a row stay out of
                // what assistive tools list. (A plain text: a Label reads as static text
                // whatever role it is given.)
                Text {
                    id: titulo
                    visible: linha.cabecalho
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                    Accessible.ignored: !linha.cabecalho
                    leftPadding: AppTheme.space20
                    topPadding: AppTheme.space16
                    bottomPadding: AppTheme.space4
                    textFormat: Text.PlainText
                    text: linha.cabecalho ? linha.modelData.titulo : ""
                    font.pixelSize: AppTheme.fontSize11
                    font.bold: true
                    font.capitalization: Font.AllUppercase
                    color: root.colors.grey
                }
                ItemDelegate {
                    id: entrada
                    visible: !linha.cabecalho
                    width: parent.width
                    objectName: linha.cabecalho ? "" : "adminMenuItem" + linha.modelData.indice
                    text: linha.cabecalho ? "" : linha.modelData.rotulo
                    Accessible.name: text
                    Accessible.ignored: linha.cabecalho
                    onClicked: root.selecionar(linha.modelData.indice)
                    contentItem: RowLayout {
                        spacing: AppTheme.space16
                        AppIcon {
                            name: linha.cabecalho ? "" : linha.modelData.icone
                            size: 22
                            color: linha.ativo ? root.colors.primary : root.colors.grey
                        }
                        Label {
                            Layout.fillWidth: true
                            textFormat: Text.PlainText
                            text: entrada.text
                            elide: Text.ElideRight
                            font.pixelSize: AppTheme.fontSize14
                            font.bold: linha.ativo
                            color: linha.ativo ? root.colors.primary : root.colors.text
                        }
                    }
                    background: Rectangle {
                        color: linha.ativo ? AppTheme.alpha(root.colors.primary, 0.1) : "transparent"
                    }
                }
            }
        }

        Button {
            objectName: "adminExitButton"
            Layout.fillWidth: true
            Layout.margins: AppTheme.space16
            text: L10n.t.adminExitButton
            Accessible.name: text
            flat: true
            onClicked: root.sair()
            contentItem: RowLayout {
                spacing: AppTheme.space8
                Item { Layout.fillWidth: true }
                AppIcon {
                    name: "logout"
                    size: 20
                    color: root.colors.redAccent
                }
                Label {
                    text: L10n.t.adminExitButton
                    font.pixelSize: AppTheme.fontSize14
                    font.bold: true
                    color: root.colors.redAccent
                }
                Item { Layout.fillWidth: true }
            }
            background: Rectangle {
                color: "transparent"
                radius: AppTheme.radius8
                border.width: 1
                border.color: root.colors.redAccent
            }
        }
    }
}
