#pragma once
// Etapa: one stage of a project's schedule, an element of the array `etapas` of the project
// document; SubEtapa: one of its sub-stages (a plain text in simple mode, a map in
// micromanagement mode). The records read the keys `Etapa::Chave` names into typed members and
// keep each element as it was stored, so that an edit writes back only what it changed: keys no
// reader names, values of an unexpected type and untouched stages stay as they were.
//
// Etapa also holds the rules every reader and the hub share: how a stored date is read, the
// weight rule, the unallocated balance, the progress convention, the delay test and the names
// shown for the standard phases.
//
// Readers tolerate missing keys: an absent or null number counts 0, only the value true switches
// micromanagement on, an absent sub-stage list is empty.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <optional>

namespace vindral {

// A stored date of a stage or sub-stage: its local date-time in any form the schedule reads
// (Etapa::lerData), and whether it was stored as a timestamp (the client's schedule reads only
// those).
struct DataEtapa
{
    std::optional<QDateTime> valor;
    bool timestamp = false;

    // A date the application writes: a timestamp.
    static DataEtapa de(const QDateTime &d) { return {d, true}; }
    static DataEtapa de(const std::optional<QDateTime> &d) { return d ? de(*d) : DataEtapa(); }
    static DataEtapa ler(const QVariant &armazenado);
    // The date when it was stored as a timestamp; none otherwise.
    std::optional<QDateTime> instante() const { return timestamp ? valor : std::nullopt; }
    // As written: the date-time, or null without one.
    QVariant armazenavel() const;

    friend bool operator==(const DataEtapa &a, const DataEtapa &b)
    {
        return a.valor == b.valor && a.timestamp == b.timestamp;
    }
    friend bool operator!=(const DataEtapa &a, const DataEtapa &b) { return !(a == b); }
};

class SubEtapa
{
    Q_GADGET

public:
    // Stored as a map (micromanagement); otherwise a plain line, `texto`.
    bool ehMapa = true;
    QString texto;
    // A present name in its text form; none when absent or null.
    std::optional<QString> nome;
    double peso = 0.0;
    double concluido = 0.0;
    DataEtapa dataInicio;
    DataEtapa dataFim;

    // A plain line of simple mode.
    static SubEtapa linha(const QString &texto);
    static SubEtapa fromDocument(const QVariant &armazenado);
    // The element as stored, with the members this record changed written over it; a sub-stage
    // never stored writes its name, weight, completion and dates.
    QVariant toDocument() const;
    // The first of `chaves` the element, as it would be written, holds as something other than a
    // number (a stored value of an unexpected type no edit replaced); none when each is a number,
    // null or absent.
    std::optional<QString> chaveNaoNumerica(const QStringList &chaves) const;

    QString nomeOuVazio() const { return nome.value_or(QString()); }

    // Equal by what the members read, not by how the element was stored.
    friend bool operator==(const SubEtapa &a, const SubEtapa &b);
    friend bool operator!=(const SubEtapa &a, const SubEtapa &b) { return !(a == b); }

private:
    QVariant m_armazenado;
};

class Etapa
{
    Q_GADGET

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

    // Stored as a map; an element of another kind reads as a stage of defaults and is written
    // back as it was while nothing changes it.
    bool ehMapa = true;
    // A present name (or title) in its text form; none when absent or null.
    std::optional<QString> nome;
    std::optional<QString> titulo;
    double valorOrcado = 0.0;
    double peso = 0.0;
    double concluido = 0.0;
    double valorPago = 0.0;
    DataEtapa dataInicio;
    DataEtapa dataFim;
    // The last measurement: a timestamp; any other value none.
    std::optional<QDateTime> dataUltimaMedicao;
    // Only the stored value true.
    bool microgerenciamento = false;
    // `sub_etapas` when it is a list; absent or of another kind: empty.
    QList<SubEtapa> subEtapas;
    // The sub-stages are a list: stored as one, given some, or a stage never stored.
    bool temListaSubEtapas() const { return !m_armazenado.isValid() || m_listaArmazenada || !subEtapas.isEmpty(); }
    // `ordem` is present (null included), and its number (absent, null or not a number: 0).
    bool temOrdem = false;
    double ordem = 0.0;
    // `concluido`, and `ordem`, are numbers, null or absent (the client's schedule refuses a
    // schedule where they are anything else).
    bool concluidoNumerico = true;
    bool ordemNumerica = true;

    static Etapa fromDocument(const QVariant &armazenado);
    // The element as stored, with the members this record changed written over it; a stage
    // never stored writes every key the hub keeps (name, weight, completion, planned and paid
    // values, sub-stages, micromanagement and dates), the rest when set.
    QVariant toDocument() const;
    // The first of `chaves` the element, as it would be written, holds as something other than a
    // number; none when each is a number, null or absent.
    std::optional<QString> chaveNaoNumerica(const QStringList &chaves) const;
    // A stored `etapas` value as records (absent or not a list: none) and back.
    static QList<Etapa> listaDe(const QVariant &armazenado);
    static QVariantList documentoDe(const QList<Etapa> &etapas);

    QString nomeOuVazio() const { return nome.value_or(QString()); }

    friend bool operator==(const Etapa &a, const Etapa &b);
    friend bool operator!=(const Etapa &a, const Etapa &b) { return !(a == b); }

    // A number of any kind as a double; absent, null or not a number: 0.
    static double numero(const QVariant &valor);

    // A stored date: a timestamp or date-time as it is (local), ISO-8601 text (a date alone is
    // local midnight), whole milliseconds since the epoch; anything else (a double, a flag, a map,
    // a text of another form) none.
    static std::optional<QDateTime> lerData(const QVariant &valor);

    // The weighted completion of sub-stages: the sum of completion times weight / 100, plain
    // lines counting nothing, clamped to 0..100.
    static double conclusaoPorSubEtapas(const QList<SubEtapa> &subEtapas);

    // The weight rule, with a contract value above 0 (nothing otherwise), for each stage stored as
    // a map: a planned value above 0 gives the weight (its share of the contract in percent); else
    // a weight above 0 gives the planned value; a micromanaged stage with a list of sub-stages
    // gets their weighted completion. Weights are not normalised.
    static void recalcularPesos(QList<Etapa> &etapas, double valorContrato);
    // Project progress in percent: the sum of weight times completion, divided by 100
    // (progresso::ponderado).
    static double progressoPercentual(const QList<Etapa> &etapas);
    // The contract value minus the planned values of all stages; never below 0.
    static double saldoNaoLancado(const QList<Etapa> &etapas, double valorContrato);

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

private:
    QVariant m_armazenado;
    bool m_listaArmazenada = false;
};

} // namespace vindral

Q_DECLARE_METATYPE(vindral::Etapa)
Q_DECLARE_METATYPE(vindral::SubEtapa)
