#pragma once
// TabelaCub: the unit costs of construction (price per square metre of built area, in reais) of
// one Brazilian state, the document tabela_cub/{UF}, and the built-in table that stands in for
// what a state has not stored: sixteen construction standards at fixed base values, scaled by the
// state's regional factor.

#include "backend/docdb/Fields.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vindral {

struct TabelaCub
{
    static inline const QString Colecao = QStringLiteral("tabela_cub");

    struct Chave
    {
        static inline const QString valores = QStringLiteral("valores");
        static inline const QString atualizacao = QStringLiteral("atualizacao");
    };

    // One entry of `valores`: a standard key (or any other key stored there) and its price; none
    // when the stored value is null or not a number.
    struct Valor
    {
        QString chave;
        std::optional<double> valor;
        bool operator==(const Valor &) const = default;
    };

    QString uf; // the document id: the state code in capitals
    QList<Valor> valores;
    std::optional<QDateTime> atualizacao;
    // The document's other fields, returned as stored.
    docdb::Fields outros;

    // The sixteen standard keys, in the order of the built-in table.
    static const QStringList &chavesPadrao();
    // The base value of a standard key (0 for any other key).
    static double valorBase(const QString &chave);
    // The built-in table's factor for a state: 1.15 for SP, SC and DF, 1.05 for GO, else 1.0.
    static double fatorRegional(const QString &uf);
    // The built-in table of a state: the sixteen keys at base value times factor (plain products,
    // not rounded), changed at `agora`.
    static TabelaCub padrao(const QString &uf, const QDateTime &agora);

    // The price of a key; none when absent or not a number.
    std::optional<double> valor(const QString &chave) const;
    bool contem(const QString &chave) const;
    // The standard keys the table lacks added from the built-in table of its state, in table
    // order; present keys keep their stored values, null ones too.
    void completarCom(const TabelaCub &padrao);

    static TabelaCub fromDocument(const QString &id, const docdb::Fields &dados);
    // `valores` (nulls as stored nulls), `atualizacao` when known, and the other fields.
    docdb::Fields toDocument() const;
};

} // namespace vindral
