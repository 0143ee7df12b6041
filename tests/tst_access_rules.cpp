// The access rules of every collection the application writes, as a table: for each collection,
// the owner of a document, another user, nobody and the super administrator, trying to get it,
// to query the collection with and without the owner's filter, to create, update and delete.

#include "tst_docdb_support.h"

#include "backend/ProjectRoles.h"

#include <QTest>

using namespace vindral;
using namespace vindral::docdb;

namespace {

const QString kSuperAdmin = QStringLiteral("chefe@vindral.app");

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
    std::function<QString(const QString &uid)> path;
    std::function<QVariantMap(const QString &uid)> data;
    QString ownerField;
    QVariantMap change;
};

QMap<QString, Collection> collections()
{
    auto byId = [](const char *coll) {
        return [coll](const QString &uid) { return QStringLiteral("%1/doc_%2").arg(QLatin1String(coll), uid); };
    };
    auto owned = [](const char *field, QVariantMap extra = {}) {
        return [field, extra](const QString &uid) {
            QVariantMap d = extra;
            d.insert(QLatin1String(field), uid);
            return d;
        };
    };
    QMap<QString, Collection> c;
    c.insert(QStringLiteral("usuarios"),
             {[](const QString &uid) { return QStringLiteral("usuarios/") + uid; }, owned("uid", {{"nome", "Ana"}}),
              QStringLiteral("uid"), {{"nome", "Bia"}}});
    c.insert(QStringLiteral("obras"),
             {byId("obras"),
              [](const QString &uid) { return QVariantMap{{"usuario_id", uid}, {"uid", uid}, {"nome", "Casa"}}; },
              QStringLiteral("usuario_id"), {{"nome", "Casa 2"}}});
    c.insert(QStringLiteral("notificacoes"),
             {byId("notificacoes"),
              [](const QString &uid) {
                  return QVariantMap{{"usuario_id", uid}, {"enviado_por", "u9"}, {"lida", false}, {"titulo", "RDO"}};
              },
              QStringLiteral("usuario_id"), {{"lida", true}}});
    c.insert(QStringLiteral("logs_consumo_digital"),
             {byId("logs_consumo_digital"), owned("usuario_uid", {{"tipo_acao", "download_rdo_pdf"}}),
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

} // namespace

class TestAccessRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every test runs against the embedded engine and against a team server (one table).
    void initTestCase_data() { test::addBackendRows(); }
    void init() { test::selectBackend(); }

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
        const Row rows[] = {
            {"usuarios", "get", "o--s"},          {"usuarios", "queryOwn", "ox-s"},
            {"usuarios", "queryAll", "---s"},     {"usuarios", "create", "o--s"},
            {"usuarios", "update", "o--s"},       {"usuarios", "delete", "o--s"},
            {"obras", "get", "o--s"},             {"obras", "queryOwn", "ox-s"},
            {"obras", "queryAll", "---s"},        {"obras", "create", "ox-s"},
            {"obras", "update", "o---"},          {"obras", "delete", "o---"},
            {"notificacoes", "get", "o---"},      {"notificacoes", "queryOwn", "ox-s"},
            {"notificacoes", "queryAll", "----"}, {"notificacoes", "create", "ox-s"},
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
        const char *callers[] = {"owner", "other", "nobody", "super"};
        for (const Row &r : rows)
            for (int i = 0; i < 4; ++i)
                QTest::addRow("%s %s by %s", r.collection, r.operation, callers[i])
                    << QString::fromLatin1(r.collection) << QString::fromLatin1(callers[i])
                    << QString::fromLatin1(r.operation) << (r.who[i] != '-');
    }

    void collectionTable()
    {
        QFETCH(QString, collection);
        QFETCH(QString, caller);
        QFETCH(QString, operation);
        QFETCH(bool, allowed);
        test::DocDb f(test::DocDb::ApplicationRules{{kSuperAdmin, QStringLiteral("vindral.local")}});
        const Collection c = collections().value(collection);
        const QString u1 = QStringLiteral("u1");
        // The owner's document (not yet there when it is to be created) and someone else's.
        if (operation != QLatin1String("create"))
            test::await(f.admin.doc(c.path(u1)).set(c.data(u1)));
        test::await(f.admin.doc(c.path(QStringLiteral("u3"))).set(c.data(QStringLiteral("u3"))));
        f.user = callerNamed(caller);
        const QVariant callerUid = caller == QLatin1String("nobody") ? QVariant(u1) : QVariant(f.user.uid);

        const DocumentReference mine = f.db.doc(c.path(u1));
        QString code;
        if (operation == QLatin1String("get")) {
            code = test::errorOf(mine.get());
        } else if (operation == QLatin1String("queryOwn")) {
            code = test::errorOf(f.db.collection(collection).where(c.ownerField, Op::Equal, callerUid).get());
        } else if (operation == QLatin1String("queryAll")) {
            code = test::errorOf(f.db.collection(collection).get());
        } else if (operation == QLatin1String("create")) {
            // What the owner's document looks like, written by the caller in the caller's name
            // where a sender or author is named.
            QVariantMap data = c.data(u1);
            if (data.contains(QStringLiteral("enviado_por")))
                data.insert(QStringLiteral("enviado_por"), f.user.uid);
            if (collection == QLatin1String("logs_consumo_digital") || collection == QLatin1String("obras")) {
                data.insert(c.ownerField, f.user.uid);
                if (data.contains(QStringLiteral("uid"))) // a project's copy of its owner key
                    data.insert(QStringLiteral("uid"), f.user.uid);
                code = test::errorOf(f.db.doc(c.path(f.user.uid.isEmpty() ? u1 : f.user.uid)).set(data));
            } else {
                code = test::errorOf(mine.set(data));
            }
        } else if (operation == QLatin1String("update")) {
            code = test::errorOf(mine.update(c.change));
        } else if (operation == QLatin1String("delete")) {
            code = test::errorOf(mine.remove());
        }
        QCOMPARE(code, allowed ? QString() : QStringLiteral("permission-denied"));
        if (!allowed && operation != QLatin1String("create")) // a refused write changed nothing
            QCOMPARE(test::await(f.admin.doc(c.path(u1)).get()).data(), c.data(u1));
    }

    // Writes that name someone, and invitations, beyond the owner/other table.
    void namedWrites_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("notification in another's name") << "notifyAsOther" << false;
        QTest::newRow("notification without a sender") << "notifyWithoutSender" << false;
        QTest::newRow("recipient changes the title") << "notificationTitle" << false;
        QTest::newRow("recipient changes the sender") << "notificationSender" << false;
        QTest::newRow("recipient marks the download used") << "notificationDownload" << true;
        QTest::newRow("audit record in another's name") << "auditAsOther" << false;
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
        QTest::newRow("member named in membros writes its own grant") << "ownGrantWithEntry" << true;
        QTest::newRow("invited without a member entry writes its own grant") << "ownGrantWithoutEntry" << false;
        QTest::newRow("own collaborators read") << "ownTeam" << true;
        QTest::newRow("another's collaborators read") << "othersTeam" << false;
        QTest::newRow("own collaborator written") << "ownTeamWrite" << true;
    }

    void namedWrites()
    {
        QFETCH(QString, what);
        QFETCH(bool, allowed);
        test::DocDb f(test::DocDb::ApplicationRules{{kSuperAdmin, QStringLiteral("vindral.local")}});
        test::await(f.admin.doc(QStringLiteral("notificacoes/n1")).set({{"usuario_id", "u1"}, {"enviado_por", "u2"}, {"titulo", "t"}}));
        test::await(f.admin.doc(QStringLiteral("obras/o1"))
                        .set({{"usuario_id", "u9"}, {"nome", "Casa"}, {"membros_emails", QVariantList{"u1@vindral.app"}}}));
        test::await(f.admin.doc(QStringLiteral("obras/o1/membros/u2")).set({{"papel", "gestor"}}));
        test::await(f.admin.doc(QStringLiteral("obras/o1/membros/u3")).set({{"papel", "cliente"}}));
        test::await(f.admin.doc(QStringLiteral("obras/o2")).set({{"usuario_id", "u1"}}));
        test::await(f.admin.doc(QStringLiteral("obras/o3")).set({{"usuario_id", "u9"}, {"membros_emails", QVariantList{"u2@vindral.app"}}}));
        f.user = callerNamed(QStringLiteral("owner"));
        auto notificacoes = f.db.collection(QStringLiteral("notificacoes"));
        auto obras = f.db.collection(QStringLiteral("obras"));
        auto address = [](const QString &bucket, const QString &path) {
            return QStringLiteral("http://127.0.0.1:47615/v0/b/%1/o/%2?alt=media&token=t")
                .arg(bucket, QString::fromLatin1(QUrl::toPercentEncoding(path)));
        };
        auto queue = [&](const QString &url) {
            return f.db.collection(QStringLiteral("sistema_lixeira")).add({{"urls", QVariantList{url, 42}}});
        };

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
            code = test::errorOf(f.db.collection(QStringLiteral("logs_consumo_digital")).add({{"usuario_uid", "u2"}}));
        else if (what == QLatin1String("projectForOther"))
            code = test::errorOf(obras.add({{"usuario_id", "u2"}}));
        else if (what.startsWith(QLatin1String("projectEdit")) || what == QLatin1String("projectHandOver")) {
            // u2 manages o1, u3 is one of its clients.
            f.user = what == QLatin1String("projectEditByClient") ? Identity::user(QStringLiteral("u3"), QStringLiteral("u3@vindral.app"))
                                                                  : callerNamed(QStringLiteral("other"));
            const QVariantMap change = what == QLatin1String("projectHandOver") ? QVariantMap{{"usuario_id", f.user.uid}}
                                                                               : QVariantMap{{"nome", "Casa Nova"}};
            code = test::errorOf(obras.doc(QStringLiteral("o1")).update(change));
        } else if (what == QLatin1String("invitedQuery"))
            code = test::errorOf(obras.where("membros_emails", Op::ArrayContains, "u1@vindral.app").get());
        else if (what == QLatin1String("invitedUnverified")) {
            f.user = Identity::user(QStringLiteral("u1"), QStringLiteral("u1@vindral.app"), false);
            code = test::errorOf(obras.where("membros_emails", Op::ArrayContains, "u1@vindral.app").get());
        } else if (what == QLatin1String("invitedGet"))
            code = test::errorOf(obras.doc(QStringLiteral("o1")).get());
        else if (what == QLatin1String("invitedOtherAddress"))
            code = test::errorOf(obras.where("membros_emails", Op::ArrayContains, "u2@vindral.app").get());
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
        else if (what.startsWith(QLatin1String("ownGrant"))) {
            // o3 invites u2's address; o4 also names it in membros.
            test::await(f.admin.doc(QStringLiteral("obras/o4"))
                            .set({{"usuario_id", "u9"},
                                  {"membros", QVariantList{QVariantMap{{"email", "u2@vindral.app"}, {"funcao", "Equipe (RDO)"}}}},
                                  {"membros_emails", QVariantList{"u2@vindral.app"}}}));
            f.user = callerNamed(QStringLiteral("other"));
            const QString obra = what == QLatin1String("ownGrantWithEntry") ? QStringLiteral("o4") : QStringLiteral("o3");
            code = test::errorOf(f.db.doc(QStringLiteral("obras/%1/membros/u2").arg(obra)).set({{"papel", "gestor"}}));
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
        QTest::addColumn<QVariantMap>("obra");
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QString>("email");
        QTest::addColumn<int>("role");
        auto membro = [](const QVariantMap &entry) { return QVariantMap{{"usuario_id", "dono"}, {"membros", QVariantList{entry}}}; };
        const QVariantMap legado{{"uid_proprietario", "ana"}};
        QTest::newRow("owner by usuario_id") << QVariantMap{{"usuario_id", "ana"}} << "ana" << "" << int(ProjectRole::Owner);
        QTest::newRow("owner by the older key") << legado << "ana" << "" << int(ProjectRole::Owner);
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
        QTest::newRow("management words come first") << membro({{"email", "a@b.c"}, {"funcao", "Cliente admin"}}) << "x"
                                                      << "a@b.c" << int(ProjectRole::Manager);
        QTest::newRow("a function without the words") << membro({{"email", "a@b.c"}, {"funcao", "Pedreiro"}}) << "x"
                                                      << "a@b.c" << int(ProjectRole::None);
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
        QTest::addColumn<QString>("caller");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("allowed");
        struct Row
        {
            const char *caller;
            const char *allowed; // get, reports, status, delete: 'y' or '-'
        };
        const Row rows[] = {
            {"owner", "yyyy"},   {"legacyOwner", "yyyy"}, {"manager", "yyy-"}, {"unverifiedManager", "----"},
            {"team", "yy--"},    {"client", "yy--"},      {"invited", "yy--"}, {"grantManager", "yyy-"},
            {"other", "----"},   {"nobody", "----"},      {"super", "yy--"},
        };
        const char *operations[] = {"get", "reports", "status", "delete"};
        for (const Row &r : rows)
            for (int i = 0; i < 4; ++i)
                QTest::addRow("%s %s", operations[i], r.caller)
                    << QString::fromLatin1(r.caller) << QString::fromLatin1(operations[i]) << (r.allowed[i] == 'y');
    }

    void projectAccess()
    {
        QFETCH(QString, caller);
        QFETCH(QString, operation);
        QFETCH(bool, allowed);
        test::DocDb f(test::DocDb::ApplicationRules{{kSuperAdmin, QStringLiteral("vindral.local")}});
        auto entry = [](const char *email, const char *funcao) { return QVariantMap{{"email", email}, {"funcao", funcao}}; };
        const QVariantMap obra{
            {"usuario_id", "dono"},
            {"nome", "Casa"},
            {"membros", QVariantList{entry("eng@vindral.app", "Engenheiro (Admin)"), entry("rdo@vindral.app", "Equipe (RDO)"),
                                     entry("cli@vindral.app", "Cliente (Visualizador)")}},
            {"membros_emails", QVariantList{"eng@vindral.app", "rdo@vindral.app", "cli@vindral.app", "conv@vindral.app"}},
        };
        const bool legacy = caller == QLatin1String("legacyOwner");
        QVariantMap stored = obra;
        if (legacy) {
            stored.remove(QStringLiteral("usuario_id"));
            stored.insert(QStringLiteral("uid_proprietario"), QStringLiteral("dono"));
        }
        test::await(f.admin.doc(QStringLiteral("obras/o1")).set(stored));
        test::await(f.admin.doc(QStringLiteral("obras/o1/diarios/r1")).set({{"clima", "Ensolarado"}}));
        test::await(f.admin.doc(QStringLiteral("obras/o1/membros/cli")).set({{"papel", "gestor"}}));
        test::await(f.admin.doc(QStringLiteral("obras/o1/membros/grant")).set({{"papel", "gestor"}, {"ativo", true}}));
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
        QCOMPARE(test::errorOf(ref.collection(QStringLiteral("diarios")).add({{"clima", "Chuva"}})),
                 writers.contains(caller) && !projectGone ? QString() : QStringLiteral("permission-denied"));
    }

    void membersAsToday()
    {
        test::DocDb f(test::DocDb::ApplicationRules{{kSuperAdmin, QStringLiteral("vindral.local")}});
        test::await(f.admin.doc(QStringLiteral("obras/o1")).set({{"usuario_id", "u1"}}));
        test::await(f.admin.doc(QStringLiteral("obras/o1/membros/u3")).set({{"papel", "cliente"}}));
        // Any signed-in user reads grants, also across projects; only the owner (or a manager)
        // writes someone else's.
        f.user = callerNamed(QStringLiteral("other"));
        QCOMPARE(test::errorOf(f.db.collectionGroup(QStringLiteral("membros")).get()), QString());
        QCOMPARE(test::errorOf(f.db.doc(QStringLiteral("obras/o1/membros/u3")).update({{"papel", "gestor"}})),
                 QStringLiteral("permission-denied"));
        f.user = callerNamed(QStringLiteral("owner"));
        QCOMPARE(test::errorOf(f.db.doc(QStringLiteral("obras/o1/membros/u3")).update({{"papel", "gestor"}})), QString());
        f.user = Identity();
        QCOMPARE(test::errorOf(f.db.collection(QStringLiteral("obras/o1/membros")).get()), QStringLiteral("permission-denied"));
        // A collection no rule names stays closed.
        f.user = callerNamed(QStringLiteral("super"));
        QCOMPARE(test::errorOf(f.db.doc(QStringLiteral("sem_regra/x")).set({{"v", 1}})), QStringLiteral("permission-denied"));
        QCOMPARE(test::errorOf(f.db.collection(QStringLiteral("sem_regra")).get()), QStringLiteral("permission-denied"));
    }
};

QTEST_GUILESS_MAIN(TestAccessRules)
#include "tst_access_rules.moc"
