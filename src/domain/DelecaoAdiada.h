#pragma once
// The deferred deletion of stored files: an entry of `sistema_lixeira` naming their addresses,
// which the garbage sweep deletes later. Written by whoever drops files, alone or in the batch
// that drops what referred to them.

#include "backend/docdb/Fields.h"

#include <QString>
#include <QStringList>

namespace vindral {

struct DelecaoAdiada
{
    static inline const QString Colecao = QStringLiteral("sistema_lixeira");
    // Where an entry comes from: the application, or the backend's deletion of a project.
    static inline const QString OrigemAplicacao = QStringLiteral("windows");
    static inline const QString OrigemExclusaoObra = QStringLiteral("excluirObra");
    // {urls, data_criacao (the server's time), origem}.
    static docdb::Fields entrada(const QStringList &urls, const QString &origem = OrigemAplicacao);
};

} // namespace vindral
