import QtQuick
import Vindral

// One report of the project's list: a date panel in the weather's gradient (day, month, weather
// label), the weekday, the workers and photos, and whether it has observations. A tap anywhere
// runs `acionado`.
//   cartao: the values computed by the list's state.
DailyReportCard {
    climaTexto: cartao.climaRotulo || ""
    pessoasObjectName: "cartaoTrabalhadores"
    pessoasTexto: L10n.t.rdoCardColabs(cartao.trabalhadores || 0)
    fotosTexto: L10n.t.rdoCardPhotos(cartao.fotos || 0)
    iconeSemObservacoes: "check_circle"
    observacoesTexto: cartao.temObservacoes ? L10n.t.rdoCardHasNotes : L10n.t.rdoCardNoNotes
}
