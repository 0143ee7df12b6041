#pragma once
// The grace period of a member removed from a project: a client of an advanced project keeps
// access for 15 days from `data_inicio_carencia` to download the photos. One reading of the
// member entry shared by the access rules (an expired entry gives no access) and the members
// section (the badge with the days left, and the purge of expired entries), so that both agree
// on the moment an entry runs out.

#include <QDateTime>
#include <QString>
#include "backend/docdb/Fields.h"

namespace vindral::carencia {

inline const QString StatusCarencia = QStringLiteral("grace_period");
inline constexpr qint64 DuracaoSegundos = 1296000; // 15 days
inline constexpr int DuracaoDias = 15;

// The entry is in its grace period (`status` "grace_period").
bool emCarencia(const docdb::Fields &entrada);

// The start of the period: a stored timestamp as it is; anything else counts as `agora`.
QDateTime inicio(const QVariant &valor, const QDateTime &agora);

// The whole days from `agora` to the end of the period, truncated toward zero (negative once a
// whole day has passed since the end). An entry without a start counts 15.
qint64 diasAteOFim(const docdb::Fields &entrada, const QDateTime &agora);

// The days the badge shows: diasAteOFim, 0 when negative.
int diasRestantes(const docdb::Fields &entrada, const QDateTime &agora);

// The entry is due for removal: in grace, with a stored start, and a whole day past its end
// (16 days after the start). An entry without a start never expires.
bool expirada(const docdb::Fields &entrada, const QDateTime &agora);

} // namespace vindral::carencia
