pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The console's tools section: the unit-cost table editor. Title and subtitle, the state
// selector, then the sixteen standards of the chosen state, each with its own save (a spinner
// while the state loads). Its logic is ToolsViewState's.
//   pageId (of the console's page).
AdminSecao {
    id: root

    readonly property alias estado: estado

    objectName: "ToolsView"
    titulo: L10n.t.adminToolsTitle
    subtitulo: L10n.t.adminToolsSubtitle

    ToolsViewState {
        id: estado
        app: App
        pageId: root.pageId
    }
    onPageIdChanged: if (root.pageId > 0) estado.start()
    Component.onCompleted: if (root.pageId > 0) estado.start()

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
