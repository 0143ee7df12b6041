/*
 * Appends entries to the consumption trail and follows one user's part of it. Writing goes through
 * RegistroConsumo and reading through RegistroAuditoria, two views of the same collection, so a
 * renamed key has to change in both.
 */
#include "domain/conta/LogsConsumoDigitalRepository.h"

#include "backend/docdb/Database.h"
#include "domain/DataContext.h"

namespace vindral {

QCoro::Task<> LogsConsumoDigitalRepository::registrar(RegistroConsumo registro) const
{
    // The generated id is not passed on; the caller learns only that the write finished or failed.
    auto gravacao = create(RegistroConsumo::Colecao, records::encode(registro));
    co_await gravacao;
}

Subscription LogsConsumoDigitalRepository::listenDoUsuario(const QString &uid, QObject *owner,
                                                          std::function<void(const QList<RegistroAuditoria> &)> onNext,
                                                          OnError onError) const
{
    const docdb::Query q = context().database().collection(RegistroConsumo::Colecao).where(
        records::key<RegistroAuditoria>("usuario_uid"), docdb::Op::Equal, uid);
    return listenQuery(
        q, owner,
        [onNext = std::move(onNext)](const QList<StoredDocument> &docs, ReadInfo) {
            // Built afresh for each delivery, so onNext must replace what it showed before, not
            // append to it.
            QList<RegistroAuditoria> registros;
            registros.reserve(docs.size());
            for (const StoredDocument &d : docs)
                registros << records::decode<RegistroAuditoria>(d.id, d.data);
            onNext(registros);
        },
        std::move(onError));
}

} // namespace vindral
