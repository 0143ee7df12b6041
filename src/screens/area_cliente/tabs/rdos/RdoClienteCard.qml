import QtQuick
import Vindral

// One report of the client's list: a date panel in the weather's gradient (day, month, the stored
// weather in capitals), the weekday, the people on site (only while the project shows its
// workforce to the client), the photos, and whether it has observations. A tap anywhere runs
// `acionado`.
//   cartao: the values computed by the list's state; exibirEfetivo: the project's switch.
DailyReportCard {
    property bool exibirEfetivo: true

    climaTexto: cartao.clima || ""
    mostraPessoas: exibirEfetivo
    pessoasObjectName: "cartaoPessoas"
    pessoasTexto: L10n.t.clientRdoCardColab(cartao.trabalhadores || 0)
    fotosTexto: L10n.t.clientRdoCardPhotos(cartao.fotos || 0)
    iconeSemObservacoes: "check_circle_outline"
    observacoesTexto: cartao.temObservacoes ? L10n.t.clientRdoCardHasObs : L10n.t.clientRdoCardNoObs
}
