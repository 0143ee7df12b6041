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

QColor RegistroCompra::corStatus(const QString &status, bool dark)
{
    const QString s = status.toUpper();
    static const QStringList verdes{QStringLiteral("PAGO"), QStringLiteral("ATIVA"), QStringLiteral("CONCLUIDO"), QStringLiteral("SUCCESS")};
    static const QStringList laranjas{QStringLiteral("CANCELAMENTO_PROGRAMADO"), QStringLiteral("REEMBOLSO_RECUSADO"),
                                      QStringLiteral("REEMBOLSADO")};
    if (verdes.contains(s))
        return QColor::fromRgba(dark ? 0xFF00C853 : 0xFF388E3C);
    if (laranjas.contains(s))
        return QColor::fromRgba(dark ? 0xFFFF9800 : 0xFFEF6C00);
    if (s == QLatin1String("INATIVA"))
        return QColor::fromRgba(0xFF9E9E9E);
    return QColor::fromRgba(dark ? 0xFFFF5252 : 0xFFD32F2F);
}

QColor RegistroCompra::corCanal(Canal canal, bool dark)
{
    switch (canal) {
    case Canal::Stripe:
        return QColor::fromRgba(0xFF6772E5);
    case Canal::LojasApp:
        return QColor::fromRgba(dark ? 0xFF00C853 : 0xFF388E3C);
    case Canal::Desconhecido:
        break;
    }
    return QColor::fromRgba(0xFF9E9E9E);
}

} // namespace vindral
