#include "domain/configuracoes/PushGlobal.h"

namespace vindral {

QStringList PushGlobal::idiomasComPais()
{
    return {QStringLiteral("en_AU"), QStringLiteral("en_CA"), QStringLiteral("en_GB"), QStringLiteral("en_US"),
            QStringLiteral("es_ES"), QStringLiteral("es_MX"), QStringLiteral("pt_BR"), QStringLiteral("pt_PT")};
}

} // namespace vindral
