/*
 * Reads and writes a manager's team and the list of guests allowed to edit it, which lives in the
 * manager's user document. Live queries decode each delivery and pass either a result or an error
 * text to the callbacks; one-time reads and writes are coroutines whose failures reach the caller
 * as exceptions. The coroutines take their arguments by value, so these stay alive in the
 * coroutine frame while a step waits. Those that still need a repository after a wait work on a
 * local copy of it.
 */
#include "domain/equipe/EquipeRepository.h"

#include "backend/BackendError.h"
#include "backend/docdb/Database.h"
#include "backend/docdb/FieldValue.h"
#include "domain/DataContext.h"
#include "domain/conta/PerfilUsuario.h"
#include "domain/obras/Obra.h"

#include <QSet>

#include <algorithm>

#include <stdexcept>

namespace vindral {

namespace {

// One document that fromDocument rejects throws out of the loop, so the caller gets no partial
// list.
QList<Colaborador> colaboradoresDe(const QList<StoredDocument> &docs)
{
    QList<Colaborador> lista;
    lista.reserve(docs.size());
    for (const StoredDocument &doc : docs)
        lista.append(Colaborador::fromDocument(doc.id, doc.data));
    return lista;
}

} // namespace

Subscription EquipeRepository::listen(const QString &uid, QObject *owner,
                                      std::function<void(const QList<Colaborador> &)> onNext,
                                      std::function<void(const QString &)> onError) const
{
    const docdb::Query q = context().database().collection(Colaborador::colecao(uid)).orderBy(records::key<Colaborador>("nome"));
    return listenQuery(
        q, owner,
        [onNext, onError](const QList<StoredDocument> &docs, ReadInfo) {
            QList<Colaborador> lista;
            // Decoding runs inside the delivery callback, so its exception is turned into an
            // onError text here. The return skips onNext, and the receiver keeps whatever list it
            // had before.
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
    const docdb::Query q = context().database().collection(Colaborador::colecao(uid)).orderBy(records::key<Colaborador>("nome"));
    // The qualified name is needed because this class's own readAll hides the base one that takes
    // a query.
    auto leitura = DocumentRepository::readAll(q, from);
    const QList<StoredDocument> docs = co_await leitura;
    co_return colaboradoresDe(docs);
}

QCoro::Task<QHash<QString, folha::RegistroEquipe>> EquipeRepository::basesDePagamento(QString uid) const
{
    // Neither the ordering by `nome` nor fromDocument is used here: fromDocument would throw on a
    // rate that is not a number, and one such document would stop payroll for the whole team.
    auto leitura = DocumentRepository::readAll(context().database().collection(Colaborador::colecao(uid)));
    const QList<StoredDocument> docs = co_await leitura;
    QHash<QString, folha::RegistroEquipe> bases;
    for (const StoredDocument &d : docs)
        bases.insert(d.id, folha::registroDe(d.data));
    co_return bases;
}

QCoro::Task<> EquipeRepository::refreshCache(QString uid) const
{
    // The result is dropped on purpose; the read is made for its effect on the local copy.
    // Source::Server asks for the server's data instead of what is already held.
    auto leitura = context().database().collection(Colaborador::colecao(uid)).get(docdb::Source::Server);
    co_await leitura;
}

QCoro::Task<> EquipeRepository::save(QString uid, Colaborador colaborador, QDateTime agora) const
{
    const QString colecao = Colaborador::colecao(uid);
    // The parameter is the coroutine's own copy, so stamping it leaves the caller's object
    // unchanged. The fields are encoded before the first wait.
    colaborador.dataAtualizacao = agora;
    const docdb::Fields dados = records::encode(colaborador);
    // A copy of the repository: the one called may be gone once the first step waits.
    const EquipeRepository repositorio(sharedContext());
    // An empty id marks a collaborator not stored yet. The id is not handed back after a creation;
    // the new document shows up through the team's listeners or the next read.
    if (!colaborador.id.isEmpty()) {
        auto escrita = repositorio.update(colecao + QLatin1Char('/') + colaborador.id, dados);
        co_await escrita;
    } else {
        auto escrita = repositorio.create(colecao, dados);
        co_await escrita;
    }
}

QCoro::Task<> EquipeRepository::remove(QString uid, QString id) const
{
    auto escrita = DocumentRepository::remove(Colaborador::colecao(uid) + QLatin1Char('/') + id);
    co_await escrita;
}

QCoro::Task<> EquipeRepository::setAtivo(QString uid, QString id, bool ativo) const
{
    auto escrita = update(Colaborador::colecao(uid) + QLatin1Char('/') + id, {{records::key<Colaborador>("ativo"), ativo}});
    co_await escrita;
}

Subscription EquipeRepository::listenPermitidos(const QString &uid, QObject *owner,
                                                std::function<void(const QStringList &)> onNext,
                                                std::function<void(const QString &)> onError) const
{
    return listenDocument(
        PerfilUsuario::Colecao + QLatin1Char('/') + uid, owner,
        [onNext](const std::optional<StoredDocument> &doc, ReadInfo) {
            // A missing document still calls onNext, with an empty list; listenDireito reports
            // that case as an empty optional instead.
            QStringList emails;
            if (doc) {
                for (const QVariant &e : doc->data.value(records::key<PerfilUsuario>("emails_permitidos_equipe")).toList())
                    emails << e.toString();
            }
            if (onNext)
                onNext(emails);
        },
        [onError](const BackendError &e) {
            if (onError)
                onError(e.message());
        });
}

Subscription EquipeRepository::listenDireito(const QString &uid, QObject *owner,
                                             std::function<void(const std::optional<Direito> &)> onNext,
                                             std::function<void(const QString &)> onError) const
{
    return listenDocument(
        PerfilUsuario::Colecao + QLatin1Char('/') + uid, owner,
        [onNext](const std::optional<StoredDocument> &doc, ReadInfo) {
            std::optional<Direito> direito;
            if (doc) {
                // Setting a blank Direito first keeps two cases apart: a document without either
                // key arrives as a value with empty members, a missing document as no value.
                direito = Direito{};
                for (const QVariant &e : doc->data.value(records::key<PerfilUsuario>("emails_permitidos_equipe")).toList())
                    direito->emailsPermitidos << e.toString();
                const QVariant pais = doc->data.value(records::key<PerfilUsuario>("pais"));
                // A `pais` of another type is ignored and leaves the country empty, not converted
                // to text.
                if (pais.metaType().id() == QMetaType::QString)
                    direito->pais = pais.toString();
            }
            if (onNext)
                onNext(direito);
        },
        [onError](const BackendError &e) {
            if (onError)
                onError(e.message());
        });
}

QCoro::Task<> EquipeRepository::permitir(QString uid, QString email, bool permitido) const
{
    // The writes go through a copy: the caller's repository is often a temporary, gone once the
    // first write waits, and a failed update is followed by a merge.
    const EquipeRepository equipe(sharedContext());
    const QString perfil = PerfilUsuario::Colecao + QLatin1Char('/') + uid;
    const QVariantList um{email};
    // Removal has no merge to fall back on: a missing document has no address to take out, and a
    // failed update goes to the caller.
    if (!permitido) {
        auto escrita = equipe.update(perfil, {{records::key<PerfilUsuario>("emails_permitidos_equipe"), docdb::FieldValue::arrayRemove(um)}});
        co_await escrita;
        co_return;
    }
    // C++ does not allow co_await inside a catch handler, so the failure is noted in a flag and
    // the merge runs after the handler. Any BackendError leads there, not just a missing document;
    // if the merge fails as well, its exception reaches the caller.
    bool atualizado = true;
    try {
        auto escrita = equipe.update(perfil, {{records::key<PerfilUsuario>("emails_permitidos_equipe"), docdb::FieldValue::arrayUnion(um)}});
        co_await escrita;
    } catch (const BackendError &) {
        atualizado = false;
    }
    if (!atualizado) {
        // The document may not exist yet: a merge creates it, and as a union it keeps any address
        // stored meanwhile.
        auto escrita = equipe.merge(perfil, {{records::key<PerfilUsuario>("emails_permitidos_equipe"), docdb::FieldValue::arrayUnion(um)}});
        co_await escrita;
    }
}

QCoro::Task<QList<EquipeRepository::Convidado>> EquipeRepository::convidados(QString uid, QString excetoEmail) const
{
    // The reads go through a copy: the caller's repository may be gone after the first one.
    const EquipeRepository equipe(sharedContext());
    // Taken from this object before the first wait. From the first co_await on, the loop uses
    // local variables alone, so the repository it was called on may be gone.
    const docdb::CollectionReference obras = context().database().collection(Obra::Colecao);
    // Normalised the same way as the members' addresses below; otherwise a difference in case or
    // outer blanks would list the manager as a guest.
    const QString eu = excetoEmail.trimmed().toLower();
    QList<Convidado> lista;
    QSet<QString> vistos;
    QSet<QString> obrasVistas;
    // The owner keys of a project; `uid` only names who saved it last.
    for (const QString &chave : {Obra::Chave::usuarioId, Obra::Chave::uidProprietario}) {
        auto leitura = equipe.DocumentRepository::readAll(obras.where(chave, docdb::Op::Equal, uid));
        const QList<StoredDocument> docs = co_await leitura;
        for (const StoredDocument &obra : docs) {
            const Obra registro = Obra::fromDocument(obra.id, obra.data);
            // A project that names `uid` under both keys comes back from both queries and is
            // handled once. One that matched a key but whose dono() is somebody else is skipped,
            // so its members are not offered.
            if (obrasVistas.contains(obra.id) || registro.dono() != uid)
                continue;
            obrasVistas.insert(obra.id);
            for (const MembroObra &m : registro.membros()) {
                const docdb::Fields membro = m.toDocument();
                const QString email = membro.text(records::key<MembroObra>("email")).toLower().trimmed();
                // The first entry of an address wins, role label included. Projects found through
                // `usuario_id` are read first, so their label prevails over one found through
                // `uid_proprietario`.
                if (email.isEmpty() || email == eu || vistos.contains(email))
                    continue;
                vistos.insert(email);
                lista.append({email, membro.text(records::key<MembroObra>("funcao"), QStringLiteral("Convidado"))});
            }
        }
    }
    std::stable_sort(lista.begin(), lista.end(), [](const Convidado &a, const Convidado &b) { return a.email < b.email; });
    co_return lista;
}

} // namespace vindral
