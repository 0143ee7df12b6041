#include "domain/compras/RegistroCompra.h"

#include "domain/DocumentFields.h"

namespace vindral {

RegistroCompra RegistroCompra::fromDocument(const QString &id, const docdb::Fields &dados)
{
    const DocumentReader d(dados);
    RegistroCompra r;
    r.id = id;
    r.usuarioUid = d.text(Chave::usuarioUid, d.text(Chave::usuarioId));
    r.produto = d.presentText(Chave::produto);
    r.valor = d.presentText(Chave::valor).value_or(QString());
    r.montante = d.number(Chave::valor, r.montante);
    r.data = d.timestamp(Chave::data);
    r.statusGravado = d.presentText(Chave::status);
    r.status = r.statusGravado.value_or(r.status);
    r.origem = d.presentText(Chave::origem).value_or(d.presentText(Chave::addonOrigem).value_or(QString()));
    r.idPagamento = d.presentText(Chave::paymentIntentId).value_or(d.presentText(Chave::idCompra).value_or(QString()));
    return r;
}

RegistroCompra::Canal RegistroCompra::canal() const
{
    const QString o = origem.toLower();
    if (o.contains(QLatin1String("stripe")) || idPagamento.startsWith(QLatin1String("pi_")) || idPagamento.startsWith(QLatin1String("cs_")))
        return Canal::Stripe;
    for (const char *loja : {"revenuecat", "loja", "apple", "google"}) {
        if (o.contains(QLatin1String(loja)))
            return Canal::LojasApp;
    }
    return Canal::Desconhecido;
}

} // namespace vindral
