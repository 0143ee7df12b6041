/*
 * Works out from a member entry's stored fields and a given moment how much of the grace period is
 * left. The badge number and the expiry test both go through diasAteOFim, so they turn on the same
 * truncated day count.
 */
#include "backend/CarenciaMembro.h"

namespace vindral::carencia {

namespace {
const QString kStatus = QStringLiteral("status");
const QString kInicio = QStringLiteral("data_inicio_carencia");
} // namespace

bool emCarencia(const docdb::Fields &entrada)
{
    return entrada.value(kStatus).toString() == StatusCarencia;
}

QDateTime inicio(const QVariant &valor, const QDateTime &agora)
{
    if (valor.metaType().id() == QMetaType::QDateTime) {
        const QDateTime t = valor.toDateTime();
        if (t.isValid())
            return t;
    }
    // A value of another type restarts the count at each call, so such an entry stays at 15 days
    // and never expires.
    return agora;
}

qint64 diasAteOFim(const docdb::Fields &entrada, const QDateTime &agora)
{
    const QVariant valor = entrada.value(kInicio);
    if (!valor.isValid() || valor.isNull())
        return DuracaoDias;
    const QDateTime fim = inicio(valor, agora).addSecs(DuracaoSegundos);
    // Integer division truncates toward zero, as the days of a duration do.
    return agora.secsTo(fim) / 86400;
}

int diasRestantes(const docdb::Fields &entrada, const QDateTime &agora)
{
    const qint64 dias = diasAteOFim(entrada, agora);
    return dias < 0 ? 0 : int(dias);
}

bool expirada(const docdb::Fields &entrada, const QDateTime &agora)
{
    if (!emCarencia(entrada))
        return false;
    const QVariant valor = entrada.value(kInicio);
    if (!valor.isValid() || valor.isNull())
        return false;
    // Truncation keeps the first day after the end at 0: 15 days 23 hours after the start is
    // -82800 / 86400 = 0, and 16 days is the first -1.
    return diasAteOFim(entrada, agora) < 0;
}

} // namespace vindral::carencia
