/*
 * Builds the fields of one deferred-deletion entry without storing them: the caller writes them,
 * and the creation time is left for the server to set.
 */
#include "domain/DelecaoAdiada.h"

#include "backend/docdb/FieldValue.h"

namespace vindral {

docdb::Fields DelecaoAdiada::entrada(const QStringList &urls, const QString &origem)
{
    docdb::Fields e;
    e.setTexts(QStringLiteral("urls"), urls);
    e.insert(QStringLiteral("data_criacao"), docdb::FieldValue::serverTimestamp());
    e.setText(QStringLiteral("origem"), origem);
    return e;
}

} // namespace vindral
