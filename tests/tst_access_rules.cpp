// The access rules of every collection the application writes, as a table: for each collection,
// the owner of a document, another user, nobody and the super administrator, trying to get it,
// to query the collection with and without the owner's filter, to create, update and delete.

#include "AccessTestSupport.h"
#include "tst_docdb_support.h"

#include "backend/ProjectRoles.h"
#include "backend/docdb/FieldValue.h"

#include <QTest>

using namespace vindral;
using namespace vindral::docdb;

namespace {

// Each test puts documents in a store through `f.admin`, which can write what the rules refuse,
// then acts as some caller through `f.db` and compares the error code with the expected one: empty
// for allowed, "permission-denied" for refused. The tables in the `_data` slots name callers and
// operations as strings, and the test bodies turn these into identities and calls. Two helper
// tables feed the broad tests: `collections()` says how a document belongs to a uid, and
// `sideChannels()` lists documents hidden from u2 with the probes u2 makes. Two tests,
// `projectRoleFromDocument` and `grantRoles`, call the role functions directly without a store.
// `collectionTable` reuses one store for its rows, so it must clear and refill it first, while the
// other tests that need a store build a fresh one.
const QString kSuperAdmin = QStringLiteral("chefe@vindral.app");

// Turns a caller word of the tables into an identity. Being the owner is no property of the
// identity: "owner" is u1, and the tests write documents that carry u1. The super administrator is
// told by the address `kSuperAdmin`, the same one handed to the store's rules. A word without a
// branch, "nobody" among them, falls through to the default identity.
Identity callerNamed(const QString &who)
{
    if (who == QLatin1String("owner"))
        return Identity::user(QStringLiteral("u1"), QStringLiteral("u1@vindral.app"));
    if (who == QLatin1String("other"))
        return Identity::user(QStringLiteral("u2"), QStringLiteral("u2@vindral.app"));
    if (who == QLatin1String("super"))
        return Identity::user(QStringLiteral("sa"), kSuperAdmin);
    return Identity();
}

// How a collection's documents belong to someone: the document of a uid and its data, the field a
// query pins to the caller, a change an owner may make.
struct Collection
{
    // Gives the full document path for a uid, such as "obras/doc_u1", so the owner's and a
    // stranger's documents can lie side by side in one collection.
    std::function<QString(const QString &uid)> path;
    // Builds the document's fields for a uid. It must return the same map on each call, because
    // `collectionTable` writes one result and later compares the stored document with another.
    std::function<QVariantMap(const QString &uid)> data;
    // The field that `queryOwn` filters on. For audit records and projects it is also the field
    // that a create rewrites to the caller's uid.
    QString ownerField;
    // Sent as a partial update to u1's document. For `suporte_mensagens` it is a change that even
    // the super administrator is refused.
    QVariantMap change;
};

// An audit record of `obra` as the audit trail writes one (the backend adds its time).
QVariantMap registroAuditoria(const QString &uid, const QString &obra)
{
    // The uid and the project vary and the other fields are fixed, so when two records get
    // different answers the cause is one of these two. In `namedWrites` the record of u1 for its
    // own o2 is accepted, while the same record for o1 or o3 is refused.
    return {{"usuario_uid", uid},
            {"usuario_email", ""},
            {"obra_id", obra},
            {"tipo_acao", "download_rdo_pdf"},
            {"arquivo", "rdo.pdf"},
            {"detalhe", "PDF"},
            {"ip_address", "IP Restrito/Desconhecido"},
            {"plataforma", "WINDOWS"},
            {"is_web", false},
            {"mes_ano", "3/2025"}};
}

// Builds the table afresh on each call. Its keys serve twice in `collectionTable`: they find the
// row's collection, and they list the collections to empty before a row. A collection added here
// is therefore cleared too, but it is tested only once rows for it are added in
// `collectionTable_data`.
QMap<QString, Collection> collections()
{
    // Returns a function that outlives this call, so it holds the bare pointer `coll`. That works
    // because the callers pass string literals, which live as long as the program. `byId("mail")`
    // for u1 gives "mail/doc_u1".
    auto byId = [](const char *coll) {
        return [coll](const QString &uid) { return QStringLiteral("%1/doc_%2").arg(QLatin1String(coll), uid); };
    };
    // The owner field is inserted after the extra fields are copied, so it replaces a value of the
    // same name in `extra`. Both captures are by value, since the returned function runs after
    // this call has ended.
    auto owned = [](const char *field, QVariantMap extra = {}) {
        return [field, extra](const QString &uid) {
            QVariantMap d = extra;
            d.insert(QLatin1String(field), uid);
            return d;
        };
    };
    QMap<QString, Collection> c;
    // A user's document is named by the uid itself, "usuarios/u1", instead of the "doc_u1" form
    // that `byId` builds for the other collections.
    c.insert(QStringLiteral("usuarios"),
             {[](const QString &uid) { return QStringLiteral("usuarios/") + uid; }, owned("uid", {{"nome", "Ana"}}),
              QStringLiteral("uid"), {{"nome", "Bia"}}});
    // A project carries its owner twice, in `usuario_id` and in `uid`. The create branch of
    // `collectionTable` has to rewrite both, because a project whose `uid` names someone else is
    // refused (see "projectForOtherCopy" in `namedWrites`).
    c.insert(QStringLiteral("obras"),
             {byId("obras"),
              [](const QString &uid) { return QVariantMap{{"usuario_id", uid}, {"uid", uid}, {"nome", "Casa"}}; },
              QStringLiteral("usuario_id"), {{"nome", "Casa 2"}}});
    // The sender u9 is none of the four callers. A create replaces it with the caller's uid and
    // leaves the recipient u1, so that row asks who may notify u1 in their own name. The change
    // marks the notification as read, which its recipient may do.
    c.insert(QStringLiteral("notificacoes"),
             {byId("notificacoes"),
              [](const QString &uid) {
                  return QVariantMap{{"usuario_id", uid}, {"enviado_por", "u9"}, {"lida", false}, {"titulo", "RDO"}};
              },
              QStringLiteral("usuario_id"), {{"lida", true}}});
    // The audit record is built with a null uid because `owned` overwrites `usuario_uid`
    // afterwards. For u2 the result is the full record with `usuario_uid` set to "u2".
    c.insert(QStringLiteral("logs_consumo_digital"),
             {byId("logs_consumo_digital"), owned("usuario_uid", registroAuditoria(QString(), QStringLiteral("Sistema Global"))),
              QStringLiteral("usuario_uid"), {{"detalhe", "x"}}});
    c.insert(QStringLiteral("mail"),
             {byId("mail"),
              [](const QString &uid) {
                  return QVariantMap{{"to", uid + QStringLiteral("@vindral.app")},
                                     {"message", QVariantMap{{"subject", "Redefinir senha"}, {"html", "oobCode=segredo"}}}};
              },
              QStringLiteral("to"), {{"to", "ladrao@x.com"}}});
    c.insert(QStringLiteral("sistema_lixeira"),
             {byId("sistema_lixeira"), owned("dono", {{"urls", QVariantList{}}}), QStringLiteral("dono"), {{"urls", QVariantList{}}}});
    c.insert(QStringLiteral("sistema_pedidos_arquivo"),
             {byId("sistema_pedidos_arquivo"), owned("usuario_id", {{"tipo", "zip_galeria"}, {"estado", "pendente"}, {"instancia", "a"}}),
              QStringLiteral("usuario_id"), {{"instancia", "b"}}});
    // This collection and `configuracoes` are readable by all four callers, even without signing
    // in, and closed to their writes. The `dono` field gives no rights here: u1 may not change the
    // document that names it.
    c.insert(QStringLiteral("app_settings"),
             {byId("app_settings"), owned("dono", {{"versao", "1.0.0"}}), QStringLiteral("dono"), {{"versao", "9"}}});
    c.insert(QStringLiteral("configuracoes"),
             {byId("configuracoes"), owned("dono", {{"whatsapp", "5511"}}), QStringLiteral("dono"), {{"whatsapp", "0"}}});
    c.insert(QStringLiteral("suporte_mensagens"),
             {byId("suporte_mensagens"), owned("usuario_id", {{"lida_pelo_admin", false}}), QStringLiteral("usuario_id"),
              {{"lida_pelo_admin", true}}});
    c.insert(QStringLiteral("tickets_suporte"),
             {byId("tickets_suporte"), owned("id_usuario", {{"status", "aberto"}, {"tipo", "tecnico"}}),
              QStringLiteral("id_usuario"), {{"status", "resolvido"}}});
    return c;
}

// What a query answers the caller, set against what it matches: "" when every match came back;
// the error when it was refused; "permission-denied" as well when matches were left out (the
// documents the caller may not read). Whatever does come back must be a match the caller may
// read on its own, else the answer says which document leaked.
QString queryOutcome(test::DocDb &f, const std::function<Query(Database &)> &query)
{
    // Runs the same query twice, first through `f.admin` to learn the true matches and then as the
    // caller. No matches and no results count as success: when "other" asks for its own projects,
    // the store holds those of u1 and u3, both sets are empty and the answer is "". This is why
    // the `queryOwn` rows can allow u2 although it has no document.
    QSet<QString> matched;
    for (const DocumentSnapshot &d : test::await(query(f.admin).get()).docs())
        matched << d.reference().path();
    // Declared outside the try block so that the checks below can use it. Those checks call the
    // store again, and an exception from them should not be taken for a refusal of the query.
    QList<DocumentSnapshot> got;
    try {
        got = test::await(query(f.db).get()).docs();
    } catch (const BackendError &e) {
        // The code is passed on as it came, so a query that fails for another reason than
        // permission does not look like a refusal in the comparison.
        return e.code();
    }
    for (const DocumentSnapshot &d : got) {
        const QString path = d.reference().path();
        // Reading each result alone as the same caller ties lists to single reads: a query may not
        // show what a `get` refuses. The returned text is neither empty nor "permission-denied",
        // so the test fails for allowed and refused rows alike and prints the path.
        if (!matched.contains(path) || !test::errorOf(f.db.doc(path).get()).isEmpty())
            return QStringLiteral("leaked ") + path;
    }
    // The loop has shown that each result is a match, so comparing sizes is enough to find matches
    // left out. When the owner queries all projects, u1's and u3's match but u1's alone comes
    // back, and 1 against 2 becomes "permission-denied".
    return qsizetype(got.size()) == matched.size() ? QString() : QStringLiteral("permission-denied");
}

// ---- documents the caller may not read ----

// What a probe answered: the paths of a query's results (in order), a count, whether a document
// exists, or the error.
template<typename T>
QString answerOf(QCoro::Task<T> task)
{
    // Turns any kind of answer into text, so that different probes fit in one list and can be
    // compared. Errors are caught and written as answers too: a probe that is refused in one run
    // and answered in the other must show up as a difference.
    try {
        const T value = test::await(std::move(task));
        // The branches must be chosen at compile time, because `docs()`, `exists()` and
        // `QString::number` each compile for some of the result types and not for others.
        if constexpr (std::is_same_v<T, QuerySnapshot>) {
            QStringList paths;
            for (const DocumentSnapshot &d : value.docs())
                paths << d.reference().path();
            return QStringLiteral("[%1]").arg(paths.join(QLatin1Char(',')));
        } else if constexpr (std::is_same_v<T, DocumentSnapshot>) {
            // "missing" and "error permission-denied" stay different texts. A read that said
            // "missing" before a hidden document was added and "permission-denied" afterwards
            // would give the document away, and the comparison would catch it.
            return value.exists() ? QStringLiteral("exists") : QStringLiteral("missing");
        } else {
            return QString::number(value);
        }
    } catch (const BackendError &e) {
        // The prefix keeps an error apart from a list, a count or an existence answer.
        return QStringLiteral("error ") + e.code();
    }
}

// Tasks without a result need their own overload, since the template would declare a variable of
// type void. Overload resolution prefers this plain function over the template for `Task<>`, so
// update probes come here.
QString answerOf(QCoro::Task<> task)
{
    const QString code = test::errorOf(std::move(task));
    return code.isEmpty() ? QStringLiteral("done") : QStringLiteral("error ") + code;
}

// A collection judged document by document, seen by u2: the documents there in both runs (u2's
// own, and some u2 may not read), the documents hidden from u2 added or changed before the second
// run, and the probes u2 makes in each.
struct SideChannel
{
    // Written before the first run of the probes, in list order. Projects and grants that give u2
    // its rights belong here, so that those rights are the same in both runs.
    QList<std::pair<QString, QVariantMap>> before;
    // Written between the two runs. A path that also stands in `before` is set again without
    // merging, so its fields are replaced as a whole. A path that is new here adds a document.
    QList<std::pair<QString, QVariantMap>> hidden;
    // The probes run twice in this order and their answers are compared by position. The update
    // probes aim at documents that do not exist in the first run and are hidden in the second, so
    // both states must be answered alike.
    QList<std::function<QString(Database &)>> probes;
};

// The keys become the row names of `hiddenDocumentsChangeNoAnswer`, so an entry added here is
// tested without further changes. Hidden documents are chosen so that they would match the probes'
// filters, lead an order or raise a count if the store took them into account.
QMap<QString, SideChannel> sideChannels()
{
    using Docs = QList<std::pair<QString, QVariantMap>>;
    const auto get = [](const char *path) {
        return [path](Database &db) { return answerOf(db.doc(QLatin1String(path)).get()); };
    };
    const auto update = [](const char *path, const QVariantMap &data) {
        return [path, data](Database &db) { return answerOf(db.doc(QLatin1String(path)).update(data)); };
    };
    // The query arrives as a function of the database, because the tables are built before any
    // store exists. Converting to `std::function<Query(Database &)>` also lets a function that
    // returns a plain collection be passed unchanged, as `list(moves)` does further down.
    const auto list = [](std::function<Query(Database &)> query) {
        return [query](Database &db) { return answerOf(query(db).get()); };
    };
    const auto count = [](std::function<Query(Database &)> query) {
        return [query](Database &db) { return answerOf(query(db).count()); };
    };
    QMap<QString, SideChannel> c;

    const auto notices = [](Database &db) { return db.collection(QStringLiteral("notificacoes")); };
    // The limits are the subtle part. In the first run the last message in order is "Minha", u2's
    // own. After the hidden writes it is "Relatório novo", which u2 may not read. If the limit
    // were applied before hidden documents are dropped, `limitToLast(1)` would go from u2's
    // notification to an empty list. At the other end "AAA" takes the place of "Antes" in the same
    // way.
    c.insert(QStringLiteral("notificacoes"),
             {Docs{{"notificacoes/mine", {{"usuario_id", "u2"}, {"mensagem", "Minha"}, {"obra_id", "o1"}, {"lida", false}}},
                   {"notificacoes/h0", {{"usuario_id", "u1"}, {"mensagem", "Antes"}, {"lida", false}}}},
              Docs{{"notificacoes/h0", {{"usuario_id", "u1"}, {"mensagem", "Relatório"}, {"obra_id", "o1"}, {"lida", true}}},
                   {"notificacoes/h1", {{"usuario_id", "u1"}, {"mensagem", "Relatório novo"}, {"obra_id", "o1"}}},
                   {"notificacoes/h2", {{"usuario_id", "u1"}, {"mensagem", "AAA"}}}},
              {list([=](Database &db) { return notices(db).where("usuario_id", Op::Equal, "u1").where("mensagem", Op::GreaterOrEqual, "R"); }),
               count([=](Database &db) { return notices(db).where("usuario_id", Op::Equal, "u1"); }),
               list([=](Database &db) { return notices(db).where("obra_id", Op::Equal, "o1"); }),
               count([=](Database &db) { return notices(db).where("obra_id", Op::Equal, "o1"); }),
               list([=](Database &db) { return notices(db).orderBy("mensagem").limit(1); }),
               list([=](Database &db) { return notices(db).orderBy("mensagem").limitToLast(1); }), get("notificacoes/h1"),
               update("notificacoes/h1", {{"lida", true}})}});

    const auto obras = [](Database &db) { return db.collection(QStringLiteral("obras")); };
    // The budgets test what a range filter tells. Before the hidden writes the values are 10 and
    // 100, so nothing exceeds 900000. Afterwards 950000 and 999000 do. A count that looked at all
    // projects would go from 0 to 2 and tell u2 that u1 has large budgets, without showing a
    // single document.
    c.insert(QStringLiteral("obras"),
             {Docs{{"obras/mine", {{"usuario_id", "u2"}, {"uid", "u2"}, {"nome", "Minha"}, {"orcamento", 10.0}}},
                   {"obras/h0", {{"usuario_id", "u1"}, {"nome", "Casa"}, {"orcamento", 100.0}}}},
              Docs{{"obras/h0", {{"usuario_id", "u1"}, {"nome", "Casa"}, {"orcamento", 950000.0}}},
                   {"obras/h1", {{"usuario_id", "u1"}, {"orcamento", 999000.0}, {"membros_emails", QVariantList{"u1@vindral.app"}}}}},
              {count([=](Database &db) { return obras(db).where("orcamento", Op::Greater, 900000.0); }),
               list([=](Database &db) { return obras(db).where("orcamento", Op::Greater, 900000.0); }),
               list([=](Database &db) { return obras(db).orderBy("orcamento", Direction::Descending).limit(1); }),
               list([=](Database &db) { return obras(db).where("membros_emails", Op::ArrayContains, "u1@vindral.app"); }),
               count([=](Database &db) { return obras(db); }), get("obras/h1"), update("obras/h1", {{"nome", "Minha agora"}})}});

    const auto clientNotices = [](Database &db) { return db.collection(QStringLiteral("notificacoes_obra")); };
    // Both notices name project o9, so the filter on the project matches one that u2 may read and
    // one that it may not. The filter on u1 matches nothing in the first run and a hidden notice
    // alone in the second.
    c.insert(QStringLiteral("notificacoes_obra"),
             {Docs{{"notificacoes_obra/mine", {{"usuario_id", "u2"}, {"obra_id", "o9"}}}},
              Docs{{"notificacoes_obra/h1", {{"usuario_id", "u1"}, {"obra_id", "o9"}}}},
              {list([=](Database &db) { return clientNotices(db).where("obra_id", Op::Equal, "o9"); }),
               count([=](Database &db) { return clientNotices(db).where("obra_id", Op::Equal, "o9"); }),
               list([=](Database &db) { return clientNotices(db).where("usuario_id", Op::Equal, "u1"); }),
               get("notificacoes_obra/h1"), update("notificacoes_obra/h1", {{"lida", true}})}});

    const auto tickets = [](Database &db) { return db.collection(QStringLiteral("tickets_suporte")); };
    // The two tickets share the status "aberto". A count that took in the hidden one would rise
    // from 1 to 2. The update probe must answer for u1's ticket as it did while that ticket did
    // not exist.
    c.insert(QStringLiteral("tickets_suporte"),
             {Docs{{"tickets_suporte/mine", {{"id_usuario", "u2"}, {"status", "aberto"}}}},
              Docs{{"tickets_suporte/h1", {{"id_usuario", "u1"}, {"status", "aberto"}}}},
              {list([=](Database &db) { return tickets(db).where("status", Op::Equal, "aberto"); }),
               count([=](Database &db) { return tickets(db).where("status", Op::Equal, "aberto"); }), get("tickets_suporte/h1"),
               update("tickets_suporte/h1", {{"status", "resolvido"}})}});

    const auto logs = [](Database &db) { return db.collection(QStringLiteral("logs_consumo_digital")); };
    c.insert(QStringLiteral("logs_consumo_digital"),
             {Docs{{"logs_consumo_digital/mine", {{"usuario_uid", "u2"}, {"tipo_acao", "pdf"}}}},
              Docs{{"logs_consumo_digital/h1", {{"usuario_uid", "u1"}, {"tipo_acao", "pdf"}}}},
              {list([=](Database &db) { return logs(db).where("tipo_acao", Op::Equal, "pdf"); }),
               count([=](Database &db) { return logs(db).where("tipo_acao", Op::Equal, "pdf"); }), get("logs_consumo_digital/h1"),
               update("logs_consumo_digital/h1", {{"tipo_acao", "x"}})}});

    // u2 moves u1's tools at project o1 (the store right of its grant), not those at o2.
    const Docs store{
        {"obras/o1", {{"usuario_id", "u1"}, {"membros", QVariantList{QVariantMap{{"email", "u2@vindral.app"}, {"funcao", "Equipe (RDO)"}}}},
                      {"membros_emails", QVariantList{"u2@vindral.app"}}}},
        {"obras/o1/membros/u2", {{"uid", "u2"}, {"email", "u2@vindral.app"}, {"permissao_almoxarifado", true}}},
        {"obras/o2", {{"usuario_id", "u1"}}},
        {"usuarios/u1/almoxarifado/t1", {{"obra_id", "o1"}, {"status", "em_uso"}}},
        {"usuarios/u1/movimentacoes_almoxarifado/m1", {{"obra_id", "o1"}}},
    };
    // The tools lie under user u1 and not under a project. What ties a tool to a project is its
    // `obra_id`, so two tools in one collection can differ in whether u2 may read them.
    const auto tools = [](Database &db) { return db.collection(QStringLiteral("usuarios/u1/almoxarifado")); };
    // t1 at o1 and the hidden h1 at o2 have the same status, so the status filter matches both in
    // the second run and the access decision has to be made for each tool. The filter on o2 asks
    // directly for what u2 may not read.
    c.insert(QStringLiteral("almoxarifado"),
             {store, Docs{{"usuarios/u1/almoxarifado/h1", {{"obra_id", "o2"}, {"status", "em_uso"}}}},
              {list([=](Database &db) { return tools(db).where("status", Op::Equal, "em_uso"); }),
               count([=](Database &db) { return tools(db).where("status", Op::Equal, "em_uso"); }),
               list([=](Database &db) { return tools(db).where("obra_id", Op::Equal, "o2"); }), get("usuarios/u1/almoxarifado/h1"),
               update("usuarios/u1/almoxarifado/h1", {{"status", "livre"}})}});
    // Passed to `list` and `count` without any filter, so these probes cover the whole collection.
    // The hidden movement belongs to o2, while m1 belongs to the o1 that u2 has a grant for.
    const auto moves = [](Database &db) { return db.collection(QStringLiteral("usuarios/u1/movimentacoes_almoxarifado")); };
    c.insert(QStringLiteral("movimentacoes_almoxarifado"),
             {store, Docs{{"usuarios/u1/movimentacoes_almoxarifado/h1", {{"obra_id", "o2"}}}},
              {list(moves), count(moves), get("usuarios/u1/movimentacoes_almoxarifado/h1")}});

    // A collection group gathers the documents of all collections named `membros`, so one query
    // reaches the grants of several projects and the answer depends on the project above each
    // grant.
    const auto grants = [](Database &db) { return db.collectionGroup(QStringLiteral("membros")); };
    // u2 owns o2 and may read the grant of u5 there. In o1, which belongs to u1, one hidden grant
    // changes and another is added. The query for "gestor" matches nothing at first, since both
    // grants read "cliente", and would match h0 and h1 afterwards if hidden grants counted.
    c.insert(QStringLiteral("membros"),
             {Docs{{"obras/o2", {{"usuario_id", "u2"}}}, {"obras/o2/membros/u5", {{"papel", "cliente"}, {"email", "u5@vindral.app"}}},
                   {"obras/o1", {{"usuario_id", "u1"}}}, {"obras/o1/membros/h0", {{"papel", "cliente"}}}},
              Docs{{"obras/o1/membros/h0", {{"papel", "gestor"}}}, {"obras/o1/membros/h1", {{"papel", "gestor"}, {"email", "x@y.z"}}}},
              {list(grants), count(grants), list([=](Database &db) { return grants(db).where("papel", Op::Equal, "gestor"); }),
               get("obras/o1/membros/h1"), update("obras/o1/membros/h1", {{"papel", "cliente"}})}});

    // u2 reads project o3 (an invited address) and its notes for the whole team, not a note
    // kept for another address.
    const auto notes = [](Database &db) { return db.collection(QStringLiteral("obras/o3/notas")); };
    // An empty `emails_permitidos` stands for the whole team. The list probe asks for just those
    // notes, and the hidden note names u9 instead, so it is no match and should leave the answer
    // as it was. The read and the update aim at the hidden note directly.
    c.insert(QStringLiteral("notas"),
             {Docs{{"obras/o3", {{"usuario_id", "u1"}, {"membros_emails", QVariantList{"u2@vindral.app"}}}},
                   {"obras/o3/notas/pub", {{"emails_permitidos", QVariantList{}}, {"texto", "Todos"}}}},
              Docs{{"obras/o3/notas/h1", {{"emails_permitidos", QVariantList{"u9@vindral.app"}}, {"texto", "Só u9"}}}},
              {list([=](Database &db) { return notes(db).where("emails_permitidos", Op::Equal, QVariantList{}); }),
               get("obras/o3/notas/h1"), update("obras/o3/notas/h1", {{"texto", "Trocado"}})}});

    const auto users = [](Database &db) { return db.collection(QStringLiteral("usuarios")); };
    // Asks for a user by name. "Ana" does not exist in the first run and is u1 in the second, and
    // u2 must not be able to tell these apart by the list, by reading the document or by updating
    // it.
    c.insert(QStringLiteral("usuarios"),
             {Docs{{"usuarios/u2", {{"nome", "Bia"}}}}, Docs{{"usuarios/u1", {{"nome", "Ana"}}}},
              {list([=](Database &db) { return users(db).where("nome", Op::Equal, "Ana"); }), get("usuarios/u1"),
               update("usuarios/u1", {{"nome", "Bia"}})}});
    return c;
}

} // namespace

