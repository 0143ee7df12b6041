pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The project's summary at the top of the hub: cover, name, client, address, status, dates,
// area, contracted scope, contract value with what is not yet given to stages, and the physical
// progress. From 650 wide the wide layout, below it the narrow one, collapsed or expanded. It
// reads and writes nothing: the hub gives every value and runs every action.
//   resumo (the hub's summary: nome, obraId, status, cliente, endereco, valorContrato,
//   saldoNaoLancado, dataInicio, dataPrevisao, progressoPercentual, area, linhasArea,
//   temAlteracoes, urlCapa, contagemEscopo), secoesEscopo (the scope dialog's sections); voltar(),
//   editarStatus(), editar(), excluir(), acessoCliente().
Item {
    id: root

    property resumoHub resumo
    property var secoesEscopo: null
    property bool expandido: false

    signal voltar()
    signal editarStatus()
    signal editar()
    signal excluir()
    signal acessoCliente()

    readonly property var colors: App.theme.colors
    readonly property bool dark: App.theme.dark
    readonly property string locale: L10n.localeName
    readonly property bool largo: width >= ResumoHeaderLogic.larguraLarga
    readonly property color textoPrimario: dark ? colors.white : colors.text
    readonly property color textoSecundario: dark ? AppTheme.alpha(colors.white, 0.54) : colors.slate
    readonly property color destaque: dark ? colors.brandCyan : colors.blueDeep
    readonly property string status: resumo.status || ""
    readonly property color corStatus: ObraStatusManager.cor(status, dark)
    readonly property string rotuloStatus: ResumoHeaderLogic.rotuloStatus(status, locale)
    readonly property int contagemEscopo: resumo.contagemEscopo
    readonly property real progresso: resumo.progressoPercentual || 0
    readonly property bool alterado: resumo.temAlteracoes === true
    readonly property color corProgresso: alterado ? colors.warning : corStatus
    readonly property string capa: resumo.urlCapa || ""
    readonly property string nomeCaps: (resumo.nome || "").toUpperCase()

    objectName: "ResumoHeaderWidget"
    implicitHeight: largo ? cartaoLargo.implicitHeight : cartaoEstreito.implicitHeight
    Behavior on implicitHeight { enabled: !root.largo; NumberAnimation { duration: 350; easing.type: Easing.InOutQuart } }

    // ---- shared pieces ----

    component StatusBadge: T.AbstractButton {
        id: badge
        property bool imersivo: false
        objectName: "statusBadge"
        text: root.rotuloStatus
        Accessible.name: text
        leftPadding: AppTheme.space8
        rightPadding: AppTheme.space8
        topPadding: AppTheme.space4
        bottomPadding: AppTheme.space4
        implicitWidth: implicitContentWidth + leftPadding + rightPadding
        implicitHeight: implicitContentHeight + topPadding + bottomPadding
        onClicked: root.editarStatus()
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        background: Rectangle {
            radius: AppTheme.radius6
            color: badge.imersivo ? AppTheme.alpha(root.colors.black, 0.6) : AppTheme.alpha(root.corStatus, 0.1)
            border.color: root.corStatus
            border.width: 1
        }
        contentItem: RowLayout {
            spacing: AppTheme.space4
            Label {
                textFormat: Text.PlainText
                text: root.rotuloStatus
                font.pixelSize: AppTheme.fontSize10
                font.bold: true
                color: root.corStatus
            }
            AppIcon { name: "edit"; size: 12; color: root.corStatus }
        }
    }

    component MenuAcoes: ToolButton {
        id: botaoMenu
        property color cor: root.colors.blueDeep
        objectName: "menuAcoes"
        Accessible.name: L10n.t.hubHeaderMenuActions
        onClicked: menu.open()
        contentItem: AppIcon { name: "more_horiz"; size: 24; color: botaoMenu.cor }
        Menu {
            id: menu
            y: botaoMenu.height
            MenuItem {
                objectName: "menuAcessoCliente"
                text: L10n.t.hubHeaderMenuClientAccess
                font.bold: true
                Material.foreground: root.colors.blueDeep
                icon.width: 0
                Accessible.name: text
                onTriggered: root.acessoCliente()
            }
            MenuItem {
                objectName: "menuEditar"
                text: L10n.t.hubHeaderMenuEdit
                icon.width: 0
                Accessible.name: text
                onTriggered: root.editar()
            }
            MenuItem {
                objectName: "menuExcluir"
                text: L10n.t.hubHeaderMenuDelete
                Material.foreground: root.colors.error
                icon.width: 0
                Accessible.name: text
                onTriggered: root.excluir()
            }
        }
    }

    component BotaoVoltar: T.AbstractButton {
        id: voltarBotao
        property color cor: root.textoSecundario
        property bool circular: false
        objectName: "headerVoltar"
        text: L10n.t.commonBtnBack
        Accessible.name: text
        implicitWidth: 36
        implicitHeight: 36
        onClicked: root.voltar()
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        background: Rectangle {
            radius: width / 2
            color: voltarBotao.circular ? AppTheme.alpha(root.colors.white, 0.2) : "transparent"
        }
        contentItem: Item {
            AppIcon { anchors.centerIn: parent; name: "arrow_back"; size: 22; color: voltarBotao.cor }
        }
    }

    component Capa: Item {
        id: capaItem
        property int tamanhoIcone: 56
        // A stored cover opens full screen when tapped: a button to screen readers then.
        Accessible.role: Accessible.Button
        Accessible.name: L10n.t.tapToEnlarge
        Accessible.ignored: root.capa === ""
        Accessible.onPressAction: root.abrirCapa()
        ImagemSegura {
            id: imagem
            anchors.fill: parent
            visible: root.capa !== ""
            url: root.capa
            replacement: Component {
                Rectangle {
                    color: AppTheme.alpha(root.destaque, 0.06)
                    AppIcon { anchors.centerIn: parent; name: "apartment"; size: capaItem.tamanhoIcone; color: AppTheme.alpha(root.destaque, 0.2) }
                }
            }
        }
        Rectangle {
            anchors.fill: parent
            visible: root.capa === ""
            color: AppTheme.alpha(root.destaque, 0.06)
            AppIcon { anchors.centerIn: parent; name: "apartment"; size: capaItem.tamanhoIcone; color: AppTheme.alpha(root.destaque, 0.2) }
        }
        TapHandler { enabled: root.capa !== ""; onTapped: root.abrirCapa() }
    }

    component BarraProgresso: ColumnLayout {
        spacing: AppTheme.space6
        RowLayout {
            Layout.fillWidth: true
            Label {
                Layout.fillWidth: true
                text: L10n.t.hubHeaderOverallProgress
                font.pixelSize: AppTheme.fontSize11
                font.bold: true
                color: root.textoSecundario
            }
            Label {
                objectName: "progressoTexto"
                textFormat: Text.PlainText
                text: ResumoHeaderLogic.textoPercentual(root.progresso, 1, root.locale)
                font.bold: true
                color: root.corProgresso
            }
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 6
            radius: AppTheme.radius4
            color: AppTheme.alpha(root.colors.divider, 0.1)
            Rectangle {
                objectName: "progressoBarra"
                height: parent.height
                radius: AppTheme.radius4
                width: parent.width * ResumoHeaderLogic.fracaoProgresso(root.progresso)
                Behavior on width { NumberAnimation { duration: 800; easing.type: Easing.OutExpo } }
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: root.alterado ? root.colors.warning : root.corStatus }
                    GradientStop { position: 1; color: root.alterado ? root.colors.orangeAccent : AppTheme.alpha(root.corStatus, 0.7) }
                }
            }
        }
    }

    function abrirCapa() {
        if (root.capa !== "")
            telaCheia.open()
    }

    // ---- wide layout ----

    GlassCard {
        id: cartaoLargo
        visible: root.largo
        width: root.width
        padding: AppTheme.space24

        ColumnLayout {
            width: cartaoLargo.availableWidth
            spacing: AppTheme.space16

            RowLayout {
                Layout.fillWidth: true
                spacing: AppTheme.space12
                BotaoVoltar {}
                Rectangle {
                    objectName: "capaMiniatura"
                    Accessible.role: Accessible.Button
                    Accessible.name: L10n.t.tapToEnlarge
                    Accessible.ignored: root.capa === ""
                    Accessible.onPressAction: root.abrirCapa()
                    Layout.preferredWidth: 65
                    Layout.preferredHeight: 65
                    radius: AppTheme.radius12
                    clip: true
                    color: AppTheme.alpha(root.destaque, 0.1)
                    ImagemSegura {
                        anchors.fill: parent
                        visible: root.capa !== ""
                        url: root.capa
                        radius: AppTheme.radius12
                        replacement: Component { Item {} }
                    }
                    AppIcon { anchors.centerIn: parent; visible: root.capa === ""; name: "apartment"; size: 30; color: root.destaque }
                    TapHandler { enabled: root.capa !== ""; onTapped: root.abrirCapa() }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: AppTheme.space4
                    Label {
                        objectName: "headerNome"
                        Layout.fillWidth: true
                        textFormat: Text.PlainText
                        text: root.nomeCaps
                        font.pixelSize: AppTheme.fontSize20
                        font.bold: true
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: root.textoPrimario
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: AppTheme.space4
                        AppIcon { name: "person"; size: 14; color: root.textoSecundario }
                        Label { textFormat: Text.PlainText; text: root.resumo.cliente || ""; color: root.textoSecundario; font.pixelSize: AppTheme.fontSize13 }
                        AppIcon { Layout.leftMargin: AppTheme.space8; name: "location_on"; size: 14; color: root.textoSecundario }
                        Label {
                            Layout.fillWidth: true
                            textFormat: Text.PlainText
                            text: root.resumo.endereco || ""
                            elide: Text.ElideRight
                            color: root.textoSecundario
                            font.pixelSize: AppTheme.fontSize13
                        }
                    }
                }
                ColumnLayout {
                    spacing: AppTheme.space4
                    MenuAcoes { Layout.alignment: Qt.AlignRight }
                    StatusBadge { Layout.alignment: Qt.AlignRight }
                }
            }

            Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: root.colors.divider }

            RowLayout {
                Layout.fillWidth: true
                spacing: AppTheme.space16

                // Schedule.
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.alignment: Qt.AlignTop
                    spacing: AppTheme.space6
                    RowLayout {
                        AppIcon { name: "calendar_today"; size: 14; color: root.textoSecundario }
                        Label { text: L10n.t.hubHeaderSchedule; font.pixelSize: AppTheme.fontSize11; font.bold: true; color: root.textoSecundario }
                    }
                    RowLayout {
                        Label { text: L10n.t.hubHeaderStart; color: root.textoSecundario }
                        Label { objectName: "headerInicio"; textFormat: Text.PlainText; text: root.resumo.dataInicio || ""; color: root.textoPrimario; font.bold: true }
                    }
                    RowLayout {
                        Label { text: L10n.t.hubHeaderPrevDate; color: root.textoSecundario }
                        Label { objectName: "headerPrevisao"; textFormat: Text.PlainText; text: root.resumo.dataPrevisao || ""; color: root.textoPrimario; font.bold: true }
                    }
                }
                Rectangle { Layout.fillHeight: true; Layout.preferredWidth: 1; color: root.colors.divider }

                // Metrics.
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.alignment: Qt.AlignTop
                    spacing: AppTheme.space6
                    RowLayout {
                        AppIcon { name: "straighten"; size: 14; color: root.textoSecundario }
                        Label { text: L10n.t.hubHeaderMetrics; font.pixelSize: AppTheme.fontSize11; font.bold: true; color: root.textoSecundario }
                    }
                    RowLayout {
                        spacing: AppTheme.space12
                        ColumnLayout {
                            id: areaFigura
                            spacing: 0
                            HoverHandler { id: areaHover }
                            ToolTip.visible: areaHover.hovered
                            ToolTip.text: ResumoHeaderLogic.tooltipArea(root.resumo.linhasArea, root.locale)
                            Label {
                                objectName: "headerArea"
                                textFormat: Text.PlainText
                                text: ResumoHeaderLogic.textoArea(root.resumo.area || 0, 1, root.locale)
                                font.pixelSize: AppTheme.fontSize16
                                font.bold: true
                                color: root.textoPrimario
                            }
                            RowLayout {
                                spacing: AppTheme.space2
                                Label { text: L10n.t.hubHeaderArea.toUpperCase(); font.pixelSize: AppTheme.fontSize10; color: root.textoSecundario }
                                AppIcon { name: "info_outline"; size: 12; color: root.textoSecundario }
                            }
                        }
                        T.AbstractButton {
                            id: chipEscopo
                            objectName: "chipEscopo"
                            visible: root.contagemEscopo > 0
                            text: L10n.t.hubHeaderScope
                            Accessible.name: text
                            leftPadding: AppTheme.space8
                            rightPadding: AppTheme.space8
                            topPadding: AppTheme.space4
                            bottomPadding: AppTheme.space4
                            implicitWidth: implicitContentWidth + leftPadding + rightPadding
                            implicitHeight: implicitContentHeight + topPadding + bottomPadding
                            onClicked: escopo.open()
                            HoverHandler { cursorShape: Qt.PointingHandCursor }
                            background: Rectangle { radius: AppTheme.radius8; color: AppTheme.alpha(root.destaque, 0.08); border.color: AppTheme.alpha(root.destaque, 0.3) }
                            contentItem: RowLayout {
                                spacing: AppTheme.space4
                                AppIcon { name: "assignment"; size: 14; color: root.destaque }
                                Label { text: L10n.t.hubHeaderScope; font.pixelSize: AppTheme.fontSize11; font.bold: true; color: root.destaque }
                                Rectangle {
                                    implicitWidth: Math.max(18, children[0].implicitWidth + 8)
                                    implicitHeight: 18
                                    radius: height / 2
                                    color: root.destaque
                                    Label {
                                        anchors.centerIn: parent
                                        textFormat: Text.PlainText
                                        text: root.contagemEscopo
                                        font.pixelSize: AppTheme.fontSize10
                                        font.bold: true
                                        color: root.dark ? root.colors.black : root.colors.white
                                    }
                                }
                            }
                        }
                    }
                }
                Rectangle { Layout.fillHeight: true; Layout.preferredWidth: 1; color: root.colors.divider }

                // Finance.
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.alignment: Qt.AlignTop
                    spacing: AppTheme.space6
                    RowLayout {
                        AppIcon { name: "attach_money"; size: 14; color: root.textoSecundario }
                        Label { text: L10n.t.hubHeaderFinance; font.pixelSize: AppTheme.fontSize11; font.bold: true; color: root.textoSecundario }
                    }
                    Label {
                        objectName: "headerContrato"
                        textFormat: Text.PlainText
                        text: ResumoHeaderLogic.moeda(root.resumo.valorContrato || 0, root.locale)
                        font.pixelSize: AppTheme.fontSize18
                        font.bold: true
                        color: root.textoPrimario
                    }
                    RowLayout {
                        visible: ResumoHeaderLogic.mostraSaldo(root.resumo.saldoNaoLancado || 0)
                        spacing: AppTheme.space4
                        AppIcon { name: "info_outline"; size: 12; color: root.destaque }
                        Label {
                            objectName: "headerDisponivel"
                            textFormat: Text.PlainText
                            text: ResumoHeaderLogic.moeda(root.resumo.saldoNaoLancado || 0, root.locale) + " " + L10n.t.hubHeaderAvailable
                            font.pixelSize: AppTheme.fontSize12
                            font.bold: true
                            color: root.destaque
                        }
                    }
                }
            }

            BarraProgresso { Layout.fillWidth: true }
        }
    }

    // ---- narrow layout ----

    GlassCard {
        id: cartaoEstreito
        visible: !root.largo
        width: root.width
        padding: 0
        clip: true

        Item {
            implicitWidth: cartaoEstreito.width
            implicitHeight: root.expandido ? expandida.implicitHeight : recolhida.implicitHeight

            // Collapsed.
            Item {
                id: recolhida
                objectName: "headerRecolhido"
                width: parent.width
                implicitHeight: 130
                opacity: root.expandido ? 0 : 1
                visible: opacity > 0
                Behavior on opacity { NumberAnimation { duration: 350 } }

                Capa { anchors.fill: parent }
                Rectangle {
                    anchors.fill: parent
                    gradient: Gradient {
                        GradientStop { position: 0; color: AppTheme.alpha(root.colors.black, 0.4) }
                        GradientStop { position: 0.5; color: AppTheme.alpha(root.colors.black, 0.6) }
                        GradientStop { position: 1; color: AppTheme.alpha(root.colors.black, 0.9) }
                    }
                }
                RowLayout {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.margins: AppTheme.space8
                    BotaoVoltar { cor: root.colors.white; circular: true }
                    StatusBadge { imersivo: true }
                    Item { Layout.fillWidth: true }
                    MenuAcoes { cor: root.colors.white }
                }
                RowLayout {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.margins: AppTheme.space12
                    anchors.bottomMargin: AppTheme.space12
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 0
                        Label {
                            Layout.fillWidth: true
                            textFormat: Text.PlainText
                            text: root.nomeCaps
                            font.pixelSize: AppTheme.fontSize16
                            font.bold: true
                            color: root.colors.white
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            style: Text.Raised
                            styleColor: AppTheme.alpha(root.colors.black, 0.6)
                        }
                        RowLayout {
                            Label { textFormat: Text.PlainText; text: root.resumo.cliente || ""; font.pixelSize: AppTheme.fontSize11; color: AppTheme.alpha(root.colors.white, 0.7) }
                            Label {
                                objectName: "progressoCurto"
                                textFormat: Text.PlainText
                                text: ResumoHeaderLogic.textoPercentual(root.progresso, 0, root.locale)
                                font.pixelSize: AppTheme.fontSize11
                                font.bold: true
                                color: root.corProgresso
                            }
                        }
                    }
                    T.AbstractButton {
                        objectName: "headerExpandir"
                        implicitWidth: 36
                        implicitHeight: 36
                        text: L10n.t.hubHeaderExpandDetails
                        Accessible.name: text
                        onClicked: root.expandido = true
                        background: Rectangle { radius: width / 2; color: AppTheme.alpha(root.colors.white, 0.15) }
                        contentItem: Item { AppIcon { anchors.centerIn: parent; name: "expand_more"; size: 22; color: root.colors.white } }
                    }
                }
                Rectangle {
                    anchors.left: parent.left
                    anchors.bottom: parent.bottom
                    height: 3
                    width: parent.width * ResumoHeaderLogic.fracaoProgresso(root.progresso)
                    color: root.corProgresso
                    Behavior on width { NumberAnimation { duration: 800; easing.type: Easing.OutExpo } }
                }
            }

            // Expanded.
            ColumnLayout {
                id: expandida
                objectName: "headerExpandido"
                width: parent.width
                spacing: 0
                opacity: root.expandido ? 1 : 0
                visible: opacity > 0
                Behavior on opacity { NumberAnimation { duration: 350 } }

                Item {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 140
                    Capa { anchors.fill: parent; tamanhoIcone: 64 }
                    Rectangle { anchors.fill: parent; color: AppTheme.alpha(root.colors.black, 0.2) }
                    StatusBadge {
                        imersivo: true
                        anchors.top: parent.top
                        anchors.right: parent.right
                        anchors.margins: AppTheme.space12
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.margins: AppTheme.space16
                    spacing: AppTheme.space8
                    RowLayout {
                        Layout.fillWidth: true
                        BotaoVoltar {}
                        Label {
                            Layout.fillWidth: true
                            textFormat: Text.PlainText
                            text: root.nomeCaps
                            font.pixelSize: AppTheme.fontSize18
                            font.bold: true
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            color: root.textoPrimario
                        }
                        MenuAcoes {}
                    }
                    RowLayout {
                        AppIcon { name: "person"; size: 14; color: root.textoSecundario }
                        Label { textFormat: Text.PlainText; text: root.resumo.cliente || ""; color: root.textoSecundario }
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        AppIcon { name: "location_on"; size: 14; color: root.textoSecundario }
                        Label { Layout.fillWidth: true; textFormat: Text.PlainText; text: root.resumo.endereco || ""; elide: Text.ElideRight; color: root.textoSecundario }
                    }
                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: caixa.implicitHeight + 24
                        radius: AppTheme.radius12
                        color: AppTheme.alpha(root.destaque, 0.08)
                        RowLayout {
                            id: caixa
                            anchors.fill: parent
                            anchors.margins: AppTheme.space12
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: AppTheme.space2
                                Label { text: L10n.t.hubHeaderTotalContract; font.pixelSize: AppTheme.fontSize10; font.bold: true; color: root.textoSecundario }
                                Label { textFormat: Text.PlainText; text: ResumoHeaderLogic.moeda(root.resumo.valorContrato || 0, root.locale); font.bold: true; color: root.textoPrimario }
                                Label {
                                    visible: ResumoHeaderLogic.mostraSaldo(root.resumo.saldoNaoLancado || 0)
                                    text: L10n.t.hubHeaderAvailable
                                    font.pixelSize: AppTheme.fontSize10
                                    font.bold: true
                                    color: root.textoSecundario
                                }
                                Label {
                                    visible: ResumoHeaderLogic.mostraSaldo(root.resumo.saldoNaoLancado || 0)
                                    textFormat: Text.PlainText
                                    text: ResumoHeaderLogic.moeda(root.resumo.saldoNaoLancado || 0, root.locale)
                                    font.bold: true
                                    color: root.destaque
                                }
                            }
                            Rectangle { Layout.fillHeight: true; Layout.preferredWidth: 1; color: root.colors.divider }
                            Button {
                                objectName: "botaoEscopo"
                                visible: root.contagemEscopo > 0
                                flat: true
                                text: L10n.t.hubHeaderScope + "\n" + L10n.t.hubHeaderSeeItems(root.contagemEscopo)
                                Accessible.name: L10n.t.hubHeaderScope
                                icon.width: 0
                                onClicked: escopo.open()
                            }
                        }
                    }
                    Flow {
                        Layout.fillWidth: true
                        spacing: AppTheme.space8
                        Repeater {
                            model: [
                                { icone: "calendar_today", rotulo: L10n.t.hubHeaderStartDate, valor: root.resumo.dataInicio || "" },
                                { icone: "schedule", rotulo: L10n.t.hubHeaderEndDate, valor: root.resumo.dataPrevisao || "" },
                                { icone: "straighten", rotulo: L10n.t.hubHeaderArea, valor: ResumoHeaderLogic.textoArea(root.resumo.area || 0, 0, root.locale) }
                            ]
                            delegate: Rectangle {
                                id: infoItem
                                required property var modelData
                                implicitWidth: linhaInfo.implicitWidth + 16
                                implicitHeight: linhaInfo.implicitHeight + 10
                                radius: AppTheme.radius8
                                color: AppTheme.alpha(root.colors.divider, 0.1)
                                RowLayout {
                                    id: linhaInfo
                                    anchors.centerIn: parent
                                    spacing: AppTheme.space4
                                    AppIcon { name: infoItem.modelData.icone; size: 14; color: root.textoSecundario }
                                    Label { textFormat: Text.PlainText; text: infoItem.modelData.rotulo; font.pixelSize: AppTheme.fontSize10; color: root.textoSecundario }
                                    Label { textFormat: Text.PlainText; text: infoItem.modelData.valor; font.pixelSize: AppTheme.fontSize12; font.bold: true; color: root.textoPrimario }
                                }
                            }
                        }
                    }
                    BarraProgresso { Layout.fillWidth: true }
                    T.AbstractButton {
                        objectName: "headerRecolher"
                        Layout.alignment: Qt.AlignHCenter
                        implicitWidth: 36
                        implicitHeight: 36
                        text: L10n.t.hubHeaderCollapseDetails
                        Accessible.name: text
                        hoverEnabled: true
                        ToolTip.visible: hovered
                        ToolTip.text: text
                        onClicked: root.expandido = false
                        contentItem: Item { AppIcon { anchors.centerIn: parent; name: "expand_less"; size: 24; color: root.textoSecundario } }
                    }
                }
            }
        }
    }

    // ---- the scope dialog and the full-screen cover ----

    Popup {
        id: escopo
        objectName: "modalEscopo"
        parent: Overlay.overlay
        modal: true
        padding: 0
        background: null
        anchors.centerIn: parent
        width: Math.min(500, (parent ? parent.width : 500) - 40)
        height: Math.min(600, (parent ? parent.height : 600) - 40, conteudoEscopo.implicitHeight + 2 * AppTheme.space20)

        GlassCard {
            anchors.fill: parent
            padding: AppTheme.space20
            backgroundColor: root.colors.dialog
            ColumnLayout {
                id: conteudoEscopo
                anchors.fill: parent
                spacing: AppTheme.space12
                RowLayout {
                    Layout.fillWidth: true
                    AppIcon { name: "assignment"; size: 22; color: root.colors.blueDeep }
                    Label { Layout.fillWidth: true; text: L10n.t.hubHeaderScopeContracted; font.pixelSize: AppTheme.fontSize18; font.bold: true; color: root.textoPrimario }
                    ToolButton {
                        objectName: "escopoFechar"
                        Accessible.name: L10n.t.dashboardBtnClose
                        onClicked: escopo.close()
                        contentItem: AppIcon { name: "close"; size: 20; color: root.textoSecundario }
                    }
                }
                Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: root.colors.divider }
                ListView {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    implicitHeight: contentHeight
                    clip: true
                    spacing: AppTheme.space12
                    model: escopo.visible ? root.secoesEscopo : null
                    delegate: ColumnLayout {
                        id: secaoEscopo
                        required property string categoria
                        required property var itens
                        width: ListView.view.width
                        spacing: AppTheme.space6
                        Rectangle {
                            implicitWidth: rotuloCategoria.implicitWidth + 16
                            implicitHeight: rotuloCategoria.implicitHeight + 6
                            radius: AppTheme.radius6
                            color: AppTheme.alpha(root.destaque, 0.1)
                            Label { id: rotuloCategoria; anchors.centerIn: parent; textFormat: Text.PlainText; text: secaoEscopo.categoria; font.pixelSize: AppTheme.fontSize11; font.bold: true; color: root.destaque }
                        }
                        Flow {
                            Layout.fillWidth: true
                            spacing: AppTheme.space6
                            Repeater {
                                model: secaoEscopo.itens
                                delegate: Rectangle {
                                    id: itemEscopo
                                    required property string modelData
                                    implicitWidth: chip.implicitWidth + 16
                                    implicitHeight: chip.implicitHeight + 8
                                    radius: AppTheme.radius12
                                    color: AppTheme.alpha(root.colors.divider, 0.1)
                                    RowLayout {
                                        id: chip
                                        anchors.centerIn: parent
                                        spacing: AppTheme.space4
                                        AppIcon { name: "check"; size: 14; color: root.colors.blueDeep }
                                        Label { textFormat: Text.PlainText; text: itemEscopo.modelData; font.pixelSize: AppTheme.fontSize12; color: root.textoPrimario }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    Popup {
        id: telaCheia
        objectName: "capaTelaCheia"
        parent: Overlay.overlay
        modal: true
        padding: 0
        x: 0
        y: 0
        width: parent ? parent.width : 0
        height: parent ? parent.height : 0
        background: Rectangle { color: AppTheme.alpha(root.colors.black, 0.9) }

        TapHandler { onTapped: telaCheia.close() }
        Flickable {
            id: zoom
            anchors.fill: parent
            contentWidth: width * imagemCheia.scale
            contentHeight: height * imagemCheia.scale
            clip: true
            Image {
                id: imagemCheia
                width: zoom.width
                height: zoom.height
                source: telaCheia.visible ? WidgetLogic.picture(root.capa) : ""
                fillMode: Image.PreserveAspectFit
                transformOrigin: Item.TopLeft
                PinchHandler { target: imagemCheia; minimumScale: 1; maximumScale: 4 }
                WheelHandler {
                    onWheel: event => imagemCheia.scale = Math.max(1, Math.min(4, imagemCheia.scale * (event.angleDelta.y > 0 ? 1.1 : 0.9)))
                }
            }
        }
        ToolButton {
            objectName: "capaFechar"
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.rightMargin: AppTheme.space16
            anchors.topMargin: AppTheme.space16
            Accessible.name: L10n.t.dashboardBtnClose
            onClicked: telaCheia.close()
            background: Rectangle { radius: width / 2; color: AppTheme.alpha(root.colors.black, 0.54) }
            contentItem: AppIcon { name: "close"; size: 22; color: root.colors.white }
        }
    }
}
