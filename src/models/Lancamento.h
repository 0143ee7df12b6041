#pragma once
// Transitional: the map readers of finance entries that the hub's finance screens still call,
// until they move onto the record of domain/financeiro/Lancamento.h and its repository. This
// header and that one are never included together.
//
// Lancamento: one finance entry of a project, obras/{obraId}/financeiro/{id}. Three writers add
// entries (the entry form, supplies, payroll), each with its own keys, so an entry stays a plain
// key-value map; readers add "id" (the document id) after reading, and "id" is never stored.
//
// The type: "despesa" or "receita"; older documents hold "saida" or "entrada". Readers differ on
// how strictly they read it, and each reading below is named after the readers that use it.
// A missing or non-numeric "valor" counts as 0 everywhere.
//
// Beside the entry, the figures every finance screen computes from a project and its entries:
// the metrics (expenses in total, linked to a stage, administrative, cost per square metre), the
// efficiency status, and the two physical-progress rules (the hub's weighted one and the client
// tab's stored-or-mean one).

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

namespace vindral {
inline namespace mapa {

class Lancamento
{
public:
    struct Chave
    {
        static inline const QString id = QStringLiteral("id");
        static inline const QString descricao = QStringLiteral("descricao");
        static inline const QString valor = QStringLiteral("valor");
        static inline const QString tipo = QStringLiteral("tipo");
        static inline const QString data = QStringLiteral("data");
        static inline const QString etapaVinculada = QStringLiteral("etapa_vinculada");
        static inline const QString colaboradorId = QStringLiteral("colaborador_id");
        static inline const QString categoria = QStringLiteral("categoria");
    };
    static inline const QString Despesa = QStringLiteral("despesa");
    static inline const QString Receita = QStringLiteral("receita");
    static inline const QString Saida = QStringLiteral("saida");
    static inline const QString Entrada = QStringLiteral("entrada");

    // "valor" as a double; absent, null or not a number: 0.
    static double valor(const QVariantMap &e);
    static QString tipo(const QVariantMap &e);
    // A text key; absent, null or not a text: empty.
    static QString texto(const QVariantMap &e, const QString &chave);

    // The finance controller's totals: lower-cased "receita"/"entrada" is income, lower-cased
    // "despesa"/"saida" an expense; anything else neither.
    static bool receitaNoControlador(const QVariantMap &e);
    static bool despesaNoControlador(const QVariantMap &e);
    // The metrics, the stage sums and the budget bar: exactly "despesa" or "saida".
    static bool despesaExata(const QVariantMap &e);
    // The list, the client card, the statements: exactly "receita" or "entrada".
    static bool receitaExata(const QVariantMap &e);
    // The type filter of the controller: "todos" passes all; "receita" and "despesa" pass their
    // old names too (contained, lower-cased); any other value by containment.
    static bool passaFiltroTipo(const QVariantMap &e, const QString &filtro);
    // "etapa_vinculada" is a non-empty text.
    static bool vinculadaAEtapa(const QVariantMap &e);

    // The metrics map: "total_geral", "total_vinculado", "total_adm", "custo_m2", "area".
    static QVariantMap metricas(const QVariantMap &obra, const QVariantList &entradas);

    // The contract value the headers divide by: "valor_contrato", 1 when missing or not positive.
    static double contratoDoCabecalho(const QVariantMap &obra);
    // "valor_contrato", 0 when missing.
    static double contrato(const QVariantMap &obra);
    // Sum of the stages' "valor_orcado".
    static double totalOrcado(const QVariantMap &obra);

    enum class Eficiencia { Adiantado, Equilibrado, Seguranca };
    // Financial progress against physical progress with a margin of 5 points, both ends
    // balanced; a deviation that is not a number is balanced.
    static Eficiencia eficiencia(double financeiroPct, double fisicoPct);
    static QString nomeEficiencia(Eficiencia e); // "adiantado", "equilibrado", "seguranca"

    // The hub's physical progress in percent: weighted by "peso" when a stage has a positive
    // weight (divided by 100 when the weights sum strictly between 99 and 101, else by the sum),
    // else by the budgets over the contract; capped at 100.
    static double progressoFisicoHub(const QVariantMap &obra, double contrato);
    // The client tab's physical progress in percent: the first present of "percentual",
    // "percentual_fisico", "progresso" (a present null is 0; a value in (0, 1] is a fraction),
    // else the plain mean of the stages' "concluido".
    static double progressoFisicoCliente(const QVariantMap &obra);

    // The stages' "titulo", else "nome", non-empty ones joined with ", "; `semEtapas` without
    // stages, `naoNomeadas` when none has a name.
    static QString listaEtapasTexto(const QVariantMap &obra, const QString &semEtapas, const QString &naoNomeadas);
};

} // namespace mapa
} // namespace vindral
