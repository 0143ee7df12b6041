pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The client's read-only view of one daily report: the weather header with the date, the photo
// strip (a tap opens the full-screen pager), the activities, the observations, the workforce by
// role (while the project shows it to the client) and the signature, under a floating bar with
// the back button. Nothing here changes, exports or downloads the report.
//   obraId, relatorio (the report as the list loaded it).
BasePage {
    id: page

    property string obraId: ""
    property rdo relatorio

    readonly property var colors: App.theme.colors
    readonly property bool dark: App.theme.dark
    readonly property color destaque: dark ? colors.brandCyan : colors.brandBlue
    readonly property var v: estado.visao
    readonly property alias estado: estado

    screenState: estado
    VisualizarRdoClienteState {
        id: estado
        obraId: page.obraId
        relatorio: page.relatorio
        localeName: L10n.localeName
    }

    background: Rectangle { color: page.colors.background }

    // A titled text section: the icon on a faint square, the title, then the body.
    component Secao: GlassCard {
        id: secao
        property string titulo: ""
        property string icone: ""
        property color cor: page.destaque
        property string corpo: ""
        padding: AppTheme.space20
        radius: AppTheme.radius8
        ColumnLayout {
            width: secao.availableWidth
            spacing: AppTheme.space16
            RowLayout {
                spacing: AppTheme.space12
                Rectangle {
                    implicitWidth: 32
                    implicitHeight: 32
                    radius: AppTheme.radius8
                    color: AppTheme.alpha(secao.cor, 0.1)
                    AppIcon { anchors.centerIn: parent; name: secao.icone; size: 20; color: secao.cor }
                }
                Label {
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    text: secao.titulo
                    font.pixelSize: AppTheme.fontSize12
                    font.weight: Font.Black
                    font.letterSpacing: 1
                    color: page.colors.text
                    elide: Text.ElideRight
                }
            }
            Label {
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: secao.corpo
                wrapMode: Text.Wrap
                font.pixelSize: AppTheme.fontSize14
                lineHeight: 1.6
                color: AppTheme.alpha(page.colors.text, 0.9)
            }
        }
    }

    Flickable {
        id: rolagem
        objectName: "rdoClienteConteudo"
        anchors.fill: parent
        contentWidth: width
        contentHeight: conteudo.implicitHeight + 110 + 40
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: conteudo
            x: AppTheme.space16
            y: 110
            width: rolagem.width - 2 * AppTheme.space16
            spacing: 0

            // The weather header.
            Rectangle {
                objectName: "rdoClienteCabecalho"
                Layout.fillWidth: true
                implicitHeight: 140
                radius: AppTheme.radius8
                clip: true
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: page.v.corInicio || page.colors.greyLight }
                    GradientStop { position: 1; color: page.v.corFim || page.colors.grey }
                }
                AppIcon {
                    x: parent.width - 120
                    y: parent.height - 120
                    name: page.v.icone || "cloud_queue"
                    size: 140
                    color: AppTheme.alpha(page.colors.white, 0.2)
                }
                RowLayout {
                    anchors.fill: parent
                    anchors.margins: AppTheme.space20
                    spacing: AppTheme.space20
                    ColumnLayout {
                        spacing: 0
                        Label {
                            objectName: "rdoClienteDia"
                            textFormat: Text.PlainText
                            text: page.v.dia || ""
                            font.pixelSize: AppTheme.fontSize48
                            font.weight: Font.Black
                            color: page.colors.white
                        }
                        Label {
                            textFormat: Text.PlainText
                            text: page.v.mesAno || ""
                            font.pixelSize: AppTheme.fontSize12
                            font.bold: true
                            color: AppTheme.alpha(page.colors.white, 0.9)
                        }
                    }
                    Rectangle {
                        implicitWidth: 1
                        implicitHeight: 60
                        color: AppTheme.alpha(page.colors.white, 0.3)
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: AppTheme.space6
                        Label {
                            Layout.fillWidth: true
                            textFormat: Text.PlainText
                            text: page.v.diaSemana || ""
                            font.pixelSize: AppTheme.fontSize12
                            font.letterSpacing: 1
                            color: AppTheme.alpha(page.colors.white, 0.9)
                            elide: Text.ElideRight
                        }
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: AppTheme.space6
                            AppIcon { name: page.v.icone || "cloud_queue"; size: 20; color: page.colors.white }
                            Label {
                                objectName: "rdoClienteClima"
                                Layout.fillWidth: true
                                textFormat: Text.PlainText
                                text: page.v.climaRotulo || ""
                                font.pixelSize: AppTheme.fontSize16
                                font.bold: true
                                color: page.colors.white
                                elide: Text.ElideRight
                            }
                        }
                    }
                }
            }

            // The photo strip.
            Item { implicitHeight: AppTheme.space20 }
            ColumnLayout {
                Layout.fillWidth: true
                visible: (page.v.fotos || []).length > 0
                spacing: AppTheme.space8
                Label {
                    text: L10n.t.clientRdoViewPhotoGallery
                    font.pixelSize: AppTheme.fontSize12
                    font.bold: true
                    color: page.colors.disabled
                }
                ListView {
                    objectName: "rdoClienteFotos"
                    Layout.fillWidth: true
                    implicitHeight: 120
                    orientation: ListView.Horizontal
                    spacing: AppTheme.space10
                    clip: true
                    model: page.v.fotos || []
                    delegate: T.AbstractButton {
                        id: foto
                        required property string modelData
                        required property int index
                        objectName: "rdoClienteFoto_" + index
                        width: 120
                        height: 120
                        text: L10n.t.clientRdoViewPhotoGallery + " " + (index + 1)
                        Accessible.name: text
                        onClicked: estado.abrirFoto(index)
                        HoverHandler { cursorShape: Qt.PointingHandCursor }
                        contentItem: ImagemSegura {
                            url: foto.modelData
                            radius: AppTheme.radius8
                            fillMode: Image.PreserveAspectCrop
                        }
                    }
                }
                Item { implicitHeight: AppTheme.space20 }
            }

            Secao {
                objectName: "rdoClienteAtividades"
                Layout.fillWidth: true
                titulo: L10n.t.clientRdoViewActivities
                icone: "construction"
                corpo: page.v.atividades || ""
            }

            Item { implicitHeight: AppTheme.space16; visible: page.v.temObservacoes === true }
            Secao {
                objectName: "rdoClienteObservacoes"
                Layout.fillWidth: true
                visible: page.v.temObservacoes === true
                titulo: L10n.t.clientRdoViewObservations
                icone: "assignment_late"
                cor: page.colors.orangeAccent
                corpo: page.v.observacoes || ""
            }

            // The workforce by role.
            Item { implicitHeight: AppTheme.space16 }
            GlassCard {
                id: efetivo
                objectName: "rdoClienteEfetivo"
                Layout.fillWidth: true
                visible: estado.mostraEfetivo
                padding: AppTheme.space20
                radius: AppTheme.radius8
                ColumnLayout {
                    width: efetivo.availableWidth
                    spacing: AppTheme.space20
                    RowLayout {
                        spacing: AppTheme.space12
                        Rectangle {
                            implicitWidth: 32
                            implicitHeight: 32
                            radius: AppTheme.radius8
                            color: AppTheme.alpha(page.colors.disabled, 0.1)
                            AppIcon { anchors.centerIn: parent; name: "groups"; size: 20; color: page.colors.disabled }
                        }
                        Label {
                            Layout.fillWidth: true
                            text: L10n.t.clientRdoViewWorkforce
                            font.pixelSize: AppTheme.fontSize12
                            font.weight: Font.Black
                            font.letterSpacing: 1
                            color: page.colors.text
                            elide: Text.ElideRight
                        }
                        Rectangle {
                            implicitWidth: presentes.implicitWidth + 20
                            implicitHeight: presentes.implicitHeight + 8
                            radius: AppTheme.radius16
                            color: AppTheme.alpha(page.destaque, 0.1)
                            border.color: AppTheme.alpha(page.destaque, 0.3)
                            Label {
                                id: presentes
                                objectName: "rdoClientePresentes"
                                anchors.centerIn: parent
                                textFormat: Text.PlainText
                                text: L10n.t.clientRdoViewPresent(page.v.totalEfetivo || 0)
                                font.pixelSize: AppTheme.fontSize12
                                font.bold: true
                                color: page.destaque
                            }
                        }
                    }
                    GridLayout {
                        Layout.fillWidth: true
                        columns: 2
                        rowSpacing: AppTheme.space10
                        columnSpacing: AppTheme.space10
                        Repeater {
                            model: estado.efetivo
                            delegate: Rectangle {
                                id: funcao
                                required property string cargo
                                required property int quantidade
                                Layout.fillWidth: true
                                Layout.preferredWidth: 1
                                implicitHeight: 44
                                radius: AppTheme.radius8
                                color: AppTheme.alpha(page.colors.text, 0.04)
                                RowLayout {
                                    anchors.fill: parent
                                    anchors.leftMargin: AppTheme.space12
                                    anchors.rightMargin: AppTheme.space12
                                    Label {
                                        Layout.fillWidth: true
                                        textFormat: Text.PlainText
                                        text: String(funcao.cargo)
                                        font.pixelSize: AppTheme.fontSize13
                                        color: page.colors.text
                                        elide: Text.ElideRight
                                    }
                                    Label {
                                        textFormat: Text.PlainText
                                        text: String(funcao.quantidade)
                                        font.pixelSize: AppTheme.fontSize14
                                        font.bold: true
                                        color: page.destaque
                                    }
                                }
                            }
                        }
                    }
                }
            }
            Item { implicitHeight: AppTheme.space20; visible: estado.mostraEfetivo }

            // The signature.
            ColumnLayout {
                objectName: "rdoClienteAssinatura"
                Layout.fillWidth: true
                visible: page.v.temAssinatura === true
                spacing: 0
                Label {
                    text: L10n.t.clientRdoViewSignedBy
                    font.pixelSize: AppTheme.fontSize12
                    color: page.colors.disabled
                }
                Item { implicitHeight: AppTheme.space8 }
                Label {
                    visible: (page.v.assinaturaNome || "") !== ""
                    textFormat: Text.PlainText
                    text: page.v.assinaturaNome || ""
                    font.pixelSize: AppTheme.fontSize14
                    font.bold: true
                    color: page.colors.text
                }
                Item { implicitHeight: AppTheme.space10 }
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: 80
                    radius: AppTheme.radius8
                    color: page.colors.white
                    border.color: page.colors.divider
                    ImagemSegura {
                        anchors.fill: parent
                        anchors.margins: AppTheme.space8
                        url: page.v.assinaturaUrl || ""
                        fillMode: Image.PreserveAspectFit
                    }
                }
            }
        }
    }

    // The floating bar: back, the title, and a blank that balances the button.
    GlassCard {
        objectName: "rdoClienteBarra"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.topMargin: AppTheme.space8
        anchors.leftMargin: AppTheme.space16
        anchors.rightMargin: AppTheme.space16
        padding: AppTheme.space8
        radius: AppTheme.radius8
        PageHeader {
            backName: "rdoClienteVoltar"
            backBackground: Rectangle { radius: AppTheme.radius8; color: AppTheme.alpha(page.colors.text, 0.05) }
            onBack: estado.voltar()
            anchors.fill: parent
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: L10n.t.clientRdoViewTitle
                font.pixelSize: AppTheme.fontSize14
                font.weight: Font.Black
                font.letterSpacing: 1
                color: page.colors.text
                elide: Text.ElideRight
            }
            Item { implicitWidth: 40; implicitHeight: 40 }
        }
    }
}
