pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The console's tools section: the unit-cost table editor. Title and subtitle, the state
// selector, then the sixteen standards of the chosen state, each with its own save (a spinner
// while the state loads). Its logic is ToolsViewState's.
//   pageId (of the console's page).
Item {
    id: root

    property int pageId: 0

    readonly property var colors: App.theme.colors
    readonly property alias estado: estado

    objectName: "ToolsView"

    ToolsViewState {
        id: estado
        app: App
        pageId: root.pageId
    }
    onPageIdChanged: if (root.pageId > 0) estado.start()
    Component.onCompleted: if (root.pageId > 0) estado.start()

    Flickable {
        id: rolagem
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: coluna.implicitHeight + 2 * AppTheme.space24
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: coluna
            x: AppTheme.space24
            y: AppTheme.space24
            width: rolagem.width - 2 * AppTheme.space24
            spacing: AppTheme.space16

            ColumnLayout {
                Layout.fillWidth: true
                spacing: AppTheme.space4
                Text {
                    Layout.fillWidth: true
                    text: L10n.t.adminToolsTitle
                    wrapMode: Text.WordWrap
                    font.pixelSize: AppTheme.fontSize24
                    font.bold: true
                    color: root.colors.text
                }
                Text {
                    Layout.fillWidth: true
                    text: L10n.t.adminToolsSubtitle
                    wrapMode: Text.WordWrap
                    font.pixelSize: AppTheme.fontSize14
                    color: AppTheme.alpha(root.colors.text, 0.6)
                }
            }

            // The state selector; wraps on narrow windows.
            GlassCard {
                objectName: "toolsStateCard"
                Layout.fillWidth: true
                padding: AppTheme.space16
                radius: AppTheme.radius16
                Flow {
                    width: parent ? parent.width : implicitWidth
                    spacing: AppTheme.space12
                    RowLayout {
                        spacing: AppTheme.space8
                        height: seletor.height
                        AppIcon {
                            name: "location_on"
                            color: estado.corDestaque(App.theme.dark)
                            implicitWidth: 22
                            implicitHeight: 22
                        }
                        Text {
                            text: L10n.t.adminToolsSelectState
                            font.pixelSize: AppTheme.fontSize14
                            font.bold: true
                            color: root.colors.text
                        }
                    }
                    AccessibleComboBox {
                        id: seletor
                        objectName: "toolsStateSelector"
                        width: 120
                        model: estado.ufs
                        currentIndex: estado.indiceUf
                        Accessible.name: L10n.t.adminToolsSelectState
                        onActivated: (i) => estado.selecionarUf(estado.ufs[i])
                    }
                }
            }

            BusyIndicator {
                objectName: "toolsLoading"
                Layout.alignment: Qt.AlignHCenter
                running: estado.carregando
                visible: running
            }

            Repeater {
                model: estado.carregando ? null : estado.linhas
                delegate: ItemEditorCUB {
                    id: item
                    required property var model
                    objectName: "cubRow_" + item.model.chave
                    Layout.fillWidth: true
                    rotulo: item.model.rotulo
                    valor: item.model.valor
                    texto: item.model.texto
                    verde: estado.corSalvar(App.theme.dark)
                    onSalvar: (t) => estado.salvarItem(item.model.chave, t)
                }
            }
        }
    }
}
