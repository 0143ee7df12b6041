/*
 * Completes a decoded purchase record and works out its payment channel from the origin and
 * payment id.
 */
#include "domain/compras/RegistroCompra.h"

namespace vindral {

RegistroCompra RegistroCompra::fromDocument(const QString &id, const docdb::Fields &dados)
{
    RegistroCompra r = records::decode<RegistroCompra>(id, dados);
    // The declared property holds `valor` as text, so the number is read separately from the same
    // key.
    r.montante = dados.number(records::key<RegistroCompra>("valor"), r.montante);
    r.status = r.statusGravado.value_or(r.status);
    return r;
}

RegistroCompra::Canal RegistroCompra::canal() const
{
    const QString o = origem.toLower();
    // Tested before the stores: an origin containing "loja" with a payment id starting "pi_"
    // counts as Stripe.
    if (o.contains(QLatin1String("stripe")) || idPagamento.startsWith(QLatin1String("pi_")) || idPagamento.startsWith(QLatin1String("cs_")))
        return Canal::Stripe;
    for (const char *loja : {"revenuecat", "loja", "apple", "google"}) {
        if (o.contains(QLatin1String(loja)))
            return Canal::LojasApp;
    }
    return Canal::Desconhecido;
}

} // namespace vindral