class TestAccessRules : public QObject
{
    Q_OBJECT

    // The store (and on the server rows its team server and client) that every row of the
    // collection table shares on one backend: a row starts from an empty store and signs its
    // caller in.
    std::unique_ptr<test::DocDb> m_table;
    // Which backend `m_table` was built for, as the pair of `remoteRow()` and `postgresRow()`. It
    // has meaning only while `m_table` is set.
    std::pair<bool, bool> m_tableBackend;

    // Creates the shared store on first use and again when the backend of the current row differs
    // from the one it was built for. `init` leaves the store alone between rows of
    // `collectionTable`, so without this comparison the rows of the next backend would go on
    // testing the previous one.
    test::DocDb &tableFixture()
    {
        const std::pair<bool, bool> backend{test::remoteRow(), test::postgresRow()};
        if (!m_table || m_tableBackend != backend) {
            // Assigning the new store directly would construct it while the old one still exists,
            // since the right-hand side is evaluated first. Releasing the old one beforehand keeps
            // the two from being alive together.
            m_table.reset();
            m_table = std::make_unique<test::DocDb>(test::DocDb::ApplicationRules{{kSuperAdmin, QStringLiteral("vindral.local")}});
            m_tableBackend = backend;
        }
        return *m_table;
    }

private Q_SLOTS:
    // Every test runs against the embedded engine and against a team server (one table).
    void initTestCase_data() { test::addBackendRows(); }
    // Qt Test calls this before each data row, so the backend is selected before the test body
    // creates or fetches its store.
    void init()
    {
        test::selectBackend();
        // The name is wrapped in a `QByteArray` to compare the characters, as `!=` on two C
        // strings would compare pointers. If `collectionTable` is renamed this text must follow,
        // or the shared store would be thrown away before each of its rows and built anew.
        if (QByteArray(QTest::currentTestFunction()) != "collectionTable")
            m_table.reset();
    }
    // Releases the shared store inside the test run, and not later in the destructor of the test
    // object. It does nothing when a later test's `init` has already dropped it.
    void cleanupTestCase() { m_table.reset(); }

