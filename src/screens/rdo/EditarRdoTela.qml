pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The edit screen of a stored report: weather, activities and remarks, the kept and new photos,
// and the signature. Its logic is EditarRdoState's.
//   obraId, rdoId, relatorio (the report the viewer shows; read by id when none is given).
BasePage {
    id: page
    messageLift: salvar.height + salvar.anchors.margins

    property string obraId: ""
    property string rdoId: ""
    property rdo relatorio

    readonly property var colors: App.theme.colors

    screenState: estado
    EditarRdoState {
        id: estado
        obraId: page.obraId
        rdoId: page.rdoId
        Component.onCompleted: relatorio = page.relatorio
    }

    background: Rectangle { color: page.colors.background }

    component Rotulo: Label {
        font.pixelSize: AppTheme.fontSize12
        font.bold: true
        font.capitalization: Font.AllUppercase
        color: page.colors.grey
    }

    header: ToolBar {
        Material.background: "transparent"
        Material.elevation: 0
        PageHeader {
            backSize: 44
            iconSize: 24
            onBack: App.navigator.pop()
            anchors.fill: parent
            anchors.leftMargin: AppTheme.space4
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: L10n.t.editRdoTitle
                font.pixelSize: AppTheme.fontSize18
                font.bold: true
                color: page.colors.text
            }
            Item { implicitWidth: 44 }
        }
    }

    Flickable {
        id: rolagem
        anchors.fill: parent
        contentWidth: width
        contentHeight: coluna.implicitHeight + 120
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: coluna
            x: Math.max(AppTheme.space16, (parent.width - width) / 2)
            y: AppTheme.space16
            width: Math.min(rolagem.width - 2 * AppTheme.space16, 760)
            spacing: AppTheme.space16

            GlassCard {
                visible: estado.isSalvando
                Layout.fillWidth: true
                RowLayout {
                    width: parent.width
                    spacing: AppTheme.space12
                    BusyIndicator { implicitWidth: 24; implicitHeight: 24; running: estado.isSalvando }
                    Label {
                        objectName: "editRdoStatus"
                        Layout.fillWidth: true
                        textFormat: Text.PlainText
                        text: estado.statusSalvamento
                        color: page.colors.text
                    }
                }
            }

            GlassCard {
                Layout.fillWidth: true
                ColumnLayout {
                    width: parent.width
                    spacing: AppTheme.space10
                    RowLayout {
                        AppIcon { name: "description"; size: 20; color: page.colors.primary }
                        Label { text: "Informações Gerais"; font.bold: true; font.pixelSize: AppTheme.fontSize16; color: page.colors.text }
                    }
                    Rotulo { text: L10n.t.editRdoWeatherLabel }
                    AccessibleComboBox {
                        objectName: "editRdoWeather"
                        Layout.fillWidth: true
                        model: estado.opcoesClima
                        currentIndex: WidgetLogic.indexIn(estado.opcoesClima, estado.clima)
                        Accessible.name: L10n.t.editRdoWeatherLabel
                        onActivated: index => estado.clima = estado.opcoesClima[index]
                    }
                    Rotulo { text: L10n.t.editRdoActivitiesLabel }
                    TextArea {
                        objectName: "editRdoActivities"
                        Layout.fillWidth: true
                        Layout.preferredHeight: 4 * 22 + 24
                        wrapMode: TextEdit.Wrap
                        placeholderText: L10n.t.editRdoActivitiesHint
                        Accessible.name: placeholderText
                        text: estado.atividades
                        onTextChanged: if (estado.atividades !== text) estado.atividades = text
                    }
                    Rotulo { text: L10n.t.editRdoObsLabel }
                    TextArea {
                        objectName: "editRdoObservations"
                        Layout.fillWidth: true
                        Layout.preferredHeight: 2 * 22 + 24
                        wrapMode: TextEdit.Wrap
                        placeholderText: L10n.t.editRdoObsHint
                        Accessible.name: placeholderText
                        text: estado.observacoes
                        onTextChanged: if (estado.observacoes !== text) estado.observacoes = text
                    }
                }
            }

            GlassCard {
                Layout.fillWidth: true
                ColumnLayout {
                    width: parent.width
                    spacing: AppTheme.space10
                    Label { text: L10n.t.editRdoPhotoManagementTitle; font.bold: true; font.pixelSize: AppTheme.fontSize16; color: page.colors.text }
                    RowLayout {
                        Layout.fillWidth: true
                        Button {
                            objectName: "editRdoCamera"
                            Layout.fillWidth: true
                            text: L10n.t.editRdoBtnCamera
                            Accessible.name: text
                            onClicked: estado.tirarFoto()
                        }
                        Button {
                            objectName: "editRdoGallery"
                            Layout.fillWidth: true
                            text: L10n.t.editRdoBtnGallery
                            Accessible.name: text
                            onClicked: estado.selecionarGaleria()
                        }
                    }
                    Label {
                        visible: estado.fotosExistentes.length > 0
                        Layout.fillWidth: true
                        wrapMode: Text.WordWrap
                        text: L10n.t.editRdoSavedPhotos
                        font.pixelSize: AppTheme.fontSize12
                        color: page.colors.grey
                    }
                    ListView {
                        visible: estado.fotosExistentes.length > 0
                        Layout.fillWidth: true
                        Layout.preferredHeight: 80
                        orientation: ListView.Horizontal
                        spacing: AppTheme.space8
                        clip: true
                        model: estado.fotosExistentes
                        delegate: Item {
                            id: salva
                            required property string modelData
                            required property int index
                            width: 80
                            height: 80
                            Rectangle {
                                anchors.fill: parent
                                radius: AppTheme.radius8
                                clip: true
                                color: AppTheme.alpha(page.colors.grey, 0.1)
                                Image {
                                    id: imagemSalva
                                    anchors.fill: parent
                                    source: WidgetLogic.picture(salva.modelData)
                                    fillMode: Image.PreserveAspectCrop
                                    asynchronous: true
                                }
                                AppIcon {
                                    anchors.centerIn: parent
                                    visible: imagemSalva.status !== Image.Ready
                                    name: "broken_image"
                                    size: 28
                                    color: page.colors.grey
                                }
                            }
                            RoundButton {
                                objectName: "removerSalva_" + salva.index
                                anchors.top: parent.top
                                anchors.right: parent.right
                                width: 22
                                height: 22
                                padding: 0
                                text: "X"
                                Accessible.name: L10n.t.galleryRemovePhoto + " " + (salva.index + 1)
                                onClicked: estado.removerExistente(salva.index)
                                background: Rectangle { radius: width / 2; color: page.colors.error }
                                contentItem: AppIcon { name: "close"; size: 12; color: page.colors.white }
                            }
                        }
                    }
                    Label {
                        visible: estado.fotosNovas.length > 0
                        Layout.fillWidth: true
                        wrapMode: Text.WordWrap
                        text: L10n.t.editRdoNewPhotos
                        font.pixelSize: AppTheme.fontSize12
                        color: page.colors.grey
                    }
                    ListView {
                        visible: estado.fotosNovas.length > 0
                        Layout.fillWidth: true
                        Layout.preferredHeight: 80
                        orientation: ListView.Horizontal
                        spacing: AppTheme.space8
                        clip: true
                        model: estado.fotosNovas
                        delegate: Item {
                            id: nova
                            required property string modelData
                            required property int index
                            width: 80
                            height: 80
                            Image {
                                anchors.fill: parent
                                source: WidgetLogic.picture("file:" + nova.modelData)
                                fillMode: Image.PreserveAspectCrop
                                asynchronous: true
                                sourceSize.width: 160
                            }
                            RoundButton {
                                objectName: "removerNova_" + nova.index
                                anchors.top: parent.top
                                anchors.right: parent.right
                                width: 22
                                height: 22
                                padding: 0
                                text: "X"
                                Accessible.name: L10n.t.galleryRemovePhoto + " " + (nova.index + 1)
                                onClicked: estado.removerNova(nova.index)
                                background: Rectangle { radius: width / 2; color: page.colors.error }
                                contentItem: AppIcon { name: "close"; size: 12; color: page.colors.white }
                            }
                        }
                    }
                }
            }

            GlassCard {
                Layout.fillWidth: true
                ColumnLayout {
                    width: parent.width
                    spacing: AppTheme.space10
                    Label { text: L10n.t.editRdoSignTitle; font.bold: true; font.pixelSize: AppTheme.fontSize16; color: page.colors.text }
                    RowLayout {
                        Layout.fillWidth: true
                        Repeater {
                            model: [L10n.t.editRdoSignOptText, L10n.t.rdoFormSignatureTabUpload, L10n.t.editRdoSignOptDraw]
                            delegate: T.AbstractButton {
                                id: opcao
                                required property string modelData
                                required property int index
                                readonly property bool escolhida: estado.tipoAssinatura === index
                                objectName: "editRdoSignOpt_" + index
                                Layout.fillWidth: true
                                implicitHeight: 40
                                text: modelData
                                Accessible.name: text
                                Accessible.checkable: true
                                Accessible.checked: escolhida
                                onClicked: estado.tipoAssinatura = index
                                background: Rectangle {
                                    radius: AppTheme.radius8
                                    color: opcao.escolhida ? AppTheme.alpha(page.colors.primary, 0.15) : "transparent"
                                    border.width: 1
                                    border.color: opcao.escolhida ? page.colors.primary : AppTheme.alpha(page.colors.grey, 0.3)
                                    Behavior on color { ColorAnimation { duration: 200 } }
                                }
                                contentItem: Label {
                                    horizontalAlignment: Text.AlignHCenter
                                    verticalAlignment: Text.AlignVCenter
                                    textFormat: Text.PlainText
                                    text: opcao.text
                                    font.bold: opcao.escolhida
                                    color: opcao.escolhida ? page.colors.primary : page.colors.text
                                }
                            }
                        }
                    }
                    StackLayout {
                        Layout.fillWidth: true
                        currentIndex: estado.tipoAssinatura
                        Layout.preferredHeight: estado.tipoAssinatura === 2 ? desenho.implicitHeight
                                                : (estado.tipoAssinatura === 1 ? 100 : 80)
                        ColumnLayout {
                            Rotulo { text: L10n.t.editRdoSignManagerName }
                            TextField {
                                objectName: "editRdoSignName"
                                Layout.fillWidth: true
                                placeholderText: L10n.t.editRdoSignManagerName
                                Accessible.name: placeholderText
                                text: estado.responsavel
                                onTextChanged: if (estado.responsavel !== text) estado.responsavel = text
                            }
                        }
                        T.AbstractButton {
                            objectName: "editRdoSignImage"
                            text: estado.novaAssinaturaArquivo !== "" ? L10n.t.editRdoSignNewImg(estado.novaAssinaturaNome)
                                                                      : L10n.t.rdoFormSignatureSelectImg
                            Accessible.name: text
                            onClicked: estado.selecionarAssinatura()
                            background: Rectangle {
                                radius: AppTheme.radius8
                                color: page.colors.white
                                border.width: 1
                                border.color: AppTheme.alpha(page.colors.grey, 0.4)
                            }
                            contentItem: areaAssinatura
                            // The content is made with the control, not deferred: its parts refer to each other by id.
                            Item {
                                id: areaAssinatura
                                Label {
                                    anchors.centerIn: parent
                                    visible: estado.novaAssinaturaArquivo !== "" || estado.assinaturaUrl === ""
                                    textFormat: Text.PlainText
                                    text: estado.novaAssinaturaArquivo !== "" ? L10n.t.editRdoSignNewImg(estado.novaAssinaturaNome)
                                                                              : L10n.t.rdoFormSignatureSelectImg
                                    color: page.colors.grey
                                }
                                Image {
                                    id: imagemAssinatura
                                    anchors.fill: parent
                                    anchors.margins: AppTheme.space4
                                    visible: estado.novaAssinaturaArquivo === "" && estado.assinaturaUrl !== ""
                                    source: visible ? WidgetLogic.picture(estado.assinaturaUrl) : ""
                                    fillMode: Image.PreserveAspectFit
                                }
                                Label {
                                    anchors.centerIn: parent
                                    visible: imagemAssinatura.visible && imagemAssinatura.status === Image.Error
                                    text: "Erro ao carregar imagem"
                                    color: page.colors.error
                                }
                            }
                        }
                        ColumnLayout {
                            id: desenho
                            spacing: AppTheme.space6
                            Rectangle {
                                visible: estado.assinaturaUrl !== "" && estado.assinaturaController.isEmpty
                                Layout.fillWidth: true
                                Layout.preferredHeight: 150
                                color: page.colors.white
                                Image {
                                    anchors.fill: parent
                                    source: parent.visible ? WidgetLogic.picture(estado.assinaturaUrl) : ""
                                    fillMode: Image.PreserveAspectFit
                                }
                                Rectangle {
                                    anchors.right: parent.right
                                    anchors.bottom: parent.bottom
                                    anchors.margins: AppTheme.space4
                                    implicitWidth: tag.implicitWidth + 12
                                    implicitHeight: tag.implicitHeight + 6
                                    radius: AppTheme.radius4
                                    color: AppTheme.alpha(page.colors.black, 0.7)
                                    Label {
                                        id: tag
                                        anchors.centerIn: parent
                                        text: L10n.t.editRdoSignCurrent
                                        font.pixelSize: AppTheme.fontSize10
                                        color: page.colors.white
                                    }
                                }
                            }
                            Label {
                                Layout.fillWidth: true
                                wrapMode: Text.WordWrap
                                text: L10n.t.editRdoSignDrawToReplace
                                font.pixelSize: AppTheme.fontSize12
                                color: page.colors.grey
                            }
                            SignaturePad {
                                objectName: "editRdoPad"
                                Layout.fillWidth: true
                                Layout.preferredHeight: 150
                                strokes: estado.assinaturaController
                                Accessible.role: Accessible.Canvas
                                Accessible.name: L10n.t.editRdoSignOptDraw
                            }
                            Button {
                                objectName: "editRdoClearDraw"
                                flat: true
                                text: L10n.t.editRdoSignClearDraw
                                Accessible.name: text
                                Material.foreground: page.colors.error
                                onClicked: estado.assinaturaController.clear()
                            }
                        }
                    }
                }
            }
        }
    }

    Button {
        id: salvar
        objectName: "editRdoSave"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: AppTheme.space20
        height: 54
        enabled: !estado.isSalvando
        text: estado.isSalvando ? L10n.t.editRdoBtnSaving : L10n.t.profileBtnSaveProfile
        Accessible.name: text
        Material.background: page.colors.primary
        onClicked: estado.salvar()
        contentItem: RowLayout {
            spacing: AppTheme.space8
            Item { Layout.fillWidth: true }
            BusyIndicator { visible: estado.isSalvando; running: visible; implicitWidth: 20; implicitHeight: 20 }
            AppIcon { visible: !estado.isSalvando; name: "save"; size: 20; color: page.colors.onPrimary }
            Label { textFormat: Text.PlainText; text: salvar.text; font.bold: true; color: page.colors.onPrimary }
            Item { Layout.fillWidth: true }
        }
    }
}
