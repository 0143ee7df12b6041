import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The personal-data card: country of origin (opens the country selector), full name, e-mail
// (locked), tax document and phone with the country's formats, and the save button. Every field
// is required.
//   controller: the page's PerfilController.
GlassCard {
    id: root

    property PerfilController controller: null

    readonly property var colors: App.theme.colors
    readonly property bool ocupado: controller !== null && controller.loading

    // Shows the messages of every field; true when all four are filled.
    function validar() {
        let ok = true
        for (const campo of [nome, email, documento, telefone])
            ok = campo.validate() && ok
        return ok
    }

    padding: AppTheme.space20
    radius: AppTheme.radius16

    ColumnLayout {
        anchors.fill: parent
        spacing: AppTheme.space16

        Text {
            Layout.fillWidth: true
            text: L10n.t.profileSectionPersonalData
            font.pixelSize: AppTheme.fontSize16
            font.bold: true
            color: root.colors.text
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: AppTheme.space6

            Text {
                text: "País de Origem"
                font.pixelSize: AppTheme.fontSize12
                color: root.colors.fieldLabel
            }
            T.AbstractButton {
                id: pais
                objectName: "countryRow"
                Layout.fillWidth: true
                implicitHeight: 48
                padding: AppTheme.space14
                text: root.controller ? root.controller.paisOrigem : ""
                Accessible.name: "País de Origem: " + text
                onClicked: root.controller.escolherPaisOrigem()
                HoverHandler { cursorShape: Qt.PointingHandCursor }
                contentItem: RowLayout {
                    spacing: AppTheme.space12
                    AppIcon {
                        name: "language"
                        size: 20
                        color: root.colors.icon
                    }
                    Text {
                        Layout.fillWidth: true
                        textFormat: Text.PlainText
                        text: pais.text
                        font.pixelSize: AppTheme.fontSize15
                        color: root.colors.text
                        elide: Text.ElideRight
                    }
                    AppIcon {
                        name: "chevron_right"
                        size: 20
                        color: root.colors.icon
                    }
                }
                background: Rectangle {
                    radius: AppTheme.radius6
                    color: root.colors.fieldFill
                    border.width: 1
                    border.color: AppTheme.alpha(root.colors.divider, 0.2)
                }
            }
        }

        NeonTextField {
            id: nome
            objectName: "nameField"
            Layout.fillWidth: true
            label: L10n.t.profileLabelFullName
            prefixIcon: "person"
            readOnly: root.controller !== null && root.controller.isGoogle
            text: root.controller ? root.controller.nome : ""
            onEdited: text => root.controller.nome = text
        }

        NeonTextField {
            id: email
            objectName: "emailField"
            Layout.fillWidth: true
            label: L10n.t.profileLabelEmail
            prefixIcon: "email"
            readOnly: true
            locked: true
            text: root.controller ? root.controller.email : ""
        }

        NeonTextField {
            id: documento
            objectName: "documentField"
            Layout.fillWidth: true
            label: root.controller ? root.controller.documentoLabel : ""
            hintText: root.controller ? root.controller.documentoHint : ""
            prefixIcon: root.controller && root.controller.tipoConta !== "fisica" ? "business" : "badge"
            readOnly: root.controller !== null && root.controller.documentoSalvo
            locked: readOnly
            inputMethodHints: root.controller && root.controller.documentoComLetras
                              ? Qt.ImhUppercaseOnly | Qt.ImhNoPredictiveText : Qt.ImhDigitsOnly
            text: root.controller ? root.controller.documento : ""
            onEdited: text => root.controller.editarDocumento(text)
        }

        NeonTextField {
            id: telefone
            objectName: "phoneField"
            Layout.fillWidth: true
            label: L10n.t.profileLabelPhone
            hintText: root.controller ? root.controller.telefoneHint : ""
            prefixIcon: "phone"
            inputMethodHints: Qt.ImhDialableCharactersOnly
            text: root.controller ? root.controller.telefone : ""
            onEdited: text => root.controller.editarTelefone(text)
        }

        NeonButton {
            objectName: "saveProfileButton"
            Layout.fillWidth: true
            implicitHeight: 50
            text: L10n.t.profileBtnSaveProfile
            loading: root.ocupado
            enabled: root.controller !== null && !root.ocupado
            onClicked: {
                root.validar()
                root.controller.salvarPerfil()
            }
        }
    }
}
