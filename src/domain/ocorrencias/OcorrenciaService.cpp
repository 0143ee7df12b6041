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
    using Chave = OcorrenciaModel::Chave;
    docdb::Query q = context().database().collection(ocorrenciasRef(obraId));
    if (isCliente) {
        if (uid.isEmpty()) {
            // Nobody signed in: nothing concerns them.
            QTimer::singleShot(0, owner, [onNext] { onNext({}); });
            return {};
        }
        QList<docdb::Filter> alternativas{
            docdb::Filter(Chave::autorId, docdb::Op::Equal, uid),
            docdb::Filter(Chave::responsaveisNotificados, docdb::Op::ArrayContains, uid),
            docdb::Filter(Chave::visibilidade, docdb::Op::Equal, OcorrenciaModel::Publico),
        };
        if (!email.isEmpty())
            alternativas.append(docdb::Filter(Chave::responsaveisNotificados, docdb::Op::ArrayContains, email));
        q = q.where(docdb::Filter::or_(alternativas));
    }
    q = q.orderBy(Chave::dataAbertura, docdb::Direction::Descending).limit(limite);
    return listenQuery(
        q, owner,
        [onNext = std::move(onNext), ctx = sharedContext()](const QList<StoredDocument> &docs, ReadInfo) {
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
        auto escrita = create(ocorrenciasRef(ocorrencia.obraId), ocorrencia.toDocument());
        co_return co_await escrita;
    } catch (const BackendError &e) {
        qCWarning(lcOcorrencias).noquote() << QStringLiteral("Erro ao criar ocorrência: ") + e.message();
        throw;
    }
}

QCoro::Task<> OcorrenciaService::criarOcorrenciaComId(OcorrenciaModel ocorrencia, QString id) const
{
    try {
        auto escrita = replace(ocorrenciasRef(ocorrencia.obraId) + QLatin1Char('/') + id, ocorrencia.toDocument());
        co_await escrita;
    } catch (const BackendError &e) {
        qCWarning(lcOcorrencias).noquote() << QStringLiteral("Erro ao criar ocorrência: ") + e.message();
        throw;
    }
}

QCoro::Task<> OcorrenciaService::resolverOcorrencia(QString descricao, QStringList fotos, QString nomeResolvedor,
                                                    QString obraId, QString id, QString uidResolvedor) const
{
    using Chave = OcorrenciaModel::Chave;
    docdb::Fields campos{
        {Chave::status, OcorrenciaModel::Resolvida},
        {Chave::resolucaoDescricao, descricao},
        {Chave::dataResolucao, docdb::FieldValue::serverTimestamp()},
        {Chave::resolvidoPorId, uidResolvedor},
        {Chave::resolvidoPorNome, nomeResolvedor},
    };
    campos.setTexts(Chave::fotosResolucao, fotos);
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
    if (!doc)
        co_return std::nullopt;
    co_return OcorrenciaModel::fromDocument(doc->id, doc->data, contexto->clock().now());
}

} // namespace vindral
