#pragma once
// The finance entries of a project, `obras/{obraId}/financeiro`: followed live ordered by "data",
// newest first (an entry without "data" is not in that order, so not listed), the form's new entry
// and its edit (the form's six keys; every other key stays as stored), a deletion, and the writes
// of other areas (a purchase's expense) in their write sets.

#include "domain/DocumentRepository.h"
#include "domain/financeiro/Lancamento.h"

#include <QList>

namespace vindral {

class LancamentosRepository : public DocumentRepository
{
public:
    using DocumentRepository::DocumentRepository;
    using DocumentRepository::OnError;

    // "obras/{obraId}/financeiro".
    static QString colecao(const QString &obraId);

    // Follows the entries newest first: called now and after every change.
    Subscription listen(const QString &obraId, QObject *receiver,
                        std::function<void(const QList<Lancamento> &, ReadInfo)> onNext,
                        OnError onError = {}) const;

    // Every entry of the project (no order), for the amount paid per stage; with a stage's name,
    // only those linked to it (`etapa_vinculada`).
    QCoro::Task<QList<Lancamento>> all(QString obraId) const;
    QCoro::Task<QList<Lancamento>> linkedTo(QString obraId, QString etapa) const;

    // A new entry with a generated id, with the keys of its writer (the form's by default);
    // answers the id.
    QCoro::Task<QString> add(QString obraId, Lancamento entrada,
                             Lancamento::Origem origem = Lancamento::Origem::Formulario) const;
    // Payroll's reads: the expenses ("despesa") whose `data` lies from `de` (included) to `antes`,
    // and the entries payroll posted itself for a period (`gerado_automaticamente` true and the
    // period's `tag_periodo_folha`).
    QCoro::Task<QList<Lancamento>> despesasEntre(QString obraId, QDateTime de, QDateTime antes) const;
    QCoro::Task<QList<Lancamento>> lancadosPelaFolha(QString obraId, QString tagPeriodo) const;
    // Writes the form's six keys over the stored entry `entrada.id`; fails with "not-found" when it
    // does not exist.
    QCoro::Task<> update(QString obraId, Lancamento entrada) const;
    QCoro::Task<> remove(QString obraId, QString id) const;

    // A new entry of the writer `origem` in the write set, with a generated id set on `entrada`.
    void addIn(WriteSet &writes, const QString &obraId, Lancamento &entrada, Lancamento::Origem origem) const;
    void removeIn(WriteSet &writes, const QString &obraId, const QString &id) const;

private:
    // `antes`: the entries last sent to a listener. A document read into the very fields one of
    // them holds (stored unchanged since) is that entry again, without reading it anew.
    static QList<Lancamento> decoded(const QList<StoredDocument> &docs, const QList<Lancamento> &antes = {});
    static QString caminho(const QString &obraId, const QString &id);
};

} // namespace vindral
