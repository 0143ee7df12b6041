#pragma once
// The deferred deletion of stored files: an entry of `sistema_lixeira` naming their addresses,
// which the garbage sweep deletes later. Written by whoever drops files, alone or in the batch
// that drops what referred to them.

#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace vindral {

struct DelecaoAdiada
{
    static inline const QString Colecao = QStringLiteral("sistema_lixeira");
    // {urls, data_criacao (the server's time), origem "windows"}.
    static QVariantMap entrada(const QStringList &urls);
};

} // namespace vindral
