/*
 * Reads one state's cost table and changes single values of it, with `caminho` giving both
 * operations the same document path. A read decodes whatever is stored and never creates anything.
 * A change builds the fallback table and the change up front, and the transaction then decides
 * from its own read whether the fallback is written first.
 */
#include "domain/cub/TabelaCubRepository.h"

#include "backend/docdb/Database.h"
#include "backend/docdb/FieldValue.h"
#include "core/Clock.h"
#include "domain/DataContext.h"

namespace vindral {

QString TabelaCubRepository::caminho(const QString &uf)
{
    return TabelaCub::Colecao + QLatin1Char('/') + uf;
}

QCoro::Task<std::optional<TabelaCub>> TabelaCubRepository::ler(QString uf) const
{
    auto leitura = readDocument(caminho(uf));
    const std::optional<StoredDocument> doc = co_await leitura;
    if (!doc || doc->data.isEmpty())
        co_return std::nullopt;
    co_return TabelaCub::fromDocument(doc->id, doc->data);
}

QCoro::Task<> TabelaCubRepository::atualizarValor(QString uf, QString chave, double valor) const
{
    const docdb::Database db = context().database();
    const docdb::DocumentReference ref = db.doc(caminho(uf));
    // Built on each call, needed or not, because the transaction body only borrows it.
    const docdb::Fields padrao = TabelaCub::padrao(uf, context().clock().now()).toDocument();
    // The dotted key reaches inside the map: with `chave` "x" the change names `valores.x`, so the
    // table's other values are not part of it.
    const docdb::Fields mudanca{{records::key<TabelaCub>("valores") + QLatin1Char('.') + chave, valor},
                                {records::key<TabelaCub>("atualizacao"), docdb::FieldValue::serverTimestamp()}};
    // Captured by reference only (they live in this frame until the transaction ends): g++ 12
    // destroys the captures of a temporary coroutine lambda twice.
    auto transacao = db.runTransaction([&ref, &padrao, &mudanca](docdb::Transaction &tx) -> QCoro::Task<> {
        const docdb::DocumentSnapshot snap = co_await tx.get(ref);
        // The set has to come before the update, which needs a document to change; an existing
        // table skips it and keeps its other values.
        if (!snap.exists())
            tx.set(ref, padrao);
        tx.update(ref, mudanca);
    });
    co_await transacao;
}

} // namespace vindral
