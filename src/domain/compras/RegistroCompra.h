#pragma once
// RegistroCompra: a purchase record of `historico_compras`, written by the backend's payment
// processing and never by the application; the console reads a user's records, the revenue ledger
// and the statement. Older records name the buyer `usuario_id`, the origin `addon_origem` and the
// payment `id_compra`.

#include "domain/RecordCodec.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace vindral {

struct RegistroCompra
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id STORED false)
    Q_PROPERTY(QString usuario_uid MEMBER usuarioUid)
    Q_PROPERTY(std::optional<QString> produto MEMBER produto)
    Q_PROPERTY(QString valor MEMBER valor)
    Q_PROPERTY(std::optional<QDateTime> data MEMBER data)
    Q_PROPERTY(std::optional<QString> status MEMBER statusGravado)
    Q_PROPERTY(QString origem MEMBER origem)
    Q_PROPERTY(QString payment_intent_id MEMBER idPagamento)
    Q_CLASSINFO("usuario_uid", "fallback=usuario_id")
    Q_CLASSINFO("origem", "fallback=addon_origem")
    Q_CLASSINFO("payment_intent_id", "fallback=id_compra")

public:
    static inline const QString Colecao = QStringLiteral("historico_compras");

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

    // A stored record (records::decode) with its amount as a number and its status.
    static RegistroCompra fromDocument(const QString &id, const docdb::Fields &dados);

    // The status in small letters is "reembolsado" / "reembolso_recusado" (an absent one reads
    // as paid).
    bool reembolsado() const { return status.toLower() == QLatin1String("reembolsado"); }
    bool recusado() const { return status.toLower() == QLatin1String("reembolso_recusado"); }

    Canal canal() const;
};

} // namespace vindral
