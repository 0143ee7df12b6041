#include "domain/notificacoes/NotificacoesRepository.h"

#include "backend/docdb/Database.h"
#include "domain/DataContext.h"

namespace vindral {

Subscription NotificacoesRepository::listen(const QString &colecao, const QString &uid, int limite, QObject *owner,
                                            std::function<void(const QList<Notificacao> &)> onNext, OnError onError) const
{
    const docdb::Query q = context()
                               .database()
                               .collection(colecao)
                               .where(Notificacao::Chave::usuarioId, docdb::Op::Equal, uid)
                               .orderBy(Notificacao::Chave::data, docdb::Direction::Descending)
                               .limit(limite);
    return listenQuery(
        q, owner,
        [onNext](const QList<StoredDocument> &docs, ReadInfo) {
            QList<Notificacao> lista;
            lista.reserve(docs.size());
            for (const StoredDocument &d : docs)
                lista.append(Notificacao::fromDocument(d.id, d.data));
            onNext(lista);
        },
        std::move(onError));
}

QCoro::Task<> NotificacoesRepository::marcar(QString colecao, QString id, Marcas marcas) const
{
    QVariantMap campos;
    if (marcas.downloadUsado)
        campos.insert(Notificacao::Chave::downloadUsado, *marcas.downloadUsado);
    if (marcas.lida)
        campos.insert(Notificacao::Chave::lida, *marcas.lida);
    auto escrita = update(colecao + QLatin1Char('/') + id, campos);
    co_await escrita;
}

QCoro::Task<> NotificacoesRepository::enviar(QList<Notificacao> notificacoes) const
{
    WriteSet lote(context());
    for (const Notificacao &n : std::as_const(notificacoes))
        replaceIn(lote, Notificacao::Colecao + QLatin1Char('/') + newId(Notificacao::Colecao), n.toDocument());
    auto gravacao = lote.commit();
    co_await gravacao;
}

} // namespace vindral
