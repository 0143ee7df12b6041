import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vindral

// The terms of use. With an accept action (the first verification screen gives one) it is the
// acceptance gate: no way back and a bottom agree button that runs the action on every press.
// Without one it is a reader with a back arrow.
BasePage {
    id: page

    // Handed in by whichever screen asks for the acceptance, so it is not typed.
    property var acceptAction: null
    readonly property bool modoAceite: acceptAction !== null
    // Looked up on every change of language, so an open screen follows it.
    readonly property documentoLegal documento: LegalTexts.getTermosUso(L10n.locale)

    background: Rectangle { color: App.theme.colors.background }

    header: BarraDocumento {
        titulo: page.documento.title !== "" ? page.documento.title : "TERMOS DE USO E SERVIÇO"
        voltar: !page.modoAceite
    }

    DocumentoLegal {
        anchors.fill: parent
        documento: page.documento
    }

    footer: Pane {
        visible: page.modoAceite
        padding: AppTheme.space16
        background: Rectangle { color: App.theme.colors.surface }

        Button {
            objectName: "agreeButton"
            width: parent.width
            height: 50
            highlighted: true
            text: L10n.t.termsBtnAgree
            Accessible.name: text
            onClicked: page.acceptAction.executar()
        }
    }
}
