#include "domain/obras/MembrosRepository.h"

#include "backend/docdb/Database.h"
#include "domain/DataContext.h"
#include "domain/obras/ObrasRepository.h"

namespace vindral {

namespace {

QString colecao(const QString &obraId)
{
    return ObrasRepository::caminhoSub(obraId, MembrosRepository::Colecao);
}

} // namespace

Subscription MembrosRepository::listen(const QString &obraId, QObject *receiver,
                                       std::function<void(const QList<StoredDocument> &, ReadInfo)> onNext,
                                       OnError onError) const
{
    return listenQuery(context().database().collection(colecao(obraId)), receiver, std::move(onNext), std::move(onError));
}

Subscription MembrosRepository::listenMembro(const QString &obraId, const QString &uid, QObject *receiver,
                                             std::function<void(const std::optional<StoredDocument> &, ReadInfo)> onNext,
                                             OnError onError) const
{
    return listenDocument(colecao(obraId) + QLatin1Char('/') + uid, receiver, std::move(onNext), std::move(onError));
}

QCoro::Task<QList<AcessoMembro>> MembrosRepository::grants(QString obraId) const
{
    auto leitura = readAll(context().database().collection(colecao(obraId)));
    const QList<StoredDocument> docs = co_await leitura;
    QList<AcessoMembro> lista;
    lista.reserve(docs.size());
    for (const StoredDocument &d : docs)
        lista.append(AcessoMembro::fromDocument(d.data));
    co_return lista;
}

QCoro::Task<> MembrosRepository::setPermissaoAlmoxarifado(QString obraId, QString uid, bool permitido) const
{
    auto escrita = merge(colecao(obraId) + QLatin1Char('/') + uid, {{PermissaoAlmoxarifado, permitido}});
    co_await escrita;
}

} // namespace vindral
