#pragma once
// The figures every finance screen computes from a project and its entries: the metrics
// (expenses in total, linked to a stage, administrative, cost per square metre), the efficiency
// status, the two physical-progress rules, and the summary both the hub's finance tab and the
// client's finance tab show (resumo()). The hub and the client differ in what they feed it:
//   - the entries: the hub sums the entries its filters leave, the client all of them;
//   - the physical progress: the hub's rule (progressoFisicoHub: weights, else budgets over the
//     contract) or the client's (progressoFisicoCliente: the stored percent, else the mean);
//   - the texts for a project without stages or without named stages.

#include <QList>
#include <QString>

namespace vindral {

class Obra;
struct Lancamento;

namespace financeiro {

// The metrics of a project's entries: only exact expenses ("despesa", "saida") count.
struct Metricas
{
    double totalGeral = 0;
    double totalVinculado = 0; // expenses linked to a stage
    double totalAdm = 0;       // the other expenses
    double custoM2 = 0;        // totalGeral over the area, or totalGeral without one
    double area = 0;           // "area_total" when positive, else "area"

    // Adds one entry (nothing unless it is an exact expense).
    void somar(const Lancamento &e);
    // Adds an exact expense's amount, linked or not.
    void somarDespesa(double valor, bool vinculada);
    // Takes the area from the project and computes the cost per square metre.
    void fecharCom(const Obra &obra);

    static Metricas de(const Obra &obra, const QList<Lancamento> &entradas);
};

// "valor_contrato", 0 when missing.
double contrato(const Obra &obra);
// The contract value the headers divide by: "valor_contrato", 1 when missing or not positive.
double contratoDoCabecalho(const Obra &obra);
// Sum of the stages' "valor_orcado".
double totalOrcado(const Obra &obra);

enum class Eficiencia { Adiantado, Equilibrado, Seguranca };
// Financial progress against physical progress with a margin of 5 points, both ends balanced; a
// deviation that is not a number is balanced.
Eficiencia eficiencia(double financeiroPct, double fisicoPct);
QString nomeEficiencia(Eficiencia e); // "adiantado", "equilibrado", "seguranca"

// The hub's physical progress in percent: weighted by "peso" when a stage has a positive weight
// (divided by 100 when the weights sum strictly between 99 and 101, else by the sum), else by the
// budgets over the contract; capped at 100.
double progressoFisicoHub(const Obra &obra, double contrato);
// The client tab's physical progress in percent: the first present of "percentual",
// "percentual_fisico", "progresso" (a present null is 0; a value in (0, 1] is a fraction), else
// the plain mean of the stages' "concluido".
double progressoFisicoCliente(const Obra &obra);

// The stages' "titulo", else "nome", non-empty ones joined with ", "; `semEtapas` without stages,
// `naoNomeadas` when none has a name.
QString listaEtapasTexto(const Obra &obra, const QString &semEtapas, const QString &naoNomeadas);

// The summary of the finance headers.
struct Resumo
{
    Metricas metricas;
    double contrato = 1;      // contratoDoCabecalho
    double financeiroPct = 0; // linked expenses over the contract, in percent
    Eficiencia eficiencia = Eficiencia::Equilibrado;
    QString etapasTexto;
};

// The summary over the metrics of the entries the screen counts and the physical progress of its
// rule; the metrics are closed with the project's area here.
Resumo resumo(const Obra &obra, Metricas metricas, double fisicoPct, const QString &semEtapas,
              const QString &naoNomeadas);

} // namespace financeiro
} // namespace vindral
