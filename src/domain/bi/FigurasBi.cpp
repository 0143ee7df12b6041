/*
 * Turns subscriptions, cost settings and stored months into the console's business figures and
 * chart points. Each subscription is assigned a channel, the channel totals are reduced by fee and
 * tax, and the sums across channels yield profit, ticket and break-even. The chart is built
 * separately from the monthly history, and the current figures enter it only when that history is
 * empty.
 */
#include "domain/bi/FigurasBi.h"

#include <cmath>

namespace vindral {

FigurasBi::Canal FigurasBi::canalDe(const QString &origem, const QString &stripeSubscriptionId)
{
    const QString canal = origem.trimmed().toLower();
    if (canal == QLatin1String("apple_store") || canal == QLatin1String("app_store"))
        return Canal::Apple;
    if (canal == QLatin1String("google_play") || canal == QLatin1String("play_store"))
        return Canal::Google;
    if (canal == QLatin1String("stripe_landing_page") || canal == QLatin1String("stripe"))
        return Canal::Stripe;
    return stripeSubscriptionId.startsWith(QLatin1String("sub_")) ? Canal::Stripe : Canal::Google;
}

FigurasBi FigurasBi::calcular(const QList<AssinaturaUsuario> &assinantes, const CustosOperacionais &custos)
{
    // Indexed by the Canal value, so these arrays and the names and fees below must keep the
    // enum's order.
    int contagem[3] = {0, 0, 0};
    double bruto[3] = {0, 0, 0};
    for (const AssinaturaUsuario &a : assinantes) {
        const int i = int(canalDe(a.origemAssinatura, a.stripeSubscriptionId));
        ++contagem[i];
        bruto[i] += AssinaturaUsuario::receitaMensalDoPacote(a.pacoteDetalhado);
    }

    FigurasBi f;
    const QString nomes[3] = {QStringLiteral("Apple Store"), QStringLiteral("Google Play"), QStringLiteral("Stripe (Web)")};
    const double taxas[3] = {custos.appleGoogleFee, custos.appleGoogleFee, custos.stripeFee};
    for (int i = 0; i < 3; ++i) {
        PlataformaBI p;
        p.nome = nomes[i];
        p.assinantes = contagem[i];
        p.bruto = bruto[i];
        p.taxa = taxas[i];
        // Fee and tax are both shares of gross, not applied one after the other: 100 gross with a
        // fee of 15 and a tax of 6 leaves 79.
        p.liquido = bruto[i] * (1.0 - taxas[i] / 100.0 - custos.impostos / 100.0);
        f.plataformas << p;
        f.mrrBruto += p.bruto;
        f.mrrLiquido += p.liquido;
        f.assinantes += p.assinantes;
    }
    f.custosOperacionais = custos.custosMensais();
    f.lucroLiquido = f.mrrLiquido - f.custosOperacionais;
    f.ticket = f.assinantes >= 1 ? f.mrrLiquido / f.assinantes : 0.0;
    // Rounded up because part of a subscriber cannot cover the rest: costs of 282 at a ticket of
    // 20 give 14.1, so 15. A ticket of zero or less skips the division.
    f.breakEven = f.ticket > 0 ? int(std::ceil(f.custosOperacionais / f.ticket)) : 0;
    if (f.assinantes >= f.breakEven) {
        f.acimaBreakEven = f.assinantes - f.breakEven;
    } else {
        f.faltamBreakEven = f.breakEven - f.assinantes;
    }
    return f;
}

FigurasBi::Serie FigurasBi::serie(QList<MesBi> historico, double mrrLiquidoAtual, double custosAtuais, const QDate &hoje)
{
    constexpr int Pontos = 6;
    // Keeps the tail, so the list must arrive in ascending month order.
    if (historico.size() > Pontos)
        historico = historico.mid(historico.size() - Pontos);
    if (historico.isEmpty()) {
        MesBi atual;
        atual.mesAno = MesBi::rotuloDoMes(hoje);
        atual.mrrLiquido = mrrLiquidoAtual;
        atual.custosOperacionais = custosAtuais;
        historico << atual;
    }
    // The growth a young history is drawn from: what the months before the oldest stored one
    // would have been, as shares of it.
    static constexpr double FatorMrr[] = {0.3, 0.45, 0.55, 0.75, 0.9};
    static constexpr double FatorCustos[] = {0.8, 0.8, 0.9, 0.95, 1.0};

    Serie s;
    const int n = int(historico.size());
    const MesBi &primeiro = historico.first();
    for (int k = 0; k < Pontos - n; ++k) {
        // Offset so that the last simulated point always takes the last factor, index 4: with n =
        // 4, k = 0 and 1 pick 0.75 and 0.9.
        const int i = n - 1 + k;
        s.mrr << QPointF(k, FatorMrr[i] * primeiro.mrrLiquido);
        s.custos << QPointF(k, FatorCustos[i] * primeiro.custosOperacionais);
        s.rotulos << RotuloSimulado;
    }
    for (int j = 0; j < n; ++j) {
        const MesBi &m = historico.at(j);
        const double x = j + Pontos - n;
        s.mrr << QPointF(x, m.mrrLiquido);
        s.custos << QPointF(x, m.custosOperacionais);
        s.rotulos << m.mesAno;
    }
    return s;
}

} // namespace vindral

#include "moc_FigurasBi.cpp"
