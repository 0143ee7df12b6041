/*
 * Reads and writes the incidents of one project, with each path built from the project id by
 * ocorrenciasRef. Stored documents become models through OcorrenciaModel::fromDocument, which is
 * given the current time from the context's clock, and models go back out through records::encode.
 * The live query runs until its subscription ends, while the other operations are coroutines that
 * take their arguments by value, so the arguments stay alive across each wait. The writes log a
 * BackendError and throw it on, so a caller must still handle the failure.
 */
#include "domain/ocorrencias/OcorrenciaService.h"

#include "backend/BackendError.h"
#include "backend/docdb/Database.h"
#include "core/Clock.h"
#include "domain/DataContext.h"
#include "domain/obras/ObrasRepository.h"

#include <QLoggingCategory>
#include <QTimer>

namespace vindral {

Q_LOGGING_CATEGORY(lcOcorrencias, "vindral.incidents")

QString OcorrenciaService::ocorrenciasRef(const QString &obraId)
{
    return ObrasRepository::caminhoSub(obraId, OcorrenciaModel::Colecao);
}

QString OcorrenciaService::novoId(const QString &obraId) const
{
    return newId(ocorrenciasRef(obraId));
}

Subscription OcorrenciaService::streamOcorrencias(const QString &obraId, const QString &email, const QString &uid,
                                                  bool isCliente, int limite, QObject *owner,
                                                  std::function<void(const QList<OcorrenciaModel> &)> onNext,
                                                  OnError onError) const
{
    docdb::Query q = context().database().collection(ocorrenciasRef(obraId));
    if (isCliente) {
        // This exit has to come before the filters: with an empty uid the public alternative below
        // would still return incidents, and the equality would match a record whose author id is
        // empty.
        if (uid.isEmpty()) {
            // Nobody signed in: nothing concerns them.
            QTimer::singleShot(0, owner, [onNext] { onNext({}); });
            // The zero timer delivers the empty list from the event loop, after this function has
            // returned, and Qt drops it if `owner` is destroyed first. No query is opened, so the
            // subscription is an empty one.
            return {};
        }
        // One match is enough: the client wrote the incident, is among those notified, or the
        // incident is public.
        QList<docdb::Filter> alternativas{
            docdb::Filter(records::key<OcorrenciaModel>("autor_id"), docdb::Op::Equal, uid),
            docdb::Filter(records::key<OcorrenciaModel>("responsaveis_notificados"), docdb::Op::ArrayContains, uid),
            docdb::Filter(records::key<OcorrenciaModel>("visibilidade"), docdb::Op::Equal, OcorrenciaModel::Publico),
        };
        // The notified list is searched for the e-mail as well as the uid. An empty e-mail is left
        // out, since it would match a list that holds an empty text.
        if (!email.isEmpty())
            alternativas.append(docdb::Filter(records::key<OcorrenciaModel>("responsaveis_notificados"), docdb::Op::ArrayContains, email));
        q = q.where(docdb::Filter::or_(alternativas));
    }
    // The limit applies to what the filter lets through: with `limite` 20, a client gets the 20
    // newest incidents among their own matches, not whichever of the project's newest 20 happen to
    // match.
    q = q.orderBy(records::key<OcorrenciaModel>("data_abertura"), docdb::Direction::Descending).limit(limite);
    // The callback holds the shared context, not `this`, so the clock stays valid even if the
    // service is destroyed while the query is followed.
    return listenQuery(
        q, owner,
        [onNext = std::move(onNext), ctx = sharedContext()](const QList<StoredDocument> &docs, ReadInfo) {
            // One reading of the clock serves the whole delivery, so every record in the list is
            // built against the same moment.
            const QDateTime agora = ctx->clock().now();
            QList<OcorrenciaModel> lista;
            lista.reserve(docs.size());
            for (const StoredDocument &d : docs)
                lista.append(OcorrenciaModel::fromDocument(d.id, d.data, agora));
            onNext(lista);
        },
        std::move(onError));
}

QCoro::Task<QString> OcorrenciaService::criarOcorrencia(OcorrenciaModel ocorrencia) const
{
    try {
        auto escrita = create(ocorrenciasRef(ocorrencia.obraId), records::encode(ocorrencia));
        co_return co_await escrita;
    } catch (const BackendError &e) {
        qCWarning(lcOcorrencias).noquote() << QStringLiteral("Erro ao criar ocorrência: ") + e.message();
        throw;
    }
}

QCoro::Task<> OcorrenciaService::criarOcorrenciaComId(OcorrenciaModel ocorrencia, QString id) const
{
    try {
        auto escrita = replace(ocorrenciasRef(ocorrencia.obraId) + QLatin1Char('/') + id, records::encode(ocorrencia));
        co_await escrita;
    } catch (const BackendError &e) {
        qCWarning(lcOcorrencias).noquote() << QStringLiteral("Erro ao criar ocorrência: ") + e.message();
        throw;
    }
}

QCoro::Task<> OcorrenciaService::resolverOcorrencia(QString descricao, QStringList fotos, QString nomeResolvedor,
                                                    QString obraId, QString id, QString uidResolvedor) const
{
    docdb::Fields campos{
        {records::key<OcorrenciaModel>("status"), OcorrenciaModel::Resolvida},
        {records::key<OcorrenciaModel>("resolucao_descricao"), descricao},
        {records::key<OcorrenciaModel>("data_resolucao"), docdb::FieldValue::serverTimestamp()},
        {records::key<OcorrenciaModel>("resolvido_por_id"), uidResolvedor},
        {records::key<OcorrenciaModel>("resolvido_por_nome"), nomeResolvedor},
    };
    // The sixth key, put in separately because it is a list of texts; `update` then leaves the
    // incident's other keys as they were.
    campos.setTexts(records::key<OcorrenciaModel>("fotos_resolucao"), fotos);
    try {
        auto escrita = update(ocorrenciasRef(obraId) + QLatin1Char('/') + id, campos);
        co_await escrita;
    } catch (const BackendError &e) {
        qCWarning(lcOcorrencias).noquote() << QStringLiteral("Erro ao resolver ocorrência: ") + e.message();
        throw;
    }
}

QCoro::Task<std::optional<OcorrenciaModel>> OcorrenciaService::ler(QString obraId, QString id) const
{
    // The clock is the context's, which outlives the repository called (often made for this call).
    const std::shared_ptr<const DataContext> contexto = sharedContext();
    auto leitura = readDocument(ocorrenciasRef(obraId) + QLatin1Char('/') + id);
    const std::optional<StoredDocument> doc = co_await leitura;
    // A missing incident is an ordinary empty answer. A failed read is not caught here, so it
    // reaches the caller without a log entry.
    if (!doc)
        co_return std::nullopt;
    co_return OcorrenciaModel::fromDocument(doc->id, doc->data, contexto->clock().now());
}

} // namespace vindral
