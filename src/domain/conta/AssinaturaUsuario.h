#pragma once
// What the console's figures read of a user document (`usuarios/{uid}`): the account and
// subscription keys the backend writes. A value of another kind where the figures need a
// timestamp or a text is named in `campoDeOutroTipo`, so that the reader can leave the document
// out instead of guessing.

#include "domain/RecordCodec.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace vindral {

struct AssinaturaUsuario
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER uid STORED false)
    Q_PROPERTY(QString email MEMBER email)
    Q_PROPERTY(bool is_test_account MEMBER isTestAccount)
    Q_PROPERTY(bool is_cortesia MEMBER isCortesia)
    Q_PROPERTY(QString origem_plano MEMBER origemPlano)
    Q_PROPERTY(std::optional<QDateTime> validade_pro MEMBER validadePro)
    Q_PROPERTY(QString status_assinatura MEMBER statusAssinatura)
    Q_PROPERTY(bool faturamento_iniciado MEMBER faturamentoIniciado)
    Q_PROPERTY(QString pacote_detalhado MEMBER pacoteDetalhado)
    Q_PROPERTY(QString status_assinatura_storage MEMBER statusAssinaturaStorage)
    Q_PROPERTY(bool faturamento_storage_iniciado MEMBER faturamentoStorageIniciado)
    Q_PROPERTY(QString plano MEMBER plano)
    Q_PROPERTY(QString origem_assinatura MEMBER origemAssinatura)
    Q_PROPERTY(QString stripe_subscription_id MEMBER stripeSubscriptionId)
    Q_CLASSINFO("is_test_account", "bool-only")
    Q_CLASSINFO("is_cortesia", "bool-only")
    Q_CLASSINFO("faturamento_iniciado", "bool-only")
    Q_CLASSINFO("pacote_detalhado", "text-only")
    Q_CLASSINFO("faturamento_storage_iniciado", "bool-only")

public:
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

    // The stored keys (records::decode), and the first one of another kind.
    static AssinaturaUsuario fromDocument(const QString &uid, const docdb::Fields &dados);
};

} // namespace vindral
