#pragma once
// The daily reports of a project, `obras/{obraId}/diarios`: one report, pages newest first (by
// `data`), a new report written whole, the edit's keys, and a deletion that queues the report's
// stored files in the same batch.
//
// Offline: a read answered from the local copy says so (ReadInfo::fromCache), and a report whose
// files wait on this installation is stored with `status_sincronizacao` "pendente" (Rdo::pendente):
// the pending-report sync stores the kept copies and completes it once the device is online.

#include "domain/DocumentRepository.h"
#include "domain/diarios/Rdo.h"

namespace vindral {

class DiariosRepository : public DocumentRepository
{
public:
    using DocumentRepository::DocumentRepository;
    using DocumentRepository::OnError;

    // An id for a new report of the project.
    QString novoId(const QString &obraId) const;

    // The report; none when it does not exist.
    QCoro::Task<std::optional<Rdo>> read(QString obraId, QString rdoId, ReadFrom from = ReadFrom::Default) const;
    // The reports whose `data` is from `de` up to, not including, `ate`.
    struct Periodo
    {
        QDateTime de;
        QDateTime ate;
    };

    // A page of `tamanho` reports by `data`, newest first, after the cursor (within the period
    // when one is given).
    QCoro::Task<RecordPage<Rdo>> page(QString obraId, int tamanho, PageCursor after = {},
                                                 std::optional<Periodo> periodo = std::nullopt) const;
    // The first such page, followed live.
    Subscription listenPrimeiraPagina(const QString &obraId, int tamanho, const std::optional<Periodo> &periodo,
                                      QObject *receiver, std::function<void(const RecordPage<Rdo> &)> onNext,
                                      OnError onError = {}) const;

    // Every report whose `data` lies from `de` (included) to `antes` (left out): payroll's
    // period, in no particular order.
    QCoro::Task<QList<Rdo>> entre(QString obraId, QDateTime de, QDateTime antes) const;

    // Writes the new report's whole document at its id (Rdo::toDocument).
    QCoro::Task<> criar(Rdo rdo) const;
    // Writes the edit's keys (Rdo::camposDaEdicao); fails with "not-found" when the report is gone.
    QCoro::Task<> salvarEdicao(Rdo rdo) const;
    // Writes what the pending-report sync completed (Rdo::camposDaSincronizacao); fails with
    // "not-found" when the report is gone.
    QCoro::Task<> concluirSincronizacao(Rdo rdo, bool comAssinatura) const;
    // Removes the report and, in the same batch, queues `arquivos` (its stored files) for the
    // deferred deletion: a refused removal queues nothing.
    QCoro::Task<> remove(QString obraId, QString rdoId, QStringList arquivos) const;

private:
    docdb::Query consulta(const QString &obraId, const std::optional<Periodo> &periodo) const;
    static QString caminho(const QString &obraId, const QString &rdoId);
};

} // namespace vindral
