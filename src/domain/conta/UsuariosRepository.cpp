/*
 * Maps work on user profiles to reads, queries and writes on one collection. The methods for a
 * single profile build its path with caminho and hand the base class either a whole document or
 * the keys of a patch. The query methods decode the same kind of document into the record their
 * caller needs: subscription figures, e-mail contacts or a listed profile. Listado carries the id
 * beside the profile because PerfilUsuario::fromDocument is given the fields alone.
 */
#include "domain/conta/UsuariosRepository.h"

#include "backend/docdb/Database.h"
#include "domain/DataContext.h"

namespace vindral {

namespace {

// Each stored profile as the record a read asks for, through the record's own decoder.
template<typename R>
QList<R> comoRegistros(const QList<StoredDocument> &docs)
{
    // R must offer a static fromDocument taking the id and the fields; the order of the documents
    // is kept.
    QList<R> out;
    out.reserve(docs.size());
    for (const StoredDocument &d : docs)
        out << R::fromDocument(d.id, d.data);
    return out;
}

} // namespace

QString UsuariosRepository::caminho(const QString &uid)
{
    return PerfilUsuario::Colecao + QLatin1Char('/') + uid;
}

QCoro::Task<std::optional<PerfilUsuario>> UsuariosRepository::read(QString uid, ReadFrom from) const
{
    auto leitura = readDocument(caminho(uid), from);
    const std::optional<StoredDocument> doc = co_await leitura;
    // A missing document is a normal answer here, not an error, and is told apart from a profile
    // whose fields are empty.
    if (!doc)
        co_return std::nullopt;
    co_return PerfilUsuario::fromDocument(doc->data);
}

Subscription UsuariosRepository::listen(const QString &uid, QObject *owner,
                                        std::function<void(const std::optional<PerfilUsuario> &)> onNext,
                                        OnError onError) const
{
    return listenDocument(
        caminho(uid), owner,
        [onNext](const std::optional<StoredDocument> &doc, ReadInfo) {
            // The none must be passed on rather than skipped, or a follower would keep showing a
            // profile that has been deleted.
            onNext(doc ? std::optional<PerfilUsuario>(PerfilUsuario::fromDocument(doc->data)) : std::nullopt);
        },
        std::move(onError));
}

QCoro::Task<> UsuariosRepository::create(QString uid, PerfilPatch dados) const
{
    // This is the same whole write that replace uses, with no check for an existing profile, so it
    // is meant for a uid that has none yet. The base name is spelled out because this class's own
    // replace hides it.
    auto escrita = DocumentRepository::replace(caminho(uid), dados.toDocument());
    co_await escrita;
}

QCoro::Task<> UsuariosRepository::replace(QString uid, PerfilUsuario perfil) const
{
    // Since the whole document is written, a key that another part of the application stored after
    // this profile was read is lost; use update or merge to change single keys.
    auto escrita = DocumentRepository::replace(caminho(uid), perfil.toDocument());
    co_await escrita;
}

QCoro::Task<> UsuariosRepository::update(QString uid, PerfilPatch mudanca) const
{
    // Without the qualifier, the name would find this class's own update, which expects a uid and
    // a patch instead of a path and fields.
    auto escrita = DocumentRepository::update(caminho(uid), mudanca.toDocument());
    co_await escrita;
}

QCoro::Task<> UsuariosRepository::merge(QString uid, PerfilPatch mudanca) const
{
    auto escrita = DocumentRepository::merge(caminho(uid), mudanca.toDocument());
    co_await escrita;
}

QCoro::Task<QList<AssinaturaUsuario>> UsuariosRepository::assinaturas() const
{
    // There is no filter or limit, so the cost grows with the number of users.
    auto leitura = readAll(context().database().collection(PerfilUsuario::Colecao));
    const QList<StoredDocument> docs = co_await leitura;
    co_return comoRegistros<AssinaturaUsuario>(docs);
}

QCoro::Task<QList<AssinaturaUsuario>> UsuariosRepository::assinantesPagantes() const
{
    // Both conditions must hold: a "pro" plan whose billing has not started is left out.
    const docdb::Query q = context()
                               .database()
                               .collection(PerfilUsuario::Colecao)
                               .where(records::key<AssinaturaUsuario>("plano"), docdb::Op::Equal, AssinaturaUsuario::PlanoPro)
                               .where(records::key<AssinaturaUsuario>("faturamento_iniciado"), docdb::Op::Equal, true);
    auto leitura = readAll(q);
    const QList<StoredDocument> docs = co_await leitura;
    co_return comoRegistros<AssinaturaUsuario>(docs);
}

QCoro::Task<qint64> UsuariosRepository::cancelamentosProgramados() const
{
    // The task from countAll is handed straight to the caller, so no profile is decoded here.
    return countAll(context().database().collection(PerfilUsuario::Colecao).where(records::key<AssinaturaUsuario>("status_assinatura"), docdb::Op::Equal,
                                                                                 AssinaturaUsuario::CancelamentoProgramado));
}

QCoro::Task<RecordPage<ContatoEmail>> UsuariosRepository::contatosDeEmail(PageCursor after, int tamanho) const
{
    auto leitura = readPage(context().database().collection(PerfilUsuario::Colecao), tamanho, after);
    const RecordPage<StoredDocument> pagina = co_await leitura;
    co_return decode<ContatoEmail>(pagina, [](const StoredDocument &d) { return records::decode<ContatoEmail>(d.id, d.data); });
}

QCoro::Task<> UsuariosRepository::remove(QString uid) const
{
    auto remocao = DocumentRepository::remove(caminho(uid));
    co_await remocao;
}

QCoro::Task<RecordPage<UsuariosRepository::Listado>> UsuariosRepository::pagina(QString prefixo, Ordem ordem, int limite,
                                                                                PageCursor after) const
{
    // The read runs on a repository kept in the coroutine's frame, so it does not depend on the
    // caller's repository while suspended.
    const UsuariosRepository repositorio(sharedContext());
    docdb::Query q = repositorio.context().database().collection(PerfilUsuario::Colecao);
    // A prefix overrides the chosen order: results then come by name even when Novos or Antigos
    // was asked for.
    if (!prefixo.isEmpty()) {
        // U+F8FF sorts after ordinary letters, so it closes the range: "Ana" takes in "Ana" and
        // "Ana Lima" but not "Bia".
        q = q.orderBy(records::key<PerfilUsuario>("nome"), docdb::Direction::Ascending)
                .startAt({prefixo})
                .endAt({prefixo + QChar(0xF8FF)});
    } else if (ordem == Ordem::AZ) {
        q = q.orderBy(records::key<PerfilUsuario>("nome"), docdb::Direction::Ascending);
    } else {
        // AZ was handled above, so what is left here is Novos, descending, or Antigos, ascending.
        q = q.orderBy(records::key<PerfilUsuario>("data_criacao"),
                      ordem == Ordem::Novos ? docdb::Direction::Descending : docdb::Direction::Ascending);
    }
    auto leitura = repositorio.readPage(q, limite, after);
    const RecordPage<StoredDocument> pagina = co_await leitura;
    co_return decode<Listado>(pagina, [](const StoredDocument &d) { return Listado{d.id, PerfilUsuario::fromDocument(d.data)}; });
}

QCoro::Task<std::optional<UsuariosRepository::Listado>> UsuariosRepository::primeiroPorPrefixoDeEmail(QString prefixo) const
{
    const UsuariosRepository repositorio(sharedContext());
    // Two bounds on the same field stand in for a "begins with" test: prefix "ana" finds "ana@..."
    // and "anabela@...", and the limit keeps one of them. An empty prefix is not turned away and
    // would match nearly any e-mail, so callers should check for it first.
    const docdb::Query q = repositorio.context()
                               .database()
                               .collection(PerfilUsuario::Colecao)
                               .where(records::key<PerfilUsuario>("email"), docdb::Op::GreaterOrEqual, prefixo)
                               .where(records::key<PerfilUsuario>("email"), docdb::Op::LessOrEqual, prefixo + QChar(0xF8FF))
                               .limit(1);
    auto leitura = repositorio.readAll(q);
    const QList<StoredDocument> docs = co_await leitura;
    if (docs.isEmpty())
        co_return std::nullopt;
    co_return Listado{docs.first().id, PerfilUsuario::fromDocument(docs.first().data)};
}

QCoro::Task<std::optional<UsuariosRepository::Listado>> UsuariosRepository::porEmail(QString email) const
{
    // As in the other searches, the query runs on a repository owned by this coroutine.
    const UsuariosRepository repositorio(sharedContext());
    // The text is compared as given, without trimming or changing case, so the caller must pass
    // the e-mail in its stored form. If several profiles share it, the limit returns just one.
    const docdb::Query q = repositorio.context()
                               .database()
                               .collection(PerfilUsuario::Colecao)
                               .where(records::key<PerfilUsuario>("email"), docdb::Op::Equal, email)
                               .limit(1);
    auto leitura = repositorio.readAll(q);
    const QList<StoredDocument> docs = co_await leitura;
    if (docs.isEmpty())
        co_return std::nullopt;
    co_return Listado{docs.first().id, PerfilUsuario::fromDocument(docs.first().data)};
}

} // namespace vindral
