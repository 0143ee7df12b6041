pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The new-incident form, as a bottom sheet: title, description, category, priority, and in the
// member variant the client-visibility switch and the members to notify (in the client variant a
// note that the responsible team is notified), the photos, and the submit button. Its logic is
// ModalNovaOcorrenciaState's.
//   dialogId, pageId (the list's page), obraId, isCliente.
Pane {
    id: root

    property int dialogId: 0
    property int pageId: 0
    property string obraId: ""
    property bool isCliente: false
    readonly property alias estado: estado
    // What was typed or picked asks before the sheet is dismissed (DialogLayer).
    readonly property bool temEntrada: !estado.salvando
                                       && (campoTitulo.text !== "" || campoDescricao.text !== "" || estado.fotos.length > 0)
    readonly property var colors: App.theme.colors
    readonly property color accent: App.theme.dark ? AppTheme.alpha(root.colors.primary, 0.8) : root.colors.primary

    objectName: "ModalNovaOcorrencia"
    padding: 0
    implicitWidth: 560
    implicitHeight: Math.min(coluna.implicitHeight + pe.implicitHeight + AppTheme.space12 + 2 * AppTheme.space24, 820)
    background: Item {}

    ModalNovaOcorrenciaState {
        id: estado
        onFechar: App.dialogs.close(root.dialogId)
        Component.onCompleted: {
            obraId = root.obraId
            isCliente = root.isCliente
            controller = Root.ocorrencias
            pageId = root.pageId
            app = App
            start()
        }
    }

    // A selectable chip: filled with `cor` when chosen.
    component Escolha: T.AbstractButton {
        id: chip
        property bool marcado: false
        property color cor: root.accent
        property bool apagado: false
        property bool comMarca: false
        implicitHeight: 34
        implicitWidth: implicitContentWidth + 24
        Accessible.name: text
        Accessible.checkable: true
        Accessible.checked: marcado
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        background: Rectangle {
            radius: AppTheme.radius16
            color: chip.marcado ? chip.cor : AppTheme.alpha(root.colors.text, 0.05)
            border.color: chip.marcado ? chip.cor : root.colors.divider
        }
        contentItem: Item {
            implicitWidth: children[0].implicitWidth
            implicitHeight: children[0].implicitHeight
            RowLayout {
                anchors.centerIn: parent
                spacing: AppTheme.space4
                AppIcon { visible: chip.comMarca && chip.marcado; name: "check"; size: 14; color: root.colors.white }
                Text {
                    textFormat: Text.PlainText
                    text: chip.text
                    font.pixelSize: AppTheme.fontSize13
                    font.bold: chip.marcado
                    color: chip.marcado ? root.colors.white : (chip.apagado ? root.colors.grey : root.colors.text)
                }
            }
        }
    }

    component Rotulo: Text {
        font.pixelSize: AppTheme.fontSize12
        font.bold: true
        color: root.colors.grey
    }

    GlassCard {
        anchors.fill: parent
        padding: AppTheme.space24
        radius: AppTheme.radius24

        // The fields scroll; the error and the submit button stay at the sheet's foot, in view
        // however short the window is.
        ColumnLayout {
            width: parent ? parent.width : 0
            height: parent ? parent.height : 0
            spacing: AppTheme.space12

            Flickable {
                id: rolagem
                Layout.fillWidth: true
                Layout.fillHeight: true
                contentHeight: coluna.implicitHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}

                ColumnLayout {
                    id: coluna
                    width: rolagem.width
                    spacing: AppTheme.space12

                    RowLayout {
                        Layout.fillWidth: true
                        AppIcon { name: "warning"; size: 22; color: root.colors.primary }
                        Text {
                            objectName: "novaOcorrenciaTitulo"
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignHCenter
                            text: L10n.t.occNew.toUpperCase()
                            font.pixelSize: AppTheme.fontSize16
                            font.bold: true
                            color: root.colors.text
                        }
                        ToolButton {
                            objectName: "fecharNovaOcorrencia"
                            text: L10n.t.dashboardBtnClose
                            display: AbstractButton.IconOnly
                            Accessible.name: text
                            contentItem: AppIcon { name: "close"; size: 22; color: root.colors.icon }
                            onClicked: App.dialogs.close(root.dialogId)
                        }
                    }

                    Rotulo { text: L10n.t.occFormTitleLabel.toUpperCase() }
                    TextField {
                        id: campoTitulo
                        objectName: "campoTituloOcorrencia"
                        Layout.fillWidth: true
                        placeholderText: L10n.t.occFormTitleLabel
                        Accessible.name: placeholderText
                        onTextChanged: estado.tituloEditado(text)
                    }
                    Text {
                        objectName: "erroTituloOcorrencia"
                        visible: estado.erroTitulo !== ""
                        textFormat: Text.PlainText
                        text: estado.erroTitulo
                        font.pixelSize: AppTheme.fontSize12
                        color: root.colors.error
                    }

                    Rotulo { text: L10n.t.occFormDescLabel.toUpperCase() }
                    TextArea {
                        id: campoDescricao
                        objectName: "campoDescricaoOcorrencia"
                        Layout.fillWidth: true
                        Layout.preferredHeight: 90
                        wrapMode: TextEdit.Wrap
                        placeholderText: L10n.t.occFormDescLabel
                        Accessible.name: placeholderText
                        onTextChanged: estado.descricaoEditada(text)
                    }
                    Text {
                        objectName: "erroDescricaoOcorrencia"
                        visible: estado.erroDescricao !== ""
                        textFormat: Text.PlainText
                        text: estado.erroDescricao
                        font.pixelSize: AppTheme.fontSize12
                        color: root.colors.error
                    }

                    Rotulo { text: L10n.t.occFormCategory.toUpperCase() }
                    Flow {
                        Layout.fillWidth: true
                        spacing: AppTheme.space10
                        Repeater {
                            model: estado.categorias
                            delegate: Escolha {
                                required property string modelData
                                objectName: "categoria_" + modelData
                                text: OcorrenciaLogic.rotuloCategoria(modelData, L10n.localeName)
                                marcado: estado.categoria === modelData
                                onClicked: estado.categoria = modelData
                            }
                        }
                    }

                    Rotulo { text: L10n.t.occFormSeverity.toUpperCase() }
                    Flow {
                        Layout.fillWidth: true
                        spacing: AppTheme.space10
                        Repeater {
                            model: estado.prioridades
                            delegate: Escolha {
                                required property string modelData
                                objectName: "prioridade_" + modelData
                                text: OcorrenciaLogic.rotuloPrioridade(modelData, L10n.localeName)
                                marcado: estado.prioridade === modelData
                                cor: App.theme.dark ? AppTheme.alpha(OcorrenciaLogic.corPrioridade(modelData), 0.8) : OcorrenciaLogic.corPrioridade(modelData)
                                onClicked: estado.prioridade = modelData
                            }
                        }
                    }

                    // Member variant: the visibility switch and the members to notify.
                    Rectangle {
                        visible: !root.isCliente
                        Layout.fillWidth: true
                        implicitHeight: caixaMembros.implicitHeight + 2 * AppTheme.space12
                        radius: AppTheme.radius12
                        color: "transparent"
                        border.color: root.colors.divider
                        ColumnLayout {
                            id: caixaMembros
                            anchors.fill: parent
                            anchors.margins: AppTheme.space12
                            spacing: AppTheme.space8
                            RowLayout {
                                Layout.fillWidth: true
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: AppTheme.space2
                                    Text {
                                        text: L10n.t.occFormVisibilityTitle
                                        font.bold: true
                                        font.pixelSize: AppTheme.fontSize14
                                        color: root.colors.text
                                    }
                                    Text {
                                        Layout.fillWidth: true
                                        wrapMode: Text.Wrap
                                        text: estado.visibilidadeTravada ? L10n.t.occFormVisibilityManagerOnly : L10n.t.occFormVisibilityDesc
                                        font.pixelSize: AppTheme.fontSize12
                                        color: root.colors.grey
                                    }
                                }
                                // The title beside it is its label: the switch draws no text of its
                                // own (the style would repeat the title next to the handle).
                                Switch {
                                    objectName: "visibilidadeCliente"
                                    Accessible.name: L10n.t.occFormVisibilityTitle
                                    enabled: estado.travaConhecida && !estado.visibilidadeTravada
                                    checked: estado.visibilidadeCliente
                                    onToggled: {
                                        estado.setVisibilidadeCliente(checked)
                                        checked = Qt.binding(function() { return estado.visibilidadeCliente })
                                    }
                                }
                            }
                            Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: root.colors.divider }
                            RowLayout {
                                spacing: 0
                                Text {
                                    text: L10n.t.occFormNotifyMembers
                                    font.bold: true
                                    font.pixelSize: AppTheme.fontSize14
                                    color: root.colors.text
                                }
                                Text {
                                    visible: estado.exigeDestinatario
                                    text: " *"
                                    font.bold: true
                                    color: root.colors.error
                                }
                            }
                            BusyIndicator {
                                visible: estado.carregandoMembros
                                running: visible
                                implicitWidth: 24
                                implicitHeight: 24
                            }
                            Flow {
                                Layout.fillWidth: true
                                visible: !estado.carregandoMembros && estado.membrosOferecidos.count > 0
                                spacing: AppTheme.space8
                                Repeater {
                                    model: estado.membrosOferecidos
                                    delegate: Escolha {
                                        required property string docId
                                        required property string nome
                                        required property bool autor
                                        required property bool selecionado
                                        objectName: "membro_" + docId
                                        text: (nome !== "" ? nome : L10n.t.occFormTeamMember) + (autor ? " " + L10n.t.occFormYouSuffix : "")
                                        marcado: selecionado
                                        apagado: autor
                                        comMarca: true
                                        onClicked: estado.alternarMembro(docId)
                                    }
                                }
                            }
                            Text {
                                objectName: "semMembros"
                                visible: !estado.carregandoMembros && estado.membrosOferecidos.count === 0
                                text: L10n.t.occFormNotifyEmpty
                                font.pixelSize: AppTheme.fontSize13
                                color: root.colors.grey
                            }
                        }
                    }

                    // Client variant: the responsible team is notified.
                    Rectangle {
                        visible: root.isCliente
                        Layout.fillWidth: true
                        implicitHeight: infoCliente.implicitHeight + 2 * AppTheme.space12
                        radius: AppTheme.radius12
                        color: AppTheme.alpha(root.colors.primary, 0.08)
                        RowLayout {
                            id: infoCliente
                            anchors.fill: parent
                            anchors.margins: AppTheme.space12
                            spacing: AppTheme.space8
                            AppIcon { name: "info"; size: 20; color: root.colors.primary }
                            Text {
                                Layout.fillWidth: true
                                wrapMode: Text.Wrap
                                text: L10n.t.occClientAutoNotifyInfo
                                font.pixelSize: AppTheme.fontSize13
                                color: root.colors.primary
                            }
                        }
                    }

                    Rotulo { text: L10n.t.occFormPhotos.toUpperCase() }
                    FotosOcorrencia {
                        Layout.fillWidth: true
                        fotos: estado.fotos
                        onAdicionar: function(camera) { estado.escolherFotos(camera) }
                        onRemover: function(indice) { estado.removerFoto(indice) }
                    }
                }
            }
            ColumnLayout {
                id: pe
                Layout.fillWidth: true
                spacing: AppTheme.space12
                RowLayout {
                    visible: estado.erro !== ""
                    spacing: AppTheme.space8
                    AppIcon { name: "error"; size: 18; color: root.colors.error }
                    Text {
                        objectName: "erroNovaOcorrencia"
                        Layout.fillWidth: true
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                        text: estado.erro
                        font.bold: true
                        font.pixelSize: AppTheme.fontSize13
                        color: root.colors.error
                    }
                }

                BotaoAcaoOcorrencia {
                    objectName: "registrarOcorrencia"
                    Layout.fillWidth: true
                    text: L10n.t.occBtnSubmit
                    cor: root.colors.primary
                    ocupado: estado.salvando
                    enabled: !estado.salvando
                    onClicked: estado.salvar(campoTitulo.text, campoDescricao.text)
                }
            }
        }
    }
}
