pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The material calculators (route "/calculadora-materiais"): the estimate disclaimer, the choice
// of the measurement system, then the stage and material selectors, the form of the material and
// the result card docked at the bottom. Its logic is CalculadoraMateriaisScreenState's.
BasePage {
    id: page

    screenState: estado
    CalculadoraMateriaisScreenState { id: estado }

    readonly property var colors: App.theme.colors
    readonly property bool dark: App.theme.dark

    background: Rectangle { color: page.colors.background }

    ComponentHost {
        anchors.fill: parent
        sourceComponent: estado.vista === 0 ? vistaAviso : (estado.vista === 1 ? vistaSistema : vistaCalculadora)
    }

    // A button of the disclaimer: outlined, or filled in the primary colour.
    component BotaoAviso: T.Button {
        id: botao
        property bool preenchido: false
        implicitHeight: 48
        Accessible.name: text
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        background: Rectangle {
            radius: AppTheme.radius12
            color: botao.preenchido ? page.colors.primary : (botao.hovered ? AppTheme.alpha(page.colors.primary, 0.06) : "transparent")
            border.width: botao.preenchido ? 0 : 1
            border.color: page.colors.outlinedBorder
        }
        contentItem: Text {
            textFormat: Text.PlainText
            text: botao.text
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: AppTheme.fontSize14
            font.bold: true
            color: botao.preenchido ? page.colors.onPrimary : page.colors.outlinedText
            wrapMode: Text.Wrap
        }
    }

    // The header: back, the title and, in English once a system is chosen, the change of system.
    component Cabecalho: GlassCard {
        padding: AppTheme.space12
        PageHeader {
            onBack: estado.voltar()
            width: parent.width
            spacing: AppTheme.space8
            AppIcon { name: "calculate"; size: 24; color: page.colors.primary }
            Text {
                Layout.fillWidth: true
                text: L10n.t.calcMaterialsTitle
                font.pixelSize: AppTheme.fontSize20
                font.bold: true
                font.family: AppTheme.fontFamily
                color: page.colors.text
                elide: Text.ElideRight
            }
            T.AbstractButton {
                objectName: "changeSystemButton"
                visible: estado.mostraTrocaSistema
                implicitWidth: 40
                implicitHeight: 40
                text: L10n.t.calcBtnChangeSystem
                Accessible.name: text
                onClicked: estado.trocarSistema()
                HoverHandler { cursorShape: Qt.PointingHandCursor }
                contentItem: Item {
                    AppIcon { anchors.centerIn: parent; name: "tune"; size: 22; color: page.colors.icon }
                }
            }
        }
    }

    // A card of the system choice; the metric one has the stronger accent border.
    component CartaoSistema: Item {
        id: cartao
        property string icone: ""
        property string titulo: ""
        property string descricao: ""
        property bool destacado: false
        signal escolhido()
        implicitHeight: vidro.implicitHeight
        GlassCard {
            id: vidro
            anchors.fill: parent
            accessibleName: cartao.titulo
            tappable: true
            onClicked: cartao.escolhido()
            RowLayout {
                width: parent.width
                spacing: AppTheme.space16
                Rectangle {
                    implicitWidth: 52
                    implicitHeight: 52
                    radius: AppTheme.radius12
                    color: AppTheme.alpha(page.colors.primary, 0.12)
                    AppIcon { anchors.centerIn: parent; name: cartao.icone; size: 28; color: page.colors.primary }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: AppTheme.space4
                    Text {
                        Layout.fillWidth: true
                        textFormat: Text.PlainText
                        text: cartao.titulo
                        font.pixelSize: AppTheme.fontSize18
                        font.bold: true
                        color: page.colors.text
                        wrapMode: Text.Wrap
                    }
                    Text {
                        Layout.fillWidth: true
                        textFormat: Text.PlainText
                        text: cartao.descricao
                        font.pixelSize: AppTheme.fontSize13
                        color: page.colors.fieldLabel
                        wrapMode: Text.Wrap
                    }
                }
            }
        }
        Rectangle {
            anchors.fill: parent
            radius: vidro.radius
            color: "transparent"
            border.width: cartao.destacado ? 2 : 1
            border.color: AppTheme.alpha(page.colors.primary, cartao.destacado ? 0.8 : 0.25)
        }
    }

    Component {
        id: vistaAviso
        Item {
            Flickable {
                anchors.fill: parent
                contentWidth: width
                contentHeight: Math.max(height, cartaoAviso.implicitHeight + 48)
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                GlassCard {
                    id: cartaoAviso
                    width: Math.min(parent.width - 48, 520)
                    anchors.centerIn: parent
                    padding: AppTheme.space24
                    ColumnLayout {
                        width: parent.width
                        spacing: AppTheme.space16
                        AppIcon {
                            Layout.alignment: Qt.AlignHCenter
                            name: "warning_amber"
                            size: 56
                            color: page.colors.orangeDark
                        }
                        Text {
                            Layout.fillWidth: true
                            text: L10n.t.calcDisclaimerTitle
                            horizontalAlignment: Text.AlignHCenter
                            font.pixelSize: AppTheme.fontSize20
                            font.bold: true
                            color: page.colors.text
                            wrapMode: Text.Wrap
                        }
                        Text {
                            Layout.fillWidth: true
                            text: L10n.t.calcDisclaimerBody
                            horizontalAlignment: Text.AlignJustify
                            font.pixelSize: AppTheme.fontSize14
                            lineHeight: 1.3
                            color: AppTheme.alpha(page.colors.text, 0.85)
                            wrapMode: Text.Wrap
                        }
                        RowLayout {
                            Layout.fillWidth: true
                            Layout.topMargin: AppTheme.space8
                            spacing: AppTheme.space12
                            BotaoAviso {
                                objectName: "disclaimerCancel"
                                Layout.fillWidth: true
                                Layout.preferredWidth: 1
                                text: L10n.t.calcDisclaimerBtnCancel
                                onClicked: estado.voltar()
                            }
                            BotaoAviso {
                                objectName: "disclaimerAccept"
                                Layout.fillWidth: true
                                Layout.preferredWidth: 1
                                preenchido: true
                                text: L10n.t.calcDisclaimerBtnAccept
                                onClicked: estado.aceitarAviso()
                            }
                        }
                    }
                }
            }
        }
    }

    Component {
        id: vistaSistema
        ColumnLayout {
            spacing: 0
            Cabecalho {
                Layout.fillWidth: true
                Layout.margins: AppTheme.space16
            }
            Flickable {
                id: rolagemSistema
                Layout.fillWidth: true
                Layout.fillHeight: true
                contentWidth: width
                contentHeight: Math.max(height, escolha.implicitHeight + 48)
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                ScrollBar.vertical: ScrollBar {}
                ColumnLayout {
                    id: escolha
                    width: Math.min(rolagemSistema.width - 48, 520)
                    anchors.centerIn: parent
                    spacing: AppTheme.space16
                    AppIcon {
                        Layout.alignment: Qt.AlignHCenter
                        name: "public"
                        size: 56
                        color: page.colors.primary
                    }
                    Text {
                        Layout.fillWidth: true
                        text: L10n.t.calcSystemTitle
                        horizontalAlignment: Text.AlignHCenter
                        font.pixelSize: AppTheme.fontSize22
                        font.bold: true
                        color: page.colors.text
                        wrapMode: Text.Wrap
                    }
                    Text {
                        Layout.fillWidth: true
                        Layout.bottomMargin: AppTheme.space8
                        text: L10n.t.calcSystemDesc
                        horizontalAlignment: Text.AlignHCenter
                        font.pixelSize: AppTheme.fontSize14
                        color: page.colors.fieldLabel
                        wrapMode: Text.Wrap
                    }
                    CartaoSistema {
                        objectName: "metricCard"
                        Layout.fillWidth: true
                        icone: "straighten"
                        titulo: L10n.t.calcSysMetric
                        descricao: L10n.t.calcSysMetricDesc
                        destacado: true
                        onEscolhido: estado.escolherSistema(false)
                    }
                    CartaoSistema {
                        objectName: "imperialCard"
                        Layout.fillWidth: true
                        icone: "square_foot"
                        titulo: L10n.t.calcSysImperial
                        descricao: L10n.t.calcSysImperialDesc
                        onEscolhido: estado.escolherSistema(true)
                    }
                }
            }
        }
    }

    Component {
        id: vistaCalculadora
        Item {
            ColumnLayout {
                anchors.fill: parent
                spacing: 0
                Cabecalho {
                    Layout.fillWidth: true
                    Layout.margins: AppTheme.space16
                }

                // The selector bar: the stage, then its materials.
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: AppTheme.space16
                    Layout.rightMargin: AppTheme.space16
                    Layout.bottomMargin: AppTheme.space8
                    spacing: AppTheme.space12
                    CalcDropdown {
                        objectName: "categoryDropdown"
                        Layout.fillWidth: true
                        label: L10n.t.calcLabelSelectCat
                        valores: estado.categorias
                        rotulos: estado.rotulosCategorias
                        valor: estado.categoria
                        onEscolhido: valor => estado.selecionarCategoria(valor)
                    }
                    CalcDropdown {
                        objectName: "materialDropdown"
                        Layout.fillWidth: true
                        visible: estado.categoria !== ""
                        label: L10n.t.calcLabelSelectSub
                        valores: estado.materiais
                        rotulos: estado.rotulosMateriais
                        valor: estado.material
                        onEscolhido: valor => estado.selecionarMaterial(valor)
                    }
                }

                Flickable {
                    id: rolagem
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true
                    contentWidth: width
                    // The end of the form scrolls above the result card.
                    contentHeight: formulario.implicitHeight + AppTheme.space16 + 160
                    boundsBehavior: Flickable.StopAtBounds
                    ScrollBar.vertical: ScrollBar {}

                    Loader {
                        id: formulario
                        x: AppTheme.space16
                        y: AppTheme.space8
                        width: rolagem.width - 2 * AppTheme.space16
                        height: implicitHeight
                        onLoaded: estado.acompanhar(item)

                        function novo() {
                            source = ""
                            if (String(estado.formulario) === "")
                                return
                            const valores = {"imperial": estado.imperial}
                            if (estado.materialDoFormulario !== "")
                                valores["material"] = estado.materialDoFormulario
                            setSource(estado.formulario, valores)
                        }
                        Component.onCompleted: novo()
                        Connections {
                            target: estado
                            function onFormularioNovo() { formulario.novo() }
                        }
                    }
                }
            }

            CardResultado {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
            }
        }
    }

    // The result card docked at the bottom: its title row (with the collapse toggle once there
    // are lines) and, unless collapsed, the waiting text or the lines.
    component CardResultado: Item {
        id: card
        implicitHeight: corpoCard.implicitHeight + AppTheme.space32
        height: implicitHeight
        Behavior on height { NumberAnimation { duration: 300; easing.type: Easing.InOutQuad } }

        RectangularShadow {
            anchors.fill: parent
            radius: AppTheme.radius24
            verticalOffset: -4
            blur: 16
            color: AppTheme.alpha(page.colors.black, page.dark ? 0.4 : 0.12)
        }
        Rectangle {
            anchors.fill: parent
            // Rounded at the top only: the bottom corners run past the window's edge.
            anchors.bottomMargin: -AppTheme.radius24
            radius: AppTheme.radius24
            color: page.dark ? page.colors.surfaceDark : page.colors.white
            border.width: 1
            border.color: page.dark ? AppTheme.alpha(page.colors.white, 0.08) : AppTheme.alpha(page.colors.grey, 0.2)
        }

        ColumnLayout {
            id: corpoCard
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: AppTheme.space16
            spacing: AppTheme.space8

            RowLayout {
                Layout.fillWidth: true
                spacing: AppTheme.space8
                AppIcon { name: "calculate"; size: 22; color: page.colors.blueDeep }
                Text {
                    objectName: "resultTitle"
                    Layout.fillWidth: true
                    text: L10n.t.calcResultTitle
                    font.pixelSize: AppTheme.fontSize16
                    font.bold: true
                    color: page.colors.text
                    elide: Text.ElideRight
                }
                T.AbstractButton {
                    objectName: "resultToggle"
                    visible: estado.temLinhas
                    implicitWidth: 36
                    implicitHeight: 36
                    text: estado.cardRecolhido ? L10n.t.calcResultExpand : L10n.t.calcResultCollapse
                    Accessible.name: text
                    onClicked: estado.alternarCard()
                    HoverHandler { cursorShape: Qt.PointingHandCursor }
                    contentItem: Item {
                        AppIcon {
                            anchors.centerIn: parent
                            name: estado.cardRecolhido ? "keyboard_arrow_up" : "keyboard_arrow_down"
                            size: 24
                            color: page.colors.icon
                        }
                    }
                }
            }

            // The waiting text and the lines cross-fade; nothing at all while collapsed.
            Item {
                Layout.fillWidth: true
                Layout.preferredHeight: estado.cardRecolhido ? 0 : (estado.temLinhas ? linhasCard.implicitHeight : espera.implicitHeight)
                Layout.maximumHeight: page.height * 0.45
                clip: true
                visible: !estado.cardRecolhido

                Text {
                    id: espera
                    objectName: "resultWaiting"
                    width: parent.width
                    visible: opacity > 0
                    opacity: estado.temLinhas ? 0 : 1
                    Behavior on opacity { NumberAnimation { duration: 300 } }
                    // A typed text the form cannot read is said here, in place of the waiting text.
                    textFormat: Text.PlainText
                    text: estado.aviso !== "" ? estado.aviso : L10n.t.calcResultWaiting
                    font.pixelSize: AppTheme.fontSize14
                    font.italic: estado.aviso === ""
                    color: estado.aviso !== "" ? page.colors.error : page.colors.fieldLabel
                    wrapMode: Text.Wrap
                }

                Flickable {
                    anchors.fill: parent
                    contentHeight: linhasCard.implicitHeight
                    boundsBehavior: Flickable.StopAtBounds
                    interactive: contentHeight > height
                    visible: opacity > 0
                    opacity: estado.temLinhas ? 1 : 0
                    Behavior on opacity { NumberAnimation { duration: 300 } }

                    ColumnLayout {
                        id: linhasCard
                        width: parent.width
                        spacing: AppTheme.space6

                        // Every new list fades in as a whole.
                        NumberAnimation on opacity { id: surgir; from: 0; to: 1; duration: 300; running: false }
                        Connections {
                            target: estado
                            function onLinhasChanged() { if (estado.temLinhas) surgir.restart() }
                        }

                        Repeater {
                            model: estado.linhas
                            delegate: RowLayout {
                                id: linha
                                required property string texto
                                required property string dica
                                required property bool negrito
                                required property bool destaque
                                Layout.fillWidth: true
                                spacing: AppTheme.space6
                                Text {
                                    Layout.fillWidth: true
                                    textFormat: Text.PlainText
                                    text: "👉 " + linha.texto
                                    font.pixelSize: AppTheme.fontSize14
                                    font.weight: linha.negrito ? Font.Bold : Font.Medium
                                    color: linha.destaque ? page.colors.blueDeep : page.colors.text
                                    wrapMode: Text.Wrap
                                }
                                CalcInfoIcon {
                                    visible: linha.dica !== ""
                                    dica: linha.dica
                                    duracao: 5000
                                    nome: linha.texto
                                    aEsquerda: true
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
