/*
 * Builds the paths, queries and partial writes for project documents and their sub-collections,
 * and hands them to the DocumentRepository base, which carries them out. Stored documents are
 * turned into Obra values (or AddonPortalObra for the portal) before they reach the caller or a
 * listener. Single writes go out directly, while changes that must land together are gathered in a
 * WriteSet and committed once. Deleting a project takes separate calls: removeSub for each
 * sub-collection first, then removeMarkingDeleted, which touches only the project document and its
 * mark.
 */
#include "domain/obras/ObrasRepository.h"

#include "backend/AccessRules.h"
#include "backend/docdb/Database.h"
#include "domain/DataContext.h"
#include "domain/obras/AcessoMembro.h"
#include "domain/obras/Obra.h"

namespace vindral {

// The id goes in unchecked, so it must not be empty: an empty one would give "obras/", a path with
// no document id.
QString ObrasRepository::caminho(const QString &obraId)
{
    return Colecao + QLatin1Char('/') + obraId;
}

QString ObrasRepository::caminhoSub(const QString &obraId, const QString &sub)
{
    return caminho(obraId) + QLatin1Char('/') + sub;
}

namespace {

// Yields one Obra per document, in the order received and with none skipped, so lists and
// listeners keep the order of the query.
QList<Obra> obrasDe(const QList<StoredDocument> &docs)
{
    QList<Obra> obras;
    obras.reserve(docs.size());
    for (const StoredDocument &d : docs)
        obras.append(Obra::fromDocument(d.id, d.data));
    return obras;
}

} // namespace

// Parameters are taken by value because a coroutine keeps them in its own frame; a reference could
// dangle once the caller goes on while the read waits.
QCoro::Task<std::optional<Obra>> ObrasRepository::read(QString obraId, ReadFrom from) const
{
    auto leitura = readDocument(caminho(obraId), from);
    const std::optional<StoredDocument> doc = co_await leitura;
    if (!doc)
        co_return std::nullopt;
    co_return Obra::fromDocument(doc->id, doc->data);
}

Subscription ObrasRepository::listen(const QString &obraId, QObject *receiver,
                                     std::function<void(const std::optional<Obra> &, ReadInfo)> onNext,
                                     OnError onError) const
{
    // A missing document still reaches `onNext`, as nullopt, so a receiver also learns of a
    // deletion. `onNext` is called without a check and must therefore hold a function.
    return listenDocument(
        caminho(obraId), receiver,
        [onNext = std::move(onNext)](const std::optional<StoredDocument> &doc, ReadInfo info) {
            onNext(doc ? std::optional<Obra>(Obra::fromDocument(doc->id, doc->data)) : std::nullopt, info);
        },
        std::move(onError));
}

Subscription ObrasRepository::follow(const QString &obraId, QObject *receiver,
                                     std::function<void(const std::optional<Obra> &)> onSnapshot,
                                     const QLoggingCategory &(*category)()) const
{
    // Runs through listen() and drops its ReadInfo. Unlike there, an empty `onSnapshot` is
    // accepted, because the wrapper tests it before calling. `category` is the function that a
    // logging category macro defines, passed as a pointer and used when an error arrives.
    return listen(
        obraId, receiver,
        [onSnapshot = std::move(onSnapshot)](const std::optional<Obra> &obra, ReadInfo) {
            if (onSnapshot)
                onSnapshot(obra);
        },
        [category](const BackendError &e) { qCDebug(category) << "project not followed:" << e.what(); });
}

QCoro::Task<QList<Obra>> ObrasRepository::ownedBy(QString uid, ReadFrom from) const
{
    auto leitura = readAll(context().database().collection(Colecao).where(ChaveDono, docdb::Op::Equal, uid), from);
    const QList<StoredDocument> obras = co_await leitura;
    co_return obrasDe(obras);
}

QCoro::Task<bool> ObrasRepository::ownsAny(QString uid, ReadFrom from) const
{
    // Only whether the result is empty matters, so one match under either key settles the answer
    // and the limit spares reading the rest.
    const docdb::Query q = context()
                               .database()
                               .collection(Colecao)
                               .where(docdb::Filter::or_({docdb::Filter(Obra::Chave::usuarioId, docdb::Op::Equal, uid),
                                                          docdb::Filter(Obra::Chave::uidProprietario, docdb::Op::Equal, uid)}))
                               .limit(1);
    auto leitura = readAll(q, from);
    const QList<StoredDocument> obras = co_await leitura;
    co_return !obras.isEmpty();
}

// The key goes into the filter as given and is not checked against the three owner keys, so
// callers should pass the Obra::Chave constants.
QCoro::Task<QList<Obra>> ObrasRepository::withOwnerKey(QString chave, QString uid) const
{
    auto leitura = readAll(context().database().collection(Colecao).where(chave, docdb::Op::Equal, uid));
    const QList<StoredDocument> obras = co_await leitura;
    co_return obrasDe(obras);
}

QCoro::Task<QList<Obra>> ObrasRepository::withMemberEmail(QString email, ReadFrom from) const
{
    auto leitura = readAll(
        context().database().collection(Colecao).where(Obra::Chave::membrosEmails, docdb::Op::ArrayContains, email), from);
    const QList<StoredDocument> obras = co_await leitura;
    co_return obrasDe(obras);
}

Subscription ObrasRepository::listenWithMemberEmail(const QString &email, QObject *receiver,
                                                    std::function<void(const QList<Obra> &)> onNext,
                                                    OnError onError) const
{
    // Each snapshot is converted as a whole, so `onNext` gets the complete list and not the
    // difference from the last one. ReadInfo is dropped here.
    return listenQuery(
        context().database().collection(Colecao).where(Obra::Chave::membrosEmails, docdb::Op::ArrayContains, email),
        receiver, [onNext = std::move(onNext)](const QList<StoredDocument> &obras, ReadInfo) { onNext(obrasDe(obras)); },
        std::move(onError));
}

QCoro::Task<QList<AddonPortalObra>> ObrasRepository::withClientPortal() const
{
    auto leitura = readAll(context().database().collection(Colecao).where(records::key<AddonPortalObra>("cliente_pode_baixar"), docdb::Op::Equal, true));
    const QList<StoredDocument> obras = co_await leitura;
    QList<AddonPortalObra> out;
    out.reserve(obras.size());
    // These documents decode to AddonPortalObra rather than Obra, so obrasDe cannot serve here.
    for (const StoredDocument &d : obras)
        out << AddonPortalObra::fromDocument(d.id, d.data);
    co_return out;
}

QCoro::Task<QList<Obra>> ObrasRepository::ownedOrShared(QString uid, QString email) const
{
    // Ownership here means `usuario_id` alone. ownsAny also accepts the older owner key, so a
    // project carrying just that key counts there but comes back here only if it is shared with
    // `email`.
    const docdb::Filter filtro = docdb::Filter::or_({
        docdb::Filter(Obra::Chave::usuarioId, docdb::Op::Equal, uid),
        docdb::Filter(Obra::Chave::membrosEmails, docdb::Op::ArrayContains, email),
    });
    auto leitura = readAll(context().database().collection(Colecao).where(filtro));
    const QList<StoredDocument> obras = co_await leitura;
    co_return obrasDe(obras);
}

QCoro::Task<qint64> ObrasRepository::countSub(QString obraId, QString sub) const
{
    auto contagem = countAll(context().database().collection(caminhoSub(obraId, sub)));
    co_return co_await contagem;
}

QCoro::Task<> ObrasRepository::warmUpLocalCopy(QString uid) const
{
    // A copy of the repository: the one called may be gone once the first step waits.
    const ObrasRepository repositorio(sharedContext());
    auto leitura = repositorio.ownedBy(uid);
    const QList<Obra> obras = co_await leitura;
    // The documents read are discarded, since the reading itself is the purpose. Projects are
    // taken one after another: three owned projects make four reads, one for the list and three
    // for the reports. A read that throws ends the loop, leaving the later projects unread.
    for (const Obra &obra : obras) {
        // caminhoSub is static, so calling it after a wait does not touch the original repository;
        // everything else goes through the copy.
        auto diarios = repositorio.readAll(repositorio.context().database().collection(caminhoSub(obra.id(), Obra::Sub::diarios)));
        co_await diarios;
    }
}

QString ObrasRepository::newId() const
{
    // The base must be named: this class's newId hides the one that takes a collection.
    return DocumentRepository::newId(Colecao);
}

QCoro::Task<> ObrasRepository::create(Obra obra) const
{
    auto escrita = replace(caminho(obra.id()), obra.toDocument());
    co_await escrita;
}

QCoro::Task<> ObrasRepository::update(QString obraId, ObraPatch mudanca) const
{
    // Named with its class because the update declared here, which takes an ObraPatch, hides the
    // base one that takes a path and fields.
    auto escrita = DocumentRepository::update(caminho(obraId), mudanca.toDocument());
    co_await escrita;
}

namespace {

// The key of a finance entry that names its stage.
const QString kEtapaVinculada = QStringLiteral("etapa_vinculada");

} // namespace

QCoro::Task<> ObrasRepository::saveStages(QString obraId, ObraPatch mudanca,
                                          QList<std::pair<QString, QString>> renomeacoes) const
{
    const QString colecao = caminhoSub(obraId, Obra::Sub::financeiro);
    // A copy of the repository: the one called may be gone once the first step waits.
    const ObrasRepository repositorio(sharedContext());
    // Every entry to relink is collected before anything is written, so names can be swapped. With
    // the renames A to B and B to A, an entry linked to A is listed for B and one linked to B for
    // A; writing after the first query would let the second one find the first entry again and
    // turn it back to A.
    QList<std::pair<QString, docdb::Fields>> entradas;
    for (const auto &[antigo, novo] : renomeacoes) {
        auto consulta = repositorio.readAll(
            repositorio.context().database().collection(colecao).where(kEtapaVinculada, docdb::Op::Equal, antigo));
        const QList<StoredDocument> docs = co_await consulta;
        for (const StoredDocument &d : docs)
            entradas.append({colecao + QLatin1Char('/') + d.id, docdb::Fields{{kEtapaVinculada, novo}}});
    }
    // Also taken when stages were renamed but no finance entry is linked to an old name: a plain
    // update of the project is then enough.
    if (entradas.isEmpty()) {
        auto escrita = repositorio.update(obraId, mudanca);
        co_await escrita;
        co_return;
    }
    // The project's stages and the entries that name them go in one set. Written apart, a failure
    // between the two would leave entries linked to a stage name the project no longer has.
    WriteSet lote(repositorio.context());
    repositorio.DocumentRepository::updateIn(lote, caminho(obraId), mudanca.toDocument());
    // Inside this loop `mudanca` is the entry's own field map and hides the project's patch of the
    // same name.
    for (const auto &[caminhoEntrada, mudanca] : std::as_const(entradas))
        repositorio.DocumentRepository::updateIn(lote, caminhoEntrada, mudanca);
    auto gravacao = lote.commit();
    co_await gravacao;
}

QCoro::Task<> ObrasRepository::invite(QString obraId, MembroObra membro, QString email) const
{
    // Both lists change in one update, so the entry and its address arrive together. arrayUnion
    // adds to the stored lists without their being read here, so the other members need not be
    // known.
    auto escrita = DocumentRepository::update(
        caminho(obraId), {{Obra::Chave::membros, docdb::FieldValue::arrayUnion({membro.toDocument().toValue()})},
                          {Obra::Chave::membrosEmails, docdb::FieldValue::arrayUnion({email})}});
    co_await escrita;
}

QCoro::Task<> ObrasRepository::addMemberEmail(QString obraId, QString email) const
{
    auto escrita = DocumentRepository::update(caminho(obraId), {{Obra::Chave::membrosEmails, docdb::FieldValue::arrayUnion({email})}});
    co_await escrita;
}

QCoro::Task<> ObrasRepository::startGrace(QString obraId, MembroObra entrada, MembroObra emCarencia) const
{
    // Never a moment without the member: the entry and its copy in grace together.
    WriteSet lote(context());
    // Two updates are needed because one field map can hold a single value for `membros`. The
    // removal comes first: if both entries were equal, the opposite order would add nothing and
    // then take the member out. arrayRemove matches by value, so `entrada` must be the entry as
    // stored.
    DocumentRepository::updateIn(lote, caminho(obraId),
                                 {{Obra::Chave::membros, docdb::FieldValue::arrayRemove({entrada.toDocument().toValue()})}});
    DocumentRepository::updateIn(lote, caminho(obraId),
                                 {{Obra::Chave::membros, docdb::FieldValue::arrayUnion({emCarencia.toDocument().toValue()})}});
    auto escrita = lote.commit();
    co_await escrita;
}

QCoro::Task<> ObrasRepository::removeMember(QString obraId, MembroObra entrada, QString email) const
{
    // A copy of the repository: the one called may be gone once the first step waits.
    const ObrasRepository repositorio(sharedContext());
    // The lists are changed before the grants are looked up. These steps are not one write set: if
    // a later one fails, the member is already off the lists, and calling again with the same
    // values resumes with the grants that remain.
    auto escrita = repositorio.DocumentRepository::update(
        caminho(obraId), {{Obra::Chave::membros, docdb::FieldValue::arrayRemove({entrada.toDocument().toValue()})},
                          {Obra::Chave::membrosEmails, docdb::FieldValue::arrayRemove({email})}});
    co_await escrita;
    const QString acessos = caminhoSub(obraId, Obra::Sub::membros);
    auto leitura =
        repositorio.readAll(repositorio.context().database().collection(acessos).where(records::key<AcessoMembro>("email"), docdb::Op::Equal, email));
    const QList<StoredDocument> docs = co_await leitura;
    // Each grant holding the address is deleted, so an address with several grants loses them all.
    for (const StoredDocument &d : docs) {
        auto exclusao = repositorio.remove(acessos + QLatin1Char('/') + d.id);
        co_await exclusao;
    }
}

QCoro::Task<qint64> ObrasRepository::removeSub(QString obraId, QString sub) const
{
    // A copy of the repository: the one called may be gone once the first step waits.
    const ObrasRepository repositorio(sharedContext());
    const QString colecao = caminhoSub(obraId, sub);
    auto leitura = repositorio.readAll(repositorio.context().database().collection(colecao));
    const QList<StoredDocument> docs = co_await leitura;
    // Walks the list in slices of MaxWrites, the last one cut to what is left. With a limit of
    // 500, 1200 documents go as 0 to 499, 500 to 999 and 1000 to 1199. Each set is committed
    // before the next is built, so a failure keeps the earlier slices deleted and a new call reads
    // only the remainder.
    for (qsizetype inicio = 0; inicio < docs.size(); inicio += docdb::WriteBatch::MaxWrites) {
        WriteSet lote(repositorio.context());
        const qsizetype fim = std::min<qsizetype>(docs.size(), inicio + docdb::WriteBatch::MaxWrites);
        for (qsizetype i = inicio; i < fim; ++i)
            repositorio.removeIn(lote, colecao + QLatin1Char('/') + docs.at(i).id);
        auto apagar = lote.commit();
        co_await apagar;
    }
    // Counts the documents found by the read; an empty sub-collection commits nothing and answers
    // 0.
    co_return docs.size();
}

QCoro::Task<> ObrasRepository::removeMarkingDeleted(QString obraId, QString uid) const
{
    // The removal and the mark share one set, so the project cannot disappear without its id being
    // marked. The time of deletion is filled in by the server, not taken from this machine's
    // clock.
    WriteSet fim(context());
    removeIn(fim, caminho(obraId));
    replaceIn(fim, access::deletedProjectPath(obraId),
              {{QStringLiteral("usuario_id"), uid}, {QStringLiteral("excluida_em"), docdb::FieldValue::serverTimestamp()}});
    auto exclusao = fim.commit();
    co_await exclusao;
}

QCoro::Task<QString> ObrasRepository::addRegressionEntry(QString obraId, RegistroRegresso entrada) const
{
    // The base create is given a collection path and answers the id of the new entry, whereas the
    // create of this class writes a project under the id it already carries.
    auto escrita = DocumentRepository::create(caminhoSub(obraId, Obra::Sub::diarios), entrada.toDocument());
    co_return co_await escrita;
}

} // namespace vindral
