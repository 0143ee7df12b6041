pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The incidents of one project, newest first, with endless scrolling, leading to the new-incident
// form and to an incident's detail. Embedded in the hub it is the list and the button only, as
// tall as its content (the hub scrolls it); on a page of its own it has a top bar and the project
// banner; without a project (the manager's home)
// the user first picks one of their active projects. A client may be locked out of recording.
//   obraId (none: pick first), obraNome (not shown), isCliente, embedded.
BasePage {
    id: page
    messageLift: nova.visible ? nova.height + nova.anchors.margins : 0

    property string obraId: ""
    property string obraNome: ""
    property bool isCliente: false
    property bool embedded: false

    screenState: estado
    OcorrenciasMasterState {
        id: estado
        obraId: page.obraId
        isCliente: page.isCliente
        controller: Root.ocorrencias
    }

    readonly property var colors: App.theme.colors
    readonly property bool escolhida: estado.obraSelecionadaId !== ""
    // The application-wide controller's state (none in a bare engine).
    readonly property bool carregando: Root.ocorrencias !== null && Root.ocorrencias.isLoading
    readonly property bool carregandoMais: Root.ocorrencias !== null && Root.ocorrencias.isLoadingMore
    readonly property var lista: Root.ocorrencias !== null ? Root.ocorrencias.ocorrencias : null
    readonly property int total: page.lista !== null ? page.lista.count : 0

    background: Rectangle { color: page.embedded ? "transparent" : page.colors.background }

    // Embedded in the hub, the list is as tall as its content (and the button's place under it):
    // the hub's scroll moves it, as it moves the hub's other sections, and asks for the next page
    // at the end of its scroll movements.
    Binding {
        target: page
        property: "implicitHeight"
        when: page.embedded
        value: conteudo.implicitHeight + 96
    }
    // Embedded, a next page holds for a moment: the hub asks again after it.
    readonly property bool paginando: page.carregandoMais
    function aoFimDaRolagem(posicao, maximo) {
        if (page.embedded && posicao >= maximo - 200)
            estado.pertoDoFim()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        GlassCard {
            visible: !page.embedded
            Layout.fillWidth: true
            Layout.margins: AppTheme.space16
            padding: AppTheme.space12
            radius: AppTheme.radius12
            PageHeader {
                backName: "voltarOcorrencias"
                iconSize: 20
                onBack: estado.voltar()
                width: parent ? parent.width : implicitWidth
                spacing: AppTheme.space12
                Rectangle {
                    implicitWidth: 40
                    implicitHeight: 40
                    radius: width / 2
                    color: AppTheme.alpha(page.colors.primary, 0.1)
                    AppIcon { anchors.centerIn: parent; name: "warning"; size: 22; color: page.colors.primary }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: AppTheme.space2
                    // Both texts fill the column, so that the column takes the bar's free width
                    // and the back button, the badge and the title stay together on the left.
                    Text {
                        objectName: "ocorrenciasTitulo"
                        Layout.fillWidth: true
                        text: L10n.t.occListTitle.toUpperCase()
                        font.pixelSize: AppTheme.fontSize15
                        font.weight: Font.Black
                        font.letterSpacing: 0.5
                        color: page.colors.text
                    }
                    Text {
                        Layout.fillWidth: true
                        text: page.isCliente ? L10n.t.occClientTrackingLabel : L10n.t.occManagerTrackingLabel
                        font.pixelSize: AppTheme.fontSize11
                        color: page.colors.disabled
                    }
                }
            }
        }

        Flickable {
            id: rolagem
            objectName: "listaOcorrencias"
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: conteudo.implicitHeight + 96
            clip: true
            interactive: !page.embedded
            boundsBehavior: Flickable.DragAndOvershootBounds
            ScrollBar.vertical: ScrollBar { visible: !page.embedded }
            ScrollPager {
                flickable: rolagem
                // Asked again when the pause after a page ends: a list that does not fill the
                // view goes on to its next page.
                active: !page.embedded && !page.carregandoMais
                onNearEnd: estado.pertoDoFim()
            }

            ColumnLayout {
                id: conteudo
                width: Math.min(rolagem.width, 860)
                x: (rolagem.width - width) / 2
                spacing: AppTheme.space12

                Item { visible: page.embedded; implicitHeight: AppTheme.space8 }

                OcorrenciaObraHeader {
                    visible: page.escolhida && !page.embedded
                    Layout.fillWidth: true
                    Layout.leftMargin: AppTheme.space16
                    Layout.rightMargin: AppTheme.space16
                    obraId: page.escolhida && !page.embedded ? estado.obraSelecionadaId : ""
                    modoCliente: page.isCliente
                    trocavel: true
                    onTrocar: estado.abrirSeletor()
                }

                GlassCard {
                    objectName: "travaCliente"
                    visible: page.escolhida && estado.travado
                    Layout.fillWidth: true
                    Layout.leftMargin: AppTheme.space16
                    Layout.rightMargin: AppTheme.space16
                    radius: AppTheme.radius12
                    backgroundColor: AppTheme.alpha(page.colors.primary, 0.1)
                    RowLayout {
                        width: parent ? parent.width : implicitWidth
                        spacing: AppTheme.space12
                        AppIcon { name: "lock"; size: 28; color: page.colors.primary }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: AppTheme.space4
                            Text {
                                text: L10n.t.occClientCreateDisabledTitle
                                font.pixelSize: AppTheme.fontSize13
                                font.bold: true
                                color: page.colors.primary
                            }
                            Text {
                                Layout.fillWidth: true
                                wrapMode: Text.Wrap
                                text: L10n.t.occClientCreateDisabledDesc
                                font.pixelSize: AppTheme.fontSize11
                                color: page.colors.text
                            }
                        }
                    }
                }

                // No project yet: the inline picker.
                ColumnLayout {
                    visible: !page.escolhida
                    Layout.fillWidth: true
                    Layout.leftMargin: AppTheme.space16
                    Layout.rightMargin: AppTheme.space16
                    spacing: AppTheme.space16
                    BusyIndicator {
                        Layout.alignment: Qt.AlignHCenter
                        Layout.margins: AppTheme.space40
                        visible: estado.listando
                        running: visible
                    }
                    Text {
                        Layout.alignment: Qt.AlignHCenter
                        visible: !estado.listando && estado.erroListagem
                        text: L10n.t.occErrorLoadingProjects
                        color: page.colors.error
                    }
                    EstadoVazio {
                        objectName: "semObrasAtivas"
                        Layout.fillWidth: true
                        Layout.preferredHeight: 260
                        visible: !estado.listando && !estado.erroListagem && estado.obras.count === 0
                        icon: "apartment"
                        title: L10n.t.occNoProjectSelectedTitle
                        subtitle: L10n.t.occNoProjectsActive
                    }
                    Text {
                        visible: !estado.listando && !estado.erroListagem && estado.obras.count > 0
                        text: L10n.t.occSelectProject
                        font.pixelSize: AppTheme.fontSize18
                        font.bold: true
                        color: page.colors.text
                    }
                    Repeater {
                        model: page.escolhida ? null : estado.obras
                        delegate: T.AbstractButton {
                            id: opcao
                            required property string docId
                            required property string nome
                            objectName: "obraOcorrencias_" + opcao.docId
                            Layout.fillWidth: true
                            implicitHeight: implicitContentHeight
                            text: opcao.nome || ""
                            Accessible.name: text
                            onClicked: estado.escolher(opcao.docId)
                            HoverHandler { cursorShape: Qt.PointingHandCursor }
                            contentItem: OcorrenciaObraHeader {
                                obraId: opcao.docId
                                modoCliente: page.isCliente
                                enabled: false
                            }
                        }
                    }
                }

                BusyIndicator {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: AppTheme.space40
                    visible: page.escolhida && page.carregando
                    running: visible
                }

                EstadoVazio {
                    objectName: "semOcorrencias"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 260
                    visible: page.escolhida && !page.carregando && page.total === 0
                    icon: "check_circle"
                    title: L10n.t.occAllGood
                    subtitle: L10n.t.occEmpty
                }

                Repeater {
                    model: page.escolhida && !page.carregando ? page.lista : null
                    delegate: OcorrenciaCard {
                        id: cartao
                        required docId
                        required titulo
                        required descricao
                        required status
                        required autor_nome
                        required data_abertura
                        Layout.fillWidth: true
                        Layout.leftMargin: AppTheme.space16
                        Layout.rightMargin: AppTheme.space16
                        onTap: estado.abrirDetalhe(cartao.docId)
                    }
                }

                BusyIndicator {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: AppTheme.space24
                    Layout.bottomMargin: AppTheme.space24
                    visible: page.escolhida && page.carregandoMais
                    running: visible
                }
            }
        }
    }

    T.AbstractButton {
        id: nova
        objectName: "novaOcorrencia"
        visible: page.escolhida && !estado.travado
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: AppTheme.space24
        implicitHeight: 52
        implicitWidth: implicitContentWidth + 40
        text: L10n.t.occNew
        Accessible.name: text
        onClicked: estado.abrirNova()
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        background: Rectangle {
            radius: AppTheme.radius30
            color: App.theme.dark ? AppTheme.alpha(page.colors.primary, 0.8) : page.colors.primary
        }
        contentItem: Item {
            implicitWidth: children[0].implicitWidth
            implicitHeight: children[0].implicitHeight
            RowLayout {
                anchors.centerIn: parent
                spacing: AppTheme.space8
                AppIcon { name: "add"; size: 20; color: page.colors.white }
                Text { textFormat: Text.PlainText; text: nova.text; font.bold: true; color: page.colors.white }
            }
        }
    }
}
