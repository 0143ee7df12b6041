import QtQuick
import Vindral

// The project's supplies (stand-in until the supplies feature): given the project and the
// restricted flag (true for everybody who does not run the project).
SecaoStandIn {
    property bool isEquipe: false
    objectName: "SuprimentosView"
    nome: L10n.t.obraMenuSupplies
    detalhe: ""
}
