pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The notes of one project: cards read ten at a time as the list scrolls, unresolved first, with
// resolve or reopen, share, edit and delete on each card, and a floating button for a new note.
// Pulling the list down reads it again. Its logic is NotasViewState's.
//   obraId, nomeObra, pageId (of the page that shows the list).
Item {
    id: root

    property string obraId: ""
    property string nomeObra: ""
    property int pageId: 0
    readonly property alias listaEstado: estado

    readonly property var colors: App.theme.colors
    readonly property bool dark: App.theme.dark

    NotasViewState {
        id: estado
        app: App
        pageId: root.pageId
        nomeObra: root.nomeObra
        obraId: root.obraId
    }

    BusyIndicator {
        objectName: "notesLoading"
        anchors.centerIn: parent
        running: estado.carregando
        visible: running
    }

    ColumnLayout {
        objectName: "notesEmpty"
        anchors.centerIn: parent
        width: Math.min(parent.width - 40, 420)
        visible: !estado.carregando && estado.notas.count === 0
        spacing: AppTheme.space8
        AppIcon {
            Layout.alignment: Qt.AlignHCenter
            name: "notes_off"
            size: 80
            color: root.colors.divider
        }
        Text {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: L10n.t.notesEmptyTitle
            font.pixelSize: AppTheme.fontSize18
            font.bold: true
            color: root.colors.text
            wrapMode: Text.Wrap
        }
        Text {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: L10n.t.notesEmptyDesc
            font.pixelSize: AppTheme.fontSize14
            color: root.colors.disabled
            wrapMode: Text.Wrap
        }
    }

    ListView {
        id: lista
        objectName: "notesList"
        anchors.fill: parent
        anchors.leftMargin: AppTheme.space20
        anchors.rightMargin: AppTheme.space20
        topMargin: AppTheme.space16
        bottomMargin: 100
        visible: !estado.carregando && estado.notas.count > 0
        clip: true
        spacing: AppTheme.space10
        boundsBehavior: Flickable.DragOverBounds
        model: estado.notas
        ScrollBar.vertical: ScrollBar {}

        ScrollPager {
            flickable: lista
            onNearEnd: (posicao, maximo) => estado.aoRolar(posicao, lista.height, maximo + lista.height)
        }
        // Pull to refresh: a drag released well past the top reads the list again.
        onDragEnded: if (contentY < -topMargin - 80) estado.recarregar()

        footer: rodape
        HostedComponent {
            id: rodape
            component: Component {
                Item {
                    width: lista.width
                    height: estado.carregandoMais ? 48 : 0
                    BusyIndicator {
                        anchors.centerIn: parent
                        width: 24
                        height: 24
                        running: estado.carregandoMais
                        visible: running
                    }
                }
            }
        }

        delegate: GlassCard {
            id: cartao

            required property bool resolvido
            required property var cor
            required property string titulo
            required property string descricao
            required property bool temLembrete
            required property string lembrete
            required property int index
            readonly property color corNota: cor

            objectName: "note_" + index
            width: lista.width
            padding: 0
            radius: AppTheme.radius8
            accessibleName: titulo

            RowLayout {
                width: cartao.availableWidth
                spacing: 0

                Rectangle {
                    Layout.fillHeight: true
                    implicitWidth: 4
                    color: cartao.resolvido ? AppTheme.alpha(root.colors.divider, 0.3) : cartao.corNota
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.margins: AppTheme.space16
                    spacing: AppTheme.space8

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: AppTheme.space8
                        Text {
                            Layout.fillWidth: true
                            textFormat: Text.PlainText
                            text: cartao.titulo
                            font.pixelSize: AppTheme.fontSize16
                            font.bold: true
                            font.strikeout: cartao.resolvido
                            color: cartao.resolvido ? root.colors.disabled : root.colors.text
                            wrapMode: Text.Wrap
                        }
                        Rectangle {
                            readonly property color tom: cartao.resolvido ? root.colors.success : root.colors.warning
                            radius: AppTheme.radius4
                            color: AppTheme.alpha(tom, 0.1)
                            implicitWidth: selo.implicitWidth + 12
                            implicitHeight: selo.implicitHeight + 6
                            Text {
                                id: selo
                                anchors.centerIn: parent
                                text: cartao.resolvido ? L10n.t.notesStatusResolved : L10n.t.notesStatusPending
                                font.pixelSize: AppTheme.fontSize10
                                font.bold: true
                                color: parent.tom
                            }
                        }
                    }

                    Text {
                        Layout.fillWidth: true
                        visible: cartao.descricao !== ""
                        textFormat: Text.PlainText
                        text: cartao.descricao
                        font.pixelSize: AppTheme.fontSize13
                        font.strikeout: cartao.resolvido
                        color: cartao.resolvido ? root.colors.disabled : AppTheme.alpha(root.colors.text, 0.8)
                        wrapMode: Text.Wrap
                    }

                    Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: root.colors.divider }

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: AppTheme.space8

                        Rectangle {
                            visible: cartao.temLembrete
                            radius: AppTheme.radius6
                            color: cartao.resolvido ? AppTheme.alpha(root.colors.grey, 0.1) : AppTheme.alpha(cartao.corNota, 0.15)
                            border.width: cartao.resolvido ? 0 : 1
                            border.color: AppTheme.alpha(cartao.corNota, 0.3)
                            implicitWidth: chipLembrete.implicitWidth + 16
                            implicitHeight: chipLembrete.implicitHeight + 8
                            RowLayout {
                                id: chipLembrete
                                anchors.centerIn: parent
                                spacing: AppTheme.space4
                                AppIcon {
                                    name: "alarm"
                                    size: 14
                                    color: cartao.resolvido ? root.colors.disabled : cartao.corNota
                                }
                                Text {
                                    textFormat: Text.PlainText
                                    text: cartao.lembrete
                                    font.pixelSize: AppTheme.fontSize12
                                    color: cartao.resolvido ? root.colors.disabled : cartao.corNota
                                }
                            }
                        }
                        Item { Layout.fillWidth: true }
                        BotaoAcao {
                            objectName: "noteToggle_" + cartao.index
                            icone: cartao.resolvido ? "refresh" : "check_circle"
                            cor: cartao.resolvido ? root.colors.disabled : root.colors.success
                            text: cartao.resolvido ? L10n.t.notesBtnReopen : L10n.t.notesBtnResolve
                            onClicked: estado.alternarResolvido(cartao.index)
                        }
                        BotaoAcao {
                            objectName: "noteShare_" + cartao.index
                            icone: "share"
                            cor: root.colors.disabled
                            text: L10n.t.notesBtnShare
                            onClicked: estado.compartilhar(cartao.index)
                        }
                        BotaoAcao {
                            objectName: "noteEdit_" + cartao.index
                            icone: "edit"
                            cor: root.colors.disabled
                            text: L10n.t.notesBtnEdit
                            onClicked: estado.editar(cartao.index)
                        }
                        BotaoAcao {
                            objectName: "noteDelete_" + cartao.index
                            icone: "delete"
                            cor: root.colors.error
                            text: L10n.t.notesBtnDelete
                            onClicked: estado.excluir(cartao.index)
                        }
                    }
                }
            }
        }
    }

    T.AbstractButton {
        id: novo
        objectName: "notesNew"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: AppTheme.space20
        implicitHeight: 48
        implicitWidth: implicitContentWidth + 40
        text: L10n.t.notesBtnNew
        Accessible.name: text
        onClicked: estado.novaNota()
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        background: Rectangle {
            radius: AppTheme.radius16
            color: root.colors.primary
        }
        contentItem: Item {
            implicitWidth: children[0].implicitWidth
            RowLayout {
                anchors.centerIn: parent
                spacing: AppTheme.space8
                AppIcon { name: "add_task"; size: 20; color: root.colors.white }
                Text {
                    textFormat: Text.PlainText
                    text: novo.text
                    font.pixelSize: AppTheme.fontSize14
                    font.bold: true
                    color: root.colors.white
                }
            }
        }
    }

    // A 16-pixel icon button of a card, with its tooltip.
    component BotaoAcao: T.AbstractButton {
        id: botao
        property string icone: ""
        property color cor: root.colors.icon
        implicitWidth: 28
        implicitHeight: 28
        Accessible.name: text
        hoverEnabled: true
        ToolTip.visible: hovered
        ToolTip.text: text
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        contentItem: Item {
            AppIcon { anchors.centerIn: parent; name: botao.icone; size: 16; color: botao.cor }
        }
    }
}
