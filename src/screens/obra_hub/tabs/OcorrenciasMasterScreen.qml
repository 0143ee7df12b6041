import QtQuick
import Vindral

// The project's incidents (stand-in until the incidents feature): embedded, not in client mode.
SecaoStandIn {
    property bool modoCliente: false
    property bool embutido: true
    objectName: "OcorrenciasMasterScreen"
    nome: L10n.t.obraMenuOccurrences
    detalhe: ""
}
