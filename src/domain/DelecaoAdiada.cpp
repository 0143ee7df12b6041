#include "domain/DelecaoAdiada.h"

#include "backend/docdb/FieldValue.h"

namespace vindral {

QVariantMap DelecaoAdiada::entrada(const QStringList &urls, const QString &origem)
{
    QVariantList lista;
    for (const QString &url : urls)
        lista.append(url);
    return {
        {QStringLiteral("urls"), lista},
        {QStringLiteral("data_criacao"), docdb::FieldValue::serverTimestamp()},
        {QStringLiteral("origem"), origem},
    };
}

} // namespace vindral
