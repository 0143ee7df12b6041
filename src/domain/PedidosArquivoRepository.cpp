/*
 * Keeps orders as documents whose `estado` and `instancia` decide who may act on them. gravar()
 * stores an order as pending, pendentes() finds those left, assumir() moves one to another process
 * and concluir() deletes it. These last two check the owner inside a transaction, so a process
 * that has lost an order does not finish it. Plain reads go to the server only, so they fail
 * offline instead of answering from an old local copy.
 */
#include "domain/PedidosArquivoRepository.h"

#include "backend/docdb/Database.h"
#include "backend/docdb/FieldValue.h"
#include "domain/DataContext.h"

namespace vindral {

namespace {

QString caminhoDe(const QString &id)
{
    return PedidoArquivo::Colecao + QLatin1Char('/') + id;
}

} // namespace

QString PedidosArquivoRepository::novoId() const
{
    return newId(PedidoArquivo::Colecao);
}

QCoro::Task<> PedidosArquivoRepository::gravar(PedidoArquivo pedido) const
{
    // Overrides whatever state the caller set. The document is replaced whole at `id`, which has
    // to be filled in beforehand (novoId() for a new order); storing an existing id again makes it
    // pending once more.
    pedido.estado = PedidoArquivo::Pendente;
    docdb::Fields doc = records::encode(pedido);
    // The record declares `criado_em` read-only and leaves it to the repository, so it is set
    // here, apart from encode().
    if (pedido.criadoEm.isValid())
        doc.setTimestamp(records::key<PedidoArquivo>("criado_em"), pedido.criadoEm);
    else
        doc.insert(records::key<PedidoArquivo>("criado_em"), docdb::FieldValue::serverTimestamp());
    auto gravacao = replace(caminhoDe(pedido.id), doc);
    co_await gravacao;
}

QCoro::Task<std::optional<PedidoArquivo>> PedidosArquivoRepository::ler(QString id) const
{
    auto leitura = readDocument(caminhoDe(id), ReadFrom::Server);
    const std::optional<StoredDocument> doc = co_await leitura;
    if (!doc)
        co_return std::nullopt;
    // The id is not among the stored fields, so it comes from the document itself.
    co_return records::decode<PedidoArquivo>(doc->id, doc->data);
}

QCoro::Task<QList<PedidoArquivo>> PedidosArquivoRepository::pendentes() const
{
    const docdb::Query consulta = context().database().collection(PedidoArquivo::Colecao).where(records::key<PedidoArquivo>("estado"), docdb::Op::Equal, PedidoArquivo::Pendente);
    auto leitura = readAll(consulta, ReadFrom::Server);
    const QList<StoredDocument> docs = co_await leitura;
    QList<PedidoArquivo> pedidos;
    for (const StoredDocument &d : docs)
        pedidos.append(records::decode<PedidoArquivo>(d.id, d.data));
    co_return pedidos;
}

QCoro::Task<bool> PedidosArquivoRepository::assumir(QString id, QString de, QString para) const
{
    const docdb::Database db = context().database();
    const docdb::DocumentReference ref = db.doc(caminhoDe(id));
    const docdb::Fields mudanca{{records::key<PedidoArquivo>("instancia"), para}};
    // Captured by reference only (they live in this frame until the transaction ends): g++ 12
    // destroys the captures of a temporary coroutine lambda twice.
    auto transacao = db.runTransaction([&ref, &de, &mudanca](docdb::Transaction &tx) -> QCoro::Task<bool> {
        const docdb::DocumentSnapshot snap = co_await tx.get(ref);
        const docdb::Fields atual = snap.exists() ? snap.data() : docdb::Fields();
        // When A and B both try to take an order from X and A commits first, B finds `instancia`
        // is A, not X, and gets false. An order already removed gives false too.
        if (!snap.exists() || atual.textOnly(records::key<PedidoArquivo>("estado")) != PedidoArquivo::Pendente
            || atual.textOnly(records::key<PedidoArquivo>("instancia")) != de)
            co_return false;
        // Only the owner changes: the order stays pending, so pendentes() still finds it if the
        // new process ends early.
        tx.update(ref, mudanca);
        co_return true;
    });
    co_return co_await transacao;
}

QCoro::Task<bool> PedidosArquivoRepository::concluir(QString id, QString instancia) const
{
    const docdb::Database db = context().database();
    const docdb::DocumentReference ref = db.doc(caminhoDe(id));
    auto transacao = db.runTransaction([&ref, &instancia](docdb::Transaction &tx) -> QCoro::Task<bool> {
        const docdb::DocumentSnapshot snap = co_await tx.get(ref);
        // Checks the owner and not the state. Once assumir() has moved the order from A to B, A's
        // call returns false and leaves the order to B.
        if (!snap.exists() || snap.data().textOnly(records::key<PedidoArquivo>("instancia")) != instancia)
            co_return false;
        tx.remove(ref);
        co_return true;
    });
    co_return co_await transacao;
}

QCoro::Task<> PedidosArquivoRepository::removerConcluidos() const
{
    // A copy of the repository: the one called may be gone once the first step waits.
    const PedidosArquivoRepository repositorio(sharedContext());
    const docdb::Query consulta = repositorio.context().database().collection(PedidoArquivo::Colecao).where(records::key<PedidoArquivo>("estado"), docdb::Op::Equal, PedidoArquivo::Concluido);
    auto leitura = repositorio.readAll(consulta, ReadFrom::Server);
    const QList<StoredDocument> docs = co_await leitura;
    // Each round needs a write set of its own, holding MaxWrites at most. If a commit throws, the
    // batches before it stay deleted and the next call's query finds the rest.
    for (qsizetype inicio = 0; inicio < docs.size(); inicio += docdb::WriteBatch::MaxWrites) {
        WriteSet lote(repositorio.context());
        for (qsizetype i = inicio; i < qMin(docs.size(), inicio + docdb::WriteBatch::MaxWrites); ++i)
            repositorio.removeIn(lote, caminhoDe(docs.at(i).id));
        auto remocao = lote.commit();
        co_await remocao;
    }
}

} // namespace vindral
