pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The console's support desk: the header with the filter button, three tabs (open tickets,
// closed tickets, suggestions), each a list of cards followed live; a card opens the request's
// details. The lists and the filter are SupportViewState's.
//   pageId (of the console's page).
Item {
    id: root

    property int pageId: 0
    readonly property alias estado: estado
    readonly property var colors: App.theme.colors
    readonly property bool dark: App.theme.dark

    objectName: "SupportView"

    SupportViewState {
        id: estado
        pageId: root.pageId
        Component.onCompleted: { app = App; start() }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: AppTheme.space24
        spacing: AppTheme.space16

        RowLayout {
            Layout.fillWidth: true
            ColumnLayout {
                Layout.fillWidth: true
                spacing: AppTheme.space4
                Label {
                    text: L10n.t.adminSupportTitle
                    font.pixelSize: AppTheme.fontSize24
                    font.bold: true
                    color: root.colors.text
                }
                Label {
                    Layout.fillWidth: true
                    text: L10n.t.adminSupportSubtitle
                    elide: Text.ElideRight
                    font.pixelSize: AppTheme.fontSize14
                    color: root.colors.grey
                }
            }
            ToolButton {
                objectName: "supportFilterButton"
                Accessible.name: L10n.t.adminSupportFilterTitle
                ToolTip.visible: hovered
                ToolTip.text: L10n.t.adminSupportFilterTitle
                onClicked: estado.abrirFiltros()
                contentItem: AppIcon {
                    name: "filter_list"
                    color: estado.filtroAtivo ? root.colors.primary : root.colors.icon
                    Rectangle {
                        objectName: "supportFilterDot"
                        visible: estado.filtroAtivo
                        anchors.top: parent.top
                        anchors.right: parent.right
                        width: 8
                        height: 8
                        radius: width / 2
                        color: estado.getTechColor(root.dark)
                    }
                }
            }
        }

        TabBar {
            id: abas
            objectName: "supportTabs"
            Layout.fillWidth: true
            background: Item {}
            Repeater {
                model: [L10n.t.adminSupportTabOpen, L10n.t.adminSupportTabResolved, L10n.t.adminSupportTabSuggestions]
                delegate: TabButton {
                    id: aba
                    required property string modelData
                    required property int index
                    readonly property bool selecionada: abas.currentIndex === index
                    objectName: "supportTab" + index
                    text: modelData
                    Accessible.name: text
                    width: implicitWidth
                    // The selected tab in the theme's primary colour, the others grey, in both themes.
                    contentItem: Label {
                        textFormat: Text.PlainText
                        text: aba.text
                        font.bold: aba.selecionada
                        font.pixelSize: AppTheme.fontSize14
                        horizontalAlignment: Text.AlignHCenter
                        color: aba.selecionada ? root.colors.primary : root.colors.grey
                    }
                    background: Rectangle {
                        color: "transparent"
                        Rectangle {
                            anchors.bottom: parent.bottom
                            width: parent.width
                            height: 2
                            visible: aba.selecionada
                            color: root.colors.primary
                        }
                    }
                }
            }
        }

        StackLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: abas.currentIndex

            Repeater {
                model: 3
                delegate: Item {
                    id: pagina
                    required property int index
                    readonly property var modelo: index === 0 ? estado.abertos : index === 1 ? estado.concluidos : estado.sugestoes
                    readonly property bool carregando: index === 0 ? estado.carregandoAbertos
                                                      : index === 1 ? estado.carregandoConcluidos : estado.carregandoSugestoes

                    BusyIndicator {
                        anchors.centerIn: parent
                        running: pagina.carregando
                        visible: running
                    }
                    Label {
                        objectName: "supportEmpty" + pagina.index
                        anchors.centerIn: parent
                        visible: !pagina.carregando && lista.count === 0
                        textFormat: Text.PlainText
                        text: estado.filtroAtivo ? L10n.t.adminSupportEmptyFilter
                                                 : pagina.index === 0 ? L10n.t.adminSupportEmptyOpen
                                                 : pagina.index === 1 ? L10n.t.adminSupportEmptyResolved : L10n.t.adminSupportEmpty
                        font.pixelSize: AppTheme.fontSize14
                        color: root.colors.disabled
                    }
                    ListView {
                        id: lista
                        anchors.fill: parent
                        clip: true
                        spacing: AppTheme.space8
                        model: pagina.modelo
                        delegate: GlassCard {
                            id: cartao
                            required property int index
                            required property string id
                            required property string assunto
                            required property string nome
                            required property string email
                            required property string descricao
                            required property string dataTexto
                            required property string rotuloTipo
                            required property bool tecnico
                            required property bool aberto
                            readonly property bool sugestao: pagina.index === 2

                            objectName: "supportCard_" + id
                            width: ListView.view.width
                            padding: AppTheme.space12
                            tappable: true
                            accessibleName: sugestao ? nome : assunto
                            onClicked: estado.abrirDetalhes(pagina.index, cartao.index)

                            RowLayout {
                                width: parent.width
                                spacing: AppTheme.space12

                                Rectangle {
                                    implicitWidth: 40
                                    implicitHeight: 40
                                    radius: width / 2
                                    color: cartao.sugestao
                                           ? (cartao.aberto ? estado.corNova(root.dark) : AppTheme.alpha(root.colors.divider, 0.1))
                                           : AppTheme.alpha(pagina.index === 0 ? estado.getSuggestColor(root.dark)
                                                                               : estado.getFinanceColor(root.dark), 0.2)
                                    AppIcon {
                                        anchors.centerIn: parent
                                        size: 22
                                        name: cartao.sugestao ? "lightbulb" : cartao.tecnico ? "build_circle" : "attach_money"
                                        color: cartao.sugestao
                                               ? (cartao.aberto ? (root.dark ? root.colors.black : root.colors.white) : root.colors.disabled)
                                               : cartao.tecnico ? estado.getTechColor(root.dark)
                                                                : estado.getFinanceColor(root.dark)
                                    }
                                }
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: AppTheme.space2
                                    RowLayout {
                                        Layout.fillWidth: true
                                        Label {
                                            Layout.fillWidth: true
                                            textFormat: Text.PlainText
                                            text: cartao.sugestao ? cartao.nome : cartao.assunto
                                            elide: Text.ElideRight
                                            font.pixelSize: AppTheme.fontSize15
                                            font.bold: cartao.sugestao ? cartao.aberto : pagina.index === 0
                                            color: root.colors.text
                                        }
                                        Label {
                                            visible: !cartao.sugestao
                                            textFormat: Text.PlainText
                                            text: cartao.dataTexto
                                            font.pixelSize: AppTheme.fontSize12
                                            color: root.colors.grey
                                        }
                                    }
                                    Label {
                                        Layout.fillWidth: true
                                        textFormat: Text.PlainText
                                        text: cartao.sugestao ? cartao.email : cartao.nome + " • " + cartao.rotuloTipo
                                        elide: Text.ElideRight
                                        font.pixelSize: AppTheme.fontSize13
                                        color: cartao.sugestao ? root.colors.primary : root.colors.grey
                                    }
                                    Label {
                                        Layout.fillWidth: true
                                        visible: cartao.sugestao
                                        textFormat: Text.PlainText
                                        text: cartao.descricao
                                        elide: Text.ElideRight
                                        maximumLineCount: 1
                                        font.pixelSize: AppTheme.fontSize13
                                        color: cartao.aberto ? root.colors.text : root.colors.disabled
                                    }
                                }
                                ColumnLayout {
                                    visible: cartao.sugestao
                                    spacing: AppTheme.space4
                                    Label {
                                        Layout.alignment: Qt.AlignRight
                                        textFormat: Text.PlainText
                                        text: cartao.dataTexto
                                        font.pixelSize: AppTheme.fontSize12
                                        color: root.colors.grey
                                    }
                                    Rectangle {
                                        Layout.alignment: Qt.AlignRight
                                        visible: cartao.aberto
                                        implicitWidth: nova.implicitWidth + 12
                                        implicitHeight: nova.implicitHeight + 4
                                        radius: AppTheme.radius8
                                        color: estado.corNova(root.dark)
                                        Label {
                                            id: nova
                                            anchors.centerIn: parent
                                            text: L10n.t.adminSupportNew
                                            font.pixelSize: AppTheme.fontSize10
                                            font.bold: true
                                            color: root.dark ? root.colors.black : root.colors.white
                                        }
                                    }
                                }
                                AppIcon {
                                    visible: !cartao.sugestao
                                    name: "arrow_forward_ios"
                                    size: 14
                                    color: root.colors.grey
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
