#pragma once
// What a project's switches let its client see, read as the client's screens read them: the
// server keeps from the client what those screens hide, and the screens show what the server
// lets through. One reading shared by the access rules and the client's screens.

#include "backend/StoredValues.h"

#include <QVariant>
#include "backend/docdb/Fields.h"

namespace vindral::clientview {

// A switch of the project as the client's screens read it: true, the text "true" in any case or
// the number 1 are on; false, another text or another number are off; absent, null or of another
// kind it reads `fallback`.
inline bool switchOn(const QVariant &v, bool fallback)
{
    if (!v.isValid() || v.isNull())
        return fallback;
    if (v.metaType().id() == QMetaType::Bool)
        return v.toBool();
    if (v.metaType().id() == QMetaType::QString)
        return v.toString().toLower() == QLatin1String("true");
    if (isNumber(v))
        return v.toDouble() == 1.0;
    return fallback;
}

// The client sees the workforce of the daily reports (the attendance, with each worker's pay,
// and the extra labour): `exibir_efetivo_rdo` on, absent meaning on.
inline bool seesWorkforce(const docdb::Fields &obra)
{
    return switchOn(obra.value(QStringLiteral("exibir_efetivo_rdo")), true);
}

// The client sees the project's finance beyond the money they put in: the hub's finance section
// (`permissao_financeiro_cliente` "completo" or "resumido") or the full view of the client area
// (`config_cliente_financeiro_completo` true). Without either, the client's screens show only the
// income entries (the simple view's total paid and its statement).
inline bool seesFinance(const docdb::Fields &obra)
{
    const QVariant permissao = obra.value(QStringLiteral("permissao_financeiro_cliente"));
    if (permissao == QVariant(QStringLiteral("completo")) || permissao == QVariant(QStringLiteral("resumido")))
        return true;
    return obra.value(QStringLiteral("config_cliente_financeiro_completo")) == QVariant(true);
}

// A finance entry of income: `tipo` "receita", or the older "entrada".
inline bool isIncome(const docdb::Fields &entry)
{
    const QVariant tipo = entry.value(QStringLiteral("tipo"));
    return tipo == QVariant(QStringLiteral("receita")) || tipo == QVariant(QStringLiteral("entrada"));
}

} // namespace vindral::clientview
