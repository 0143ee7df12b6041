#pragma once
// `configuracoes/custos_operacionais`: the operator's monthly costs and the percentages taken
// from gross revenue, which the business figures subtract. Only the super administrator reads
// and writes it.

#include "domain/RecordCodec.h"

#include <QDateTime>

#include <QString>

#include <optional>

namespace vindral {

struct CustosOperacionais
{
    Q_GADGET
    Q_PROPERTY(double vps_cost MEMBER vpsCost)
    Q_PROPERTY(double ia_cost MEMBER iaCost)
    Q_PROPERTY(double firebase_cost MEMBER firebaseCost)
    Q_PROPERTY(double api_ia_cost MEMBER apiIaCost)
    Q_PROPERTY(double dev_apple_cost MEMBER devAppleCost)
    Q_PROPERTY(double apple_google_fee MEMBER appleGoogleFee)
    Q_PROPERTY(double stripe_fee MEMBER stripeFee)
    Q_PROPERTY(double impostos MEMBER impostos)
    Q_PROPERTY(std::optional<QDateTime> updated_at MEMBER updatedAt)
    Q_CLASSINFO("updated_at", "server-time")

public:
    static inline const QString Caminho = QStringLiteral("configuracoes/custos_operacionais");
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
    // The time of the last save; none: the server's time of this write.
    std::optional<QDateTime> updatedAt;

    // The eight keys in their stored order.
    static const QStringList &chaves();
    // The value of one of the eight keys (0 for any other).
    double valor(const QString &chave) const;

    // The sum of the five monthly costs.
    double custosMensais() const { return vpsCost + iaCost + firebaseCost + apiIaCost + devAppleCost; }

    // The eight values alike (the time of the save apart). A key that is absent or not a number
    // reads as its default.
    bool operator==(const CustosOperacionais &o) const
    {
        for (const QString &chave : chaves())
            if (valor(chave) != o.valor(chave))
                return false;
        return true;
    }
};

} // namespace vindral