    // Expands each entry into four rows, one for each caller. Not all collections have all six
    // operations: `app_settings` and `configuracoes` have no `queryOwn` entry, and
    // `tickets_suporte` has no create.
    void collectionTable_data()
    {
        QTest::addColumn<QString>("collection");
        QTest::addColumn<QString>("caller");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("allowed");
        // Per collection and operation: allowed for owner, other, nobody, super administrator.
        struct Row
        {
            const char *collection;
            const char *operation;
            const char *who; // four letters: o, x, n, s when allowed, '-' when refused
        };
        // The position in the text decides, not the letter. "o--s" allows owner and super
        // administrator. In the `queryOwn` entries "ox-s" allows "other" as well, because its
        // filter names its own uid and an empty result is no refusal. In `queryAll` "---s" also
        // refuses the owner, since part of the matches is kept from it.
        const Row rows[] = {
            {"usuarios", "get", "o--s"},          {"usuarios", "queryOwn", "ox-s"},
            {"usuarios", "queryAll", "---s"},     {"usuarios", "create", "o--s"},
            {"usuarios", "update", "o--s"},       {"usuarios", "delete", "o--s"},
            {"obras", "get", "o--s"},             {"obras", "queryOwn", "ox-s"},
            {"obras", "queryAll", "---s"},        {"obras", "create", "ox-s"},
            {"obras", "update", "o---"},          {"obras", "delete", "----"},
            {"notificacoes", "get", "o---"},      {"notificacoes", "queryOwn", "ox-s"},
            {"notificacoes", "queryAll", "----"}, {"notificacoes", "create", "o--s"},
            {"notificacoes", "update", "o---"},   {"notificacoes", "delete", "----"},
            {"logs_consumo_digital", "get", "o--s"},      {"logs_consumo_digital", "queryOwn", "ox-s"},
            {"logs_consumo_digital", "queryAll", "---s"}, {"logs_consumo_digital", "create", "ox-s"},
            {"logs_consumo_digital", "update", "----"},   {"logs_consumo_digital", "delete", "----"},
            {"mail", "get", "----"},              {"mail", "queryOwn", "----"},
            {"mail", "queryAll", "----"},         {"mail", "create", "----"},
            {"mail", "update", "----"},           {"mail", "delete", "----"},
            {"sistema_lixeira", "get", "----"},   {"sistema_lixeira", "queryOwn", "----"},
            {"sistema_lixeira", "queryAll", "----"}, {"sistema_lixeira", "create", "ox-s"},
            {"sistema_lixeira", "update", "----"},   {"sistema_lixeira", "delete", "----"},
            {"sistema_pedidos_arquivo", "get", "----"},      {"sistema_pedidos_arquivo", "queryOwn", "----"},
            {"sistema_pedidos_arquivo", "queryAll", "----"}, {"sistema_pedidos_arquivo", "create", "----"},
            {"sistema_pedidos_arquivo", "update", "----"},   {"sistema_pedidos_arquivo", "delete", "----"},
            {"app_settings", "get", "oxns"},      {"app_settings", "queryAll", "oxns"},
            {"app_settings", "create", "----"},   {"app_settings", "update", "----"},
            {"app_settings", "delete", "----"},   {"configuracoes", "get", "oxns"},
            {"configuracoes", "queryAll", "oxns"}, {"configuracoes", "create", "----"},
            {"configuracoes", "update", "----"},  {"configuracoes", "delete", "----"},
            {"suporte_mensagens", "get", "---s"}, {"suporte_mensagens", "queryOwn", "---s"},
            {"suporte_mensagens", "queryAll", "---s"}, {"suporte_mensagens", "create", "----"},
            {"suporte_mensagens", "update", "----"}, {"suporte_mensagens", "delete", "----"},
            {"tickets_suporte", "get", "o--s"},   {"tickets_suporte", "queryOwn", "ox-s"},
            {"tickets_suporte", "queryAll", "---s"}, {"tickets_suporte", "update", "---s"},
            {"tickets_suporte", "delete", "----"},
        };
        // The order must stay that of the four characters in `who`, because both are read with the
        // same index.
        const char *callers[] = {"owner", "other", "nobody", "super"};
        // The entry "obras update" with "o---" gives "obras update by owner" with true, and the
        // same name by other, nobody and super with false.
        for (const Row &r : rows)
            for (int i = 0; i < 4; ++i)
                QTest::addRow("%s %s by %s", r.collection, r.operation, callers[i])
                    << QString::fromLatin1(r.collection) << QString::fromLatin1(callers[i])
                    << QString::fromLatin1(r.operation) << (r.who[i] != '-');
    }

