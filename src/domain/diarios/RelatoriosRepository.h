#pragma once
// The reports generated for a project, `obras/{obraId}/relatorios`: followed for the kind
// (`tipo`) of each, which the reports tab counts.

#include "domain/DocumentRepository.h"

#include <QVariantList>

namespace vindral {

class RelatoriosRepository : public DocumentRepository
{
public:
    static inline const QString Subcolecao = QStringLiteral("relatorios");

    using DocumentRepository::DocumentRepository;
    using DocumentRepository::OnError;

    // Follows the project's reports: the stored `tipo` of each (absent: an invalid value), now
    // and after every change.
    Subscription listenTipos(const QString &obraId, QObject *receiver, std::function<void(const QVariantList &)> onNext,
                             OnError onError = {}) const;
};

} // namespace vindral
