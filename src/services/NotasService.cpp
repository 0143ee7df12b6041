#include "services/NotasService.h"

#include "core/Clock.h"
#include "models/Obra.h"
#include "services/NotificationService.h"

namespace vindral {

NotasService::NotasService(docdb::Database db, Clock &clock)
    : m_db(std::move(db))
    , m_clock(clock)
    , m_agendar([](int id, bool diario, TextosLembrete t) {
        return NotificationService::instance().agendarLembreteLocal(id, diario, t.titulo, t.canalNome, t.canalDescricao);
    })
    , m_cancelar([](int id) { return NotificationService::instance().cancelarLembreteLocal(id); })
{
}

void NotasService::setLembretes(Agendar agendar, Cancelar cancelar)
{
    m_agendar = std::move(agendar);
    m_cancelar = std::move(cancelar);
}

docdb::CollectionReference NotasService::colecao(const QString &obraId) const
{
    return m_db.collection(Obra::caminhoSub(obraId, NotaModel::Colecao));
}

QCoro::Task<NotasService::Pagina> NotasService::getNotasPaginadas(QString obraId,
                                                                  std::optional<docdb::DocumentSnapshot> depoisDe,
                                                                  Leitor leitor)
{
    docdb::Query q = colecao(obraId);
    if (!leitor.todas) {
        const QString campo = NotaModel::Chave::emailsPermitidos;
        const docdb::Filter publica(campo, docdb::Op::Equal, QVariantList{});
        const QString email = leitor.email.trimmed().toLower();
        q = email.isEmpty() ? q.where(publica)
                            : q.where(docdb::Filter::or_({publica, docdb::Filter(campo, docdb::Op::ArrayContains, email)}));
    }
    q = q.orderBy(NotaModel::Chave::dataCriacao, docdb::Direction::Descending).limit(TamanhoPagina);
    if (depoisDe)
        q = q.startAfter(*depoisDe);
    auto leitura = q.get();
    const docdb::QuerySnapshot snap = co_await leitura;
    Pagina pagina;
    const QDateTime agora = m_clock.now();
    for (const docdb::DocumentSnapshot &doc : snap.docs())
        pagina.notas << NotaModel::fromFirestore(doc.id(), doc.data(), agora);
    if (!snap.isEmpty())
        pagina.lastDoc = snap.docs().last();
    co_return pagina;
}

NotasService::PassoLembrete NotasService::passoAoSalvar(const NotaModel &nota, const QDateTime &agora)
{
    if (!nota.dataLembrete || nota.resolvido)
        return PassoLembrete::Cancelar;
    if (!nota.repetirDiariamente && nota.diasSemana.isEmpty() && *nota.dataLembrete < agora)
        return PassoLembrete::Nada;
    return PassoLembrete::Agendar;
}

QCoro::Task<NotaModel> NotasService::salvarNota(NotaModel nota, TextosLembrete textos)
{
    if (!nota.id.isEmpty()) {
        auto escrita = colecao(nota.obraId).doc(nota.id).update(nota.toMap());
        co_await escrita;
    } else {
        const docdb::DocumentReference ref = colecao(nota.obraId).doc();
        auto escrita = ref.set(nota.toMap());
        co_await escrita;
        nota.id = ref.id();
    }
    const int id = NotaModel::idLembrete(nota.id);
    switch (passoAoSalvar(nota, m_clock.now())) {
    case PassoLembrete::Cancelar: {
        auto passo = m_cancelar(id);
        co_await passo;
        break;
    }
    case PassoLembrete::Agendar: {
        auto passo = m_agendar(id, nota.repetirDiariamente, textos);
        co_await passo;
        break;
    }
    case PassoLembrete::Nada:
        break;
    }
    co_return nota;
}

QCoro::Task<> NotasService::excluirNota(QString obraId, QString id)
{
    auto exclusao = colecao(obraId).doc(id).remove();
    co_await exclusao;
    auto passo = m_cancelar(NotaModel::idLembrete(id));
    co_await passo;
}

QCoro::Task<> NotasService::alternarStatusResolvido(NotaModel nota, TextosLembrete textos)
{
    const bool resolvido = !nota.resolvido;
    auto escrita = colecao(nota.obraId).doc(nota.id).update({{NotaModel::Chave::resolvido, resolvido}});
    co_await escrita;
    const int id = NotaModel::idLembrete(nota.id);
    if (resolvido) {
        auto passo = m_cancelar(id);
        co_await passo;
    } else if (nota.dataLembrete) {
        auto passo = m_agendar(id, nota.repetirDiariamente, textos);
        co_await passo;
    }
}

} // namespace vindral
