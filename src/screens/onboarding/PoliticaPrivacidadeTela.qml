import QtQuick
import Vindral

// The privacy policy (reader only), ending with its last-update line.
BasePage {
    id: page

    readonly property documentoLegal documento: LegalTexts.getPoliticaPrivacidade(L10n.locale)

    background: Rectangle { color: App.theme.colors.background }

    header: BarraDocumento {
        titulo: page.documento.title !== "" ? page.documento.title : "POLÍTICA DE PRIVACIDADE"
    }

    DocumentoLegal {
        anchors.fill: parent
        documento: page.documento
        mostrarUltimaAtualizacao: true
    }
}
