pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The project hub: the side menu of the project's sections (beside the content from 900 wide, in
// a drawer below), a top bar with the project's name, the summary header, the body of the section
// chosen, the scroll-to-end button on the schedule and the action bar. Its logic is
// ObraHubState's (the role fixed at opening, the refusals, the re-reads every 5 seconds) and its
// parts': the working stages and their save (cronograma), and the project actions (acoes).
//   obraId, dadosObra (the project as the home or the registration had it).
BasePage {
    id: page
    screenState: estado
    messageLift: barra.visible ? barra.height : 0

    property string obraId: ""
    property obra dadosObra

    readonly property var colors: App.theme.colors
    readonly property bool largo: width >= 900
    readonly property alias estado: estado
    // What the section's body shows and the project, as the state gives them.
    readonly property corpoHub vistaCorpo: estado.corpo
    readonly property obra projeto: estado.obra

    // The section shown, once the project is read and open to the reader (not a text or the lock).
    readonly property bool secaoAberta: vistaCorpo.tipo !== "texto" && vistaCorpo.tipo !== "carregando"
                                        && vistaCorpo.tipo !== "cadeado"
    // The daily reports are refreshed by pulling past their top; they, the tools, the supplies and
    // the incidents read their next page at the end of the scroll. The section listens to these.
    readonly property bool secaoAtualizavel: secaoAberta && estado.abaSelecionada === 1
    readonly property bool secaoPagina: secaoAberta && (estado.abaSelecionada === 1 || estado.abaSelecionada === 6
                                                        || estado.abaSelecionada === 7 || estado.abaSelecionada === 8)
    property bool secaoPaginando: false
    signal atualizarSecao()
    signal fimDaRolagem(real posicao, real maximo)

    ObraHubState {
        id: estado
        obraId: page.obraId
        dadosObra: page.dadosObra
        onRolarParaFinal: page.rolarParaFinal()
        onReiniciarDiarios: if (page.secaoAtualizavel) page.atualizarSecao()
    }

    background: Rectangle { color: page.colors.background }

    // Scrolls the content to its end over 2 seconds.
    function rolarParaFinal() {
        const fim = Math.max(0, conteudo.contentHeight - conteudo.height)
        rolagem.from = conteudo.contentY
        rolagem.to = fim
        rolagem.restart()
    }

    // The system's back request (Alt+Left, the mouse's back button) asks the hub, as its back
    // buttons do: a drawer open closes first.
    function pedirVolta() {
        if (gaveta.opened)
            gaveta.close()
        else
            estado.voltar()
    }
    Shortcut {
        // Qt 6.4's qmllint cannot resolve the StandardKey enumeration of QtQuick.
        sequences: [StandardKey.Back] // qmllint disable unqualified
        onActivated: page.pedirVolta()
    }
    TapHandler {
        acceptedButtons: Qt.BackButton
        onTapped: page.pedirVolta()
    }

    function escolherSecao(indice) {
        estado.selecionarSecao(indice)
        // The drawer stays open under an unsaved-changes dialog.
        if (!estado.cronograma.temAlteracoes)
            gaveta.close()
    }

    component Menu: ObraSidebarMenu {
        nomeUsuario: estado.nomeUsuario !== "" ? estado.nomeUsuario : L10n.t.hubLoadingUser
        fotoUsuario: estado.fotoUsuario
        selecionada: estado.abaSelecionada
        relatorios: estado.isSuperAdmin
        badgeNotas: estado.badgeNotas
        logo: estado.assetUrl("assets/logo_transparente_horizontal.png")
        onVoltar: estado.voltar()
    }

    Drawer {
        id: gaveta
        objectName: "gavetaMenu"
        width: 280
        height: page.height
        edge: Qt.LeftEdge
        interactive: !page.largo
        Menu {
            anchors.fill: parent
            onSelecionar: indice => page.escolherSecao(indice)
        }
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        Menu {
            Layout.fillHeight: true
            Layout.preferredWidth: 260
            visible: page.largo
            onSelecionar: indice => estado.selecionarSecao(indice)
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            // The pinned top bar: the name, and a shadow once the content is under it.
            Rectangle {
                id: barraTopo
                z: 2
                width: parent.width
                height: 52
                color: page.colors.background
                layer.enabled: false
                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 1
                    visible: conteudo.contentY > 0
                    color: page.colors.divider
                }
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: AppTheme.space4
                    anchors.rightMargin: AppTheme.space4
                    ToolButton {
                        objectName: "abrirMenu"
                        visible: !page.largo
                        Accessible.name: L10n.t.hubOpenMenu
                        onClicked: gaveta.open()
                        contentItem: AppIcon { name: "menu"; size: 24; color: page.colors.icon }
                    }
                    Label {
                        objectName: "hubTitle"
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        textFormat: Text.PlainText
                        text: estado.titulo
                        font.pixelSize: AppTheme.fontSize18
                        font.bold: true
                        elide: Text.ElideRight
                        color: page.colors.text
                    }
                    Item { visible: !page.largo; implicitWidth: 48 }
                }
            }

            Flickable {
                id: conteudo
                objectName: "hubConteudo"
                anchors.top: barraTopo.bottom
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: barra.top
                contentWidth: width
                contentHeight: coluna.implicitHeight + App.messages.clearance
                // A section that can be refreshed (the daily reports) is pulled down past its top.
                boundsBehavior: page.secaoAtualizavel ? Flickable.DragOverBounds : Flickable.StopAtBounds
                onDragEnded: if (page.secaoAtualizavel && verticalOvershoot < -60) page.atualizarSecao()
                // The sections that page (daily reports, incidents, supplies, tools) fetch their next
                // page when a scroll ends near the bottom, and while they do not fill the view.
                onMovementEnded: paginacao.check()
                ScrollPager {
                    id: paginacao
                    flickable: conteudo
                    followScroll: false
                    active: page.secaoPagina && !page.secaoPaginando
                    onNearEnd: (posicao, maximo) => page.fimDaRolagem(posicao, maximo)
                }
                clip: true
                ScrollBar.vertical: ScrollBar {}

                NumberAnimation {
                    id: rolagem
                    target: conteudo
                    property: "contentY"
                    duration: 2000
                    easing.type: Easing.InOutQuart
                }

                ColumnLayout {
                    id: coluna
                    width: conteudo.width
                    spacing: AppTheme.space12

                    ResumoHeaderWidget {
                        id: cabecalho
                        Layout.fillWidth: true
                        Layout.leftMargin: AppTheme.space16
                        Layout.rightMargin: AppTheme.space16
                        Layout.topMargin: AppTheme.space8
                        resumo: estado.resumo
                        secoesEscopo: estado.escopo
                        onVoltar: estado.voltar()
                        onEditarStatus: estado.acoes.alterarStatus()
                        onEditar: estado.acoes.editarObra()
                        onExcluir: estado.acoes.excluirObra()
                        onAcessoCliente: estado.acoes.acessoCliente()
                    }

                    ComponentHost {
                        id: corpo
                        objectName: "corpoSecao"
                        Layout.fillWidth: true
                        Layout.preferredHeight: item ? Math.max(item.implicitHeight, 240) : 240
                        sourceComponent: {
                            const tipo = page.vistaCorpo.tipo
                            if (tipo === "texto" || tipo === "carregando")
                                return textoCentral
                            if (tipo === "cadeado")
                                return cadeado
                            switch (estado.abaSelecionada) {
                            case 0: return cronograma
                            case 1: return diarios
                            case 2: return financeiro
                            case 3: return membros
                            case 4: return arquivos
                            case 5: return galeria
                            case 6: return almoxarifado
                            case 7: return suprimentos
                            case 8: return ocorrencias
                            case 9: return relatorios
                            case 10: return notas
                            }
                            return textoCentral
                        }
                    }
                }
            }

            // The scroll-to-end button, on the schedule for everybody, bobbing above the bar.
            T.AbstractButton {
                id: botaoFinal
                objectName: "rolarFinal"
                visible: estado.abaSelecionada === 0
                anchors.right: parent.right
                anchors.rightMargin: AppTheme.space16
                y: barra.y - height - 12 - balanco.deslocamento
                implicitWidth: 40
                implicitHeight: 40
                text: L10n.t.hubScrollToEnd
                Accessible.name: text
                onClicked: page.rolarParaFinal()
                HoverHandler { cursorShape: Qt.PointingHandCursor }
                background: Rectangle {
                    radius: AppTheme.radius8
                    color: page.colors.surface
                    border.color: page.colors.primary
                    border.width: 1
                }
                contentItem: Item { AppIcon { anchors.centerIn: parent; name: "arrow_downward"; size: 22; color: page.colors.primary } }

                QtObject {
                    id: balanco
                    property real deslocamento: 0
                }
                SequentialAnimation {
                    running: botaoFinal.visible
                    loops: Animation.Infinite
                    NumberAnimation { target: balanco; property: "deslocamento"; from: 0; to: 5; duration: 2000 }
                    NumberAnimation { target: balanco; property: "deslocamento"; from: 5; to: 0; duration: 2000 }
                }
            }

            BarraAcoesHub {
                id: barra
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                tipo: estado.barra
                secao: estado.abaSelecionada
                temAlteracoes: estado.cronograma.temAlteracoes
                salvando: estado.cronograma.salvando
                onAdicionar: estado.adicionar()
                onSalvar: estado.cronograma.salvar()
            }
        }
    }

    // ---- section bodies ----

    Component {
        id: textoCentral
        Item {
            implicitHeight: 240
            Label {
                objectName: "corpoTexto"
                anchors.centerIn: parent
                width: Math.min(parent.width - 32, 480)
                horizontalAlignment: Text.AlignHCenter
                textFormat: Text.PlainText
                text: page.vistaCorpo.texto
                font.pixelSize: AppTheme.fontSize16
                color: page.colors.grey
                wrapMode: Text.Wrap
            }
        }
    }
    Component {
        id: cadeado
        Item {
            implicitHeight: 280
            PainelBloqueado {
                anchors.centerIn: parent
                width: Math.min(parent.width - 32, 420)
                texto: page.vistaCorpo.texto
            }
        }
    }
    Component {
        id: cronograma
        CronogramaView {
            obraId: estado.obraId
            etapas: estado.cronograma.etapas
            valorContrato: estado.cronograma.valorContrato
            onConclusaoAlterada: (indice, valor) => estado.cronograma.alterarConclusao(indice, valor)
            onSubEtapaAlterada: (indice, posicao, valor) => estado.cronograma.alterarSubEtapa(indice, posicao, valor)
            onDetalhes: indice => estado.cronograma.detalhesEtapa(indice)
            onEditar: indice => estado.cronograma.editarEtapa(indice)
            onExcluir: indice => estado.cronograma.excluirEtapa(indice)
        }
    }
    Component {
        id: diarios
        DiariosView {
            id: vistaDiarios
            obraId: estado.obraId
            Connections {
                target: page
                function onAtualizarSecao() { vistaDiarios.iniciarStream() }
                function onFimDaRolagem(posicao: real, maximo: real) { vistaDiarios.aoFimDaRolagem(posicao, maximo) }
            }
            onNovoRelatorio: estado.adicionar()
            onAbrirRelatorio: relatorio => estado.acoes.abrirRelatorio(relatorio)
        }
    }
    Component {
        id: financeiro
        FinanceiroView {
            obraId: estado.obraId
            nomesEtapas: estado.cronograma.nomesEtapas
            resumo: page.vistaCorpo.resumo
            // Clients read the finance; the owner and the managers record it.
            podeEditar: estado.isDono || estado.isGestor
            pageId: page.pageId
        }
    }
    Component {
        id: membros
        MembrosView {
            objectName: "MembrosView"
            obraId: estado.obraId
            obraData: estado.obra
            pageId: page.pageId
        }
    }
    Component {
        id: arquivos
        ArquivosView {
            obraId: estado.obraId
            nomeObra: page.projeto.nome ? page.projeto.nome : "Obra"
            isEquipe: estado.vistaRestrita
            pageId: page.pageId
        }
    }
    Component {
        id: galeria
        GaleriaView {
            obraId: estado.obraId
            isEquipe: estado.vistaRestrita
            pageId: page.pageId
        }
    }
    Component {
        id: almoxarifado
        AlmoxarifadoObraTab {
            id: vistaAlmoxarifado
            obraId: estado.obraId
            Connections {
                target: page
                function onFimDaRolagem(posicao: real, maximo: real) { vistaAlmoxarifado.aoFimDaRolagem(posicao, maximo) }
            }
            donoUid: estado.donoUid
            pageId: page.pageId
        }
    }
    Component {
        id: suprimentos
        SuprimentosView {
            id: vistaSuprimentos
            obraId: estado.obraId
            Connections {
                target: page
                function onFimDaRolagem(posicao: real, maximo: real) { vistaSuprimentos.aoFimDaRolagem(posicao, maximo) }
            }
            isEquipe: estado.vistaRestrita
            pageId: page.pageId
        }
    }
    Component {
        id: ocorrencias
        OcorrenciasMasterScreen {
            id: vistaOcorrencias
            objectName: "OcorrenciasMasterScreen"
            onPaginandoChanged: page.secaoPaginando = paginando
            Component.onDestruction: page.secaoPaginando = false
            Connections {
                target: page
                function onFimDaRolagem(posicao: real, maximo: real) { vistaOcorrencias.aoFimDaRolagem(posicao, maximo) }
            }
            obraId: estado.obraId
            isCliente: false
            embedded: true
            pageId: page.pageId
        }
    }
    Component {
        id: relatorios
        RelatoriosView {
            obraId: estado.obraId
            onRelatorioGeral: estado.acoes.relatorioGeral()
        }
    }
    Component {
        id: notas
        NotasView {
            objectName: "NotasView"
            obraId: estado.obraId
            nomeObra: page.projeto.nome ? page.projeto.nome : ""
            pageId: page.pageId
        }
    }
}
