#pragma once
// The reports generated for a project, `obras/{obraId}/relatorios`: followed for the kind
// (`tipo`) of each, which the reports tab counts.

#include "domain/DocumentRepository.h"
#include "domain/diarios/RelatorioGerado.h"

#include <QList>

namespace vindral {

class RelatoriosRepository : public DocumentRepository
{
public:
    static inline const QString Subcolecao = QStringLiteral("relatorios");

    using DocumentRepository::DocumentRepository;
    using DocumentRepository::OnError;

    // Follows the project's reports, now and after every change.
    Subscription listen(const QString &obraId, QObject *receiver, std::function<void(const QList<RelatorioGerado> &)> onNext,
                        OnError onError = {}) const;
};

} // namespace vindral
