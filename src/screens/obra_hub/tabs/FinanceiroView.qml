import QtQuick
import Vindral

// The project's finance section (stand-in until the finance feature): given the project, the
// names of the working stages in list order and the summary flag (a client whose finance access is
// "resumido").
SecaoStandIn {
    property var nomesEtapas: []
    property bool resumo: false
    objectName: "FinanceiroView"
    nome: L10n.t.obraMenuFinance
    detalhe: nomesEtapas.join(" · ")
}
