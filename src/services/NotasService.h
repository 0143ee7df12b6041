#pragma once
// NotasService: the notes of a project (obras/{obraId}/notas), read ten at a time newest first,
// saved whole, deleted and switched between open and resolved, through the notes' repository.
// Each change also schedules or cancels the note's local reminder through the notification
// service (empty steps on the desktop). The service catches nothing: a failed read or write fails the call, and the reminder
// step of that call does not run.

#include "domain/notas/NotasRepository.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace vindral {

class NotasService
{
public:
    static constexpr int TamanhoPagina = NotasRepository::TamanhoPagina;

    using Leitor = LeitorNotas;

    struct Pagina
    {
        QList<NotaModel> notas;
        // After the page's last note (the cursor of the next page); at the start for an empty page.
        PageCursor lastDoc;
    };

    // The reminder texts the caller takes from the catalogue.
    struct TextosLembrete
    {
        QString titulo;
        QString canalNome;
        QString canalDescricao;
    };

    // The reminder steps; by default the notification service's.
    using Agendar = std::function<QCoro::Task<>(int id, bool repetirDiariamente, TextosLembrete textos)>;
    using Cancelar = std::function<QCoro::Task<>(int id)>;

    explicit NotasService(std::shared_ptr<const DataContext> dados);

    void setLembretes(Agendar agendar, Cancelar cancelar);

    // One page ordered by `dataCriacao` descending, after the given document when there is one.
    QCoro::Task<Pagina> getNotasPaginadas(QString obraId, PageCursor depoisDe = {}, Leitor leitor = LeitorNotas());
    // Writes the whole note (an update of a note with an id, else a new document) and then its
    // reminder step; completes with the note as stored (its id set).
    QCoro::Task<NotaModel> salvarNota(NotaModel nota, TextosLembrete textos);
    QCoro::Task<> excluirNota(QString obraId, QString id);
    // Writes `resolvido` alone, the opposite of the note's; then cancels the reminder (now
    // resolved) or schedules it again (reopened with a reminder, past or not).
    QCoro::Task<> alternarStatusResolvido(NotaModel nota, TextosLembrete textos);

    // What the save does with the reminder.
    enum class PassoLembrete { Cancelar, Nada, Agendar };
    static PassoLembrete passoAoSalvar(const NotaModel &nota, const QDateTime &agora);

private:
    NotasRepository m_notas;
    Agendar m_agendar;
    Cancelar m_cancelar;
};

} // namespace vindral
