#pragma once
// The incidents of a project, `obras/{obraId}/ocorrencias`: the newest ones followed live (for a
// client only those that concern them), a new incident stored, a resolution written. The one
// repository of the incident controller.

#include "domain/DocumentRepository.h"
#include "domain/ocorrencias/OcorrenciaModel.h"

namespace vindral {

class OcorrenciaService : public DocumentRepository
{
public:
    using DocumentRepository::DocumentRepository;

    // Follows the `limite` newest incidents of the project by `data_abertura`. For a client the
    // query itself asks only for the incidents that concern them (OcorrenciaModel::dizRespeitoA),
    // so that the limit counts those and nothing else reaches the client's machine; a client with
    // no uid gets an empty list at once. Errors (a refusal included) reach `onError`.
    Subscription streamOcorrencias(const QString &obraId, const QString &email, const QString &uid, bool isCliente,
                                   int limite, QObject *owner, std::function<void(const QList<OcorrenciaModel> &)> onNext,
                                   OnError onError = {}) const;
    // Stores the record under a new generated id (a full write) and answers the id. Logged and
    // rethrown on failure.
    QCoro::Task<QString> criarOcorrencia(OcorrenciaModel ocorrencia) const;
    // Stores the record at `id` (a full write): a job that picked its id before writing stores
    // it again under the same id when it is retried.
    QCoro::Task<> criarOcorrenciaComId(OcorrenciaModel ocorrencia, QString id) const;
    // The six resolution keys; fails with "not-found" when the incident is gone. Logged and
    // rethrown on failure.
    QCoro::Task<> resolverOcorrencia(QString descricao, QStringList fotos, QString nomeResolvedor, QString obraId,
                                     QString id, QString uidResolvedor) const;
    // One incident; none when it does not exist.
    QCoro::Task<std::optional<OcorrenciaModel>> ler(QString obraId, QString id) const;
    // A new id in the project's incidents, for criarOcorrenciaComId.
    QString novoId(const QString &obraId) const;

    static QString ocorrenciasRef(const QString &obraId);
};

} // namespace vindral
