/*
 * Builds the document path of a member's grant.
 */
#include "domain/obras/AcessoMembro.h"


namespace vindral {

QString AcessoMembro::caminho(const QString &obraId, const QString &uid)
{
    // The two-argument arg fills both places in one pass, so a percent sign in an id is not
    // expanded.
    return QStringLiteral("obras/%1/membros/%2").arg(obraId, uid);
}

} // namespace vindral
