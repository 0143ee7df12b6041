#pragma once
// The names proposed to the save dialog for documents made at a moment: a prefix that says what,
// the local date and time as yyyyMMdd_HHmm (read by a person, and apart from the files of other
// days and hours) and the extension.

#include <QDateTime>
#include <QString>

namespace vindral {

// `prefixo` + the local date and time of `quando` as yyyyMMdd_HHmm + `extensao` (with its dot).
QString nomeComData(const QString &prefixo, const QDateTime &quando, const QString &extensao);

} // namespace vindral
