/*
 * Gives access to the cost and percentage values by their stored key, which the record's equality
 * test uses to compare them one by one.
 */
#include "domain/configuracoes/CustosOperacionais.h"


#include <QStringList>

namespace vindral {

const QStringList &CustosOperacionais::chaves()
{
    static const QStringList lista{QStringLiteral("vps_cost"),       QStringLiteral("ia_cost"),          QStringLiteral("firebase_cost"),
                                   QStringLiteral("api_ia_cost"),    QStringLiteral("dev_apple_cost"),   QStringLiteral("apple_google_fee"),
                                   QStringLiteral("stripe_fee"),     QStringLiteral("impostos")};
    return lista;
}

double CustosOperacionais::valor(const QString &chave) const
{
    // Must list the members in the same order as chaves(), because the key's position there
    // selects the member here: "stripe_fee" is at index 6, so it reads stripeFee. A new key needs
    // an entry in both.
    const double CustosOperacionais::*membros[] = {&CustosOperacionais::vpsCost,        &CustosOperacionais::iaCost,
                                                   &CustosOperacionais::firebaseCost,   &CustosOperacionais::apiIaCost,
                                                   &CustosOperacionais::devAppleCost,   &CustosOperacionais::appleGoogleFee,
                                                   &CustosOperacionais::stripeFee,      &CustosOperacionais::impostos};
    const qsizetype i = chaves().indexOf(chave);
    return i < 0 ? 0.0 : this->*membros[i];
}

} // namespace vindral
