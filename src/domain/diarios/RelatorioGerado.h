#pragma once
// RelatorioGerado: a report generated for a project, the document
// obras/{obraId}/relatorios/{id}, as far as the application reads it: its kind.

#include <QString>
#include "backend/docdb/Fields.h"

namespace vindral {

struct RelatorioGerado
{
    struct Chave
    {
        static inline const QString tipo = QStringLiteral("tipo");
    };

    QString id;
    // The stored `tipo` in its text form; absent or null: empty.
    QString tipo;

    static RelatorioGerado fromDocument(const QString &id, const docdb::Fields &dados);
};

} // namespace vindral