    // Runs one operation as one caller in a fixed order: empty the store, write u1's and u3's
    // documents, sign in, act, compare. Since the store is shared with the rows before it, the row
    // may rely on nothing that it did not write itself.
    void collectionTable()
    {
        QFETCH(QString, collection);
        QFETCH(QString, caller);
        QFETCH(QString, operation);
        QFETCH(bool, allowed);
        test::DocDb &f = tableFixture();
        // An unknown name would give a `Collection` with empty functions, and calling those
        // throws. Each collection named in the rows therefore needs an entry in `collections()`.
        const Collection c = collections().value(collection);
        const QString u1 = QStringLiteral("u1");
        // The documents as a fresh store has them: none; what earlier rows wrote is deleted.
        for (const QString &written : collections().keys())
            for (const DocumentSnapshot &d : test::await(f.admin.collection(written).get()).docs())
                test::await(f.admin.doc(d.reference().path()).remove());
        // The owner's document (not yet there when it is to be created) and someone else's.
        if (operation != QLatin1String("create"))
            test::await(f.admin.doc(c.path(u1)).set(c.data(u1)));
        // No caller has the uid u3, so this document belongs to a stranger whoever is signed in.
        // It gives `queryAll` a match that an ordinary user may not read. With u1's document
        // alone, the owner's query of the whole collection would come back complete.
        test::await(f.admin.doc(c.path(QStringLiteral("u3"))).set(c.data(QStringLiteral("u3"))));
        f.signIn(callerNamed(caller));
        // Without signing in there is no uid to filter by, and an empty one would match no
        // document, so that an empty answer would count as allowed. Using u1 instead makes the
        // query match a real document that must be refused.
        const QVariant callerUid = caller == QLatin1String("nobody") ? QVariant(u1) : QVariant(f.user.uid);

        const DocumentReference mine = f.db.doc(c.path(u1));
        QString code;
        if (operation == QLatin1String("get")) {
            code = test::errorOf(mine.get());
        } else if (operation == QLatin1String("queryOwn")) {
            // The filter names the caller, not the document's owner. For "owner" it finds doc_u1,
            // while "other" filters by u2 and "super" by sa, which match nothing in this store.
            code = queryOutcome(f, [&](Database &db) { return db.collection(collection).where(c.ownerField, Op::Equal, callerUid); });
        } else if (operation == QLatin1String("queryAll")) {
            code = queryOutcome(f, [&](Database &db) { return Query(db.collection(collection)); });
        } else if (operation == QLatin1String("create")) {
            // What the owner's document looks like, written by the caller in the caller's name
            // where a sender or author is named.
            QVariantMap data = c.data(u1);
            // Applies to the notifications, the one collection here with this field. A sender
            // other than the caller is refused by itself, which would hide what the row asks:
            // whether this caller may write to the recipient u1.
            if (data.contains(QStringLiteral("enviado_por")))
                data.insert(QStringLiteral("enviado_por"), f.user.uid);
            // These two may be created by any signed-in user, but only in their own name, so the
            // row tests exactly that. "other" writes "obras/doc_u2" with itself as the owner.
            // Creating one for someone else is covered by `namedWrites`.
            if (collection == QLatin1String("logs_consumo_digital") || collection == QLatin1String("obras")) {
                data.insert(c.ownerField, f.user.uid);
                if (data.contains(QStringLiteral("uid"))) // a project's copy of its owner key
                    data.insert(QStringLiteral("uid"), f.user.uid);
                // Without a uid the path falls back to u1, so the write still aims at a
                // well-formed document name.
                code = test::errorOf(f.db.doc(c.path(f.user.uid.isEmpty() ? u1 : f.user.uid)).set(data));
            } else {
                // The other collections get u1's document unchanged at u1's path. A create by
                // "other" is therefore a write in u1's name, which is refused for a user document
                // but accepted for `sistema_lixeira`.
                code = test::errorOf(mine.set(data));
            }
        } else if (operation == QLatin1String("update")) {
            code = test::errorOf(mine.update(c.change));
        } else if (operation == QLatin1String("delete")) {
            code = test::errorOf(mine.remove());
        }
        // An update of a document the caller may not read is answered as for a missing one:
        // "not-found" where the caller could create it.
        if (!allowed && operation == QLatin1String("update") && code == QLatin1String("not-found")
            && test::errorOf(mine.get()) == QLatin1String("permission-denied"))
            code = QStringLiteral("permission-denied");
        // The exact code is required. A refused operation that fails with some other error does
        // not pass as a refusal.
        QCOMPARE(code, allowed ? QString() : QStringLiteral("permission-denied"));
        // Reads through `f.admin` because the caller may have no right to look. A create is left
        // out since u1's document was not written beforehand in that case. Comparing whole maps
        // also finds a field that was added, not just one that was changed.
        if (!allowed && operation != QLatin1String("create")) // a refused write changed nothing
            QCOMPARE(test::await(f.admin.doc(c.path(u1)).get()).data(), c.data(u1));
    }

    // Writes that name someone, and invitations, beyond the owner/other table.
    void namedWrites_data()
    {
        // `what` picks the branch in `namedWrites`, partly by exact name and partly by how it
        // starts: "audit", "projectEdit", "projectIdReused", "deletedMark", "ownGrant" and
        // "notice" each lead to a shared branch. A new name with one of these beginnings lands
        // there and gets that branch's default case unless it is handled.
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("notification in another's name") << "notifyAsOther" << false;
        QTest::newRow("notification without a sender") << "notifyWithoutSender" << false;
        QTest::newRow("recipient changes the title") << "notificationTitle" << false;
        QTest::newRow("recipient changes the sender") << "notificationSender" << false;
        QTest::newRow("recipient marks the download used") << "notificationDownload" << true;
        QTest::newRow("audit record in another's name") << "auditAsOther" << false;
        QTest::newRow("audit record of one's own project") << "auditOwnProject" << true;
        QTest::newRow("audit record of a project one is only invited to") << "auditInvitedProject" << false;
        QTest::newRow("audit record of another's project") << "auditOthersProject" << false;
        QTest::newRow("project created for another owner") << "projectForOther" << false;
        QTest::newRow("manager hands the project over") << "projectHandOver" << false;
        QTest::newRow("manager edits the project") << "projectEditByManager" << true;
        QTest::newRow("client edits the project") << "projectEditByClient" << false;
        QTest::newRow("invited verified address finds the project") << "invitedQuery" << true;
        QTest::newRow("invited unverified address") << "invitedUnverified" << false;
        QTest::newRow("invited reads the project") << "invitedGet" << true;
        QTest::newRow("query of another's address") << "invitedOtherAddress" << false;
        QTest::newRow("own files queued for deletion") << "queueOwnFile" << true;
        QTest::newRow("another's file queued for deletion") << "queueOthersFile" << false;
        QTest::newRow("another's file queued with the scheme in capitals") << "queueOthersFileUpperCase" << false;
        QTest::newRow("another bucket's file queued") << "queueOtherBucket" << false;
        QTest::newRow("super administrator reads a notification") << "superReadsNotification" << false;
        QTest::newRow("project created with another's uid copy") << "projectForOtherCopy" << false;
        QTest::newRow("deleted project's id taken again by its owner") << "projectIdReused" << false;
        QTest::newRow("deleted project's id taken by someone else") << "projectIdReusedByOther" << false;
        QTest::newRow("deleted project's mark read") << "deletedMarkRead" << false;
        QTest::newRow("deleted project's mark removed") << "deletedMarkRemoved" << false;
        QTest::newRow("member named in membros writes its own grant") << "ownGrantWithEntry" << true;
        QTest::newRow("invited without a member entry writes its own grant") << "ownGrantWithoutEntry" << false;
        QTest::newRow("member writes a manager's role into its own grant") << "ownGrantManager" << false;
        QTest::newRow("member writes its own grant under another address") << "ownGrantOtherAddress" << false;
        QTest::newRow("member writes another uid into its own grant") << "ownGrantOtherUid" << false;
        QTest::newRow("member turns its disabled grant on") << "ownGrantEnabled" << false;
        QTest::newRow("member gives its grant up") << "ownGrantGivenUp" << true;
        QTest::newRow("grant given up in a project that does not exist") << "ownGrantGivenUpNowhere" << true;
        QTest::newRow("manager writes a member's grant") << "grantByManager" << true;
        QTest::newRow("notice to the owner from a manager of the project") << "noticeInProject" << true;
        QTest::newRow("notice to a client of the project") << "noticeToClient" << true;
        QTest::newRow("notice to someone outside the project") << "noticeOutsider" << false;
        QTest::newRow("notice from someone only invited to the project") << "noticeFromInvited" << false;
        QTest::newRow("notice about a project that does not exist") << "noticeNoProject" << false;
        QTest::newRow("notice with a link") << "noticeWithLink" << false;
        QTest::newRow("own notice without a sender") << "noticeToSelf" << true;
        QTest::newRow("super administrator's message to a user") << "noticeBySuper" << true;
        QTest::newRow("own collaborators read") << "ownTeam" << true;
        QTest::newRow("another's collaborators read") << "othersTeam" << false;
        QTest::newRow("own collaborator written") << "ownTeamWrite" << true;
    }

