#pragma once
// What the console's figures read of a user document (`usuarios/{uid}`): the account and
// subscription keys the backend writes. A value of another kind where the figures need a
// timestamp or a text is named in `campoDeOutroTipo`, so that the reader can leave the document
// out instead of guessing.

#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace vindral {

struct AssinaturaUsuario
{
    struct Chave
    {
        static inline const QString email = QStringLiteral("email");
        static inline const QString isTestAccount = QStringLiteral("is_test_account");
        static inline const QString isCortesia = QStringLiteral("is_cortesia");
        static inline const QString origemPlano = QStringLiteral("origem_plano");
        static inline const QString validadePro = QStringLiteral("validade_pro");
        static inline const QString statusAssinatura = QStringLiteral("status_assinatura");
        static inline const QString faturamentoIniciado = QStringLiteral("faturamento_iniciado");
        static inline const QString pacoteDetalhado = QStringLiteral("pacote_detalhado");
        static inline const QString statusAssinaturaStorage = QStringLiteral("status_assinatura_storage");
        static inline const QString faturamentoStorageIniciado = QStringLiteral("faturamento_storage_iniciado");
        static inline const QString plano = QStringLiteral("plano");
        static inline const QString origemAssinatura = QStringLiteral("origem_assinatura");
        static inline const QString stripeSubscriptionId = QStringLiteral("stripe_subscription_id");
    };
    static inline const QString Ativa = QStringLiteral("ativa");
    static inline const QString OrigemManualAdmin = QStringLiteral("manual_admin");
    static inline const QString ProMensal = QStringLiteral("pro_mensal");
    static inline const QString ProAnual = QStringLiteral("pro_anual");
    static inline const QString ProOferta = QStringLiteral("pro_oferta");
    static inline const QString ProFundador = QStringLiteral("pro_fundador");
    static inline const QString PlanoPro = QStringLiteral("pro");
    static inline const QString CancelamentoProgramado = QStringLiteral("cancelamento_programado");

    // What each package brings a month, in reais: the monthly plan 99.90, the offer and the
    // founder's plan 49.95, the annual plan 899.00 spread over twelve months; anything else is
    // priced as the monthly plan.
    static constexpr double PrecoMensal = 99.90;
    static constexpr double PrecoOferta = 49.95;
    static constexpr double PrecoAnual = 899.00;
    static double receitaMensalDoPacote(const QString &pacote);

    QString uid;
    QString email;
    // Flags hold only when stored as the boolean true.
    bool isTestAccount = false;
    bool isCortesia = false;
    QString origemPlano;
    std::optional<QDateTime> validadePro; // none: a courtesy without end
    QString statusAssinatura = QStringLiteral("inativa");
    bool faturamentoIniciado = false;
    QString pacoteDetalhado = ProMensal;
    QString statusAssinaturaStorage = QStringLiteral("inativa");
    bool faturamentoStorageIniciado = false;
    // The subscription as the business figures read it: the plan, the sales channel and the
    // payment processor's subscription id, each in its text form (empty when absent).
    QString plano;
    QString origemAssinatura;
    QString stripeSubscriptionId;
    // The first key stored with a value of another kind (`validade_pro` not a timestamp,
    // `pacote_detalhado` not a text); empty when the document reads whole.
    QString campoDeOutroTipo;

    static AssinaturaUsuario fromDocument(const QString &uid, const QVariantMap &dados);
};

} // namespace vindral
