import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The collaborator form: photo, personal data, bond, pay basis and base rate of a new or an edited
// member. Its logic is CadastroColaboradorState's.
//   equipe (the team screen's EquipeController), colaboradorId (none: a new member), podeEditar.
BasePage {
    id: page

    property var equipe: null
    property string colaboradorId: ""
    property bool podeEditar: false

    readonly property var colors: App.theme.colors

    screenState: estado
    CadastroColaboradorState {
        id: estado
        equipe: page.equipe
        colaboradorId: page.colaboradorId
        podeEditar: page.podeEditar
    }

    background: Rectangle { color: page.colors.background }

    header: ToolBar {
        background: Item {}
        PageHeader {
            backSize: 44
            iconSize: 24
            onBack: App.navigator.pop()
            anchors.fill: parent
            anchors.leftMargin: AppTheme.space4
            anchors.rightMargin: AppTheme.space4
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: estado.novo ? L10n.t.teamMemberNewTitle : L10n.t.teamMemberEditTitle
                font.pixelSize: AppTheme.fontSize16
                font.bold: true
                color: page.colors.text
            }
            T.AbstractButton {
                objectName: "deleteMember"
                visible: !estado.novo && estado.podeEditar
                implicitWidth: 44
                implicitHeight: 44
                text: L10n.t.teamMemberDeleteTooltip
                Accessible.name: text
                ToolTip.visible: hovered
                ToolTip.text: text
                onClicked: estado.confirmarExclusao()
                contentItem: Item {
                    AppIcon { anchors.centerIn: parent; name: "delete"; size: 22; color: page.colors.redAccent }
                }
            }
            Item { visible: estado.novo || !estado.podeEditar; implicitWidth: 44 }
        }
    }

    Flickable {
        anchors.fill: parent
        contentHeight: form.implicitHeight + AppTheme.space40
        clip: true

        ColumnLayout {
            id: form
            objectName: "memberForm"
            // Centred in the page, at most 640 wide, 20 clear of the edges.
            width: Math.min(parent.width - AppTheme.space20 * 2, 640)
            x: Math.max(AppTheme.space20, (parent.width - width) / 2)
            y: AppTheme.space20
            spacing: AppTheme.space12

            // The photo, with the camera button and the remove button.
            Item {
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: 100
                implicitHeight: 100
                Rectangle {
                    anchors.fill: parent
                    radius: width / 2
                    color: page.colors.surface
                    border.width: 2
                    border.color: AppTheme.alpha(page.colors.primary, 0.5)
                    clip: true
                    ImagemSegura {
                        anchors.fill: parent
                        anchors.margins: 2
                        visible: estado.fotoMostrada !== ""
                        url: estado.fotoMostrada
                        radius: width / 2
                    }
                    AppIcon {
                        anchors.centerIn: parent
                        visible: estado.fotoMostrada === ""
                        name: "person"
                        size: 44
                        color: page.colors.grey
                    }
                }
                RoundButton {
                    objectName: "photoButton"
                    anchors.left: parent.left
                    anchors.bottom: parent.bottom
                    width: 36
                    height: 36
                    text: estado.fotoMostrada === "" ? L10n.t.teamMemberAddPhoto : L10n.t.teamMemberChangePhoto
                    display: AbstractButton.IconOnly
                    Accessible.name: text
                    onClicked: opcoesFoto.open()
                    AppIcon { anchors.centerIn: parent; name: "photo_camera"; size: 18; color: page.colors.primary }
                }
                RoundButton {
                    objectName: "removePhoto"
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    visible: estado.fotoMostrada !== ""
                    width: 36
                    height: 36
                    text: L10n.t.profileBtnRemovePhoto
                    display: AbstractButton.IconOnly
                    Accessible.name: text
                    onClicked: estado.removerFoto()
                    AppIcon { anchors.centerIn: parent; name: "delete"; size: 18; color: page.colors.redAccent }
                }
            }
            Label {
                Layout.alignment: Qt.AlignHCenter
                text: estado.fotoMostrada === "" ? L10n.t.teamMemberAddPhoto : L10n.t.teamMemberChangePhoto
                font.pixelSize: AppTheme.fontSize12
                color: page.colors.grey
            }

            Label {
                text: L10n.t.teamMemberSectionPersonal
                font.pixelSize: AppTheme.fontSize11
                font.bold: true
                font.letterSpacing: 1.2
                color: page.colors.primary
            }
            NeonTextField {
                objectName: "memberName"
                Layout.fillWidth: true
                label: L10n.t.teamMemberLabelName
                prefixIcon: "person_outline"
                text: estado.nome
                errorText: estado.erroNome
                onEdited: (t) => estado.nome = t
            }
            NeonTextField {
                objectName: "memberNickname"
                Layout.fillWidth: true
                label: L10n.t.teamMemberLabelNickname
                prefixIcon: "person"
                hintText: L10n.t.teamMemberHintNickname
                text: estado.apelido
                onEdited: (t) => estado.apelido = t
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: AppTheme.space12
                NeonTextField {
                    id: cpf
                    objectName: "memberCpf"
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    Layout.preferredWidth: 1
                    label: L10n.t.teamMemberLabelCPF
                    prefixIcon: "badge"
                    hintText: estado.dicaDocumento
                    inputMethodHints: estado.documentoComLetras ? Qt.ImhNone : Qt.ImhDigitsOnly
                    text: estado.cpf
                    errorText: estado.erroCpf
                    onEdited: (t) => { estado.cpf = t; cpf.field.cursorPosition = cpf.field.length }
                }
                NeonTextField {
                    id: telefone
                    objectName: "memberPhone"
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    Layout.preferredWidth: 1
                    label: L10n.t.teamMemberLabelPhone
                    prefixIcon: "phone"
                    hintText: estado.dicaTelefone
                    inputMethodHints: Qt.ImhDialableCharactersOnly
                    text: estado.telefone
                    onEdited: (t) => { estado.telefone = t; telefone.field.cursorPosition = telefone.field.length }
                }
            }
            NeonTextField {
                objectName: "memberPix"
                Layout.fillWidth: true
                label: L10n.t.teamMemberLabelPix
                prefixIcon: "payments"
                hintText: L10n.t.teamMemberHintPix
                text: estado.pix
                onEdited: (t) => estado.pix = t
            }

            Label {
                text: L10n.t.teamMemberSectionRole
                font.pixelSize: AppTheme.fontSize11
                font.bold: true
                font.letterSpacing: 1.2
                color: page.colors.primary
            }
            NeonTextField {
                objectName: "memberRole"
                Layout.fillWidth: true
                label: L10n.t.teamMemberLabelRole
                prefixIcon: "work"
                hintText: L10n.t.teamMemberHintRole
                text: estado.cargo
                errorText: estado.erroCargo
                onEdited: (t) => estado.cargo = t
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: AppTheme.space12
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Label { text: L10n.t.teamMemberLabelContract; font.pixelSize: AppTheme.fontSize12; font.bold: true; color: page.colors.fieldLabel }
                    AccessibleComboBox {
                        objectName: "memberBond"
                        Layout.fillWidth: true
                        Accessible.name: L10n.t.teamMemberLabelContract
                        model: [L10n.t.teamMemberContractAuto, L10n.t.teamMemberContractCLT]
                        currentIndex: estado.tipoVinculo
                        onActivated: (i) => estado.tipoVinculo = i
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Label { text: L10n.t.teamMemberLabelPayment; font.pixelSize: AppTheme.fontSize12; font.bold: true; color: page.colors.fieldLabel }
                    AccessibleComboBox {
                        objectName: "memberPayBasis"
                        Layout.fillWidth: true
                        Accessible.name: L10n.t.teamMemberLabelPayment
                        model: [L10n.t.teamMemberPaymentDay, L10n.t.teamMemberPaymentMonth, L10n.t.teamMemberPaymentTask,
                                L10n.t.teamMemberPaymentHour]
                        currentIndex: estado.tipoContrato
                        onActivated: (i) => estado.tipoContrato = i
                    }
                }
            }
            NeonTextField {
                id: valor
                objectName: "memberRate"
                Layout.fillWidth: true
                opacity: estado.podeEditar ? 1 : 0.6
                enabled: estado.podeEditar
                locked: !estado.podeEditar
                label: estado.podeEditar ? L10n.t.teamMemberLabelBaseValue(estado.moeda)
                                         : L10n.t.teamMemberLabelBaseValueRestricted(estado.moeda)
                prefixIcon: estado.podeEditar ? "attach_money" : "lock"
                hintText: estado.dicaValor
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                text: estado.valor
                errorText: estado.erroValor
                onEdited: (t) => {
                    estado.editarValor(t, valor.field.cursorPosition)
                    if (valor.field.cursorPosition !== 0 || valor.field.text !== "")
                        valor.field.cursorPosition = valor.field.length
                }
            }
            Label {
                Layout.fillWidth: true
                text: L10n.t.teamMemberHintBaseValue
                font.pixelSize: AppTheme.fontSize11
                font.italic: true
                color: page.colors.disabled
                wrapMode: Text.Wrap
            }

            Button {
                objectName: "saveMember"
                Layout.fillWidth: true
                Layout.topMargin: AppTheme.space12
                enabled: !estado.salvando
                highlighted: true
                text: L10n.t.teamMemberBtnSave
                Accessible.name: text
                font.bold: true
                font.letterSpacing: 1
                onClicked: estado.salvar()
            }
        }
    }

    // While saving, a layer over the form below the top bar.
    Rectangle {
        anchors.fill: parent
        visible: estado.salvando
        color: AppTheme.alpha(page.colors.black, 0.54)
        MouseArea { anchors.fill: parent }
        BusyIndicator { anchors.centerIn: parent; running: parent.visible }
    }

    Drawer {
        id: opcoesFoto
        edge: Qt.BottomEdge
        width: page.width
        background: Rectangle { color: page.colors.background; radius: AppTheme.radius20 }
        ColumnLayout {
            width: parent.width
            spacing: 0
            ItemDelegate {
                objectName: "photoCamera"
                Layout.fillWidth: true
                text: L10n.t.teamMemberCapturePhoto
                Accessible.name: text
                onClicked: { opcoesFoto.close(); estado.selecionarFoto(true) }
            }
            ItemDelegate {
                objectName: "photoGallery"
                Layout.fillWidth: true
                text: L10n.t.teamMemberChooseGallery
                Accessible.name: text
                onClicked: { opcoesFoto.close(); estado.selecionarFoto(false) }
            }
        }
    }
}
