#pragma once
// The operator's business figures: paying subscribers per sales channel, gross and net monthly
// recurring revenue, operating costs, net profit, the break-even number of subscribers, and the
// six points a side of the chart of net revenue against costs. Pure arithmetic over the records
// read, so that the console and the benchmarks compute the same.

#include "domain/bi/MesBi.h"
#include "domain/configuracoes/CustosOperacionais.h"
#include "domain/conta/AssinaturaUsuario.h"

#include <QList>
#include <QMetaType>
#include <QPointF>
#include <QStringList>

namespace vindral {

// The figures of one sales channel.
struct PlataformaBI
{
    Q_GADGET
    Q_PROPERTY(QString nome MEMBER nome)
    Q_PROPERTY(int assinantes MEMBER assinantes)
    Q_PROPERTY(double bruto MEMBER bruto)
    Q_PROPERTY(double taxa MEMBER taxa)
    Q_PROPERTY(double liquido MEMBER liquido)

public:
    QString nome;
    int assinantes = 0;
    double bruto = 0;
    double taxa = 0; // the store's or the processor's fee, percent
    double liquido = 0;

    bool operator==(const PlataformaBI &) const = default;
};

struct FigurasBi
{
    enum class Canal { Apple, Google, Stripe };

    // The channel of a subscription: its `origem_assinatura` trimmed and in lower case
    // ("apple_store" and "app_store" Apple, "google_play" and "play_store" Google,
    // "stripe_landing_page" and "stripe" Stripe); any other text is Stripe when the processor's
    // subscription id begins with "sub_", otherwise Google.
    static Canal canalDe(const QString &origem, const QString &stripeSubscriptionId);

    // Channel lines in the order Apple, Google, Stripe.
    QList<PlataformaBI> plataformas;
    double mrrBruto = 0;
    double mrrLiquido = 0;
    double custosOperacionais = 0;
    double lucroLiquido = 0;
    double ticket = 0;
    int assinantes = 0;
    int breakEven = 0;
    int acimaBreakEven = 0;
    int faltamBreakEven = 0;

    // The revenue figures of the paying subscribers, each priced by its package
    // (AssinaturaUsuario::receitaMensalDoPacote), under the costs and percentages given.
    static FigurasBi calcular(const QList<AssinaturaUsuario> &assinantes, const CustosOperacionais &custos);

    // The chart: six points a series at x = 0..5 and a label each. The stored months come last,
    // the newest at x = 5; fewer than six are preceded by simulated points scaled from the oldest
    // one (labelled RotuloSimulado). No stored month: the current one (`hoje`'s month) with the
    // net revenue and costs given.
    struct Serie
    {
        QList<QPointF> mrr;
        QList<QPointF> custos;
        QStringList rotulos;
        bool operator==(const Serie &) const = default;
    };
    static inline const QString RotuloSimulado = QStringLiteral("SIMULADO");
    static Serie serie(QList<MesBi> historico, double mrrLiquidoAtual, double custosAtuais, const QDate &hoje);
};

} // namespace vindral

Q_DECLARE_METATYPE(vindral::PlataformaBI)
