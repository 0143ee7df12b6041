#include "domain/equipe/EquipeRepository.h"

#include "backend/BackendError.h"
#include "backend/docdb/Database.h"
#include "domain/DataContext.h"

#include <stdexcept>

namespace vindral {

namespace {

QList<Colaborador> colaboradoresDe(const QList<StoredDocument> &docs)
{
    QList<Colaborador> lista;
    lista.reserve(docs.size());
    for (const StoredDocument &doc : docs)
        lista.append(Colaborador::fromMap(doc.id, doc.data));
    return lista;
}

} // namespace

Subscription EquipeRepository::listen(const QString &uid, QObject *owner,
                                      std::function<void(const QList<Colaborador> &)> onNext,
                                      std::function<void(const QString &)> onError) const
{
    const docdb::Query q = context().database().collection(Colaborador::colecao(uid)).orderBy(Colaborador::Chave::nome);
    return listenQuery(
        q, owner,
        [onNext, onError](const QList<StoredDocument> &docs, ReadInfo) {
            QList<Colaborador> lista;
            try {
                lista = colaboradoresDe(docs);
            } catch (const std::exception &e) {
                if (onError)
                    onError(QString::fromUtf8(e.what()));
                return;
            }
            if (onNext)
                onNext(lista);
        },
        [onError](const BackendError &e) {
            if (onError)
                onError(e.message());
        });
}

QCoro::Task<QList<Colaborador>> EquipeRepository::readAll(QString uid, ReadFrom from) const
{
    const docdb::Query q = context().database().collection(Colaborador::colecao(uid)).orderBy(Colaborador::Chave::nome);
    auto leitura = DocumentRepository::readAll(q, from);
    const QList<StoredDocument> docs = co_await leitura;
    co_return colaboradoresDe(docs);
}

QCoro::Task<> EquipeRepository::refreshCache(QString uid) const
{
    auto leitura = context().database().collection(Colaborador::colecao(uid)).get(docdb::Source::Server);
    co_await leitura;
}

QCoro::Task<> EquipeRepository::save(QString uid, Colaborador colaborador, QDateTime agora) const
{
    const QString colecao = Colaborador::colecao(uid);
    const QVariantMap dados = colaborador.toMap(agora);
    if (!colaborador.id.isEmpty()) {
        auto escrita = update(colecao + QLatin1Char('/') + colaborador.id, dados);
        co_await escrita;
    } else {
        auto escrita = create(colecao, dados);
        co_await escrita;
    }
}

} // namespace vindral
