#include "domain/bi/BiHistoricoRepository.h"

#include "backend/docdb/Database.h"
#include "domain/DataContext.h"
#include "domain/RecordCodec.h"

#include <algorithm>

namespace vindral {

QCoro::Task<QList<MesBi>> BiHistoricoRepository::ultimos(int quantidade) const
{
    // The newest first with a limit, then turned round: the same months as every month in
    // ascending order keeping the last ones, without reading the whole history.
    const docdb::Query q = context()
                               .database()
                               .collection(MesBi::Colecao)
                               .orderBy(records::key<MesBi>("chave_mes"), docdb::Direction::Descending)
                               .limit(quantidade);
    auto leitura = readAll(q);
    const QList<StoredDocument> docs = co_await leitura;
    QList<MesBi> meses;
    meses.reserve(docs.size());
    for (const StoredDocument &d : docs)
        meses << records::decode<MesBi>(d.data);
    std::reverse(meses.begin(), meses.end());
    co_return meses;
}

QCoro::Task<std::optional<MesBi>> BiHistoricoRepository::mes(QString chaveMes) const
{
    auto leitura = readDocument(MesBi::Colecao + QLatin1Char('/') + chaveMes);
    const std::optional<StoredDocument> doc = co_await leitura;
    if (!doc)
        co_return std::nullopt;
    co_return records::decode<MesBi>(doc->data);
}

QCoro::Task<> BiHistoricoRepository::gravar(MesBi mes) const
{
    return replace(MesBi::Colecao + QLatin1Char('/') + mes.chaveMes, records::encode(mes));
}

} // namespace vindral
