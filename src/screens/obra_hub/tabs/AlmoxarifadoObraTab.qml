import QtQuick
import Vindral

// The project's tool store (stand-in until the tool store feature): given the project and its
// owner's uid.
SecaoStandIn {
    property string donoUid: ""
    objectName: "AlmoxarifadoObraTab"
    nome: L10n.t.obraMenuInventory
    detalhe: donoUid
}
