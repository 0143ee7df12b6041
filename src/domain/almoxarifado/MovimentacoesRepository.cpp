/*
 * Follows an owner's movement log live and adds entries to it together with the change of the tool
 * they concern. Both listeners decode through one adapter and differ only in the project filter.
 * registrar spans two collections, the log's and the one FerramentasRepository names, and leaves
 * the choice of what to write to its callback, which sees the tool as read inside the transaction.
 */
#include "domain/almoxarifado/MovimentacoesRepository.h"

#include "backend/BackendError.h"
#include "backend/docdb/Database.h"
#include "domain/DataContext.h"
#include "domain/almoxarifado/FerramentasRepository.h"

namespace vindral {

namespace {

// The listener of a query, handed the movements it lists.
std::function<void(const QList<StoredDocument> &, ReadInfo)> comoMovimentacoes(MovimentacoesRepository::OnMovimentacoes onNext)
{
    return [onNext = std::move(onNext)](const QList<StoredDocument> &docs, ReadInfo info) {
        QList<Movimentacao> lista;
        lista.reserve(docs.size());
        for (const StoredDocument &d : docs)
            lista << records::decode<Movimentacao>(d.id, d.data);
        // Called for an empty result too, with an empty list, so a view can clear itself.
        onNext(lista, info);
    };
}

} // namespace

QString MovimentacoesRepository::colecao(const QString &ownerUid)
{
    return QStringLiteral("usuarios/%1/").arg(ownerUid) + Movimentacao::Colecao;
}

Subscription MovimentacoesRepository::listen(const QString &ownerUid, int limite, QObject *receiver, OnMovimentacoes onNext,
                                             OnError onError) const
{
    const docdb::Query q = context()
                               .database()
                               .collection(colecao(ownerUid))
                               .orderBy(records::key<Movimentacao>("data_movimentacao"), docdb::Direction::Descending)
                               .limit(limite);
    return listenQuery(q, receiver, comoMovimentacoes(std::move(onNext)), std::move(onError));
}

Subscription MovimentacoesRepository::listenDaObra(const QString &ownerUid, const QString &obraId, int limite,
                                                   QObject *receiver, OnMovimentacoes onNext, OnError onError) const
{
    // The limit counts within the project: with limite 20 it gets its own 20 newest movements,
    // however many newer ones other projects have.
    const docdb::Query q = context()
                               .database()
                               .collection(colecao(ownerUid))
                               .where(records::key<Movimentacao>("obra_id"), docdb::Op::Equal, obraId)
                               .orderBy(records::key<Movimentacao>("data_movimentacao"), docdb::Direction::Descending)
                               .limit(limite);
    return listenQuery(q, receiver, comoMovimentacoes(std::move(onNext)), std::move(onError));
}

QCoro::Task<> MovimentacoesRepository::registrar(QString ownerUid, QString ferramentaId, Escrever escrever) const
{
    const docdb::Database db = context().database();
    const docdb::DocumentReference ref = db.collection(FerramentasRepository::colecao(ownerUid)).doc(ferramentaId);
    // doc() without an id makes a new reference. It is made outside the transaction's body, so a
    // body run more than once would still write one and the same log document.
    const docdb::DocumentReference log = db.collection(colecao(ownerUid)).doc();
    // Captured by reference only (they live in this frame until the transaction ends): g++ 12
    // destroys the captures of a temporary coroutine lambda twice.
    auto transacao = db.runTransaction([&ref, &log, &escrever](docdb::Transaction &tx) -> QCoro::Task<> {
        const docdb::DocumentSnapshot snap = co_await tx.get(ref);
        // Leaves the body before escrever is asked and before either write is queued.
        if (!snap.exists())
            throw BackendError(QStringLiteral("not-found"), QStringLiteral("Ferramenta não encontrada."));
        // Has to stay ahead of both writes: when escrever throws a refusal, neither set nor update
        // has been reached.
        const Movimentacao::Escrita escrita = escrever(records::decode<Ferramenta>(snap.id(), snap.data()));
        tx.set(log, records::encode(escrita.log));
        // Goes through the same transaction as the log entry, so a tool never changes without its
        // entry, nor the reverse.
        tx.update(ref, escrita.ferramenta.toDocument());
    });
    co_await transacao;
}

} // namespace vindral
