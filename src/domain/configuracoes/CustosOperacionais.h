#pragma once
// `configuracoes/custos_operacionais`: the operator's monthly costs and the percentages taken
// from gross revenue, which the business figures subtract. Only the super administrator reads
// and writes it.

#include "backend/docdb/Fields.h"

#include <QString>

namespace vindral {

struct CustosOperacionais
{
    static inline const QString Caminho = QStringLiteral("configuracoes/custos_operacionais");
    struct Chave
    {
        static inline const QString vpsCost = QStringLiteral("vps_cost");
        static inline const QString iaCost = QStringLiteral("ia_cost");
        static inline const QString firebaseCost = QStringLiteral("firebase_cost");
        static inline const QString apiIaCost = QStringLiteral("api_ia_cost");
        static inline const QString devAppleCost = QStringLiteral("dev_apple_cost");
        static inline const QString appleGoogleFee = QStringLiteral("apple_google_fee");
        static inline const QString stripeFee = QStringLiteral("stripe_fee");
        static inline const QString impostos = QStringLiteral("impostos");
        static inline const QString updatedAt = QStringLiteral("updated_at");
    };

    // Monthly costs in currency units.
    double vpsCost = 40;
    double iaCost = 200;
    double firebaseCost = 0;
    double apiIaCost = 0;
    double devAppleCost = 42;
    // Percentages of gross revenue.
    double appleGoogleFee = 15;
    double stripeFee = 4.5;
    double impostos = 6;

    // The eight keys in their stored order.
    static const QStringList &chaves();
    // The value of one of the eight keys (0 for any other).
    double valor(const QString &chave) const;

    // The sum of the five monthly costs.
    double custosMensais() const { return vpsCost + iaCost + firebaseCost + apiIaCost + devAppleCost; }

    // A key that is absent or not a number keeps its default.
    static CustosOperacionais fromDocument(const docdb::Fields &dados);
    // The eight values and the time of the save (the server's).
    docdb::Fields toDocument() const;

    bool operator==(const CustosOperacionais &) const = default;
};

} // namespace vindral
