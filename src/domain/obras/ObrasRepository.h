#pragma once
// The projects, `obras/{id}`, and the paths of their sub-collections. For now it reads the
// project document as stored; the project's typed record comes with the projects area.

#include "domain/DocumentRepository.h"

namespace vindral {

class ObrasRepository : public DocumentRepository
{
public:
    static inline const QString Colecao = QStringLiteral("obras");
    // The key of the project's owner.
    static inline const QString ChaveDono = QStringLiteral("usuario_id");

    using DocumentRepository::DocumentRepository;
    using DocumentRepository::OnError;

    // "obras/{obraId}" and "obras/{obraId}/{sub}".
    static QString caminho(const QString &obraId);
    static QString caminhoSub(const QString &obraId, const QString &sub);

    // The project document; none when it does not exist.
    QCoro::Task<std::optional<QVariantMap>> read(QString obraId, ReadFrom from = ReadFrom::Default) const;
    // Follows the project document: called now and after every change, with none while it does
    // not exist.
    Subscription listen(const QString &obraId, QObject *receiver,
                        std::function<void(const std::optional<QVariantMap> &, ReadInfo)> onNext,
                        OnError onError = {}) const;
    // The projects whose owner (`usuario_id`) is `uid`, as stored.
    QCoro::Task<QList<StoredDocument>> ownedBy(QString uid, ReadFrom from = ReadFrom::Default) const;
};

} // namespace vindral
