#pragma once
// The user documents, `usuarios/{uid}`: fields changed or merged in, and the document deleted. Many parts of the application write their own keys into a profile,
// so writes name the fields they change and leave the others as stored.

#include "domain/DocumentRepository.h"
#include "domain/conta/PerfilUsuario.h"

namespace vindral {

class UsuariosRepository : public DocumentRepository
{
public:
    using DocumentRepository::DocumentRepository;

    // "usuarios/{uid}".
    static QString caminho(const QString &uid);

    // Changes the given fields; fails with "not-found" when the profile does not exist.
    QCoro::Task<> update(QString uid, QVariantMap fields) const;
    // Merges the fields into the profile, creating it when it does not exist.
    QCoro::Task<> merge(QString uid, QVariantMap fields) const;
    QCoro::Task<> remove(QString uid) const;
};

} // namespace vindral
