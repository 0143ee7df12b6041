/*
 * Carries out note operations as coroutines: a change is written through the repository first, and
 * its reminder is scheduled or cancelled once the write has completed. Both reminder calls use the
 * number NotaModel::idLembrete gives for the note's id, so a cancel names the same reminder as the
 * save did. The reminder functions can be replaced through setLembretes; a running change keeps
 * the ones it copied at its start.
 */
#include "services/NotasService.h"

#include "core/Clock.h"
#include "domain/DataContext.h"
#include "services/NotificationService.h"

namespace vindral {

NotasService::NotasService(std::shared_ptr<const DataContext> dados)
    : m_notas(std::move(dados))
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

QCoro::Task<NotasService::Pagina> NotasService::getNotasPaginadas(QString obraId, PageCursor depoisDe, Leitor leitor)
{
    // A copy: the screen that owns this service may close while the page is read.
    const NotasRepository notas = m_notas;
    auto leitura = notas.page(obraId, leitor, depoisDe);
    const RecordPage<NotaModel> pagina = co_await leitura;
    co_return Pagina{pagina.items, pagina.next};
}

NotasService::PassoLembrete NotasService::passoAoSalvar(const NotaModel &nota, const QDateTime &agora)
{
    // A resolved note is cancelled even when its reminder lies ahead, so this test comes before
    // the one on dates.
    if (!nota.dataLembrete || nota.resolvido)
        return PassoLembrete::Cancelar;
    // A single reminder already past is neither scheduled nor cancelled, while a daily or weekday
    // one goes on from a past date. With a reminder at 09:00 and now at 10:00, a single one gives
    // Nada and a daily one Agendar.
    if (!nota.repetirDiariamente && nota.diasSemana.isEmpty() && *nota.dataLembrete < agora)
        return PassoLembrete::Nada;
    return PassoLembrete::Agendar;
}

QCoro::Task<NotaModel> NotasService::salvarNota(NotaModel nota, TextosLembrete textos)
{
    // Copies: the screen that owns this service may close while the write runs.
    const NotasRepository notas = m_notas;
    const Agendar agendar = m_agendar;
    const Cancelar cancelar = m_cancelar;
    auto escrita = notas.save(nota);
    // The stored note replaces the argument because a new note has its id only after the write,
    // and the reminder number comes from that id.
    nota = co_await escrita;
    const int id = NotaModel::idLembrete(nota.id);
    switch (passoAoSalvar(nota, notas.context().clock().now())) {
    case PassoLembrete::Cancelar: {
        auto passo = cancelar(id);
        co_await passo;
        break;
    }
    case PassoLembrete::Agendar: {
        auto passo = agendar(id, nota.repetirDiariamente, textos);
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
    // Copies: the screen that owns this service may close while the write runs.
    const Cancelar cancelar = m_cancelar;
    auto exclusao = m_notas.remove(obraId, id);
    co_await exclusao;
    auto passo = cancelar(NotaModel::idLembrete(id));
    co_await passo;
}

QCoro::Task<> NotasService::alternarStatusResolvido(NotaModel nota, TextosLembrete textos)
{
    const bool resolvido = !nota.resolvido;
    // Copies: the screen that owns this service may close while the write runs.
    const Agendar agendar = m_agendar;
    const Cancelar cancelar = m_cancelar;
    auto escrita = m_notas.setResolvido(nota.obraId, nota.id, resolvido);
    co_await escrita;
    const int id = NotaModel::idLembrete(nota.id);
    if (resolvido) {
        auto passo = cancelar(id);
        co_await passo;
    } else if (nota.dataLembrete) {
        // Reopening a note without a reminder date needs no step.
        auto passo = agendar(id, nota.repetirDiariamente, textos);
        co_await passo;
    }
}

} // namespace vindral
