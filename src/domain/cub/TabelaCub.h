#pragma once
// TabelaCub: the unit costs of construction (price per square metre of built area, in reais) of
// one Brazilian state, the document tabela_cub/{UF}, and the built-in table that stands in for
// what a state has not stored: sixteen construction standards at fixed base values, scaled by the
// state's regional factor.

#include "domain/RecordCodec.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace vindral {

using ValoresCub = QMap<QString, std::optional<double>>;

struct TabelaCub
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER uf STORED false)
    Q_PROPERTY(ValoresCub valores MEMBER valores)
    Q_PROPERTY(std::optional<QDateTime> atualizacao MEMBER atualizacao)
    Q_CLASSINFO("atualizacao", "omit-empty")

public:
    static inline const QString Colecao = QStringLiteral("tabela_cub");

    QString uf; // the document id: the state code in capitals
    // A standard key (or any other key stored there) and its price; none when the stored value
    // is null or not a number (written as null).
    ValoresCub valores;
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
    std::optional<double> valor(const QString &chave) const { return valores.value(chave); }
    bool contem(const QString &chave) const { return valores.contains(chave); }
    // The standard keys the table lacks added from the built-in table of its state; present keys
    // keep their stored values, null ones too.
    void completarCom(const TabelaCub &padrao);

    // The declared keys, and the document's other fields kept as `outros`.
    static TabelaCub fromDocument(const QString &id, const docdb::Fields &dados);
    // The other fields and the declared keys (`atualizacao` when known).
    docdb::Fields toDocument() const;
};

} // namespace vindral
