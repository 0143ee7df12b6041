#pragma once
// RelatorioGerado: a report generated for a project, the document
// obras/{obraId}/relatorios/{id}, as far as the application reads it: its kind.

#include <QString>
#include "domain/RecordCodec.h"

namespace vindral {

struct RelatorioGerado
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id STORED false)
    Q_PROPERTY(QString tipo MEMBER tipo)

public:
    QString id;
    // The stored `tipo` in its text form; absent or null: empty.
    QString tipo;
};

} // namespace vindral