    // Each row has its own store with the same starting documents, so a row can write freely and
    // nothing has to be cleared. Branches change the caller by assigning `f.user`, and the calls
    // through `f.db` that follow are judged as that identity.
    void namedWrites()
    {
        QFETCH(QString, what);
        QFETCH(bool, allowed);
        test::DocDb f(test::DocDb::ApplicationRules{{kSuperAdmin, QStringLiteral("vindral.local")}});
        // A notification from u2 to u1. As its recipient u1 may set `lida` and `download_usado`.
        // The title row sends `lida` along with `titulo`, which shows that one field outside the
        // permitted ones refuses the whole update.
        test::await(f.admin.doc(QStringLiteral("notificacoes/n1")).set({{"usuario_id", "u1"}, {"enviado_por", "u2"}, {"titulo", "t"}}));
        // o1 of u9: u1 invited, u2 a manager and u3 a client by the grants the owner wrote.
        test::await(f.admin.doc(QStringLiteral("obras/o1"))
                        .set({{"usuario_id", "u9"},
                              {"nome", "Casa"},
                              {"membros_emails", QVariantList{"u1@vindral.app", "u2@vindral.app", "u3@vindral.app"}}}));
        // o1 has no `membros` list, so the roles of u2 and u3 come from these grants. u1 has an
        // address in `membros_emails` and no grant, which makes it the case of someone merely
        // invited.
        test::await(f.admin.doc(QStringLiteral("obras/o1/membros/u2")).set({{"papel", "gestor"}, {"email", "u2@vindral.app"}}));
        test::await(f.admin.doc(QStringLiteral("obras/o1/membros/u3")).set({{"papel", "cliente"}, {"email", "u3@vindral.app"}}));
        // o2 is u1's own project and o3 is one that u1 has no part in. The audit rows compare
        // these two with o1, and the file rows use a path below o2 as one of u1's own files.
        test::await(f.admin.doc(QStringLiteral("obras/o2")).set({{"usuario_id", "u1"}}));
        test::await(f.admin.doc(QStringLiteral("obras/o3")).set({{"usuario_id", "u9"}, {"membros_emails", QVariantList{"u2@vindral.app"}}}));
        // u1 is the caller unless a branch below says otherwise.
        f.user = callerNamed(QStringLiteral("owner"));
        auto notificacoes = f.db.collection(QStringLiteral("notificacoes"));
        auto obras = f.db.collection(QStringLiteral("obras"));
        // Percent-encoding turns the slashes of "obras/o2/a.jpg" into "%2F", so the whole path is
        // one segment after "/o/". Both values go into a single `arg` call, which substitutes them
        // in one pass, so the "%2" in the encoded path is not taken for a placeholder.
        auto address = [](const QString &bucket, const QString &path) {
            return QStringLiteral("http://127.0.0.1:47615/v0/b/%1/o/%2?alt=media&token=t")
                .arg(bucket, QString::fromLatin1(QUrl::toPercentEncoding(path)));
        };
        // The list holds a number beside the address. Since `queueOwnFile` must be accepted with
        // it, an entry that is not text may not lead to a refusal, and the other rows must be
        // refused because of the address.
        auto queue = [&](const QString &url) {
            return f.db.collection(QStringLiteral("sistema_lixeira")).add({{"urls", QVariantList{url, 42}}});
        };

        // The order of the branches matters where names overlap: "auditAsOther" is compared
        // exactly before the branch that takes everything starting with "audit", which would
        // otherwise write the record in u1's own name.
        QString code;
        if (what == QLatin1String("notifyAsOther"))
            code = test::errorOf(notificacoes.add({{"usuario_id", "u2"}, {"enviado_por", "u2"}}));
        else if (what == QLatin1String("notifyWithoutSender"))
            code = test::errorOf(notificacoes.add({{"usuario_id", "u2"}}));
        else if (what == QLatin1String("notificationTitle"))
            code = test::errorOf(notificacoes.doc(QStringLiteral("n1")).update({{"titulo", "x"}, {"lida", true}}));
        else if (what == QLatin1String("notificationSender"))
            code = test::errorOf(notificacoes.doc(QStringLiteral("n1")).update({{"enviado_por", "u1"}}));
        else if (what == QLatin1String("notificationDownload"))
            code = test::errorOf(notificacoes.doc(QStringLiteral("n1")).update({{"download_usado", true}, {"lida", true}}));
        else if (what == QLatin1String("auditAsOther"))
            code = test::errorOf(f.db.collection(QStringLiteral("logs_consumo_digital")).add(registroAuditoria(QStringLiteral("u2"), QStringLiteral("o2"))));
        else if (what.startsWith(QLatin1String("audit"))) {
            // Three relations of u1 to a project: it owns o2, is invited to o1 and is a stranger
            // to o3. Reading a project is not enough to write audit records for it, as o1 shows.
            const QString obra = what == QLatin1String("auditOwnProject") ? QStringLiteral("o2")
                                 : what == QLatin1String("auditInvitedProject") ? QStringLiteral("o1")
                                                                                 : QStringLiteral("o3");
            code = test::errorOf(f.db.collection(QStringLiteral("logs_consumo_digital")).add(registroAuditoria(QStringLiteral("u1"), obra)));
        }
        else if (what == QLatin1String("projectForOther"))
            code = test::errorOf(obras.add({{"usuario_id", "u2"}}));
        else if (what.startsWith(QLatin1String("projectEdit")) || what == QLatin1String("projectHandOver")) {
            // u2 manages o1, u3 is one of its clients.
            f.user = what == QLatin1String("projectEditByClient") ? Identity::user(QStringLiteral("u3"), QStringLiteral("u3@vindral.app"))
                                                                  : callerNamed(QStringLiteral("other"));
            // The same manager u2 is allowed one change and refused the other, so the decision
            // depends on the fields that change. Handing over writes u2's own uid as the owner.
            const QVariantMap change = what == QLatin1String("projectHandOver") ? QVariantMap{{"usuario_id", f.user.uid}}
                                                                               : QVariantMap{{"nome", "Casa Nova"}};
            code = test::errorOf(obras.doc(QStringLiteral("o1")).update(change));
        } else if (what == QLatin1String("invitedQuery"))
            code = queryOutcome(f, [](Database &db) { return db.collection("obras").where("membros_emails", Op::ArrayContains, "u1@vindral.app"); });
        else if (what == QLatin1String("invitedUnverified")) {
            // Same uid and address as in `invitedQuery`, but with the address marked as
            // unverified. An invitation is tied to an address, so an unverified one must not find
            // the project.
            f.user = Identity::user(QStringLiteral("u1"), QStringLiteral("u1@vindral.app"), false);
            // `queryOutcome` gives "permission-denied" whether the query is refused outright or
            // just leaves o1 out, so the row accepts either way of keeping the project back.
            code = queryOutcome(f, [](Database &db) { return db.collection("obras").where("membros_emails", Op::ArrayContains, "u1@vindral.app"); });
        } else if (what == QLatin1String("invitedGet"))
            code = test::errorOf(obras.doc(QStringLiteral("o1")).get());
        else if (what == QLatin1String("invitedOtherAddress"))
            code = queryOutcome(f, [](Database &db) { return db.collection("obras").where("membros_emails", Op::ArrayContains, "u2@vindral.app"); });
        else if (what == QLatin1String("queueOwnFile"))
            code = test::errorOf(queue(address(QStringLiteral("vindral.local"), QStringLiteral("obras/o2/a.jpg"))));
        else if (what == QLatin1String("queueOthersFile"))
            code = test::errorOf(queue(address(QStringLiteral("vindral.local"), QStringLiteral("usuarios/u2/a.jpg"))));
        else if (what == QLatin1String("queueOthersFileUpperCase"))
            code = test::errorOf(queue(address(QStringLiteral("vindral.local"), QStringLiteral("usuarios/u2/a.jpg"))
                                           .replace(QStringLiteral("http://"), QStringLiteral("HTTP://"))));
        else if (what == QLatin1String("queueOtherBucket"))
            code = test::errorOf(queue(address(QStringLiteral("outro"), QStringLiteral("obras/o2/a.jpg"))));
        else if (what == QLatin1String("ownTeam"))
            code = test::errorOf(f.db.collection(QStringLiteral("usuarios/u1/equipe")).get());
        else if (what == QLatin1String("othersTeam"))
            code = test::errorOf(f.db.collection(QStringLiteral("usuarios/u2/equipe")).get());
        else if (what == QLatin1String("ownTeamWrite"))
            code = test::errorOf(f.db.collection(QStringLiteral("usuarios/u1/equipe")).add({{"nome", "Zé"}}));
        else if (what == QLatin1String("projectForOtherCopy"))
            code = test::errorOf(obras.add({{"usuario_id", "u1"}, {"uid", "u2"}}));
        else if (what.startsWith(QLatin1String("projectIdReused")) || what.startsWith(QLatin1String("deletedMark"))) {
            // o5 of u1 was deleted by the backend, which left its mark.
            test::await(f.admin.doc(QStringLiteral("obras_excluidas/o5")).set({{"usuario_id", "u1"}}));
            // "obras/o5" itself is never written here. Apart from the mark this would be an
            // ordinary create in the caller's own name, which `collectionTable` allows, so the
            // refusal has to come from the mark. It holds for the former owner and for others.
            if (what == QLatin1String("projectIdReusedByOther"))
                f.user = callerNamed(QStringLiteral("other"));
            if (what == QLatin1String("deletedMarkRead"))
                code = test::errorOf(f.db.doc(QStringLiteral("obras_excluidas/o5")).get());
            else if (what == QLatin1String("deletedMarkRemoved"))
                code = test::errorOf(f.db.doc(QStringLiteral("obras_excluidas/o5")).remove());
            else
                code = test::errorOf(obras.doc(QStringLiteral("o5")).set({{"usuario_id", f.user.uid}, {"uid", f.user.uid}}));
        }
        else if (what.startsWith(QLatin1String("ownGrant"))) {
            // o3 invites u2's address; o4 also names it in membros, as a team member. The grant
            // the invitation sync writes for it, and what a member might write instead.
            test::await(f.admin.doc(QStringLiteral("obras/o4"))
                            .set({{"usuario_id", "u9"},
                                  {"membros", QVariantList{QVariantMap{{"email", "U2@vindral.app"}, {"funcao", "Equipe (RDO)"}}}},
                                  {"membros_emails", QVariantList{"u2@vindral.app"}}}));
            f.user = callerNamed(QStringLiteral("other"));
            // A grant that is accepted as it stands for o4. Each of the refused rows departs from
            // it in one point, so its refusal can be put down to that point.
            QVariantMap grant{{"uid", "u2"},         {"email", "u2@vindral.app"}, {"papel", "colaborador"},
                              {"funcao_exibicao", "Equipe (RDO)"}, {"ativo", true}, {"data_entrada", FieldValue::serverTimestamp()}};
            QString obra = QStringLiteral("o4");
            // The first case changes the project and not the grant: o3 lists u2's address but has
            // no member entry for it. The last case leaves the grant alone and stores a disabled
            // one first, so that writing `ativo` true would switch it on again.
            if (what == QLatin1String("ownGrantWithoutEntry"))
                obra = QStringLiteral("o3");
            else if (what == QLatin1String("ownGrantManager"))
                grant.insert("papel", "gestor");
            else if (what == QLatin1String("ownGrantOtherAddress"))
                grant.insert("email", "Outro@Endereco.test");
            else if (what == QLatin1String("ownGrantOtherUid"))
                grant.insert("uid", "u9");
            else if (what == QLatin1String("ownGrantEnabled"))
                test::await(f.admin.doc(QStringLiteral("obras/o4/membros/u2")).set({{"ativo", false}}));
            const DocumentReference ref = f.db.doc(QStringLiteral("obras/%1/membros/u2").arg(obra));
            // Giving up a grant is judged apart from writing one. It must succeed even below
            // "obras/nenhuma", a project that is never written, so a removal cannot depend on
            // finding the project.
            if (what == QLatin1String("ownGrantGivenUp"))
                code = test::errorOf(ref.remove());
            else if (what == QLatin1String("ownGrantGivenUpNowhere"))
                code = test::errorOf(f.db.doc(QStringLiteral("obras/nenhuma/membros/u2")).remove());
            else
                code = test::errorOf(ref.set(grant, Merge));
        } else if (what == QLatin1String("grantByManager")) {
            // u2 is a manager of o1 by its own grant. It may give u7 the role "gestor", which
            // `ownGrantManager` shows a team member may not write for itself.
            f.user = callerNamed(QStringLiteral("other"));
            code = test::errorOf(f.db.doc(QStringLiteral("obras/o1/membros/u7")).set({{"papel", "gestor"}, {"email", "u7@vindral.app"}}));
        } else if (what.startsWith(QLatin1String("notice"))) {
            // u2 manages o1 of u9 (u3 its client, u1 only invited); u7 has nothing to do with it.
            f.user = callerNamed(QStringLiteral("other"));
            // A notice from the manager u2 to the owner u9 about o1, accepted unchanged. The
            // recipient, the project or the link is then varied one at a time. u7 is refused as
            // recipient because it has no tie to o1, while the client u3 is accepted.
            QVariantMap notice{{"usuario_id", "u9"}, {"enviado_por", "u2"}, {"obra_id", "o1"}, {"titulo", "RDO"}, {"lida", false}};
            if (what == QLatin1String("noticeToClient"))
                notice.insert("usuario_id", "u3");
            else if (what == QLatin1String("noticeOutsider"))
                notice.insert("usuario_id", "u7");
            else if (what == QLatin1String("noticeNoProject"))
                notice.insert("obra_id", "o8");
            else if (what == QLatin1String("noticeWithLink"))
                notice.insert("link_acao", "http://evil.test/x");
            // The sender changes together with the caller. Otherwise the notice would be refused
            // for naming someone else, and the row would say nothing about being merely invited.
            if (what == QLatin1String("noticeFromInvited")) {
                f.user = callerNamed(QStringLiteral("owner"));
                notice.insert("enviado_por", "u1");
            } else if (what == QLatin1String("noticeToSelf")) {
                // Replaces the whole notice, so neither a sender nor a project is left. This is
                // accepted because recipient and caller are both u2. `notifyWithoutSender` sends
                // the same kind of notice to another user and is refused.
                notice = {{"usuario_id", "u2"}, {"titulo", "Sistema"}, {"tipo", "sistema"}, {"lida", false}};
            } else if (what == QLatin1String("noticeBySuper")) {
                // The super administrator may write to u7 without naming a sender or a project.
                // Reading is another matter: the row `superReadsNotification` refuses it u1's
                // notification.
                f.user = callerNamed(QStringLiteral("super"));
                notice = {{"usuario_id", "u7"}, {"titulo", "Aviso"}, {"tipo", "admin_msg"}, {"lida", false}};
            }
            code = test::errorOf(notificacoes.add(notice));
        } else if (what == QLatin1String("superReadsNotification")) {
            f.user = callerNamed(QStringLiteral("super"));
            code = test::errorOf(notificacoes.doc(QStringLiteral("n1")).get());
        }
        QCOMPARE(code, allowed ? QString() : QStringLiteral("permission-denied"));
    }

