pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The labour panel: the project owner's active collaborators with their attendance (full day,
// half day, hours), the role filter, and the extra labour counted by role.
//   controller (NovoRdoController).
ColumnLayout {
    id: root

    property var controller: null
    property bool entradaAberta: false

    readonly property var colors: App.theme.colors

    spacing: AppTheme.space12

    RowLayout {
        Layout.fillWidth: true
        Label {
            Layout.fillWidth: true
            text: L10n.t.rdoFormLaborTitle
            font.pixelSize: AppTheme.fontSize12
            font.bold: true
            color: root.colors.grey
        }
        Button {
            objectName: "rdoManageTeam"
            flat: true
            text: L10n.t.rdoFormLaborBtnManage
            Accessible.name: text
            icon.width: 0
            onClicked: root.controller.abrirEquipe()
            contentItem: RowLayout {
                spacing: AppTheme.space4
                AppIcon { name: "manage_accounts"; size: 16; color: root.colors.primary }
                Label { text: L10n.t.rdoFormLaborBtnManage; font.pixelSize: AppTheme.fontSize12; color: root.colors.primary }
            }
        }
    }

    // No collaborator yet.
    Rectangle {
        visible: root.controller && root.controller.equipe.count === 0
        Layout.fillWidth: true
        implicitHeight: vazio.implicitHeight + 32
        radius: AppTheme.radius12
        color: AppTheme.alpha(root.colors.grey, 0.08)
        RowLayout {
            id: vazio
            anchors.centerIn: parent
            spacing: AppTheme.space8
            AppIcon { name: "people_outline"; size: 22; color: root.colors.grey }
            Label { text: L10n.t.rdoFormLaborNoTeam; color: root.colors.grey; font.pixelSize: AppTheme.fontSize13 }
        }
    }

    ListView {
        visible: root.controller && root.controller.equipe.count > 0
        Layout.fillWidth: true
        Layout.preferredHeight: 40
        orientation: ListView.Horizontal
        spacing: AppTheme.space8
        clip: true
        model: root.controller ? root.controller.cargosDisponiveis : []
        delegate: T.AbstractButton {
            id: filtro
            required property string modelData
            readonly property bool escolhido: root.controller.filtroCargo === modelData
            objectName: "filtro_" + modelData
            height: 34
            width: implicitContentWidth + 28
            text: modelData === "Todos" ? L10n.t.rdoFormLaborFilterAll : modelData
            Accessible.name: text
            Accessible.checkable: true
            Accessible.checked: escolhido
            onClicked: if (!escolhido) root.controller.setFiltroCargo(modelData)
            background: Rectangle {
                radius: height / 2
                color: filtro.escolhido ? root.colors.primary : "transparent"
                border.width: 1
                border.color: filtro.escolhido ? root.colors.primary : AppTheme.alpha(root.colors.grey, 0.4)
            }
            contentItem: Label {
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                textFormat: Text.PlainText
                text: filtro.text
                font.pixelSize: AppTheme.fontSize12
                font.bold: filtro.escolhido
                color: filtro.escolhido ? root.colors.white : root.colors.text
            }
        }
    }

    Rectangle {
        visible: root.controller && root.controller.equipe.count > 0
        Layout.fillWidth: true
        implicitHeight: linhas.implicitHeight
        radius: AppTheme.radius12
        color: "transparent"
        border.width: 1
        border.color: AppTheme.alpha(root.colors.grey, 0.2)

        ColumnLayout {
            id: linhas
            width: parent.width
            spacing: 0

            Label {
                visible: root.controller && root.controller.equipeFiltrada.count === 0
                Layout.fillWidth: true
                Layout.margins: AppTheme.space16
                horizontalAlignment: Text.AlignHCenter
                text: L10n.t.rdoFormLaborNoRole
                color: root.colors.grey
                font.pixelSize: AppTheme.fontSize13
            }

            Repeater {
                model: root.controller ? root.controller.equipeFiltrada : null
                delegate: ColumnLayout {
                    id: linha
                    required property string colaboradorId
                    required property string nome
                    required property string cargo
                    required property bool porHora
                    required property string fotoUrl
                    required property string inicial
                    required property string rotulo
                    required property bool presente
                    required property real presenca
                    required property int index
                    readonly property real valor: presenca
                    Layout.fillWidth: true
                    spacing: 0

                    T.AbstractButton {
                        objectName: "colaborador_" + linha.nome
                        Layout.fillWidth: true
                        implicitHeight: 60
                        text: linha.nome
                        Accessible.name: text
                        Accessible.checkable: true
                        Accessible.checked: linha.presente
                        onClicked: {
                            HapticFeedback.selectionClick()
                            root.controller.togglePresenca(linha.colaboradorId)
                        }
                        contentItem: linhaMembro
                        // The content is made with the control, not deferred: its parts refer to each other by id.
                        RowLayout {
                            id: linhaMembro
                            spacing: AppTheme.space12
                            Item { implicitWidth: AppTheme.space4 }
                            Rectangle {
                                implicitWidth: 38
                                implicitHeight: 38
                                radius: width / 2
                                color: AppTheme.alpha(linha.presente ? root.colors.primary : root.colors.grey, 0.15)
                                Image {
                                    anchors.fill: parent
                                    visible: linha.fotoUrl !== ""
                                    source: WidgetLogic.picture(linha.fotoUrl)
                                    fillMode: Image.PreserveAspectCrop
                                }
                                Label {
                                    anchors.centerIn: parent
                                    visible: linha.fotoUrl === ""
                                    textFormat: Text.PlainText
                                    text: linha.inicial
                                    font.bold: true
                                    color: linha.presente ? root.colors.primary : root.colors.grey
                                }
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: AppTheme.space2
                                Label {
                                    Layout.fillWidth: true
                                    textFormat: Text.StyledText
                                    text: linha.rotulo
                                    Accessible.name: WidgetLogic.plainText(text)
                                    maximumLineCount: 2
                                    wrapMode: Text.WordWrap
                                    elide: Text.ElideRight
                                    font.pixelSize: AppTheme.fontSize14
                                    color: linha.presente ? root.colors.text : root.colors.disabled
                                }
                                Label {
                                    Layout.fillWidth: true
                                    textFormat: Text.PlainText
                                    text: linha.cargo
                                    elide: Text.ElideRight
                                    font.pixelSize: AppTheme.fontSize12
                                    color: linha.presente ? root.colors.grey : root.colors.disabled
                                }
                            }
                            T.AbstractButton {
                                id: selo
                                objectName: "presenca_" + linha.nome
                                visible: linha.presente
                                readonly property bool ambar: linha.porHora || linha.valor === 0.5
                                implicitWidth: implicitContentWidth + 20
                                implicitHeight: 28
                                text: linha.porHora ? root.controller.textoHoras(linha.valor)
                                      : (linha.valor === 0.5 ? L10n.t.rdoFormLaborHalfDay : L10n.t.rdoFormLaborFullDay)
                                Accessible.name: text
                                onClicked: {
                                    HapticFeedback.lightImpact()
                                    if (linha.porHora)
                                        horas.abrir(linha.colaboradorId, linha.valor)
                                    else
                                        root.controller.toggleMeioPeriodo(linha.colaboradorId)
                                }
                                background: Rectangle {
                                    radius: AppTheme.radius8
                                    color: AppTheme.alpha(selo.ambar ? root.colors.warning : root.colors.primary, 0.15)
                                    border.width: selo.ambar ? 1 : 0
                                    border.color: root.colors.warning
                                }
                                contentItem: Label {
                                    horizontalAlignment: Text.AlignHCenter
                                    verticalAlignment: Text.AlignVCenter
                                    textFormat: Text.PlainText
                                    text: selo.text
                                    font.pixelSize: AppTheme.fontSize12
                                    font.bold: true
                                    color: selo.ambar ? root.colors.warning : root.colors.primary
                                }
                            }
                            CheckBox {
                                checked: linha.presente
                                Accessible.name: linha.nome
                                Material.accent: root.colors.primary
                                onClicked: {
                                    HapticFeedback.selectionClick()
                                    root.controller.togglePresenca(linha.colaboradorId)
                                }
                            }
                        }
                    }
                    Rectangle {
                        visible: linha.index < root.controller.equipeFiltrada.count - 1
                        Layout.fillWidth: true
                        implicitHeight: 1
                        color: AppTheme.alpha(root.colors.grey, 0.15)
                    }
                }
            }
        }
    }

    // Extra labour.
    RowLayout {
        Layout.fillWidth: true
        Layout.topMargin: AppTheme.space8
        Label {
            Layout.fillWidth: true
            text: L10n.t.rdoFormLaborExtraTitle
            font.pixelSize: AppTheme.fontSize12
            font.bold: true
            color: root.colors.grey
        }
        Label {
            objectName: "rdoExtraTotal"
            visible: root.controller && root.controller.maoObra.count > 0
            textFormat: Text.PlainText
            text: root.controller ? L10n.t.rdoFormLaborExtraCount(root.controller.totalMaoObra) : ""
            font.pixelSize: AppTheme.fontSize12
            font.bold: true
            color: root.colors.primary
        }
    }

    Rectangle {
        visible: root.controller && root.controller.maoObra.count > 0
        Layout.fillWidth: true
        implicitHeight: contadores.implicitHeight + 16
        radius: AppTheme.radius12
        color: AppTheme.alpha(root.colors.grey, 0.08)
        ColumnLayout {
            id: contadores
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            anchors.margins: AppTheme.space12
            Repeater {
                model: root.controller ? root.controller.maoObra : null
                delegate: RowLayout {
                    id: contador
                    required property string cargo
                    required property int quantidade
                    Layout.fillWidth: true
                    Label { Layout.fillWidth: true; textFormat: Text.PlainText; text: contador.cargo; color: root.colors.text }
                    RoundButton {
                        objectName: "menos_" + contador.cargo
                        flat: true
                        text: "−"
                        Accessible.name: "− " + contador.cargo
                        onClicked: {
                            HapticFeedback.lightImpact()
                            root.controller.decrementarMaoObra(contador.cargo)
                        }
                        contentItem: AppIcon { name: "remove_circle_outline"; size: 22; color: root.colors.disabled }
                    }
                    Label {
                        textFormat: Text.PlainText
                        text: contador.quantidade
                        font.bold: true
                        font.pixelSize: AppTheme.fontSize16
                        color: root.colors.text
                    }
                    RoundButton {
                        objectName: "mais_" + contador.cargo
                        flat: true
                        text: "+"
                        Accessible.name: "+ " + contador.cargo
                        onClicked: {
                            HapticFeedback.lightImpact()
                            root.controller.incrementarMaoObra(contador.cargo)
                        }
                        contentItem: AppIcon { name: "add_circle_outline"; size: 22; color: root.colors.primary }
                    }
                }
            }
        }
    }

    Label {
        text: L10n.t.rdoFormLaborAddExtra
        font.pixelSize: AppTheme.fontSize12
        color: root.colors.grey
    }

    Flow {
        Layout.fillWidth: true
        spacing: AppTheme.space8
        Repeater {
            model: root.controller ? root.controller.cargosComuns : []
            delegate: T.AbstractButton {
                id: chip
                required property string modelData
                readonly property bool ativo: root.controller ? root.controller.cargosMaoObra.indexOf(modelData) >= 0 : false
                objectName: "cargo_" + modelData
                height: 34
                width: implicitContentWidth + 24
                text: modelData
                Accessible.name: text
                onClicked: {
                    HapticFeedback.selectionClick()
                    root.controller.incrementarMaoObra(modelData)
                }
                background: Rectangle {
                    radius: height / 2
                    color: chip.ativo ? root.colors.primary : "transparent"
                    border.width: 1
                    border.color: chip.ativo ? root.colors.primary : AppTheme.alpha(root.colors.grey, 0.4)
                }
                contentItem: Label {
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    textFormat: Text.PlainText
                    text: chip.text
                    font.pixelSize: AppTheme.fontSize12
                    font.bold: chip.ativo
                    color: chip.ativo ? root.colors.white : root.colors.text
                }
            }
        }
        T.AbstractButton {
            id: outro
            objectName: "cargoOutro"
            height: 34
            width: implicitContentWidth + 24
            text: L10n.t.rdoFormLaborBtnOther
            Accessible.name: text
            onClicked: {
                HapticFeedback.selectionClick()
                root.entradaAberta = !root.entradaAberta
            }
            background: Rectangle {
                radius: height / 2
                color: "transparent"
                border.width: 1
                border.color: AppTheme.alpha(root.colors.grey, 0.4)
            }
            contentItem: RowLayout {
                spacing: AppTheme.space4
                AppIcon { name: root.entradaAberta ? "arrow_upward" : "add"; size: 14; color: root.colors.text }
                Label { textFormat: Text.PlainText; text: outro.text; font.pixelSize: AppTheme.fontSize12; color: root.colors.text }
            }
        }
    }

    RowLayout {
        visible: root.entradaAberta
        Layout.fillWidth: true
        TextField {
            id: cargoLivre
            objectName: "cargoLivre"
            Layout.fillWidth: true
            placeholderText: L10n.t.rdoFormLaborHintCustom
            Accessible.name: placeholderText
            onVisibleChanged: if (visible) forceActiveFocus()
            onAccepted: adicionar.clicked()
        }
        RoundButton {
            id: adicionar
            objectName: "cargoLivreAdicionar"
            flat: true
            text: L10n.t.hubBtnConfirm
            Accessible.name: text
            contentItem: AppIcon { name: "check_circle"; size: 26; color: root.colors.success }
            onClicked: {
                if (cargoLivre.text === "")
                    return
                root.controller.adicionarCargoCustomizado(cargoLivre.text)
                cargoLivre.text = ""
                root.entradaAberta = false
            }
        }
    }

    // The hours of a collaborator paid by the hour.
    Dialog {
        id: horas
        property string colaboradorId: ""
        property real valor: 8
        function abrir(id, atual) {
            colaboradorId = id
            valor = atual > 0 ? atual : 8
            open()
        }
        objectName: "rdoHoursDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: 320
        modal: true
        title: L10n.t.rdoFormLaborHoursWorked
        contentItem: RowLayout {
            spacing: AppTheme.space16
            RoundButton {
                objectName: "horasMenos"
                flat: true
                text: "−"
                Accessible.name: "−"
                contentItem: AppIcon { name: "remove_circle_outline"; size: 30; color: root.colors.primary }
                onClicked: {
                    HapticFeedback.lightImpact()
                    horas.valor = root.controller.menosMeiaHora(horas.valor)
                }
            }
            Label {
                objectName: "horasValor"
                textFormat: Text.PlainText
                text: root.controller ? root.controller.textoHoras(horas.valor) : ""
                font.pixelSize: AppTheme.fontSize28
                font.bold: true
                color: root.colors.text
            }
            RoundButton {
                objectName: "horasMais"
                flat: true
                text: "+"
                Accessible.name: "+"
                contentItem: AppIcon { name: "add_circle_outline"; size: 30; color: root.colors.primary }
                onClicked: {
                    HapticFeedback.lightImpact()
                    horas.valor = root.controller.maisMeiaHora(horas.valor)
                }
            }
        }
        footer: DialogButtonBox {
            alignment: Qt.AlignHCenter
            Button {
                objectName: "horasCancelar"
                flat: true
                text: L10n.t.commonBtnCancel
                Accessible.name: text
                onClicked: horas.close()
            }
            Button {
                objectName: "horasConfirmar"
                highlighted: true
                text: L10n.t.hubBtnConfirm
                Accessible.name: text
                onClicked: {
                    root.controller.setHorasTrabalhadas(horas.colaboradorId, horas.valor)
                    horas.close()
                }
            }
        }
    }
}
