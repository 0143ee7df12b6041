#include "domain/obras/ObrasRepository.h"

#include "backend/docdb/Database.h"
#include "domain/DataContext.h"

namespace vindral {

QString ObrasRepository::caminho(const QString &obraId)
{
    return Colecao + QLatin1Char('/') + obraId;
}

QString ObrasRepository::caminhoSub(const QString &obraId, const QString &sub)
{
    return caminho(obraId) + QLatin1Char('/') + sub;
}

QCoro::Task<std::optional<QVariantMap>> ObrasRepository::read(QString obraId, ReadFrom from) const
{
    auto leitura = readDocument(caminho(obraId), from);
    const std::optional<StoredDocument> doc = co_await leitura;
    if (!doc)
        co_return std::nullopt;
    co_return doc->data;
}

Subscription ObrasRepository::listen(const QString &obraId, QObject *receiver,
                                     std::function<void(const std::optional<QVariantMap> &, ReadInfo)> onNext,
                                     OnError onError) const
{
    return listenDocument(
        caminho(obraId), receiver,
        [onNext = std::move(onNext)](const std::optional<StoredDocument> &doc, ReadInfo info) {
            onNext(doc ? std::optional<QVariantMap>(doc->data) : std::nullopt, info);
        },
        std::move(onError));
}

QCoro::Task<QList<StoredDocument>> ObrasRepository::ownedBy(QString uid, ReadFrom from) const
{
    auto leitura = readAll(context().database().collection(Colecao).where(ChaveDono, docdb::Op::Equal, uid), from);
    const QList<StoredDocument> obras = co_await leitura;
    co_return obras;
}

} // namespace vindral