    // The one role derivation the rules and the screens share: owner keys, then the member entry
    // (by uid or by address) and the words of its function.
    void projectRoleFromDocument_data()
    {
        // These rows need no store, as the role is worked out from a project map, a uid and an
        // address. The role is kept as an int so that it fits a plain test column.
        QTest::addColumn<QVariantMap>("obra");
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QString>("email");
        QTest::addColumn<int>("role");
        // The owner is "dono" in each of these projects, which is none of the uids asked about, so
        // the role can come only from the single member entry.
        auto membro = [](const QVariantMap &entry) { return QVariantMap{{"usuario_id", "dono"}, {"membros", QVariantList{entry}}}; };
        const QVariantMap legado{{"uid_proprietario", "ana"}};
        QTest::newRow("owner by usuario_id") << QVariantMap{{"usuario_id", "ana"}} << "ana" << "" << int(ProjectRole::Owner);
        QTest::newRow("owner by the older key") << legado << "ana" << "" << int(ProjectRole::Owner);
        // Both keys are present and disagree. `usuario_id` names bia, so ana gets no role although
        // the older key names her. The older key counts only when `usuario_id` does not decide.
        QTest::newRow("usuario_id wins over the older key")
            << QVariantMap{{"usuario_id", "bia"}, {"uid_proprietario", "ana"}} << "ana" << "" << int(ProjectRole::None);
        QTest::newRow("address matched trimmed and in small letters")
            << membro({{"email", " Eng@Obra.com "}, {"funcao", "Engineer (Admin)"}}) << "x" << "eng@obra.COM "
            << int(ProjectRole::Manager);
        QTest::newRow("entry matched by uid") << membro({{"uid", "x"}, {"funcao", "Equipe (RDO)"}}) << "x" << ""
                                              << int(ProjectRole::Team);
        QTest::newRow("team in Spanish") << membro({{"email", "a@b.c"}, {"funcao", "Equipo (Reportes)"}}) << "x" << "a@b.c"
                                         << int(ProjectRole::Team);
        QTest::newRow("client in English") << membro({{"email", "a@b.c"}, {"funcao", "Client (Viewer)"}}) << "x" << "a@b.c"
                                           << int(ProjectRole::Client);
        // The text holds a word for client and a word for management. The expected role is
        // manager, so the management words must be tested first, and changing that order would
        // turn this member into a client.
        QTest::newRow("management words come first") << membro({{"email", "a@b.c"}, {"funcao", "Cliente admin"}}) << "x"
                                                      << "a@b.c" << int(ProjectRole::Manager);
        QTest::newRow("a function without the words") << membro({{"email", "a@b.c"}, {"funcao", "Pedreiro"}}) << "x"
                                                      << "a@b.c" << int(ProjectRole::None);
        // The entry and the caller both have an empty address. Plain equality would call that a
        // match and make the caller a manager, so an empty address must be ruled out first.
        QTest::newRow("no address given matches no entry")
            << membro({{"email", ""}, {"funcao", "Engenheiro (Admin)"}}) << "x" << "" << int(ProjectRole::None);
    }

    void projectRoleFromDocument()
    {
        QFETCH(QVariantMap, obra);
        QFETCH(QString, uid);
        QFETCH(QString, email);
        QFETCH(int, role);
        QCOMPARE(int(projectroles::roleIn(obra, uid, email)), role);
    }

    // Who reads a project and its reports, changes its status and deletes it. The project names
    // a manager, a team member and a client in `membros` and invites one more address; the
    // client also holds a manager's grant, which the member entry overrides.
    void projectAccess_data()
    {
        // Each caller has one text of four characters, read by position as in
        // `collectionTable_data`, with 'y' for allowed. "team" with "yy--" reads the project and
        // its reports but may neither change the status nor delete.
        QTest::addColumn<QString>("caller");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("allowed");
        struct Row
        {
            const char *caller;
            const char *allowed; // get, reports, status, delete: 'y' or '-' (a project is deleted
                                 // only through the backend's function, by nobody here)
        };
        const Row rows[] = {
            {"owner", "yyy-"},   {"legacyOwner", "yyy-"}, {"manager", "yyy-"}, {"unverifiedManager", "----"},
            {"team", "yy--"},    {"client", "yy--"},      {"invited", "yy--"}, {"grantManager", "yyy-"},
            {"other", "----"},   {"nobody", "----"},      {"super", "yy--"},
        };
        // The order must stay that of the four characters in each caller's text.
        const char *operations[] = {"get", "reports", "status", "delete"};
        for (const Row &r : rows)
            for (int i = 0; i < 4; ++i)
                QTest::addRow("%s %s", operations[i], r.caller)
                    << QString::fromLatin1(r.caller) << QString::fromLatin1(operations[i]) << (r.allowed[i] == 'y');
    }

