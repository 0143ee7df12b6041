#pragma once
// Etapa: one stage of a project's schedule, an element of the array `etapas` of the project
// document, kept as a plain key-value map (sub-stages likewise: a plain text in simple mode, a map
// in micromanagement mode). This class names the keys and holds the rules every reader and the
// hub share: how a stored date is read, the weight rule, the unallocated balance, the progress
// convention, the delay test and the names shown for the standard phases.
//
// Readers tolerate missing keys: an absent or null number counts 0, only the value true switches
// micromanagement on, an absent sub-stage list is empty.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace vindral {

class Etapa
{
public:
    struct Chave
    {
        static inline const QString nome = QStringLiteral("nome");
        static inline const QString titulo = QStringLiteral("titulo");
        static inline const QString valorOrcado = QStringLiteral("valor_orcado");
        static inline const QString peso = QStringLiteral("peso");
        static inline const QString concluido = QStringLiteral("concluido");
        static inline const QString valorPago = QStringLiteral("valor_pago");
        static inline const QString dataInicio = QStringLiteral("data_inicio");
        static inline const QString dataFim = QStringLiteral("data_fim");
        static inline const QString dataUltimaMedicao = QStringLiteral("data_ultima_medicao");
        static inline const QString microgerenciamento = QStringLiteral("microgerenciamento");
        static inline const QString subEtapas = QStringLiteral("sub_etapas");
        static inline const QString ordem = QStringLiteral("ordem");
    };

    // A completion from this on counts as done for the delay test.
    static constexpr double LimiarConcluida = 99.9;

    // A number of any kind as a double; absent, null or not a number: 0.
    static double numero(const QVariantMap &m, const QString &chave);
    static bool ehMapa(const QVariant &v);
    // Only the value true counts.
    static bool micro(const QVariantMap &etapa);
    // `sub_etapas` as a list; absent or not a list: empty.
    static QVariantList subEtapas(const QVariantMap &etapa);

    // A stored date: a timestamp or date-time as it is (local), ISO-8601 text (a date alone is
    // local midnight), whole milliseconds since the epoch; anything else (a double, a flag, a map,
    // a text of another form) none.
    static std::optional<QDateTime> lerData(const QVariant &valor);

    // The weighted completion of sub-stage maps: the sum of completion times weight / 100, texts
    // counting nothing, clamped to 0..100.
    static double conclusaoPorSubEtapas(const QVariantList &subEtapas);

    // The weight rule, with a contract value above 0 (nothing otherwise), for each stage: a planned
    // value above 0 gives the weight (its share of the contract in percent); else a weight above 0
    // gives the planned value; a micromanaged stage with a list of sub-stages gets their weighted
    // completion. Weights are not normalised.
    static void recalcularPesos(QVariantList &etapas, double valorContrato);
    // Project progress in percent: the sum of weight times completion, divided by 100
    // (progresso::ponderado).
    static double progressoPercentual(const QVariantList &etapas);
    // The contract value minus the planned values of all stages; never below 0.
    static double saldoNaoLancado(const QVariantList &etapas, double valorContrato);

    // Late: an end date, a completion below 99.9, and today's local date after the end's local date.
    static bool atrasada(const std::optional<QDateTime> &fim, double concluido, const QDate &hoje);

    // The name shown for a stage: the first standard phase name found in it (in a fixed order) is
    // replaced, everywhere it occurs, by its label: the text of its catalogue key (`rotulo`
    // answers a key's text); other names are returned as they are. Finance entries still link to
    // the stored name.
    static QString traduzirNome(const QString &nome, const std::function<QString(const QString &chave)> &rotulo);
    // The same with a text catalogue (AppLocalizations), looked up by key.
    template<typename Catalogo>
        requires requires(const Catalogo &c) { c.keyText(Catalogo::keyIndex(QString())); }
    static QString traduzirNome(const QString &nome, const Catalogo &textos)
    {
        return traduzirNome(nome, [&textos](const QString &chave) { return textos.keyText(Catalogo::keyIndex(chave)); });
    }

    // A weight in its shortest decimal form with at least one decimal: 50.0, 12.5, 33.333333333333336.
    static QString numeroCurto(double valor);
};

} // namespace vindral
