#pragma once
// The business history's backend function: the super administrator's console sends the figures
// of the month and the backend stores them as that month's `bi_historico` document.
//
// HTTPS "adminAtualizarBiHistoricoManual", POST {"data": {"override", "mrr_bruto", "mrr_liquido",
// "custos_operacionais", "lucro_liquido", "assinantes_ativos"}} with the caller's ID token. Only
// the super administrator (verified address) is accepted; anyone else gets 403 and nothing is
// written. The figures must be finite numbers, the subscribers a whole number not below 0 (400
// otherwise). The month is the server's current one: its document `bi_historico/{yyyy-MM}` gets
// `chave_mes` ("yyyy-MM"), `mes_ano` ("MM/yyyy") and the five figures, replacing a month stored
// before unless "override" is false. Answers {"result": {"status": "gravado" | "mantido",
// "chave_mes", "mes_ano"}}.

#include <QString>

namespace vindral {

class Backend;

namespace AdminBiFunctions {

inline const QString AtualizarHistorico = QStringLiteral("adminAtualizarBiHistoricoManual");

void registerOn(Backend &backend);

} // namespace AdminBiFunctions

} // namespace vindral