    // Builds one project in which each caller has a different standing, performs the operation and
    // then tries to add a report as the same caller, so each row also checks who may write
    // reports.
    void projectAccess()
    {
        QFETCH(QString, caller);
        QFETCH(QString, operation);
        QFETCH(bool, allowed);
        test::DocDb f(test::DocDb::ApplicationRules{{kSuperAdmin, QStringLiteral("vindral.local")}});
        // Member entries are made with an address and a function and no uid, so these members are
        // recognised by their address alone.
        auto entry = [](const char *email, const char *funcao) { return QVariantMap{{"email", email}, {"funcao", funcao}}; };
        const QVariantMap obra{
            {"usuario_id", "dono"},
            {"nome", "Casa"},
            {"membros", QVariantList{entry("eng@vindral.app", "Engenheiro (Admin)"), entry("rdo@vindral.app", "Equipe (RDO)"),
                                     entry("cli@vindral.app", "Cliente (Visualizador)")}},
            {"membros_emails", QVariantList{"eng@vindral.app", "rdo@vindral.app", "cli@vindral.app", "conv@vindral.app", "grant@vindral.app"}},
        };
        // The older form of a project names its owner in `uid_proprietario`. The key `usuario_id`
        // is removed and not left beside it, as it would take precedence.
        const bool legacy = caller == QLatin1String("legacyOwner");
        QVariantMap stored = obra;
        if (legacy) {
            stored.remove(QStringLiteral("usuario_id"));
            stored.insert(QStringLiteral("uid_proprietario"), QStringLiteral("dono"));
        }
        test::await(f.admin.doc(QStringLiteral("obras/o1")).set(stored));
        test::await(f.admin.doc(QStringLiteral("obras/o1/diarios/r1")).set({{"clima", "Ensolarado"}}));
        test::await(f.admin.doc(QStringLiteral("obras/o1/membros/cli")).set({{"papel", "gestor"}}));
        test::await(f.admin.doc(QStringLiteral("obras/o1/membros/grant")).set({{"papel", "gestor"}, {"email", "grant@vindral.app"}, {"ativo", true}}));
        const QHash<QString, Identity> callers{
            {"owner", Identity::user("dono", "dono@vindral.app")},
            {"legacyOwner", Identity::user("dono", "dono@vindral.app")},
            {"manager", Identity::user("eng", "Eng@Vindral.app")},
            {"unverifiedManager", Identity::user("eng", "eng@vindral.app", false)},
            {"team", Identity::user("rdo", "rdo@vindral.app")},
            {"client", Identity::user("cli", "cli@vindral.app")},
            {"invited", Identity::user("conv", "conv@vindral.app")},
            {"grantManager", Identity::user("grant", "grant@vindral.app")},
            {"other", Identity::user("u6", "u6@vindral.app")},
            {"nobody", Identity()},
            {"super", Identity::user("sa", kSuperAdmin)},
        };
        f.user = callers.value(caller);
        const DocumentReference ref = f.db.doc(QStringLiteral("obras/o1"));
        QString code;
        if (operation == QLatin1String("get")) {
            code = test::errorOf(ref.get());
        } else if (operation == QLatin1String("reports")) {
            code = test::errorOf(ref.collection(QStringLiteral("diarios")).count());
            // Counting the reports and listing them must give the same answer, so that a count is
            // not open to someone who is refused the list.
            QCOMPARE(test::errorOf(ref.collection(QStringLiteral("diarios")).get()), code);
        } else if (operation == QLatin1String("status")) {
            code = test::errorOf(ref.update({{"status", "paralisada"}}));
        } else if (operation == QLatin1String("delete")) {
            code = test::errorOf(ref.remove());
        }
        QCOMPARE(code, allowed ? QString() : QStringLiteral("permission-denied"));
        // Reports are written by those who work on the project (owner, managers, team members)
        // while it exists.
        static const QSet<QString> writers{"owner", "legacyOwner", "manager", "team", "grantManager"};
        const bool projectGone = operation == QLatin1String("delete") && allowed;
        // Reading does not bring writing with it: the client, the invited address and the super
        // administrator may read the reports and are refused here. This runs after each of the
        // four operations, so the answer also has to hold once the status has been changed.
        QCOMPARE(test::errorOf(ref.collection(QStringLiteral("diarios")).add({{"clima", "Chuva"}})),
                 writers.contains(caller) && !projectGone ? QString() : QStringLiteral("permission-denied"));
    }

