#include "domain/obras/ObrasRepository.h"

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

} // namespace vindral
