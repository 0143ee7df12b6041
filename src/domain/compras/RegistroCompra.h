#pragma once
// RegistroCompra: a purchase record of `historico_compras`, written by the backend's payment
// processing and never by the application; the console reads a user's records, the revenue ledger
// and the statement. Older records name the buyer `usuario_id`, the origin `addon_origem` and the
// payment `id_compra`.

#include "backend/docdb/Fields.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace vindral {

struct RegistroCompra
{
    static inline const QString Colecao = QStringLiteral("historico_compras");

    struct Chave
    {
        static inline const QString usuarioUid = QStringLiteral("usuario_uid");
        static inline const QString usuarioId = QStringLiteral("usuario_id");
        static inline const QString produto = QStringLiteral("produto");
        static inline const QString valor = QStringLiteral("valor");
        static inline const QString data = QStringLiteral("data");
        static inline const QString status = QStringLiteral("status");
        static inline const QString origem = QStringLiteral("origem");
        static inline const QString addonOrigem = QStringLiteral("addon_origem");
        static inline const QString paymentIntentId = QStringLiteral("payment_intent_id");
        static inline const QString idCompra = QStringLiteral("id_compra");
    };

    // Where the payment came from.
    enum class Canal { Stripe, LojasApp, Desconhecido };

    QString id;
    QString usuarioUid;
    // None when absent.
    std::optional<QString> produto;
    // The stored amount as its text ("99.9"); empty when absent.
    QString valor;
    // The stored amount as a number; 0 when absent or not a number.
    double montante = 0;
    std::optional<QDateTime> data;
    // "pago" when absent.
    QString status = QStringLiteral("pago");
    // The status exactly as stored; none when absent.
    std::optional<QString> statusGravado;
    // `origem`, else `addon_origem`; empty when neither.
    QString origem;
    // `payment_intent_id`, else `id_compra`; empty when neither.
    QString idPagamento;

    static RegistroCompra fromDocument(const QString &id, const docdb::Fields &dados);

    // The status in small letters is "reembolsado" / "reembolso_recusado" (an absent one reads
    // as paid).
    bool reembolsado() const { return status.toLower() == QLatin1String("reembolsado"); }
    bool recusado() const { return status.toLower() == QLatin1String("reembolso_recusado"); }

    Canal canal() const;
};

} // namespace vindral