    // The role a caller's access grant gives where the project's `membros` does not name the
    // caller (an unverified address here): only while the project lists the grant's address, by
    // the function of that address's entry when there is one.
    void grantRoles_data()
    {
        // Each row pairs a project with a grant that says "gestor". What differs is whether the
        // project still backs that grant, so the results range from manager through team to no
        // role.
        QTest::addColumn<QVariantMap>("obra");
        QTest::addColumn<QVariantMap>("grant");
        QTest::addColumn<int>("role");
        // Lists the grant's address without a member entry for it, which leaves the grant's own
        // role to apply.
        const QVariantMap listed{{"usuario_id", "dono"}, {"membros_emails", QVariantList{"d@obra.com"}}};
        // Adds an entry for the same address, written with capitals. The entry says team while the
        // grant says manager, and the entry is expected to win.
        const QVariantMap named{{"usuario_id", "dono"},
                                {"membros", QVariantList{QVariantMap{{"email", "D@Obra.com"}, {"funcao", "Equipe (RDO)"}}}},
                                {"membros_emails", QVariantList{"d@obra.com"}}};
        // The project after the member was removed: both lists are empty while the grant document
        // is still there. Such a leftover must give nothing.
        const QVariantMap removed{{"usuario_id", "dono"}, {"membros", QVariantList{}}, {"membros_emails", QVariantList{}}};
        const QVariantMap manager{{"uid", "d"}, {"email", "d@obra.com"}, {"papel", "gestor"}, {"ativo", true}};
        QVariantMap elsewhere = manager;
        elsewhere.insert("email", "Outro@Endereco.test");
        QVariantMap noAddress = manager;
        noAddress.remove("email");
        QVariantMap inactive = manager;
        inactive.insert("ativo", false);
        // Starts from the named project and replaces its entry with one whose grace period began
        // on 1 January 2020. The test sets the clock to 1 January 2026, six years later. The
        // address is still listed and the grant is active, yet neither gives a role once the
        // period has run out.
        QVariantMap expired = named;
        expired.insert("membros", QVariantList{QVariantMap{{"email", "d@obra.com"}, {"funcao", "Equipe (RDO)"}, {"status", "grace_period"},
                                                           {"data_inicio_carencia", QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC)}}});
        QTest::newRow("owner's grant of a listed address") << listed << manager << int(ProjectRole::Manager);
        QTest::newRow("the entry of the grant's address decides") << named << manager << int(ProjectRole::Team);
        QTest::newRow("removed member's leftover grant") << removed << manager << int(ProjectRole::None);
        QTest::newRow("grant under an address the project never listed") << listed << elsewhere << int(ProjectRole::None);
        QTest::newRow("grant without an address") << listed << noAddress << int(ProjectRole::None);
        QTest::newRow("grant turned off") << listed << inactive << int(ProjectRole::None);
        QTest::newRow("grace period run out") << expired << manager << int(ProjectRole::None);
    }

    // Calls the role function with a hand-made lookup in place of a store, so a row is decided by
    // its two maps and the clock alone.
    void grantRoles()
    {
        QFETCH(QVariantMap, obra);
        QFETCH(QVariantMap, grant);
        QFETCH(int, role);
        // Answers for two paths, the project and the grant of uid d, and reports any other
        // document as absent. If the role function came to read a further document, it would have
        // to be added here.
        const DocumentLookup lookup = [&](const QString &path) -> std::optional<QVariantMap> {
            if (path == QLatin1String("obras/o1"))
                return obra;
            if (path == QLatin1String("obras/o1/membros/d"))
                return grant;
            return std::nullopt;
        };
        AccessPolicy policy;
        // A fixed time keeps the grace period row from depending on the day the test is run.
        policy.now = [] { return QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC); };
        QCOMPARE(int(access::projectRole(QStringLiteral("o1"), Identity::user("d", "d@obra.com", false), lookup, policy)), role);
    }

    // No answer depends on a document the caller may not read: every probe (a query, a count, a
    // read or an update of a document) gets the same answer after documents hidden from the
    // caller were added or changed.
    void hiddenDocumentsChangeNoAnswer_data()
    {
        QTest::addColumn<QString>("collection");
        // The rows come from the keys of the table, so the names here and the lookup in the test
        // cannot drift apart.
        for (const QString &name : sideChannels().keys())
            QTest::newRow(qPrintable(name)) << name;
    }

    // The order is the point of this test: visible documents, first run, hidden documents, second
    // run. It compares the two runs with each other and does not say which answer is right. That
    // is left to the tables above.
    void hiddenDocumentsChangeNoAnswer()
    {
        QFETCH(QString, collection);
        test::DocDb f(test::DocDb::ApplicationRules{{kSuperAdmin, QStringLiteral("vindral.local")}});
        const SideChannel c = sideChannels().value(collection);
        for (const auto &[path, data] : c.before)
            test::await(f.admin.doc(path).set(data));
        // All probes are made as u2, the user for whom the documents in `sideChannels()` are meant
        // to be hidden or visible.
        f.signIn(callerNamed(QStringLiteral("other")));
        QStringList first;
        for (const auto &probe : c.probes)
            first << probe(f.db);
        for (const auto &[path, data] : c.hidden)
            test::await(f.admin.doc(path).set(data));
        QStringList second;
        // Uses the same store and the same signed-in user as the first run. An update that went
        // through in the first run would have changed the store for this one, so the update probes
        // are aimed at documents u2 may not touch.
        for (const auto &probe : c.probes)
            second << probe(f.db);
        // The lists are compared position by position, so the index reported on a failure is the
        // index of the probe in its table.
        QCOMPARE(second, first);
    }

    // Where a project's switch hides data from its client, the server keeps it from them: the
    // reports' workforce (the attendance with each worker's pay, the extra labour) while
    // `exibir_efetivo_rdo` reads false, and the expense entries (bonuses and advances among them)
    // while the project shows the client no finance. The staff and the super administrator see
    // everything; someone only invited reads the reports as the client does, and no finance.
    void clientVisibility_data()
    {
        // The owner, manager, team and super administrator rows all use the strictest workforce
        // switch, which shows that it does not touch them. The client rows then vary one switch at
        // a time.
        QTest::addColumn<QString>("caller");
        QTest::addColumn<QVariantMap>("switches");
        QTest::addColumn<bool>("workforce");
        QTest::addColumn<QString>("entries"); // the finance entries listed, newest first, or the error
        const QVariantMap off{{"exibir_efetivo_rdo", false}};
        QTest::newRow("owner, everything off") << "dono" << off << true << "despesa receita";
        QTest::newRow("manager, everything off") << "eng" << off << true << "despesa receita";
        QTest::newRow("team, everything off") << "rdo" << off << true << "despesa receita";
        QTest::newRow("super administrator, everything off") << "chefe" << off << true << "despesa receita";
        // With no switches at all the two defaults differ: the workforce is shown to the client,
        // while the expenses are held back and just the income entry is listed.
        QTest::newRow("client, switches absent") << "cli" << QVariantMap() << true << "receita";
        QTest::newRow("client, workforce off") << "cli" << off << false << "receita";
        // The switch may be stored as text. "false" has to hide the workforce as the boolean does,
        // although a text that is not empty could easily be taken for true.
        QTest::newRow("client, workforce the text false") << "cli" << QVariantMap{{"exibir_efetivo_rdo", "false"}} << false << "receita";
        QTest::newRow("client, workforce on") << "cli" << QVariantMap{{"exibir_efetivo_rdo", true}} << true << "receita";
        QTest::newRow("client, finance blocked") << "cli" << QVariantMap{{"permissao_financeiro_cliente", "bloqueado"}} << true << "receita";
        QTest::newRow("client, finance summary") << "cli" << QVariantMap{{"permissao_financeiro_cliente", "resumido"}} << true
                                                 << "despesa receita";
        QTest::newRow("client, full finance") << "cli" << QVariantMap{{"config_cliente_financeiro_completo", true}} << true
                                              << "despesa receita";
        QTest::newRow("invited address, workforce off") << "convidado" << off << false << "permission-denied";
    }

    // Checks the same rule through the different ways to reach data: a single read, a list, a
    // filter, an order and a count. A switch honoured in some of them would still let the client
    // find out the rest.
    void clientVisibility()
    {
        QFETCH(QString, caller);
        QFETCH(QVariantMap, switches);
        QFETCH(bool, workforce);
        QFETCH(QString, entries);
        test::DocDb f(test::DocDb::ApplicationRules{{kSuperAdmin, QStringLiteral("vindral.local")}});
        QVariantMap obra = test::projetoCompartilhado(QStringLiteral("dono"), switches);
        // Adds an address to the list without a member entry, which makes "convidado" someone
        // invited and nothing more. The existing addresses are kept, since the other callers need
        // theirs.
        obra.insert("membros_emails", obra.value("membros_emails").toList() << QStringLiteral("convidado@vindral.app"));
        test::await(f.admin.doc(QStringLiteral("obras/o1")).set(obra));
        const QDateTime dia(QDate(2026, 3, 2), QTime(12, 0), Qt::UTC);
        const QVariantMap presenca{{"colaborador_id", "c1"}, {"nome", "Zé"}, {"cargo", "Pedreiro"}, {"valor_padrao", 250.0}, {"presenca", 1.0}};
        test::await(f.admin.doc(QStringLiteral("obras/o1/diarios/r1"))
                        .set({{"data", dia}, {"clima", "Ensolarado"}, {"equipe_presente", QVariantList{presenca}}, {"mao_obra", QVariantMap{{"Servente", 2}}}}));
        test::await(f.admin.doc(QStringLiteral("obras/o1/financeiro/receita"))
                        .set({{"descricao", "Aporte"}, {"valor", 5000.0}, {"tipo", "receita"}, {"data", dia}}));
        // Dated one day after the income entry, so that a list with the newest first reads
        // "despesa receita", as the expected column has it.
        test::await(f.admin.doc(QStringLiteral("obras/o1/financeiro/despesa"))
                        .set({{"descricao", "Bônus/Extra (meta) - Zé"}, {"valor", 300.0}, {"tipo", "despesa"}, {"colaborador_id", "c1"},
                              {"data", dia.addDays(1)}}));
        f.signIn(test::quem(caller));

        // The report, read alone and in the list, with or without its workforce.
        const QVariantMap lido = test::await(f.db.doc(QStringLiteral("obras/o1/diarios/r1")).get()).data();
        // The report itself must arrive. What is withheld are single keys, so a client with the
        // workforce off still reads the weather and does not get an error.
        QCOMPARE(lido.value("clima").toString(), QStringLiteral("Ensolarado"));
        QCOMPARE(lido.contains("equipe_presente"), workforce);
        QCOMPARE(lido.contains("mao_obra"), workforce);
        const Query relatorios = f.db.collection(QStringLiteral("obras/o1/diarios")).orderBy(QStringLiteral("data"), Direction::Descending);
        const QList<DocumentSnapshot> lista = test::await(relatorios.get()).docs();
        QCOMPARE(lista.size(), 1);
        // The list must cut the same keys as the single read does, because a client could
        // otherwise take the workforce from there.
        QCOMPARE(lista.first().data().contains("equipe_presente"), workforce);
        // A query may not ask what it cannot read: a filter or an order on the hidden keys.
        const QString filtro = test::errorOf(f.db.collection(QStringLiteral("obras/o1/diarios"))
                                                 .where(QStringLiteral("equipe_presente"), Op::ArrayContains, presenca)
                                                 .get());
        // Results without the hidden key are not enough. By filtering on a guessed attendance
        // record and watching whether the report comes back, a client could confirm a worker's
        // pay. The query is therefore refused as a whole.
        QCOMPARE(filtro, workforce ? QString() : QStringLiteral("permission-denied"));
        // The order uses a key inside the hidden map, "mao_obra.Servente", so the check must look
        // at the first part of a nested name and not just at whole field names.
        QCOMPARE(test::errorOf(f.db.collection(QStringLiteral("obras/o1/diarios")).orderBy(QStringLiteral("mao_obra.Servente")).get()),
                 workforce ? QString() : QStringLiteral("permission-denied"));

        // The finance entries listed, counted and read one by one.
        const Query financeiro = f.db.collection(QStringLiteral("obras/o1/financeiro")).orderBy(QStringLiteral("data"), Direction::Descending);
        // Holds either the listed ids or the error code, so one comparison with the expected
        // column covers both outcomes.
        QString listadas;
        try {
            QStringList ids;
            for (const DocumentSnapshot &d : test::await(financeiro.get()).docs())
                ids << d.id();
            listadas = ids.join(QLatin1Char(' '));
        } catch (const BackendError &e) {
            listadas = e.code();
        }
        QCOMPARE(listadas, entries);
        // For the invited address the finance collection is refused altogether. The calls below
        // would throw in that case and nothing here catches it, so the test ends at this point.
        if (entries == QLatin1String("permission-denied"))
            return;
        // The expected number comes from the words in the column: "despesa receita" gives 2 and
        // "receita" gives 1. A count of 2 for a client who sees one entry would tell it that an
        // expense exists.
        QCOMPARE(test::await(f.db.collection(QStringLiteral("obras/o1/financeiro")).count()), qint64(entries.split(' ').size()));
        // A hidden expense has to read as a document that does not exist. A refusal would throw
        // from `await` and fail the test, and it would also confirm to the client that the entry
        // is there.
        QCOMPARE(test::await(f.db.doc(QStringLiteral("obras/o1/financeiro/despesa")).get()).exists(), entries.contains("despesa"));
    }

    // Follows grants through two projects with different owners, each with one client, and changes
    // the caller between steps. The steps share a store, and the promotion of u3 by the owner
    // comes after u2's attempt to do the same was refused.
    void membersAsToday()
    {
        test::DocDb f(test::DocDb::ApplicationRules{{kSuperAdmin, QStringLiteral("vindral.local")}});
        test::await(f.admin.doc(QStringLiteral("obras/o1")).set({{"usuario_id", "u1"}}));
        test::await(f.admin.doc(QStringLiteral("obras/o1/membros/u3")).set({{"papel", "cliente"}}));
        test::await(f.admin.doc(QStringLiteral("obras/o2")).set({{"usuario_id", "u2"}}));
        test::await(f.admin.doc(QStringLiteral("obras/o2/membros/u4")).set({{"papel", "cliente"}}));
        // Grants are read by those who read their project, also across projects (each grant by
        // its own project); only the owner (or a manager) writes someone else's.
        f.user = callerNamed(QStringLiteral("other"));
        QStringList paths;
        for (const DocumentSnapshot &d : test::await(f.db.collectionGroup(QStringLiteral("membros")).get()).docs())
            paths << d.reference().path();
        // u2 owns o2, so the group query returns the grant there and leaves out the one in o1
        // without an error. Leaving grants out is the expected behaviour here, so the test
        // compares the paths directly and does not use `queryOutcome`, which would report it as a
        // refusal.
        QCOMPARE(paths, QStringList{"obras/o2/membros/u4"});
        // The count must agree with the list: 1, although the store holds two grants.
        QCOMPARE(test::await(f.db.collectionGroup(QStringLiteral("membros")).count()), qint64(1));
        QCOMPARE(test::errorOf(f.db.doc(QStringLiteral("obras/o1/membros/u3")).get()), QStringLiteral("permission-denied"));
        // A project's grants, asked for by someone who does not read the project: none of them.
        QCOMPARE(test::await(f.db.collection(QStringLiteral("obras/o1/membros")).get()).size(), 0);
        // u2 has no role in o1, so it may not raise u3 to "gestor". The owner does exactly the
        // same a little further down and succeeds, so the caller makes the difference.
        QCOMPARE(test::errorOf(f.db.doc(QStringLiteral("obras/o1/membros/u3")).update({{"papel", "gestor"}})),
                 QStringLiteral("permission-denied"));
        f.user = callerNamed(QStringLiteral("owner"));
        QCOMPARE(test::errorOf(f.db.doc(QStringLiteral("obras/o1/membros/u3")).update({{"papel", "gestor"}})), QString());
        f.user = Identity();
        // Without signing in the same list is refused with an error, while the signed-in u2 got an
        // empty one above.
        QCOMPARE(test::errorOf(f.db.collection(QStringLiteral("obras/o1/membros")).get()), QStringLiteral("permission-denied"));
        // A collection no rule names stays closed.
        f.user = callerNamed(QStringLiteral("super"));
        // The super administrator has the widest reading rights in these tables, so a refusal here
        // shows that a collection without a rule is not open to it either, for writing or for
        // reading.
        QCOMPARE(test::errorOf(f.db.doc(QStringLiteral("sem_regra/x")).set({{"v", 1}})), QStringLiteral("permission-denied"));
        QCOMPARE(test::errorOf(f.db.collection(QStringLiteral("sem_regra")).get()), QStringLiteral("permission-denied"));
    }
};

// Runs the class with a `QCoreApplication`, so no display is needed. The `.moc` include after it
// is required because the `Q_OBJECT` class is declared in a source file and its generated code has
// to be compiled together with it.
QTEST_GUILESS_MAIN(TestAccessRules)
#include "tst_access_rules.moc"
