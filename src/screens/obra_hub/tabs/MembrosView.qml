import QtQuick
import Vindral

// The project's members section (stand-in until the members feature): given the project and
// its merged document.
SecaoStandIn {
    property var obraData: ({})
    objectName: "MembrosView"
    nome: L10n.t.obraMenuTeam
    detalhe: obraData && obraData.nome ? obraData.nome : ""
}
