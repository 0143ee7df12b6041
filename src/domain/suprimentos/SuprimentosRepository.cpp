/*
 * Pages through a project's purchases and saves or deletes each one together with its finance
 * expense. Both writing paths collect their operations in a WriteSet, and nothing is sent before
 * commit. The expense side is delegated to LancamentosRepository, which adds to the same set.
 */
#include "domain/suprimentos/SuprimentosRepository.h"

#include "backend/docdb/Database.h"
#include "core/Clock.h"
#include "domain/DataContext.h"
#include "domain/financeiro/LancamentosRepository.h"
#include "domain/obras/ObrasRepository.h"

namespace vindral {

QString SuprimentosRepository::colecao(const QString &obraId)
{
    return ObrasRepository::caminhoSub(obraId, SuprimentoModel::Colecao);
}

QCoro::Task<PaginaSuprimentos> SuprimentosRepository::page(QString obraId, PageCursor after) const
{
    const docdb::Query q = context().database().collection(colecao(obraId)).orderBy(
        records::key<SuprimentoModel>("data_registro"), docdb::Direction::Descending);
    // The clock is the context's, which outlives the repository called (often made for this call).
    const std::shared_ptr<const DataContext> contexto = sharedContext();
    auto leitura = readPage(q, TamanhoPagina, after);
    const RecordPage<StoredDocument> lida = co_await leitura;
    const QDateTime agora = contexto->clock().now();
    PaginaSuprimentos pagina;
    pagina.next = lida.next;
    pagina.last = lida.last;
    pagina.info = lida.info;
    // The cursor comes from the documents read, not from those kept: if 2 of 30 are unreadable,
    // the page has 28 items and 2 ids, and the next page still starts after all 30.
    for (const StoredDocument &d : lida.items) {
        if (const std::optional<SuprimentoModel> s = SuprimentoModel::fromDocument(d.id, d.data, agora))
            pagina.items.append(*s);
        else
            pagina.ilegiveis.append(d.id);
    }
    co_return pagina;
}

QCoro::Task<SuprimentoModel> SuprimentosRepository::add(SuprimentoModel compra, bool despesa) const
{
    WriteSet escritas(context());
    // The id is set before the expense is built, because despesa() copies it as the link back to
    // the purchase.
    compra.id = newId(colecao(compra.obraId));
    if (despesa) {
        Lancamento entrada = SuprimentoModel::despesa(compra);
        // addIn has to run before entrada.id is read, and the purchase is encoded only after that,
        // so that its stored record carries the expense's id.
        LancamentosRepository(sharedContext()).addIn(escritas, compra.obraId, entrada, Lancamento::Origem::Suprimentos);
        compra.financeiroId = entrada.id;
    }
    replaceIn(escritas, colecao(compra.obraId) + QLatin1Char('/') + compra.id, records::encode(compra));
    auto gravacao = escritas.commit();
    co_await gravacao;
    co_return compra;
}

QCoro::Task<> SuprimentosRepository::remove(QString obraId, SuprimentoModel compra) const
{
    WriteSet remocoes(context());
    // A purchase that posted no expense queues one removal, and one that did queues two.
    if (compra.lancadoNoFinanceiro && compra.financeiroId && !compra.financeiroId->isEmpty())
        LancamentosRepository(sharedContext()).removeIn(remocoes, obraId, *compra.financeiroId);
    removeIn(remocoes, colecao(obraId) + QLatin1Char('/') + compra.id);
    auto remocao = remocoes.commit();
    co_await remocao;
}

} // namespace vindral
