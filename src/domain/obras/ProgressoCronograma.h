#pragma once
// The progress of a project's schedule, in percent: physical (the stages' completion) and
// expected (the time gone between the project's start and end). The hub and the client's
// schedule read them by different rules, which differ at the edges (before the start, after the
// end, a schedule of no length); both rules are kept here, each under its own name.

#include <QDateTime>
#include <QList>
#include <QVariant>

#include <optional>

namespace vindral {
class Etapa;
class Obra;
}

namespace vindral::progresso {

// A stored timestamp as a local date-time; any other value (absent, null, a text, a date) none.
std::optional<QDateTime> instante(const QVariant &valor);
// The end of the project's contract period: the first of `data_entrega`, `previsao_entrega` and
// `data_fim` that holds a value (present and not null); none when that value is not a timestamp.
std::optional<QDateTime> fimDoProjeto(const Obra &projeto);
// The project's start: `data_inicio` when it is a timestamp.
std::optional<QDateTime> inicioDoProjeto(const Obra &projeto);

// The project's progress stored by the hub's save: the sum over the stages of weight (`peso`)
// times completion (`concluido`), divided by 100. Weights are not normalised.
double ponderado(const QList<Etapa> &etapas);

// The physical progress of the hub's schedule header: the mean of the stages' completions
// weighted by `peso`, else (with a contract value above 0) by the planned value's share of the
// contract, else by an equal share; 0 without stages.
double fisicoDoCronograma(const QList<Etapa> &etapas, double valorContrato);

// Expected progress by whole days: the days gone since the start over the days from start to
// end (each a whole number of 24-hour days, cut toward zero).
//
// The hub's rule: a schedule of no length (or ending before it starts) expects 0; otherwise the
// share clamped to 0..100 (a day or more before the start 0, after the end 100).
double esperadoHub(const QDateTime &inicio, const QDateTime &fim, const QDateTime &agora);
// The client's rule: before the start 0, after the end 100; between them the share, and a
// schedule of no length 100.
double esperadoCliente(const QDateTime &inicio, const QDateTime &fim, const QDateTime &agora);

} // namespace vindral::progresso
