/*
 * Keeps a project's file records in a subcollection, and its custom folder names in a list on the
 * project document itself. A file's folder is only the text in its categoria, so moving a file or
 * renaming a folder rewrites that key on the records. The two places change separately:
 * renomearPasta leaves the folder list as it is, and removerPasta leaves the records as they are.
 */
#include "domain/arquivos/ArquivosRepository.h"

#include "backend/docdb/Database.h"
#include "backend/docdb/FieldValue.h"
#include "domain/DataContext.h"
#include "domain/obras/ObrasRepository.h"

namespace vindral {

QString ArquivosRepository::colecao(const QString &obraId)
{
    return ObrasRepository::caminhoSub(obraId, Sub);
}

QString ArquivosRepository::caminhoArmazenamento(const QString &obraId, const QString &armazenado)
{
    // Ends in the stored name, where a record's own path ends in the document id.
    return colecao(obraId) + QLatin1Char('/') + armazenado;
}

Subscription ArquivosRepository::listen(const QString &obraId, QObject *receiver,
                                        std::function<void(const QList<ArquivoObra> &)> onNext, OnError onError) const
{
    const docdb::Query q =
        context().database().collection(colecao(obraId)).orderBy(records::key<ArquivoObra>("data_upload"), docdb::Direction::Descending);
    return listenQuery(
        q, receiver,
        [onNext = std::move(onNext)](const QList<StoredDocument> &docs, ReadInfo) {
            QList<ArquivoObra> arquivos;
            arquivos.reserve(docs.size());
            for (const StoredDocument &d : docs)
                arquivos << records::decode<ArquivoObra>(d.id, d.data);
            onNext(arquivos);
        },
        std::move(onError));
}

QCoro::Task<QString> ArquivosRepository::add(QString obraId, ArquivoObra arquivo) const
{
    auto escrita = create(colecao(obraId), records::encode(arquivo));
    const QString id = co_await escrita;
    co_return id;
}

QCoro::Task<> ArquivosRepository::mover(QString obraId, QString id, QString pasta) const
{
    // Only the record changes: the storage path holds no folder, so the bytes stay where they are.
    auto escrita = update(colecao(obraId) + QLatin1Char('/') + id, {{records::key<ArquivoObra>("categoria"), pasta}});
    co_await escrita;
}

QCoro::Task<> ArquivosRepository::remove(QString obraId, QString id) const
{
    auto escrita = DocumentRepository::remove(colecao(obraId) + QLatin1Char('/') + id);
    co_await escrita;
}

QCoro::Task<> ArquivosRepository::renomearPasta(QString obraId, QString de, QString para) const
{
    // A copy of the repository: the one called may be gone once the first step waits.
    const ArquivosRepository repositorio(sharedContext());
    auto consulta = repositorio.readAll(
        repositorio.context().database().collection(colecao(obraId)).where(records::key<ArquivoObra>("categoria"), docdb::Op::Equal, de));
    const QList<StoredDocument> docs = co_await consulta;
    // The updates are only gathered in the loop and go out in the one commit below, which is what
    // makes the rename all or none. colecao is static, so calling it after the wait needs no
    // living object.
    WriteSet escritas(repositorio.context());
    for (const StoredDocument &d : docs)
        repositorio.updateIn(escritas, colecao(obraId) + QLatin1Char('/') + d.id, {{records::key<ArquivoObra>("categoria"), para}});
    auto commit = escritas.commit();
    co_await commit;
}

QCoro::Task<std::optional<QStringList>> ArquivosRepository::pastas(QString obraId) const
{
    auto leitura = readDocument(ObrasRepository::caminho(obraId));
    const std::optional<StoredDocument> obra = co_await leitura;
    if (!obra)
        co_return std::nullopt;
    const QVariant valor = obra->data.value(ChavePastas);
    // A missing key and a stored null both answer none, while a stored empty list answers an empty
    // list.
    if (!valor.isValid() || valor.isNull())
        co_return std::nullopt;
    // The exact type is tested because toList would quietly turn a number, for one, into an empty
    // list.
    if (valor.metaType().id() != QMetaType::QVariantList)
        throw std::runtime_error("pastas_arquivos não é uma lista");
    QStringList nomes;
    for (const QVariant &v : valor.toList()) {
        // toString would accept a number 12 as "12"; here one such entry fails the whole read.
        if (v.metaType().id() != QMetaType::QString)
            throw std::runtime_error("pasta que não é texto");
        nomes << v.toString();
    }
    co_return nomes;
}

QCoro::Task<> ArquivosRepository::salvarPastas(QString obraId, QStringList personalizadas) const
{
    // Built as a QVariantList, the type pastas insists on when it reads the key back, in the order
    // given.
    QVariantList lista;
    for (const QString &p : std::as_const(personalizadas))
        lista << p;
    auto escrita = update(ObrasRepository::caminho(obraId), {{ChavePastas, lista}});
    co_await escrita;
}

QCoro::Task<> ArquivosRepository::removerPasta(QString obraId, QString pasta) const
{
    // Sends only the name to take out, so other names added meanwhile are not overwritten, as they
    // would be by writing the list whole.
    auto escrita = update(ObrasRepository::caminho(obraId), {{ChavePastas, docdb::FieldValue::arrayRemove({pasta})}});
    co_await escrita;
}

} // namespace vindral
