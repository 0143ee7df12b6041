pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// One stored daily report, section by section: date and weather, labour, activities,
// observations, photos (a tap zooms), signature; edit and delete in the top bar, and the PDF
// export bar pinned at the bottom.
//   obraId, relatorio (the report as the list read it), projeto, progressoObra (all from the hub).
BasePage {
    id: page
    messageLift: barra.height

    property string obraId: ""
    property rdo relatorio
    property obra projeto
    property real progressoObra: 0
    readonly property var colors: App.theme.colors
    readonly property visaoRdo v: controller.visao
    readonly property color vermelho: colors.error

    screenState: controller
    VisualizarRdoController {
        id: controller
        obraId: page.obraId
        relatorio: page.relatorio
        projeto: page.projeto
        progressoObra: page.progressoObra
    }

    background: Rectangle { color: page.colors.background }

    // A titled block: the icon and the caption, then the text in a framed box.
    component SecaoNeon: ColumnLayout {
        id: secao
        property string texto: ""
        property string icone: ""
        property string titulo: ""
        property color corIcone: page.colors.primary
        spacing: AppTheme.space8
        RowLayout {
            spacing: AppTheme.space8
            AppIcon { name: secao.icone; size: 16; color: secao.corIcone }
            Label {
                textFormat: Text.PlainText
                text: secao.titulo.toUpperCase()
                font.pixelSize: AppTheme.fontSize12
                font.bold: true
                color: page.colors.text
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: textoSecao.implicitHeight + 2 * AppTheme.space12
            radius: AppTheme.radius8
            color: AppTheme.alpha(page.colors.text, 0.03)
            border.color: AppTheme.alpha(page.colors.text, 0.08)
            border.width: 1
            Label {
                id: textoSecao
                anchors.fill: parent
                anchors.margins: AppTheme.space12
                textFormat: Text.PlainText
                text: secao.texto !== "" ? secao.texto : L10n.t.rdoInfoNoRecord
                font.pixelSize: AppTheme.fontSize14
                lineHeight: 1.5
                wrapMode: Text.Wrap
                color: page.colors.text
            }
        }
    }

    header: ToolBar {
        Material.background: "transparent"
        Material.elevation: 0
        PageHeader {
            backName: "rdoVerVoltar"
            backSize: 44
            iconSize: 24
            onBack: App.navigator.pop()
            anchors.fill: parent
            anchors.leftMargin: AppTheme.space4
            anchors.rightMargin: AppTheme.space4
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: L10n.t.rdoViewDetailsTitle
                font.pixelSize: AppTheme.fontSize16
                font.bold: true
                color: page.colors.text
                elide: Text.ElideRight
            }
            T.AbstractButton {
                id: botaoEditar
                objectName: "rdoVerEditar"
                implicitWidth: 44
                implicitHeight: 44
                text: L10n.t.rdoViewDetailsBtnEdit
                Accessible.name: text
                onClicked: controller.editar()
                contentItem: Item {
                    AppIcon { anchors.centerIn: parent; name: "edit"; size: 22; color: page.colors.icon }
                }
                PlainToolTip {
                    visible: botaoEditar.hovered
                    text: botaoEditar.text
                }
            }
            T.AbstractButton {
                id: botaoExcluir
                objectName: "rdoVerExcluir"
                implicitWidth: 44
                implicitHeight: 44
                text: L10n.t.rdoViewDetailsBtnDelete
                Accessible.name: text
                onClicked: controller.confirmarExclusao()
                contentItem: Item {
                    AppIcon { anchors.centerIn: parent; name: "delete"; size: 22; color: page.vermelho }
                }
                PlainToolTip {
                    visible: botaoExcluir.hovered
                    text: botaoExcluir.text
                }
            }
        }
    }

    Flickable {
        id: rolagem
        objectName: "rdoVerConteudo"
        anchors.fill: parent
        contentWidth: width
        contentHeight: coluna.implicitHeight + 200
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: coluna
            x: AppTheme.space16
            y: AppTheme.space8
            width: rolagem.width - 2 * AppTheme.space16
            spacing: AppTheme.space16

            // Date and weather.
            GlassCard {
                Layout.fillWidth: true
                radius: AppTheme.radius12
                RowLayout {
                    width: parent.width
                    spacing: AppTheme.space12
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: AppTheme.space4
                        Label {
                            text: L10n.t.rdoViewDetailsDateLabel
                            font.pixelSize: AppTheme.fontSize11
                            font.bold: true
                            color: page.colors.hint
                        }
                        Label {
                            objectName: "rdoVerData"
                            Layout.fillWidth: true
                            textFormat: Text.PlainText
                            text: page.v.data
                            font.pixelSize: AppTheme.fontSize18
                            font.bold: true
                            fontSizeMode: Text.HorizontalFit
                            minimumPixelSize: AppTheme.fontSize10
                            color: page.colors.text
                        }
                    }
                    Rectangle {
                        implicitWidth: linhaClima.implicitWidth + 2 * AppTheme.space12
                        implicitHeight: linhaClima.implicitHeight + AppTheme.space12
                        radius: AppTheme.radius20
                        color: AppTheme.alpha(page.v.climaCor, 0.1)
                        border.color: AppTheme.alpha(page.v.climaCor, 0.3)
                        border.width: 1
                        RowLayout {
                            id: linhaClima
                            anchors.centerIn: parent
                            spacing: AppTheme.space4
                            AppIcon { name: page.v.climaIcone; size: 20; color: page.v.climaCor }
                            Label {
                                objectName: "rdoVerClima"
                                textFormat: Text.PlainText
                                text: page.v.climaRotulo
                                font.bold: true
                                color: page.v.climaCor
                            }
                        }
                    }
                }
            }

            // Labour.
            GlassCard {
                Layout.fillWidth: true
                radius: AppTheme.radius12
                ColumnLayout {
                    width: parent.width
                    spacing: AppTheme.space8
                    Label {
                        objectName: "rdoVerSemMaoObra"
                        visible: controller.equipe.count === 0 && controller.maoObra.count === 0
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: L10n.t.rdoViewDetailsLaborEmpty
                        color: page.colors.hint
                        wrapMode: Text.Wrap
                    }
                    RowLayout {
                        visible: controller.equipe.count > 0 || controller.maoObra.count > 0
                        spacing: AppTheme.space8
                        AppIcon { name: "groups"; size: 18; color: page.colors.primary }
                        Label { text: L10n.t.rdoInfoLaborTitle; font.bold: true; color: page.colors.text }
                    }
                    Label {
                        visible: controller.equipe.count > 0
                        text: L10n.t.rdoViewDetailsLaborRegistered
                        font.pixelSize: AppTheme.fontSize11
                        font.bold: true
                        color: page.colors.hint
                    }
                    Repeater {
                        model: controller.equipe
                        delegate: RowLayout {
                            id: colaborador
                            required property string inicial
                            required property string nome
                            required property string cargo
                            required property bool meioDia
                            required property string horas
                            required property int index
                            objectName: "rdoVerMembro_" + index
                            Layout.fillWidth: true
                            spacing: AppTheme.space12
                            Rectangle {
                                implicitWidth: 36
                                implicitHeight: 36
                                radius: AppTheme.radius20
                                color: AppTheme.alpha(page.colors.primary, 0.2)
                                Label { anchors.centerIn: parent; textFormat: Text.PlainText; text: colaborador.inicial; font.bold: true; color: page.colors.primary }
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 0
                                Label { textFormat: Text.PlainText; text: colaborador.nome; font.bold: true; color: page.colors.text }
                                Label { textFormat: Text.PlainText; text: colaborador.cargo; font.pixelSize: AppTheme.fontSize12; color: page.colors.grey }
                            }
                            Rectangle {
                                // Hours and half days in amber, as the form shows them.
                                readonly property bool ambar: colaborador.meioDia || colaborador.horas !== ""
                                implicitWidth: rotuloPresenca.implicitWidth + AppTheme.space16
                                implicitHeight: rotuloPresenca.implicitHeight + AppTheme.space8
                                radius: AppTheme.radius8
                                color: ambar ? AppTheme.alpha(page.colors.gold, 0.2) : AppTheme.alpha(page.colors.primary, 0.1)
                                border.color: ambar ? page.colors.gold : page.colors.primary
                                border.width: ambar ? 1 : 0
                                Label {
                                    id: rotuloPresenca
                                    anchors.centerIn: parent
                                    textFormat: Text.PlainText
                                    text: colaborador.horas !== "" ? colaborador.horas
                                          : colaborador.meioDia ? L10n.t.rdoFormLaborHalfDay : L10n.t.rdoFormLaborFullDay
                                    font.pixelSize: AppTheme.fontSize12
                                    font.bold: true
                                    color: parent.ambar ? page.colors.gold : page.colors.primary
                                }
                            }
                        }
                    }
                    Rectangle {
                        visible: controller.equipe.count > 0 && controller.maoObra.count > 0
                        Layout.fillWidth: true
                        implicitHeight: 1
                        color: page.colors.divider
                    }
                    Label {
                        visible: controller.maoObra.count > 0
                        text: L10n.t.rdoViewDetailsLaborAvulse
                        font.pixelSize: AppTheme.fontSize11
                        font.bold: true
                        color: page.colors.hint
                    }
                    Flow {
                        visible: controller.maoObra.count > 0
                        Layout.fillWidth: true
                        spacing: AppTheme.space8
                        Repeater {
                            model: controller.maoObra
                            delegate: Rectangle {
                                id: funcaoItem
                                required property string quantidade
                                required property string funcao
                                implicitWidth: linhaExtra.implicitWidth + AppTheme.space16
                                implicitHeight: linhaExtra.implicitHeight + AppTheme.space8
                                radius: AppTheme.radius8
                                color: AppTheme.alpha(page.colors.primary, 0.08)
                                Row {
                                    id: linhaExtra
                                    anchors.centerIn: parent
                                    spacing: AppTheme.space4
                                    Label { textFormat: Text.PlainText; text: funcaoItem.quantidade; font.bold: true; color: page.colors.primary }
                                    Label { textFormat: Text.PlainText; text: funcaoItem.funcao; color: page.colors.text }
                                }
                            }
                        }
                    }
                }
            }

            GlassCard {
                Layout.fillWidth: true
                radius: AppTheme.radius12
                SecaoNeon {
                    objectName: "rdoVerAtividades"
                    width: parent.width
                    texto: page.v.atividades
                    icone: "construction"
                    titulo: L10n.t.rdoFormActivitiesTitle
                }
            }

            GlassCard {
                visible: page.v.observacoes !== ""
                Layout.fillWidth: true
                radius: AppTheme.radius12
                SecaoNeon {
                    objectName: "rdoVerObservacoes"
                    width: parent.width
                    texto: page.v.observacoes
                    icone: "warning"
                    corIcone: page.vermelho
                    titulo: L10n.t.rdoFormObsTitle
                }
            }

            // Photos.
            ColumnLayout {
                visible: controller.fotos.count > 0
                Layout.fillWidth: true
                spacing: AppTheme.space8
                Label {
                    objectName: "rdoVerFotosTitulo"
                    textFormat: Text.PlainText
                    text: L10n.t.rdoViewDetailsPhotosTitle(controller.fotos.count)
                    font.bold: true
                    color: page.colors.text
                }
                GridLayout {
                    id: grade
                    Layout.fillWidth: true
                    columns: 3
                    columnSpacing: 10
                    rowSpacing: 10
                    Repeater {
                        model: controller.fotos
                        delegate: T.AbstractButton {
                            id: fotoItem
                            required property string fonteThumb
                            required property string fonteFull
                            required property int index
                            objectName: "rdoVerFoto_" + index
                            Layout.preferredWidth: (coluna.width - 2 * grade.columnSpacing) / 3
                            Layout.preferredHeight: Layout.preferredWidth
                            text: L10n.t.rdoViewDetailsPhotosTitle(index + 1)
                            Accessible.name: text
                            onClicked: controller.abrirZoom(fotoItem.fonteFull)
                            contentItem: ImagemSegura {
                                url: fotoItem.fonteThumb
                                radius: AppTheme.radius12
                                replacement: Component {
                                    Rectangle {
                                        radius: AppTheme.radius12
                                        color: page.colors.nearBlack
                                        AppIcon { anchors.centerIn: parent; name: "broken_image"; size: 28; color: page.colors.grey }
                                    }
                                }
                            }
                        }
                    }
                }
            }

            // Signature.
            GlassCard {
                Layout.fillWidth: true
                radius: AppTheme.radius12
                ColumnLayout {
                    width: parent.width
                    spacing: AppTheme.space12
                    Label {
                        text: L10n.t.rdoFormSignatureTitle
                        font.pixelSize: AppTheme.fontSize12
                        font.bold: true
                        color: page.colors.text
                    }
                    Rectangle {
                        visible: page.v.assinaturaTipo === "nome"
                        Layout.alignment: Qt.AlignHCenter
                        implicitWidth: nomeAssinatura.implicitWidth + 2 * AppTheme.space24
                        implicitHeight: nomeAssinatura.implicitHeight + 2 * AppTheme.space12
                        radius: AppTheme.radius8
                        color: AppTheme.alpha(page.colors.primary, 0.05)
                        border.color: AppTheme.alpha(page.colors.primary, 0.5)
                        Label {
                            id: nomeAssinatura
                            objectName: "rdoVerAssinaturaNome"
                            anchors.centerIn: parent
                            textFormat: Text.PlainText
                            text: page.v.assinaturaNome
                            font.bold: true
                            font.letterSpacing: 1.5
                            color: page.colors.primary
                        }
                    }
                    Label {
                        objectName: "rdoVerNaoAssinado"
                        visible: page.v.assinaturaTipo === "nenhuma"
                        Layout.alignment: Qt.AlignHCenter
                        text: L10n.t.rdoViewDetailsSignNotSigned
                        color: page.colors.disabled
                    }
                    Rectangle {
                        visible: page.v.assinaturaTipo === "imagem"
                        Layout.alignment: Qt.AlignHCenter
                        implicitWidth: 240
                        implicitHeight: 100
                        radius: AppTheme.radius8
                        color: page.colors.white
                        border.color: page.colors.greyLighter
                        ImagemSegura {
                            anchors.fill: parent
                            anchors.margins: AppTheme.space4
                            url: page.v.assinaturaFonte
                            fillMode: Image.PreserveAspectFit
                        }
                    }
                }
            }
        }
    }

    // The export bar.
    Rectangle {
        id: barra
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        implicitHeight: colunaBarra.implicitHeight + 2 * AppTheme.space16
        radius: AppTheme.radius20
        color: page.colors.surface
        border.color: page.colors.divider
        ColumnLayout {
            id: colunaBarra
            anchors.fill: parent
            anchors.margins: AppTheme.space16
            spacing: 15
            RowLayout {
                Layout.fillWidth: true
                spacing: AppTheme.space8
                AppIcon { name: "photo_library"; size: 20; color: page.colors.icon }
                AccessibleComboBox {
                    objectName: "rdoVerFotosPorPagina"
                    Layout.preferredWidth: 180
                    textRole: "rotulo"
                    valueRole: "valor"
                    model: [
                        { valor: 1, rotulo: L10n.t.rdoViewDetailsDropdown1Page },
                        { valor: 2, rotulo: L10n.t.rdoViewDetailsDropdown2Page },
                        { valor: 4, rotulo: L10n.t.rdoViewDetailsDropdown4Page }
                    ]
                    currentIndex: controller.layoutFotos === 1 ? 0 : controller.layoutFotos === 4 ? 2 : 1
                    Accessible.name: displayText
                    onActivated: controller.setLayoutFotos(currentValue)
                }
                Item { Layout.fillWidth: true }
                Label { text: L10n.t.rdoViewDetailsToggleLabor; color: page.colors.text }
                Switch {
                    objectName: "rdoVerEfetivo"
                    checked: controller.incluirEfetivo
                    Accessible.name: L10n.t.rdoViewDetailsToggleLabor
                    onToggled: controller.setIncluirEfetivo(checked)
                }
            }
            NeonButton {
                objectName: "rdoVerPdf"
                Layout.fillWidth: true
                enabled: !controller.isGerandoPdf
                text: controller.isGerandoPdf ? L10n.t.rdoViewDetailsBtnGenPdf : L10n.t.rdoViewDetailsBtnDownloadPdf
                onClicked: controller.gerarPDF()
            }
        }
    }

    // Busy while a PDF is built or the report is deleted.
    Rectangle {
        anchors.fill: parent
        visible: controller.isGerandoPdf || controller.isExcluindo
        color: AppTheme.alpha(page.colors.black, 0.54)
        BusyIndicator {
            anchors.centerIn: parent
            running: parent.visible
            Material.accent: page.colors.primary
        }
        MouseArea { anchors.fill: parent }
    }
}
