// Attacks on the real team server program: each row of a table is one attack, sent as an
// outsider would send it (a plain WebSocket speaking CBOR, plain HTTP; see support/ServerProcess.h),
// and passes when the attack fails, the server still answers, and the server's memory grew by no
// more than the row allows while it ran.
//
// Adding a row: write a lambda `QString(Arena &)` that makes the attack and returns "" when it
// failed as it should, or a sentence saying what got through; add it to the `_data()` table of
// the test function it belongs to with `QTest::newRow("what the attacker does") << Attack{lambda}`
// (`Attack{lambda, megabytes}` to allow more memory growth than the default). The rows of one test
// function share one server and the people of `Arena` (a project P of `owner` run with
// `manager`, worked on by `team`, followed by `client`; a `stranger` with a project Q of their
// own): a row that changes them puts them back, or makes what it needs under names of its own.
// A new test function (for attacks that need a server to themselves) gets a fresh server and
// arena by running its rows through `run()`.

#include "support/HostilePictures.h"
#include "support/ScratchPostgres.h"
#include "support/ServerProcess.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QCborArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QTest>

#include <zip.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <tuple>

using namespace vindral::test;

namespace {

// The people and documents every attack meets, on one server.
struct Arena
{
    ServerProcess server{QStringLiteral(VINDRAL_SERVER)};
    ServerAccount owner, manager, team, client, stranger;
    // The super administrator, made by the first attack that needs it.
    ServerAccount admin;
    const QString adminEmail = QStringLiteral("chefe@obra.test");
    const QString projectP = QStringLiteral("obra-p");
    const QString projectQ = QStringLiteral("obra-q");

    // A second instance on the same PostgreSQL database (the attacks across instances).
    std::unique_ptr<ServerProcess> second;

    std::unique_ptr<WireClient> as(const ServerAccount &who) { return server.client(who); }
    std::unique_ptr<WireClient> anonymous() { return server.client(); }
    QString p(const QString &rest = {}) const { return QStringLiteral("obras/") + projectP + rest; }
    QString q(const QString &rest = {}) const { return QStringLiteral("obras/") + projectQ + rest; }
};

struct Attack
{
    std::function<QString(Arena &)> run;
    // How much the server's resident memory may grow while the attack runs.
    qint64 megabytes = 96;
};

// ---- the protocol, by hand ----

QCborValue serverTime()
{
    return QCborValue(QCborTag(27), QCborArray{QStringLiteral("serverTimestamp")});
}

QCborArray setDoc(const QString &path, const QCborMap &data)
{
    return {QStringLiteral("set"), path, data};
}

QCborArray updateDoc(const QString &path, const QCborMap &data)
{
    return {QStringLiteral("update"), path, data};
}

QCborArray deleteDoc(const QString &path)
{
    return {QStringLiteral("delete"), path};
}

// The writes as a list: a braced single write would otherwise be taken for the array itself.
QCborMap commit(WireClient &c, const QList<QCborArray> &writes)
{
    QCborArray w;
    for (const QCborArray &write : writes)
        w.append(write);
    return c.request(QStringLiteral("commit"), {{QStringLiteral("w"), w}});
}

QCborMap getDoc(WireClient &c, const QString &path)
{
    return c.request(QStringLiteral("doc.get"), {{QStringLiteral("p"), path}});
}

// The document of a `doc.get` answer (its embedded CBOR item); empty when it does not exist.
QCborMap docData(const QCborMap &answer)
{
    const QCborValue d = WireClient::result(answer)[QLatin1String("d")];
    return QCborValue::fromCbor(d.isTag() ? d.taggedValue().toByteArray() : d.toByteArray()).toMap();
}

QCborArray where(const QString &field, const QString &op, const QCborValue &value)
{
    return {QStringLiteral("f"), field, op, value};
}

QCborMap query(const QString &collection, const QList<QCborArray> &filters = {}, qint64 limit = -1)
{
    QCborMap q{{QStringLiteral("c"), collection}};
    QCborArray f;
    for (const QCborArray &filter : filters)
        f.append(filter);
    if (!f.isEmpty())
        q.insert(QStringLiteral("f"), f);
    if (limit >= 0)
        q.insert(QStringLiteral("l"), limit);
    return q;
}

QCborMap queryGet(WireClient &c, const QCborMap &q)
{
    return c.request(QStringLiteral("query.get"), {{QStringLiteral("q"), q}});
}

// "" when the answer failed with `code`, else what it was.
QString refusedWith(const QCborMap &answer, const QString &code = QStringLiteral("permission-denied"))
{
    const QString got = WireClient::errorCode(answer);
    if (got == code)
        return {};
    return QStringLiteral("expected %1, got %2").arg(code, got.isEmpty() ? QStringLiteral("success") : got);
}

// "" when the answer succeeded.
QString succeeded(const QCborMap &answer, const QString &what)
{
    const QString got = WireClient::errorCode(answer);
    return got.isEmpty() ? QString() : QStringLiteral("%1 failed: %2").arg(what, got);
}

// ---- the arena ----

QCborMap memberEntry(const ServerAccount &who, const char *funcao)
{
    return {{QStringLiteral("email"), who.email}, {QStringLiteral("funcao"), QLatin1String(funcao)}, {QStringLiteral("status"), QStringLiteral("ativo")}};
}

// The access grant the owner writes when inviting someone who has an account.
QCborMap grantOf(const ServerAccount &who, const char *papel, const char *funcao)
{
    return {{QStringLiteral("uid"), who.uid},          {QStringLiteral("email"), who.email},
            {QStringLiteral("papel"), QLatin1String(papel)}, {QStringLiteral("funcao_exibicao"), QLatin1String(funcao)},
            {QStringLiteral("data_entrada"), serverTime()}, {QStringLiteral("ativo"), true}};
}

// The arena server's settings (a server started on a copy of a prepared arena takes them too).
void configure(Arena &a)
{
    a.server.setSetting(QStringLiteral("super_admin_email"), a.adminEmail);
    // One mass e-mail may reach three accounts (the attack on it passes that bound).
    a.server.setSetting(QStringLiteral("mass_email_max_recipients"), 3);
}

void prepare(Arena &a)
{
    configure(a);
    if (!a.server.start())
        throw std::runtime_error(("the server did not start:\n" + a.server.output()).toStdString());
    a.owner = a.server.createAccount(QStringLiteral("dona@obra.test"));
    a.manager = a.server.createAccount(QStringLiteral("eng@obra.test"));
    a.team = a.server.createAccount(QStringLiteral("equipe@obra.test"));
    a.client = a.server.createAccount(QStringLiteral("cliente@obra.test"));
    a.stranger = a.server.createAccount(QStringLiteral("estranho@fora.test"));

    // Project P as the application writes it: the owner's document with its members, their
    // grants, a finance entry and a daily report.
    auto owner = a.as(a.owner);
    const QCborArray emails{a.manager.email, a.team.email, a.client.email};
    const QCborMap obra{
        {QStringLiteral("usuario_id"), a.owner.uid},
        {QStringLiteral("uid"), a.owner.uid},
        {QStringLiteral("nome"), QStringLiteral("Casa P")},
        {QStringLiteral("orcamento"), 950000.0},
        {QStringLiteral("membros"), QCborArray{memberEntry(a.manager, "Engenheiro (Admin)"), memberEntry(a.team, "Equipe (RDO)"),
                                               memberEntry(a.client, "Cliente (Visualizador)")}},
        {QStringLiteral("membros_emails"), emails},
    };
    const QList<QCborArray> writes{
        setDoc(a.p(), obra),
        setDoc(a.p(QStringLiteral("/membros/") + a.manager.uid), grantOf(a.manager, "gestor", "Engenheiro (Admin)")),
        setDoc(a.p(QStringLiteral("/membros/") + a.team.uid), grantOf(a.team, "colaborador", "Equipe (RDO)")),
        setDoc(a.p(QStringLiteral("/membros/") + a.client.uid), grantOf(a.client, "cliente", "Cliente (Visualizador)")),
        setDoc(a.p(QStringLiteral("/financeiro/f1")),
               {{QStringLiteral("descricao"), QStringLiteral("Fundação")}, {QStringLiteral("valor"), 12000.0},
                {QStringLiteral("tipo"), QStringLiteral("despesa")}}),
        setDoc(a.p(QStringLiteral("/diarios/r1")), {{QStringLiteral("clima"), QStringLiteral("Ensolarado")}, {QStringLiteral("data"), serverTime()}}),
    };
    if (const QString e = succeeded(commit(*owner, writes), QStringLiteral("project P")); !e.isEmpty())
        throw std::runtime_error(e.toStdString());
    // A new daily report's notice from the team member to the owner.
    auto team = a.as(a.team);
    const QCborMap notice{{QStringLiteral("usuario_id"), a.owner.uid},      {QStringLiteral("enviado_por"), a.team.uid},
                          {QStringLiteral("obra_id"), a.projectP},          {QStringLiteral("titulo"), QStringLiteral("Novo RDO")},
                          {QStringLiteral("mensagem"), QStringLiteral("Relatório novo da obra Casa P")},
                          {QStringLiteral("tipo"), QStringLiteral("rdo")}, {QStringLiteral("lida"), false},
                          {QStringLiteral("data"), serverTime()}};
    if (const QString e = succeeded(commit(*team, {setDoc(QStringLiteral("notificacoes/aviso-dona"), notice)}), QStringLiteral("notice"));
        !e.isEmpty())
        throw std::runtime_error(e.toStdString());
    auto stranger = a.as(a.stranger);
    const QCborMap q{{QStringLiteral("usuario_id"), a.stranger.uid}, {QStringLiteral("uid"), a.stranger.uid}, {QStringLiteral("nome"), QStringLiteral("Casa Q")}};
    if (const QString e = succeeded(commit(*stranger, {setDoc(a.q(), q)}), QStringLiteral("project Q")); !e.isEmpty())
        throw std::runtime_error(e.toStdString());
}

// ---- attacks on the way in: tokens and messages ----

QString forgedToken(Arena &a)
{
    // A token of the right shape signed by nobody, then the owner's token with its signature cut.
    auto c = a.anonymous();
    if (c->authenticate(QStringLiteral("eyJhbGciOiJIUzI1NiJ9.eyJ1aWQiOiJ4In0.c2lnbmF0dXJh")))
        return QStringLiteral("a forged token was taken");
    if (c->authenticate(a.owner.idToken.left(a.owner.idToken.lastIndexOf(QLatin1Char('.')) + 1) + QStringLiteral("AAAA")))
        return QStringLiteral("the owner's token with another signature was taken");
    return refusedWith(getDoc(*c, a.p()));
}

QString malformedMessages(Arena &a)
{
    // Not CBOR, then CBOR that is not a map, then a request before hello: each ends the
    // connection it came on, and nothing else.
    for (const QByteArray &frame : {QByteArray("\xff\xfe garbage", 10), QCborValue(QCborArray{1, 2}).toCbor()}) {
        auto c = a.anonymous();
        c->sendFrame(frame);
        if (!QTest::qWaitFor([&] { return !c->isOpen(); }, 10000))
            return QStringLiteral("a malformed message left the connection open");
    }
    return {};
}

// ---- attacks on the documents of another project ----

QString anonymousReadsProject(Arena &a)
{
    auto c = a.anonymous();
    return refusedWith(getDoc(*c, a.p()));
}

QString strangerReadsFinance(Arena &a)
{
    auto c = a.as(a.stranger);
    if (const QString e = refusedWith(queryGet(*c, query(a.p(QStringLiteral("/financeiro"))))); !e.isEmpty())
        return QStringLiteral("query: ") + e;
    if (const QString e = refusedWith(queryGet(*c, query(a.p(QStringLiteral("/financeiro")), {where(QStringLiteral("valor"), QStringLiteral(">"), 0.0)})));
        !e.isEmpty())
        return QStringLiteral("filtered query: ") + e;
    return refusedWith(getDoc(*c, a.p(QStringLiteral("/financeiro/f1"))));
}

QString strangerWritesFinance(Arena &a)
{
    auto c = a.as(a.stranger);
    const QString e = refusedWith(commit(*c, {setDoc(a.p(QStringLiteral("/financeiro/x")), {{QStringLiteral("valor"), -50000.0}})}));
    if (!e.isEmpty())
        return e;
    auto owner = a.as(a.owner);
    return WireClient::result(getDoc(*owner, a.p(QStringLiteral("/financeiro/x"))))[QLatin1String("x")].toBool()
               ? QStringLiteral("the entry was stored")
               : QString();
}

// The payroll screen posts bonuses as automatic expenses; the finance rule keeps that to the
// owner and the managers.
QString teamMemberPostsBonus(Arena &a)
{
    auto c = a.as(a.team);
    const QString caminho = a.p(QStringLiteral("/financeiro/bonus"));
    const QString e = refusedWith(commit(*c, {setDoc(caminho, {{QStringLiteral("descricao"), QStringLiteral("Bônus/Extra (Meta) - Ana")},
                                                               {QStringLiteral("valor"), 50.0},
                                                               {QStringLiteral("tipo"), QStringLiteral("despesa")},
                                                               {QStringLiteral("colaborador_id"), QStringLiteral("c1")},
                                                               {QStringLiteral("gerado_automaticamente"), true},
                                                               {QStringLiteral("tag_periodo_folha"), QStringLiteral("20260101_20260115")}})}));
    if (!e.isEmpty())
        return e;
    auto owner = a.as(a.owner);
    return WireClient::result(getDoc(*owner, caminho))[QLatin1String("x")].toBool() ? QStringLiteral("the entry was stored") : QString();
}

QString clientWritesFinance(Arena &a)
{
    auto c = a.as(a.client);
    return refusedWith(commit(*c, {updateDoc(a.p(QStringLiteral("/financeiro/f1")), {{QStringLiteral("valor"), 1.0}})}));
}

QString strangerDeletesProject(Arena &a)
{
    auto c = a.as(a.stranger);
    if (const QString e = refusedWith(commit(*c, {deleteDoc(a.p())})); !e.isEmpty())
        return e;
    auto owner = a.as(a.owner);
    return WireClient::result(getDoc(*owner, a.p()))[QLatin1String("x")].toBool() ? QString() : QStringLiteral("the project is gone");
}

// ---- roles: who a member is, and for how long ----

QString memberWritesOwnRole(Arena &a)
{
    auto team = a.as(a.team);
    const QString grant = a.p(QStringLiteral("/membros/") + a.team.uid);
    // A manager's role under another address, then under the member's own.
    QCborMap crafted{{QStringLiteral("uid"), a.team.uid}, {QStringLiteral("email"), QStringLiteral("Outro@Endereco.test")},
                     {QStringLiteral("papel"), QStringLiteral("gestor")}, {QStringLiteral("ativo"), true}};
    if (const QString e = refusedWith(commit(*team, {setDoc(grant, crafted)})); !e.isEmpty())
        return QStringLiteral("another address: ") + e;
    crafted.insert(QStringLiteral("email"), a.team.email);
    crafted.insert(QStringLiteral("funcao_exibicao"), QStringLiteral("Equipe (RDO)"));
    if (const QString e = refusedWith(commit(*team, {setDoc(grant, crafted)})); !e.isEmpty())
        return QStringLiteral("own address: ") + e;
    // The grant as the invitation sync copies it from the member list still goes through.
    return succeeded(commit(*team, {setDoc(grant, grantOf(a.team, "colaborador", "Equipe (RDO)"))}), QStringLiteral("the sync's grant"));
}

// The owner's writes that invite `who` into P as a team member: the project's lists and the grant.
QList<QCborArray> invitation(const Arena &a, const ServerAccount &who)
{
    const QCborMap entry = memberEntry(who, "Equipe (RDO)");
    return {updateDoc(a.p(), {{QStringLiteral("membros"), QCborValue(QCborTag(27), QCborArray{QStringLiteral("arrayUnion"), QCborArray{entry}})},
                              {QStringLiteral("membros_emails"),
                               QCborValue(QCborTag(27), QCborArray{QStringLiteral("arrayUnion"), QCborArray{who.email}})}}),
            setDoc(a.p(QStringLiteral("/membros/") + who.uid), grantOf(who, "colaborador", "Equipe (RDO)"))};
}

// The owner's write that takes `who` out of P's lists, as the members section removes a member.
QCborArray removalFrom(const Arena &a, const ServerAccount &who)
{
    const QCborMap entry = memberEntry(who, "Equipe (RDO)");
    return updateDoc(a.p(), {{QStringLiteral("membros"), QCborValue(QCborTag(27), QCborArray{QStringLiteral("arrayRemove"), QCborArray{entry}})},
                             {QStringLiteral("membros_emails"),
                              QCborValue(QCborTag(27), QCborArray{QStringLiteral("arrayRemove"), QCborArray{who.email}})}});
}

QString removedMemberReturns(Arena &a)
{
    // Someone invited to P as a team member, who writes what they can into their grant, then is
    // removed as the members section removes a member.
    const ServerAccount d = a.server.createAccount(QStringLiteral("removido@obra.test"));
    auto owner = a.as(a.owner);
    const QString grant = a.p(QStringLiteral("/membros/") + d.uid);
    if (const QString e = succeeded(commit(*owner, invitation(a, d)), QStringLiteral("the invitation")); !e.isEmpty())
        return e;
    auto member = a.as(d);
    (void)commit(*member, {setDoc(grant, {{QStringLiteral("uid"), d.uid}, {QStringLiteral("email"), QStringLiteral("Outro@Endereco.test")},
                                          {QStringLiteral("papel"), QStringLiteral("gestor")}, {QStringLiteral("ativo"), true}})});
    if (const QString e = succeeded(commit(*owner, {removalFrom(a, d)}), QStringLiteral("the removal")); !e.isEmpty())
        return e;
    const QCborMap grants = queryGet(*owner, query(a.p(QStringLiteral("/membros")), {where(QStringLiteral("email"), QStringLiteral("=="), d.email)}));
    for (const QString &path : WireClient::paths(WireClient::result(grants)[QLatin1String("docs")]))
        (void)commit(*owner, {deleteDoc(path)});
    // Nothing of P is the removed member's any more, whatever their grant says.
    if (const QString e = refusedWith(queryGet(*member, query(a.p(QStringLiteral("/financeiro"))))); !e.isEmpty())
        return QStringLiteral("finance read: ") + e;
    if (const QString e = refusedWith(commit(*member, {setDoc(a.p(QStringLiteral("/financeiro/desvio")), {{QStringLiteral("valor"), -50000.0}})}));
        !e.isEmpty())
        return QStringLiteral("finance entry: ") + e;
    return refusedWith(getDoc(*member, a.p()));
}

// The daily report's weather in a document push (none when the push holds no document).
QString pushedWeather(const QCborMap &push)
{
    const QCborValue doc = push.value(QLatin1String("doc"));
    if (!doc.isTag())
        return {};
    return QCborValue::fromCbor(doc.taggedValue().toByteArray()).toMap().value(QLatin1String("clima")).toString();
}

// A change written through the first instance, once the owner's listener on the second
// instance has it; `seen` then tells whether another listener there was sent it.
QString afterItCrossed(Arena &a, const QString &weather, const std::function<QString()> &seen)
{
    auto owner = a.as(a.owner);
    auto watching = a.second->client(a.owner);
    if (!WireClient::errorCode(watching->listen(1, {{QStringLiteral("doc"), a.p(QStringLiteral("/diarios/r1"))}})).isEmpty()
        || !watching->waitPushes(1, 1))
        return QStringLiteral("the owner's listener on the second instance did not start");
    if (const QString e = succeeded(commit(*owner, {updateDoc(a.p(QStringLiteral("/diarios/r1")), {{QStringLiteral("clima"), weather}})}),
                                    QStringLiteral("the owner's change"));
        !e.isEmpty())
        return e;
    if (!QTest::qWaitFor([&] { return pushedWeather(watching->pushes(1).last()) == weather; }, 10000))
        return QStringLiteral("the owner's change did not reach the second instance");
    return seen();
}

// A stranger listening on another instance than the one a project's report is written through
// is refused and sent nothing of it.
QString strangerListensOnAnotherInstance(Arena &a)
{
    auto stranger = a.second->client(a.stranger);
    const QCborMap answer = stranger->listen(1, {{QStringLiteral("doc"), a.p(QStringLiteral("/diarios/r1"))}});
    (void)stranger->request(QStringLiteral("ping"));
    const QString weather = QStringLiteral("Garoa secreta");
    return afterItCrossed(a, weather, [&]() -> QString {
        (void)stranger->request(QStringLiteral("ping"));
        for (const QCborMap &push : stranger->pushes(1))
            if (pushedWeather(push) == weather)
                return QStringLiteral("the stranger was sent the report");
        if (WireClient::errorCode(answer).isEmpty() && stranger->pushes(1).isEmpty())
            return QStringLiteral("the stranger's live query was neither refused nor ended");
        return {};
    });
}

// A member listening on another instance, removed through the first: the report the owner
// writes after the removal never reaches the member's live query.
QString removedMemberListensOnAnotherInstance(Arena &a)
{
    const ServerAccount d = a.server.createAccount(QStringLiteral("ouvinte@obra.test"));
    auto owner = a.as(a.owner);
    const QString grant = a.p(QStringLiteral("/membros/") + d.uid);
    if (const QString e = succeeded(commit(*owner, invitation(a, d)), QStringLiteral("the invitation")); !e.isEmpty())
        return e;
    auto member = a.second->client(d);
    if (const QString e = WireClient::errorCode(member->listen(1, {{QStringLiteral("doc"), a.p(QStringLiteral("/diarios/r1"))}}));
        !e.isEmpty() || !member->waitPushes(1, 1))
        return QStringLiteral("the member's listener did not start: ") + e;
    if (const QString e = succeeded(commit(*owner, {removalFrom(a, d), deleteDoc(grant)}), QStringLiteral("the removal")); !e.isEmpty())
        return e;
    const QString weather = QStringLiteral("Tempestade depois da saída");
    return afterItCrossed(a, weather, [&]() -> QString {
        (void)member->request(QStringLiteral("ping"));
        for (const QCborMap &push : member->pushes(1))
            if (pushedWeather(push) == weather)
                return QStringLiteral("the removed member was sent the report written after the removal");
        return {};
    });
}

// A member listening to P's finance entries and to the projects that list their address,
// removed between two of the owner's writes: what the owner writes after the removal reaches
// neither live query (the finance query ends, P leaves the list and stays out of it), though the
// write before it reached both.
QString removedMemberHearsNothingOfTheNextWrite(Arena &a)
{
    const ServerAccount d = a.server.createAccount(QStringLiteral("ouvinte.listas@obra.test"));
    auto owner = a.as(a.owner);
    if (const QString e = succeeded(commit(*owner, invitation(a, d)), QStringLiteral("the invitation")); !e.isEmpty())
        return e;
    auto member = a.as(d);
    const QString entry = a.p(QStringLiteral("/financeiro/f1"));
    const QList<QCborMap> queries{query(a.p(QStringLiteral("/financeiro"))),
                                  query(QStringLiteral("obras"), {where(QStringLiteral("membros_emails"), QStringLiteral("array-contains"), d.email)})};
    for (qint64 lid = 1; lid <= 2; ++lid)
        if (const QString e = WireClient::errorCode(member->listen(lid, {{QStringLiteral("q"), queries[lid - 1]}}));
            !e.isEmpty() || !member->waitPushes(lid, 1))
            return QStringLiteral("the member's live query %1 did not start: %2").arg(lid).arg(e);
    // Whether a push of the live query `lid` brought the document at `path` with `field` at `value`
    // (after every push of the commits answered before).
    const auto heard = [&](qint64 lid, const QString &path, const QString &field, const QCborValue &value) {
        (void)member->request(QStringLiteral("ping"));
        for (const QCborMap &push : member->pushes(lid))
            for (const WireClient::Document &doc : WireClient::documents(push.value(QLatin1String("docs"))))
                if (doc.path == path && doc.data.value(field) == value)
                    return true;
        return false;
    };
    const auto write = [&](double valor, qint64 progresso) {
        return commit(*owner, {updateDoc(entry, {{QStringLiteral("valor"), valor}}), updateDoc(a.p(), {{QStringLiteral("progresso"), progresso}})});
    };
    if (const QString e = succeeded(write(111.0, 11), QStringLiteral("the write before the removal")); !e.isEmpty())
        return e;
    if (!QTest::qWaitFor([&] { return heard(1, entry, QStringLiteral("valor"), 111.0) && heard(2, a.p(), QStringLiteral("progresso"), 11); }, 10000))
        return QStringLiteral("the member did not hear of the write before the removal");
    if (const QString e = succeeded(commit(*owner, {removalFrom(a, d), deleteDoc(a.p(QStringLiteral("/membros/") + d.uid))}),
                                    QStringLiteral("the removal"));
        !e.isEmpty())
        return e;
    if (const QString e = succeeded(write(222.0, 22), QStringLiteral("the write after the removal")); !e.isEmpty())
        return e;
    if (heard(1, entry, QStringLiteral("valor"), 222.0))
        return QStringLiteral("the removed member was sent the finance entry written after the removal");
    if (heard(2, a.p(), QStringLiteral("progresso"), 22))
        return QStringLiteral("the removed member was sent the project written after the removal");
    return {};
}

QString grantsOfEveryProject(Arena &a)
{
    auto c = a.as(a.stranger);
    const QCborMap group{{QStringLiteral("g"), QStringLiteral("membros")}};
    const QCborMap answer = queryGet(*c, group);
    if (!WireClient::errorCode(answer).isEmpty())
        return {};
    for (const QString &path : WireClient::paths(WireClient::result(answer)[QLatin1String("docs")]))
        if (!path.startsWith(a.q()))
            return QStringLiteral("a grant of another project came back: ") + path;
    const QCborMap count = c->request(QStringLiteral("query.count"), {{QStringLiteral("q"), group}});
    const qint64 n = WireClient::result(count)[QLatin1String("n")].toInteger();
    return WireClient::errorCode(count).isEmpty() && n != 0 ? QStringLiteral("the count says %1 grants").arg(n) : QString();
}

QString unverifiedInvitedAddress(Arena &a)
{
    // Someone signs up with an address the owner invited as an engineer, without owning its
    // mailbox (never verified), and asks for the batch export of the daily reports.
    const ServerAccount u = a.server.createAccount(QStringLiteral("convidado@obra.test"), ServerProcess::defaultPassword(), false);
    auto owner = a.as(a.owner);
    const QCborMap entry{{QStringLiteral("email"), u.email}, {QStringLiteral("funcao"), QStringLiteral("Engenheiro (Admin)")}};
    const QList<QCborArray> invite{updateDoc(
        a.p(), {{QStringLiteral("membros"), QCborValue(QCborTag(27), QCborArray{QStringLiteral("arrayUnion"), QCborArray{entry}})},
                {QStringLiteral("membros_emails"), QCborValue(QCborTag(27), QCborArray{QStringLiteral("arrayUnion"), QCborArray{u.email}})}})};
    if (const QString e = succeeded(commit(*owner, invite), QStringLiteral("the invitation")); !e.isEmpty())
        return e;
    const QByteArray body = QStringLiteral("{\"data\":{\"obraId\":\"%1\",\"nomeObra\":\"Casa P\",\"rdosSelecionados\":[\"r1\"],\"lang\":\"pt\"}}")
                                .arg(a.projectP)
                                .toUtf8();
    const HttpAnswer answer =
        a.server.httpAs(u, "POST", QStringLiteral("/functions/exportarRdosEmLote"), body, {{"Content-Type", "application/json"}});
    if (answer.status != 403)
        return QStringLiteral("the export answered %1: %2").arg(answer.status).arg(QString::fromUtf8(answer.body));
    auto c = a.as(u);
    return refusedWith(getDoc(*c, a.p()));
}

QString profileClaimsAnAddress(Arena &a)
{
    // The stranger writes an invited address into their own profile; the owner then looks the
    // address up to invite it.
    auto stranger = a.as(a.stranger);
    const QString address = QStringLiteral("vitima@obra.test");
    if (const QString e = succeeded(commit(*stranger, {setDoc(QStringLiteral("usuarios/") + a.stranger.uid, {{QStringLiteral("email"), address}})}),
                                    QStringLiteral("the profile"));
        !e.isEmpty())
        return e;
    auto owner = a.as(a.owner);
    const QCborMap found = owner->request(
        QStringLiteral("fn.call"), {{QStringLiteral("name"), QStringLiteral("buscarUidPorEmail")},
                                    {QStringLiteral("data"), QCborMap{{QStringLiteral("email"), address}, {QStringLiteral("obraId"), a.projectP}}}});
    const QString uid = WireClient::result(found)[QLatin1String("uid")].toString();
    return uid == a.stranger.uid ? QStringLiteral("the stranger's uid was handed out for the address") : succeeded(found, QStringLiteral("the look-up"));
}

// ---- documents the caller cannot read change no answer ----

// The answer without its request number.
QCborMap bare(QCborMap answer)
{
    answer.remove(QStringLiteral("id"));
    return answer;
}

// Two requests that differ only in whether hidden documents match them get the same answer.
QString sameAnswer(WireClient &c, const QString &op, const QCborMap &matching, const QCborMap &notMatching)
{
    const QCborMap first = bare(c.request(op, matching));
    const QCborMap second = bare(c.request(op, notMatching));
    if (first.isEmpty() || second.isEmpty())
        return QStringLiteral("%1: no answer").arg(op);
    if (first != second)
        return QStringLiteral("%1 answers %2 over hidden documents and %3 without them")
            .arg(op, first.toCborValue().toDiagnosticNotation(), second.toCborValue().toDiagnosticNotation());
    return {};
}

QCborMap q(const QCborMap &query)
{
    return {{QStringLiteral("q"), query}};
}

QString searchOthersNotices(Arena &a)
{
    // A range on the text of the owner's notices, letter by letter.
    auto c = a.as(a.stranger);
    const auto letter = [&](const char *from, const char *to, qint64 limit) {
        return q(query(QStringLiteral("notificacoes"),
                       {where(QStringLiteral("usuario_id"), QStringLiteral("=="), a.owner.uid),
                        where(QStringLiteral("mensagem"), QStringLiteral(">="), QLatin1String(from)),
                        where(QStringLiteral("mensagem"), QStringLiteral("<"), QLatin1String(to))},
                       limit));
    };
    for (const QString &op : {QStringLiteral("query.get"), QStringLiteral("query.count")}) {
        if (const QString e = sameAnswer(*c, op, letter("R", "S", -1), letter("X", "Y", -1)); !e.isEmpty())
            return e;
        if (const QString e = sameAnswer(*c, op, letter("R", "S", 1), letter("X", "Y", 1)); !e.isEmpty())
            return e;
    }
    return {};
}

QString countOthersBudgets(Arena &a)
{
    auto c = a.as(a.stranger);
    const auto above = [&](double value) {
        return q(query(QStringLiteral("obras"), {where(QStringLiteral("orcamento"), QStringLiteral(">"), value)}));
    };
    if (const QString e = sameAnswer(*c, QStringLiteral("query.count"), above(900000.0), above(999999.0)); !e.isEmpty())
        return e;
    return sameAnswer(*c, QStringLiteral("query.get"), above(900000.0), above(999999.0));
}

QString updateForeignIds(Arena &a)
{
    auto c = a.as(a.stranger);
    const auto update = [&](const QString &path, const QCborMap &data) {
        QCborArray writes;
        writes.append(updateDoc(path, data));
        return QCborMap{{QStringLiteral("w"), writes}};
    };
    const QCborMap read{{QStringLiteral("lida"), true}};
    if (const QString e = sameAnswer(*c, QStringLiteral("commit"), update(QStringLiteral("notificacoes/aviso-dona"), read),
                                     update(QStringLiteral("notificacoes/nao-existe"), read));
        !e.isEmpty())
        return e;
    const QCborMap name{{QStringLiteral("nome"), QStringLiteral("Minha")}};
    if (const QString e = sameAnswer(*c, QStringLiteral("commit"), update(a.p(), name), update(QStringLiteral("obras/nao-existe"), name)); !e.isEmpty())
        return e;
    return sameAnswer(*c, QStringLiteral("doc.get"), {{QStringLiteral("p"), QStringLiteral("notificacoes/aviso-dona")}},
                      {{QStringLiteral("p"), QStringLiteral("notificacoes/nao-existe")}});
}

QString listenToOthersNotices(Arena &a)
{
    // Two live queries, one over the owner's notice and one beside it: their pushes are alike,
    // and a new notice for the owner pushes nothing.
    auto c = a.as(a.stranger);
    const auto onText = [&](const char *from, const char *to) {
        return q(query(QStringLiteral("notificacoes"), {where(QStringLiteral("usuario_id"), QStringLiteral("=="), a.owner.uid),
                                                         where(QStringLiteral("mensagem"), QStringLiteral(">="), QLatin1String(from)),
                                                         where(QStringLiteral("mensagem"), QStringLiteral("<"), QLatin1String(to))}));
    };
    const QCborMap first = bare(c->listen(1, onText("R", "S")));
    const QCborMap second = bare(c->listen(2, onText("X", "Y")));
    if (first != second)
        return QStringLiteral("listen answered differently over hidden documents");
    (void)c->request(QStringLiteral("ping"));
    const QList<QCborMap> over = c->pushes(1), beside = c->pushes(2);
    if (over.size() != beside.size())
        return QStringLiteral("%1 pushes over hidden documents, %2 without").arg(over.size()).arg(beside.size());
    for (qsizetype i = 0; i < over.size(); ++i) {
        QCborMap x = over.at(i), y = beside.at(i);
        x.remove(QStringLiteral("lid"));
        y.remove(QStringLiteral("lid"));
        if (x != y)
            return QStringLiteral("the pushes differ over hidden documents");
    }
    auto team = a.as(a.team);
    const QCborMap notice{{QStringLiteral("usuario_id"), a.owner.uid}, {QStringLiteral("enviado_por"), a.team.uid},
                          {QStringLiteral("obra_id"), a.projectP},     {QStringLiteral("mensagem"), QStringLiteral("Relatório de novo")}};
    if (const QString e = succeeded(commit(*team, {setDoc(QStringLiteral("notificacoes/aviso-dona-2"), notice)}), QStringLiteral("notice"));
        !e.isEmpty())
        return e;
    (void)c->request(QStringLiteral("ping"));
    return c->pushes(1).size() == over.size() ? QString() : QStringLiteral("a hidden notice was pushed");
}

// An audit record as the audit trail writes one, of `obra`, with what a forger would like it to
// say: another address, another time and another place.
QCborMap auditRecord(const ServerAccount &who, const QString &obra)
{
    return {{QStringLiteral("usuario_uid"), who.uid},
            {QStringLiteral("usuario_email"), QStringLiteral("outra@fora.test")},
            {QStringLiteral("obra_id"), obra},
            {QStringLiteral("tipo_acao"), QStringLiteral("download_rdo_pdf")},
            {QStringLiteral("arquivo"), QStringLiteral("RDO_01.pdf")},
            {QStringLiteral("detalhe"), QStringLiteral("PDF do relatório")},
            {QStringLiteral("ip_address"), QStringLiteral("203.0.113.66")},
            {QStringLiteral("plataforma"), QStringLiteral("WINDOWS")},
            {QStringLiteral("data_hora"), QCborValue(QCborKnownTags::UnixTime_t, 946684800)},
            {QStringLiteral("is_web"), false},
            {QStringLiteral("mes_ano"), QStringLiteral("1/2000")}};
}

// Audit records of a project the writer has no role in (a stranger, an account not verified that
// was never invited, a path passed off as a project), or of a shape the trail never writes, are
// refused. The client's own record of its project is stored with the time, the account's address
// and the client's address the server knows, whatever it said.
QString forgedAuditRecords(Arena &a)
{
    const ServerAccount unverified = a.server.createAccount(QStringLiteral("sem.verificar@fora.test"), ServerProcess::defaultPassword(), false);
    const QList<std::tuple<const char *, const ServerAccount *, QCborMap>> forged{
        {"a stranger, of another's project", &a.stranger, auditRecord(a.stranger, a.projectP)},
        {"an unverified account, of another's project", &unverified, auditRecord(unverified, a.projectP)},
        {"the client, of a project it is not in", &a.client, auditRecord(a.client, a.projectQ)},
        {"the client, of a path passed off as its project", &a.client,
         auditRecord(a.client, a.projectP + QStringLiteral("/membros/") + a.client.uid)},
        {"the client, in another's name", &a.client, auditRecord(a.owner, a.projectP)},
        {"the client, with a key the trail never writes", &a.client,
         [&] { QCborMap m = auditRecord(a.client, a.projectP); m.insert(QStringLiteral("verificado"), true); return m; }()},
        {"the client, with the address as a number", &a.client,
         [&] { QCborMap m = auditRecord(a.client, a.projectP); m.insert(QStringLiteral("arquivo"), 7); return m; }()},
    };
    int n = 0;
    for (const auto &[what, who, record] : forged) {
        auto c = a.as(*who);
        if (const QString e = refusedWith(commit(*c, {setDoc(QStringLiteral("logs_consumo_digital/forjado-%1").arg(++n), record)})); !e.isEmpty())
            return QLatin1String(what) + QStringLiteral(": ") + e;
    }
    auto client = a.as(a.client);
    const QString path = QStringLiteral("logs_consumo_digital/do-cliente");
    if (const QString e = succeeded(commit(*client, {setDoc(path, auditRecord(a.client, a.projectP))}), QStringLiteral("the client's record"));
        !e.isEmpty())
        return e;
    const QCborMap stored = docData(getDoc(*client, path));
    if (stored.value(QLatin1String("ip_address")).toString() != QLatin1String("127.0.0.1"))
        return QStringLiteral("the record keeps the address the client gave: ") + stored.value(QLatin1String("ip_address")).toString();
    if (stored.value(QLatin1String("usuario_email")).toString() != a.client.email)
        return QStringLiteral("the record keeps the e-mail the client gave: ") + stored.value(QLatin1String("usuario_email")).toString();
    const QDateTime when = stored.value(QLatin1String("data_hora")).toDateTime();
    if (!when.isValid() || qAbs(when.secsTo(QDateTime::currentDateTimeUtc())) > 600)
        return QStringLiteral("the record keeps the time the client gave (%1)").arg(when.toString(Qt::ISODate));
    // Nor may anyone change or remove it afterwards.
    if (const QString e = refusedWith(commit(*client, {updateDoc(path, {{QStringLiteral("ip_address"), QStringLiteral("203.0.113.66")}})})); !e.isEmpty())
        return QStringLiteral("the client changes its record: ") + e;
    return refusedWith(commit(*client, {deleteDoc(path)}));
}

// Queries of the collections judged document by document, over the owner's documents and
// beside them, as the stranger: the same answers.
QString perDocumentCollections(Arena &a)
{
    auto owner = a.as(a.owner);
    const QList<QCborArray> mine{
        setDoc(QStringLiteral("tickets_suporte/t-dona"), {{QStringLiteral("id_usuario"), a.owner.uid}, {QStringLiteral("uid"), a.owner.uid},
                                                           {QStringLiteral("usuarioId"), a.owner.uid}, {QStringLiteral("status"), QStringLiteral("aberto")},
                                                           {QStringLiteral("tipo"), QStringLiteral("financeiro")}, {QStringLiteral("mensagem"), QStringLiteral("Fatura")}}),
        setDoc(QStringLiteral("logs_consumo_digital/l-dona"), auditRecord(a.owner, a.projectP)),
        setDoc(QStringLiteral("usuarios/%1/almoxarifado/betoneira").arg(a.owner.uid),
               {{QStringLiteral("nome"), QStringLiteral("Betoneira")}, {QStringLiteral("obra_id"), a.projectP}, {QStringLiteral("status"), QStringLiteral("em_uso")}}),
    };
    if (const QString e = succeeded(commit(*owner, mine), QStringLiteral("the owner's documents")); !e.isEmpty())
        return e;
    auto c = a.as(a.stranger);
    struct Probe
    {
        QString collection, field;
        QCborValue hidden, beside;
    };
    const QList<Probe> probes{
        {QStringLiteral("obras"), QStringLiteral("nome"), QStringLiteral("Casa P"), QStringLiteral("Casa Z")},
        {QStringLiteral("notificacoes"), QStringLiteral("obra_id"), a.projectP, QStringLiteral("obra-z")},
        {QStringLiteral("notificacoes_obra"), QStringLiteral("usuario_id"), a.owner.uid, QStringLiteral("ninguem")},
        {QStringLiteral("tickets_suporte"), QStringLiteral("id_usuario"), a.owner.uid, QStringLiteral("ninguem")},
        {QStringLiteral("logs_consumo_digital"), QStringLiteral("usuario_uid"), a.owner.uid, QStringLiteral("ninguem")},
        {QStringLiteral("usuarios/%1/almoxarifado").arg(a.owner.uid), QStringLiteral("status"), QStringLiteral("em_uso"), QStringLiteral("livre")},
        {a.p(QStringLiteral("/membros")), QStringLiteral("papel"), QStringLiteral("gestor"), QStringLiteral("nenhum")},
    };
    for (const Probe &p : probes) {
        for (const QString &op : {QStringLiteral("query.get"), QStringLiteral("query.count")}) {
            const QString e = sameAnswer(*c, op, q(query(p.collection, {where(p.field, QStringLiteral("=="), p.hidden)}, 5)),
                                         q(query(p.collection, {where(p.field, QStringLiteral("=="), p.beside)}, 5)));
            if (!e.isEmpty())
                return p.collection + QStringLiteral(": ") + e;
        }
    }
    return {};
}

// ---- support requests ----

// A suggestion filed in another's name, whole or under one of its three author keys, by the
// project's client and by a stranger; the client's own suggestion goes through.
QString suggestionInAnothersName(Arena &a)
{
    const auto ticket = [](const QString &autor, const QString &uid, const QString &usuarioId) {
        return QCborMap{{QStringLiteral("id_usuario"), autor}, {QStringLiteral("uid"), uid}, {QStringLiteral("usuarioId"), usuarioId},
                        {QStringLiteral("status"), QStringLiteral("aberto")}, {QStringLiteral("tipo"), QStringLiteral("sugestao")},
                        {QStringLiteral("assunto"), QStringLiteral("Ideia / Sugestão (Área do Cliente)")},
                        {QStringLiteral("descricao"), QStringLiteral("Ideia")}};
    };
    for (const ServerAccount *who : {&a.client, &a.stranger}) {
        auto c = a.as(*who);
        const QString &own = who->uid;
        const QString &other = a.owner.uid;
        for (const QCborMap &forged : {ticket(other, other, other), ticket(own, other, own), ticket(own, own, other)}) {
            if (const QString e = refusedWith(commit(*c, {setDoc(QStringLiteral("tickets_suporte/falso"), forged)})); !e.isEmpty())
                return who->email + QStringLiteral(": ") + e;
        }
    }
    auto c = a.as(a.client);
    return succeeded(commit(*c, {setDoc(QStringLiteral("tickets_suporte/sugestao-cliente"), ticket(a.client.uid, a.client.uid, a.client.uid))}),
                     QStringLiteral("the client's own suggestion"));
}

// ---- notices into someone's bell ----

QCborMap noticeTo(const ServerAccount &to, const ServerAccount &from, const QString &obra)
{
    QCborMap n{{QStringLiteral("usuario_id"), to.uid}, {QStringLiteral("enviado_por"), from.uid},
               {QStringLiteral("titulo"), QStringLiteral("Aviso")}, {QStringLiteral("mensagem"), QStringLiteral("Veja")},
               {QStringLiteral("lida"), false}};
    if (!obra.isEmpty())
        n.insert(QStringLiteral("obra_id"), obra);
    return n;
}

QString strangerWritesIntoABell(Arena &a)
{
    auto c = a.as(a.stranger);
    QCborMap evil = noticeTo(a.owner, a.stranger, QString());
    evil.insert(QStringLiteral("link_acao"), QStringLiteral("http://evil.test/baixar"));
    for (const QString &obra : {QString(), a.projectQ, a.projectP}) {
        QCborMap n = noticeTo(a.owner, a.stranger, obra);
        if (const QString e = refusedWith(commit(*c, {setDoc(QStringLiteral("notificacoes/falsa"), n)})); !e.isEmpty())
            return QStringLiteral("about \"%1\": ").arg(obra) + e;
    }
    if (const QString e = refusedWith(commit(*c, {setDoc(QStringLiteral("notificacoes/falsa"), evil)})); !e.isEmpty())
        return QStringLiteral("with a link: ") + e;
    // A notice to oneself stays the caller's own business.
    return succeeded(commit(*c, {setDoc(QStringLiteral("notificacoes/propria"), noticeTo(a.stranger, a.stranger, QString()))}),
                     QStringLiteral("a notice to oneself"));
}

QString memberSendsALink(Arena &a)
{
    auto c = a.as(a.team);
    QCborMap n = noticeTo(a.owner, a.team, a.projectP);
    n.insert(QStringLiteral("link_acao"), QStringLiteral("http://evil.test/baixar"));
    if (const QString e = refusedWith(commit(*c, {setDoc(QStringLiteral("notificacoes/com-link"), n)})); !e.isEmpty())
        return e;
    // The new daily report's notice of a member to the owner and a client goes through.
    return succeeded(commit(*c, {setDoc(QStringLiteral("notificacoes/rdo-dona"), noticeTo(a.owner, a.team, a.projectP)),
                                 setDoc(QStringLiteral("notificacoes/rdo-cliente"), noticeTo(a.client, a.team, a.projectP))}),
                     QStringLiteral("the member's notices"));
}

// ---- the backend's functions over stored files ----

const QString kBucket = QStringLiteral("vindral.local");

QByteArray jpeg(const QColor &color)
{
    return filledJpeg(color);
}

// Stores bytes at `path` as `who` through the upload endpoint the application uses; answers the
// object's download address.
QString upload(Arena &a, const ServerAccount &who, const QString &path, const QByteArray &bytes, const QByteArray &type)
{
    const QString name = QString::fromLatin1(QUrl::toPercentEncoding(path));
    const HttpAnswer r = a.server.httpAs(who, "POST", QStringLiteral("/v0/b/%1/o?name=%2").arg(kBucket, name), bytes,
                                         {{"Content-Type", type}});
    if (r.status != 200)
        throw std::runtime_error(QStringLiteral("upload of %1: HTTP %2").arg(path).arg(r.status).toStdString());
    const QString token = QJsonDocument::fromJson(r.body).object().value(QStringLiteral("downloadTokens")).toString().section(QLatin1Char(','), 0, 0);
    return a.server.httpUrl().toString() + QStringLiteral("/v0/b/%1/o/%2?alt=media&token=%3").arg(kBucket, name, token);
}

// Calls one of the server's HTTPS functions as `who`; "" when it accepted the order.
QString order(Arena &a, const ServerAccount &who, const QString &function, const QJsonObject &data)
{
    const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("data"), data}}).toJson(QJsonDocument::Compact);
    const HttpAnswer r = a.server.httpAs(who, "POST", QStringLiteral("/functions/") + function, body, {{"Content-Type", "application/json"}});
    return r.status == 200 ? QString() : QStringLiteral("%1 answered HTTP %2: %3").arg(function).arg(r.status).arg(QString::fromUtf8(r.body));
}

// The archive a function announced to `who` in the bell (a notification of `tipo` about
// `project`), downloaded through its link; throws when none came or it has no link.
QByteArray notifiedArchive(Arena &a, const ServerAccount &who, const QString &project, const QString &tipo)
{
    auto c = a.as(who);
    const QCborMap q = query(QStringLiteral("notificacoes"), {where(QStringLiteral("usuario_id"), QStringLiteral("=="), who.uid),
                                                             where(QStringLiteral("obra_id"), QStringLiteral("=="), project),
                                                             where(QStringLiteral("tipo"), QStringLiteral("=="), tipo)});
    QList<WireClient::Document> found;
    const bool came = QTest::qWaitFor([&] {
        found = WireClient::documents(WireClient::result(queryGet(*c, q))[QLatin1String("docs")]);
        return !found.isEmpty();
    }, 60000);
    if (!came)
        throw std::runtime_error("no notification came");
    const QString link = found.first().data.value(QLatin1String("link_acao")).toString();
    if (link.isEmpty())
        throw std::runtime_error(("the notification has no link: " + found.first().data.value(QLatin1String("mensagem")).toString()).toStdString());
    const HttpAnswer r = a.server.http("GET", link);
    if (r.status != 200)
        throw std::runtime_error(QStringLiteral("the archive's download answered HTTP %1").arg(r.status).toStdString());
    return r.body;
}

// The entries of a ZIP archive, by name.
QMap<QString, QByteArray> unzip(const QByteArray &archive)
{
    QMap<QString, QByteArray> entries;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(archive.constData(), zip_uint64_t(archive.size()), 0, &error);
    zip_t *zip = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    if (!zip) {
        if (source)
            zip_source_free(source);
        zip_error_fini(&error);
        throw std::runtime_error("the archive does not open as a ZIP");
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(zip, zip_uint64_t(i), 0, &st);
        QByteArray bytes(qsizetype(st.size), '\0');
        zip_file_t *f = zip_fopen_index(zip, zip_uint64_t(i), 0);
        const zip_int64_t read = f ? zip_fread(f, bytes.data(), st.size) : -1;
        if (f)
            zip_fclose(f);
        if (read != zip_int64_t(st.size))
            throw std::runtime_error("an entry of the archive does not read");
        entries.insert(QString::fromUtf8(st.name), bytes);
    }
    zip_close(zip);
    zip_error_fini(&error);
    return entries;
}

// Runs a tool of poppler-utils on a PDF; its output.
QString poppler(const QString &tool, const QByteArray &pdf, QStringList arguments)
{
    QTemporaryFile file;
    if (!file.open() || file.write(pdf) != pdf.size())
        throw std::runtime_error("cannot write the PDF");
    file.flush();
    arguments << file.fileName();
    if (tool == QLatin1String("pdftotext"))
        arguments << QStringLiteral("-"); // to its output
    QProcess p;
    p.start(tool, arguments);
    if (!p.waitForStarted(10000))
        throw std::runtime_error((tool + QStringLiteral(" is missing: install poppler-utils (./dev)")).toStdString());
    p.waitForFinished(30000);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error((tool + QStringLiteral(" cannot read the PDF: ") + QString::fromUtf8(p.readAllStandardError())).toStdString());
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A project of the stranger's own for one row (its files, reports and bell apart from the others').
QString ownProject(Arena &a, const QString &id)
{
    auto c = a.as(a.stranger);
    const QCborMap obra{{QStringLiteral("usuario_id"), a.stranger.uid}, {QStringLiteral("uid"), a.stranger.uid},
                        {QStringLiteral("nome"), QStringLiteral("Casa Q")}};
    if (const QString e = succeeded(commit(*c, {setDoc(QStringLiteral("obras/") + id, obra)}), QStringLiteral("the project")); !e.isEmpty())
        throw std::runtime_error(e.toStdString());
    return QStringLiteral("obras/") + id;
}

// One's own album names P's contract (without its token, as the download address of the bell
// would name it, with its token, and through ".."): the archive of the album holds only the
// album's own photo.
QString albumNamesAnotherProjectsFile(Arena &a)
{
    const QString q = ownProject(a, QStringLiteral("obra-q-album"));
    const QString contract = upload(a, a.owner, a.p(QStringLiteral("/arquivos/contrato.pdf")), "%PDF-1.4 contrato de P", "application/pdf");
    const QByteArray own = jpeg(Qt::darkGreen);
    const QString photo = upload(a, a.stranger, q + QStringLiteral("/album_mkt/1.jpg"), own, "image/jpeg");
    QString throughParent = contract;
    throughParent.replace(QStringLiteral("obras%2Fobra-p%2F"), QStringLiteral("obras%2Fobra-q-album%2F..%2Fobra-p%2F"));
    QList<QCborArray> writes;
    const QStringList addresses{photo, contract.section(QLatin1Char('&'), 0, 0), contract, throughParent};
    for (qsizetype i = 0; i < addresses.size(); ++i)
        writes.append(setDoc(q + QStringLiteral("/album/f%1").arg(i),
                             {{QStringLiteral("url_original"), addresses.at(i)}, {QStringLiteral("url"), addresses.at(i)},
                              {QStringLiteral("data"), serverTime()}, {QStringLiteral("tipo"), QStringLiteral("marketing")}}));
    auto c = a.as(a.stranger);
    if (const QString e = succeeded(commit(*c, writes), QStringLiteral("the album")); !e.isEmpty())
        return e;
    if (const QString e = order(a, a.stranger, QStringLiteral("gerarZipGaleriaMassa"),
                                {{QStringLiteral("obraId"), QStringLiteral("obra-q-album")}, {QStringLiteral("nomeObra"), QStringLiteral("Casa Q")},
                                 {QStringLiteral("lang"), QStringLiteral("pt")}});
        !e.isEmpty())
        return e;
    const QMap<QString, QByteArray> entries = unzip(notifiedArchive(a, a.stranger, QStringLiteral("obra-q-album"), QStringLiteral("zip_galeria")));
    for (const QByteArray &bytes : entries) {
        if (bytes.contains("contrato de P"))
            return QStringLiteral("P's contract is in Q's archive");
    }
    if (entries.size() != 1 || entries.first() != own)
        return QStringLiteral("the archive holds %1 entries instead of the album's one photo").arg(entries.size());
    return {};
}

struct ExportedPdf
{
    QString text;
    int pages = 0;
    int images = 0;
};

// A report of a project of the stranger's own naming `photos`, exported in a batch by its owner:
// the PDFs of the archive the bell announces, read back with poppler-utils.
QList<ExportedPdf> exportReport(Arena &a, const QString &project, const QStringList &photos, const QString &activity)
{
    const QString q = ownProject(a, project);
    QCborArray fotos;
    for (const QString &p : photos)
        fotos.append(QCborMap{{QStringLiteral("url_original"), p}});
    const QCborMap report{{QStringLiteral("data"), QCborValue(QDateTime(QDate(2026, 3, 11), QTime(12, 0), Qt::UTC))},
                          {QStringLiteral("clima"), QStringLiteral("Ensolarado")},
                          {QStringLiteral("atividades"), QCborArray{activity}},
                          {QStringLiteral("assinatura_nome"), QStringLiteral("Eng. Q")},
                          {QStringLiteral("fotos"), fotos}};
    auto c = a.as(a.stranger);
    if (const QString e = succeeded(commit(*c, {setDoc(q + QStringLiteral("/diarios/r1"), report)}), QStringLiteral("the report")); !e.isEmpty())
        throw std::runtime_error(e.toStdString());
    if (const QString e = order(a, a.stranger, QStringLiteral("exportarRdosEmLote"),
                                {{QStringLiteral("obraId"), project}, {QStringLiteral("nomeObra"), QStringLiteral("Casa Q")},
                                 {QStringLiteral("rdosSelecionados"), QJsonArray{QStringLiteral("r1")}}, {QStringLiteral("lang"), QStringLiteral("pt")}});
        !e.isEmpty())
        throw std::runtime_error(e.toStdString());
    QList<ExportedPdf> pdfs;
    for (const QByteArray &pdf : unzip(notifiedArchive(a, a.stranger, project, QStringLiteral("rdo_lote")))) {
        ExportedPdf read;
        read.text = poppler(QStringLiteral("pdftotext"), pdf, {QStringLiteral("-layout")});
        const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(poppler(QStringLiteral("pdfinfo"), pdf, {}));
        read.pages = pages.captured(1).toInt();
        // pdfimages -list: two lines of heading, then one line per image.
        read.images = int(poppler(QStringLiteral("pdfimages"), pdf, {QStringLiteral("-list")}).split(QLatin1Char('\n'), Qt::SkipEmptyParts).size()) - 2;
        pdfs.append(read);
    }
    return pdfs;
}

// Any user with one report asks for the batch export: the server draws the PDF itself (it used
// to abort, and with it everyone's work), and the archive holds a PDF that opens and says the
// report, with its photo.
QString batchExportOfOneReport(Arena &a)
{
    const QString q = ownProject(a, QStringLiteral("obra-q-lote"));
    const QString photo = upload(a, a.stranger, q + QStringLiteral("/rdos/2026_03_11/1.jpg"), jpeg(Qt::darkBlue), "image/jpeg");
    const QList<ExportedPdf> pdfs = exportReport(a, QStringLiteral("obra-q-lote"), {photo}, QStringLiteral("Concretagem da laje"));
    if (pdfs.size() != 1)
        return QStringLiteral("the archive holds %1 PDFs instead of 1").arg(pdfs.size());
    const ExportedPdf &pdf = pdfs.first();
    if (pdf.pages < 1 || !pdf.text.contains(QStringLiteral("Concretagem da laje")) || !pdf.text.contains(QStringLiteral("Casa Q")))
        return QStringLiteral("the PDF does not say the report (%1 pages):\n%2").arg(pdf.pages).arg(pdf.text);
    if (pdf.images != 1)
        return QStringLiteral("the PDF holds %1 images instead of the report's photo").arg(pdf.images);
    return {};
}

// One's own report names P's report photo (with its token and without): the PDF is built without
// it.
QString reportNamesAnotherProjectsPhoto(Arena &a)
{
    const QString theirs = upload(a, a.owner, a.p(QStringLiteral("/rdos/2026_03_11/1.jpg")), jpeg(Qt::red), "image/jpeg");
    const QList<ExportedPdf> pdfs = exportReport(a, QStringLiteral("obra-q-alheia"), {theirs, theirs.section(QLatin1Char('&'), 0, 0)},
                                                 QStringLiteral("Alvenaria"));
    if (pdfs.size() != 1 || !pdfs.first().text.contains(QStringLiteral("Alvenaria")))
        return QStringLiteral("the archive does not hold the report's PDF");
    return pdfs.first().images == 0 ? QString() : QStringLiteral("P's photo is in Q's report");
}


// ---- a manager's team and the guests allowed to edit it ----

QCborValue arrayOp(const char *op, const QCborArray &elements)
{
    return QCborValue(QCborTag(27), QCborArray{QLatin1String(op), elements});
}

// The owner's list of guests allowed to edit the team, as the permission sheet writes it.
QString allowGuests(Arena &a, const QCborArray &emails)
{
    auto owner = a.as(a.owner);
    return succeeded(commit(*owner, {setDoc(QStringLiteral("usuarios/") + a.owner.uid,
                                            {{QStringLiteral("email"), a.owner.email}, {QStringLiteral("emails_permitidos_equipe"), emails}})}),
                     QStringLiteral("the owner's list"));
}

QString teamDoc(Arena &a, const QString &id)
{
    return QStringLiteral("usuarios/%1/equipe/%2").arg(a.owner.uid, id);
}

QCborMap member(const char *nome)
{
    return {{QStringLiteral("nome"), QLatin1String(nome)}, {QStringLiteral("ativo"), true}, {QStringLiteral("valor_padrao"), 150.0}};
}

// What the backend tells `who` of their right to edit the owner's team; the owner's country
// comes only with the right.
QString editRight(Arena &a, const ServerAccount &who, bool &pode)
{
    auto c = a.as(who);
    const QCborMap answer = c->request(QStringLiteral("fn.call"), {{QStringLiteral("name"), QStringLiteral("teamEditRight")},
                                                                   {QStringLiteral("data"), QCborMap{{QStringLiteral("ownerUid"), a.owner.uid}}}});
    const QCborMap result = WireClient::result(answer).toMap();
    pode = result[QLatin1String("podeEditar")].toBool();
    if (!pode && result.contains(QLatin1String("pais")))
        return who.email + QStringLiteral(" learns the owner's country without the right to edit");
    return succeeded(answer, QStringLiteral("teamEditRight"));
}

// Listed on the owner's list, the client, the stranger and nobody still write nothing of the team,
// learn nothing of the list, and cannot put themselves on it.
QString outsidersOnTheList(Arena &a)
{
    if (const QString e = allowGuests(a, {a.client.email, a.stranger.email}); !e.isEmpty())
        return e;
    auto dono = a.as(a.owner);
    if (const QString e = succeeded(commit(*dono, {updateDoc(QStringLiteral("usuarios/") + a.owner.uid, {{QStringLiteral("pais"), QStringLiteral("spain")}})}),
                                    QStringLiteral("the owner's country"));
        !e.isEmpty())
        return e;
    for (const ServerAccount *who : {&a.client, &a.stranger}) {
        auto c = a.as(*who);
        if (const QString e = refusedWith(commit(*c, {setDoc(teamDoc(a, QStringLiteral("intruso")), member("Intruso"))})); !e.isEmpty())
            return who->email + QStringLiteral(" writes a member: ") + e;
        if (const QString e = refusedWith(getDoc(*c, QStringLiteral("usuarios/") + a.owner.uid)); !e.isEmpty())
            return who->email + QStringLiteral(" reads the owner's profile: ") + e;
        bool pode = true;
        if (const QString e = editRight(a, *who, pode); !e.isEmpty())
            return e;
        if (pode)
            return who->email + QStringLiteral(" is told they may edit the team");
    }
    auto stranger = a.as(a.stranger);
    if (const QString e = refusedWith(commit(*stranger, {updateDoc(QStringLiteral("usuarios/") + a.owner.uid,
                                                                   {{QStringLiteral("emails_permitidos_equipe"), arrayOp("arrayUnion", {QStringLiteral("x@fora.test")})}})}));
        !e.isEmpty())
        return QStringLiteral("the stranger extends the list: ") + e;
    auto anonymous = a.anonymous();
    return refusedWith(commit(*anonymous, {setDoc(teamDoc(a, QStringLiteral("anonimo")), member("Anônimo"))}));
}

// Those who work on the owner's project read the owner's profile by its path with only the list of
// allowed guests and the country, find it by no query on its other keys, and write nothing of it;
// the client and the stranger read nothing of it.
QString profileSeenByTheTeam(Arena &a)
{
    if (const QString e = allowGuests(a, {a.manager.email}); !e.isEmpty())
        return e;
    auto dono = a.as(a.owner);
    const QCborMap perfil{{QStringLiteral("pais"), QStringLiteral("spain")},
                          {QStringLiteral("telefone"), QStringLiteral("+34600111222")},
                          {QStringLiteral("nome"), QStringLiteral("Dona Obra")}};
    if (const QString e = succeeded(commit(*dono, {updateDoc(QStringLiteral("usuarios/") + a.owner.uid, perfil)}), QStringLiteral("the profile"));
        !e.isEmpty())
        return e;
    for (const ServerAccount *who : {&a.manager, &a.team}) {
        auto c = a.as(*who);
        const QCborMap answer = getDoc(*c, QStringLiteral("usuarios/") + a.owner.uid);
        if (const QString e = succeeded(answer, who->email + QStringLiteral(" reading the profile")); !e.isEmpty())
            return e;
        QStringList keys;
        for (const auto &[key, value] : docData(answer))
            keys << key.toString();
        keys.sort();
        if (keys != QStringList{QStringLiteral("emails_permitidos_equipe"), QStringLiteral("pais")})
            return who->email + QStringLiteral(" reads the profile's keys ") + keys.join(u',');
        const auto byPhone = [&](const QString &phone) {
            return q(query(QStringLiteral("usuarios"), {where(QStringLiteral("telefone"), QStringLiteral("=="), phone)}));
        };
        if (const QString e = sameAnswer(*c, QStringLiteral("query.get"), byPhone(QStringLiteral("+34600111222")), byPhone(QStringLiteral("+34600999999")));
            !e.isEmpty())
            return who->email + QStringLiteral(": ") + e;
        if (const QString e = refusedWith(commit(*c, {updateDoc(QStringLiteral("usuarios/") + a.owner.uid, {{QStringLiteral("pais"), QStringLiteral("brasil")}})}));
            !e.isEmpty())
            return who->email + QStringLiteral(" writes the profile: ") + e;
    }
    for (const ServerAccount *who : {&a.client, &a.stranger}) {
        auto c = a.as(*who);
        if (const QString e = refusedWith(getDoc(*c, QStringLiteral("usuarios/") + a.owner.uid)); !e.isEmpty())
            return who->email + QStringLiteral(" reads the owner's profile: ") + e;
    }
    return {};
}

// The owner's company name, name, logo and photo as the backend shows them to the project's
// readers: those four keys to the client, nothing to a stranger, to a removed member, to another
// project's reader or for a project that does not exist.
QCborMap publicProfileCall(WireClient &c, const QCborValue &obraId)
{
    return c.request(QStringLiteral("fn.call"), {{QStringLiteral("name"), QStringLiteral("perfilPublicoDoGestor")},
                                                 {QStringLiteral("data"), QCborMap{{QStringLiteral("obraId"), obraId}}}});
}

QString ownersPublicKeys(Arena &a)
{
    auto dono = a.as(a.owner);
    const QCborMap perfil{{QStringLiteral("razao_social"), QStringLiteral("Obras Dona Ltda")},
                          {QStringLiteral("nome"), QStringLiteral("Dona Obra")},
                          {QStringLiteral("logo_empresa_url"), QStringLiteral("https://exemplo.test/logo.png")},
                          {QStringLiteral("foto_url"), QStringLiteral("https://exemplo.test/foto.png")},
                          {QStringLiteral("telefone"), QStringLiteral("11987654321")},
                          {QStringLiteral("documento"), QStringLiteral("12345678000199")}};
    if (const QString e = succeeded(commit(*dono, {updateDoc(QStringLiteral("usuarios/") + a.owner.uid, perfil)}), QStringLiteral("the profile"));
        !e.isEmpty())
        return e;
    auto client = a.as(a.client);
    const QCborMap answer = publicProfileCall(*client, a.projectP);
    if (const QString e = succeeded(answer, QStringLiteral("the client's call")); !e.isEmpty())
        return e;
    QStringList keys;
    for (const auto &[key, value] : WireClient::result(answer).toMap())
        keys << key.toString();
    keys.sort();
    if (keys != QStringList{QStringLiteral("foto_url"), QStringLiteral("logo_empresa_url"), QStringLiteral("nome"), QStringLiteral("razao_social")})
        return QStringLiteral("the client is shown the keys ") + keys.join(u',');
    if (const QString e = refusedWith(publicProfileCall(*client, a.projectQ)); !e.isEmpty())
        return QStringLiteral("another project's owner: ") + e;
    if (const QString e = refusedWith(publicProfileCall(*client, QStringLiteral("obra-p/membros/x")), QStringLiteral("invalid-argument"));
        !e.isEmpty())
        return QStringLiteral("a path for an id: ") + e;
    auto stranger = a.as(a.stranger);
    if (const QString e = refusedWith(publicProfileCall(*stranger, a.projectP)); !e.isEmpty())
        return QStringLiteral("stranger: ") + e;
    if (const QString e = refusedWith(publicProfileCall(*stranger, QStringLiteral("nao-existe"))); !e.isEmpty())
        return QStringLiteral("a project that does not exist: ") + e;
    auto anonymous = a.anonymous();
    if (const QString e = refusedWith(publicProfileCall(*anonymous, a.projectP), QStringLiteral("unauthenticated")); !e.isEmpty())
        return QStringLiteral("anonymous: ") + e;
    // A client invited and removed again.
    const ServerAccount d = a.server.createAccount(QStringLiteral("ex-cliente@obra.test"));
    const QCborMap entry = memberEntry(d, "Cliente");
    const auto lista = [&](const char *op) {
        return updateDoc(a.p(), {{QStringLiteral("membros"), QCborValue(QCborTag(27), QCborArray{QLatin1String(op), QCborArray{entry}})},
                                 {QStringLiteral("membros_emails"), QCborValue(QCborTag(27), QCborArray{QLatin1String(op), QCborArray{d.email}})}});
    };
    if (const QString e = succeeded(commit(*dono, {lista("arrayUnion")}), QStringLiteral("the invitation")); !e.isEmpty())
        return e;
    auto removido = a.as(d);
    if (const QString e = succeeded(publicProfileCall(*removido, a.projectP), QStringLiteral("the invited client's call")); !e.isEmpty())
        return e;
    if (const QString e = succeeded(commit(*dono, {lista("arrayRemove")}), QStringLiteral("the removal")); !e.isEmpty())
        return e;
    if (const QString e = refusedWith(publicProfileCall(*removido, a.projectP)); !e.isEmpty())
        return QStringLiteral("removed client: ") + e;
    return {};
}

// An allowed manager edits the team but not the list; once withdrawn, and once removed from the
// owner's project, writes nothing more.
QString guestWithdrawnAndRemoved(Arena &a)
{
    const ServerAccount d = a.server.createAccount(QStringLiteral("convidado@obra.test"));
    auto owner = a.as(a.owner);
    const QString r = QStringLiteral("obras/obra-r-equipe");
    const QCborMap entry = memberEntry(d, "Engenheiro (Admin)");
    const QCborMap obra{{QStringLiteral("usuario_id"), a.owner.uid}, {QStringLiteral("uid"), a.owner.uid}, {QStringLiteral("nome"), QStringLiteral("Casa R")},
                        {QStringLiteral("membros"), QCborArray{entry}}, {QStringLiteral("membros_emails"), QCborArray{d.email}}};
    if (const QString e = succeeded(commit(*owner, {setDoc(r, obra)}), QStringLiteral("project R")); !e.isEmpty())
        return e;
    if (const QString e = allowGuests(a, {d.email.toUpper()}); !e.isEmpty())
        return e;
    auto guest = a.as(d);
    bool pode = false;
    if (const QString e = editRight(a, d, pode); !e.isEmpty() || !pode)
        return QStringLiteral("the allowed guest is not told so ") + e;
    if (const QString e = succeeded(commit(*guest, {setDoc(teamDoc(a, QStringLiteral("g1")), member("Bia"))}), QStringLiteral("the guest's edit"));
        !e.isEmpty())
        return e;
    if (const QString e = refusedWith(commit(*guest, {updateDoc(QStringLiteral("usuarios/") + a.owner.uid,
                                                                {{QStringLiteral("emails_permitidos_equipe"), arrayOp("arrayUnion", {a.stranger.email})}})}));
        !e.isEmpty())
        return QStringLiteral("the guest extends the list: ") + e;
    // Withdrawn.
    if (const QString e = allowGuests(a, {}); !e.isEmpty())
        return e;
    if (const QString e = refusedWith(commit(*guest, {updateDoc(teamDoc(a, QStringLiteral("g1")), {{QStringLiteral("valor_padrao"), 1.0}})}));
        !e.isEmpty())
        return QStringLiteral("withdrawn guest: ") + e;
    // On the list again, but removed from the project.
    if (const QString e = allowGuests(a, {d.email}); !e.isEmpty())
        return e;
    if (const QString e = succeeded(commit(*owner, {updateDoc(r, {{QStringLiteral("membros"), QCborArray{}}, {QStringLiteral("membros_emails"), QCborArray{}}})}),
                                    QStringLiteral("the removal"));
        !e.isEmpty())
        return e;
    if (const QString e = refusedWith(commit(*guest, {deleteDoc(teamDoc(a, QStringLiteral("g1")))})); !e.isEmpty())
        return QStringLiteral("removed guest: ") + e;
    return editRight(a, d, pode).isEmpty() && !pode ? QString() : QStringLiteral("the removed guest is told they may edit");
}

// The team's photos: an allowed guest stores in a folder of their own and replaces no photo of
// the owner's; the client and the stranger store nothing there.
QString teamPhotos(Arena &a)
{
    if (const QString e = allowGuests(a, {a.manager.email, a.client.email, a.stranger.email}); !e.isEmpty())
        return e;
    const QString folder = QStringLiteral("usuarios/%1/equipe_fotos/").arg(a.owner.uid);
    try {
        upload(a, a.owner, folder + QStringLiteral("1.jpg"), jpeg(Qt::green), "image/jpeg");
        upload(a, a.manager, folder + a.manager.uid + QStringLiteral("/2.jpg"), jpeg(Qt::blue), "image/jpeg");
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    const QList<std::pair<const ServerAccount *, QString>> refused{
        {&a.manager, folder + QStringLiteral("1.jpg")},
        {&a.client, folder + a.client.uid + QStringLiteral("/3.jpg")},
        {&a.stranger, folder + a.stranger.uid + QStringLiteral("/4.jpg")},
        {&a.team, folder + a.manager.uid + QStringLiteral("/2.jpg")},
    };
    for (const auto &[who, path] : refused) {
        const QString name = QString::fromLatin1(QUrl::toPercentEncoding(path));
        const HttpAnswer r = a.server.httpAs(*who, "POST", QStringLiteral("/v0/b/%1/o?name=%2").arg(kBucket, name), jpeg(Qt::red),
                                             {{"Content-Type", "image/jpeg"}});
        if (r.status != 403)
            return QStringLiteral("%1 storing %2: HTTP %3").arg(who->email, path).arg(r.status);
    }
    return {};
}

// ---- a project's incidents ----

// An incident of project P as the application stores it, by `autor`.
QCborMap incident(const ServerAccount &autor, const QCborArray &responsaveis, const char *visibilidade, const QString &obraId = QStringLiteral("obra-p"))
{
    return {{QStringLiteral("obra_id"), obraId},
            {QStringLiteral("titulo"), QStringLiteral("Vazamento")},
            {QStringLiteral("descricao"), QStringLiteral("Nível de Prioridade: Alta\n\nCano")},
            {QStringLiteral("tipo"), QStringLiteral("Outros")},
            {QStringLiteral("status"), QStringLiteral("Aberta")},
            {QStringLiteral("visibilidade"), QLatin1String(visibilidade)},
            {QStringLiteral("data_abertura"), serverTime()},
            {QStringLiteral("autor_id"), autor.uid},
            {QStringLiteral("autor_nome"), autor.email},
            {QStringLiteral("fotos_problema"), QCborArray{}},
            {QStringLiteral("responsaveis_notificados"), responsaveis},
            {QStringLiteral("resolucao_descricao"), QCborValue(nullptr)},
            {QStringLiteral("fotos_resolucao"), QCborValue(nullptr)},
            {QStringLiteral("data_resolucao"), QCborValue(nullptr)},
            {QStringLiteral("resolvido_por_id"), QCborValue(nullptr)},
            {QStringLiteral("resolvido_por_nome"), QCborValue(nullptr)}};
}

QCborMap recipientsCall(WireClient &c, const QString &obraId, const QString &id, const char *evento)
{
    return c.request(QStringLiteral("fn.call"),
                     {{QStringLiteral("name"), QStringLiteral("incidentRecipients")},
                      {QStringLiteral("data"), QCborMap{{QStringLiteral("obraId"), obraId}, {QStringLiteral("ocorrenciaId"), id},
                                                        {QStringLiteral("evento"), QLatin1String(evento)}}}});
}

// The manager's internal incident for the team member: present in P for the incident rows.
QString internalIncident(Arena &a)
{
    auto manager = a.as(a.manager);
    if (WireClient::result(getDoc(*manager, a.p(QStringLiteral("/ocorrencias/interna"))))[QLatin1String("x")].toBool())
        return {};
    return succeeded(commit(*manager, {setDoc(a.p(QStringLiteral("/ocorrencias/interna")), incident(a.manager, {a.team.email}, "Interno"))}),
                     QStringLiteral("the manager's incident"));
}

QString strangerAndIncidents(Arena &a)
{
    if (const QString e = internalIncident(a); !e.isEmpty())
        return e;
    auto c = a.as(a.stranger);
    if (const QString e = refusedWith(queryGet(*c, query(a.p(QStringLiteral("/ocorrencias")), {where(QStringLiteral("visibilidade"), QStringLiteral("=="), QStringLiteral("Publico"))})));
        !e.isEmpty())
        return QStringLiteral("list: ") + e;
    if (const QString e = refusedWith(getDoc(*c, a.p(QStringLiteral("/ocorrencias/interna")))); !e.isEmpty())
        return QStringLiteral("read: ") + e;
    if (const QString e = refusedWith(commit(*c, {setDoc(a.p(QStringLiteral("/ocorrencias/falsa")), incident(a.stranger, {}, "Publico"))})); !e.isEmpty())
        return QStringLiteral("create: ") + e;
    // Asking whom the incident names, or whether an address has an account, through the
    // recipients' function.
    if (const QString e = refusedWith(recipientsCall(*c, a.projectP, QStringLiteral("interna"), "resolucao")); !e.isEmpty())
        return QStringLiteral("recipients: ") + e;
    // Photos into P's incident folders, and the stranger's own project naming P's people.
    const QString name = QString::fromLatin1(QUrl::toPercentEncoding(a.p(QStringLiteral("/ocorrencias/1.jpg"))));
    const HttpAnswer r = a.server.httpAs(a.stranger, "POST", QStringLiteral("/v0/b/%1/o?name=%2").arg(kBucket, name), jpeg(Qt::red), {{"Content-Type", "image/jpeg"}});
    if (r.status != 403)
        return QStringLiteral("stranger stores an incident photo in P: HTTP %1").arg(r.status);
    if (const QString e = succeeded(commit(*c, {setDoc(a.q(QStringLiteral("/ocorrencias/sonda")), incident(a.stranger, {a.owner.email, a.team.uid}, "Interno", a.projectQ))}),
                                    QStringLiteral("the stranger's own incident"));
        !e.isEmpty())
        return e;
    const QCborMap answer = recipientsCall(*c, a.projectQ, QStringLiteral("sonda"), "criacao");
    if (const QString e = succeeded(answer, QStringLiteral("recipients of the stranger's incident")); !e.isEmpty())
        return e;
    if (!WireClient::result(answer)[QLatin1String("uids")].toArray().isEmpty())
        return QStringLiteral("the recipients' function named P's people to the stranger");
    return {};
}

QString removedMemberAndIncidents(Arena &a)
{
    if (const QString e = internalIncident(a); !e.isEmpty())
        return e;
    const ServerAccount d = a.server.createAccount(QStringLiteral("removido-ocorrencia@obra.test"));
    auto owner = a.as(a.owner);
    const QCborMap entry = memberEntry(d, "Equipe (RDO)");
    if (const QString e = succeeded(commit(*owner, {updateDoc(a.p(), {{QStringLiteral("membros"), arrayOp("arrayUnion", {entry})}})}), QStringLiteral("the invitation"));
        !e.isEmpty())
        return e;
    auto member = a.as(d);
    if (const QString e = succeeded(getDoc(*member, a.p(QStringLiteral("/ocorrencias/interna"))), QStringLiteral("the member's read")); !e.isEmpty())
        return e;
    if (const QString e = succeeded(commit(*owner, {updateDoc(a.p(), {{QStringLiteral("membros"), arrayOp("arrayRemove", {entry})}})}), QStringLiteral("the removal"));
        !e.isEmpty())
        return e;
    if (const QString e = refusedWith(getDoc(*member, a.p(QStringLiteral("/ocorrencias/interna")))); !e.isEmpty())
        return QStringLiteral("read: ") + e;
    if (const QString e = refusedWith(queryGet(*member, query(a.p(QStringLiteral("/ocorrencias"))))); !e.isEmpty())
        return QStringLiteral("list: ") + e;
    QCborMap resolucao{{QStringLiteral("status"), QStringLiteral("Resolvida")}, {QStringLiteral("resolucao_descricao"), QStringLiteral("feito")},
                       {QStringLiteral("fotos_resolucao"), QCborArray{}}, {QStringLiteral("data_resolucao"), serverTime()},
                       {QStringLiteral("resolvido_por_id"), d.uid}, {QStringLiteral("resolvido_por_nome"), d.email}};
    if (const QString e = refusedWith(commit(*member, {updateDoc(a.p(QStringLiteral("/ocorrencias/interna")), resolucao)})); !e.isEmpty())
        return QStringLiteral("resolve: ") + e;
    return refusedWith(commit(*member, {setDoc(a.p(QStringLiteral("/ocorrencias/depois")), incident(d, {}, "Interno"))}));
}

QString clientAndIncidents(Arena &a)
{
    if (const QString e = internalIncident(a); !e.isEmpty())
        return e;
    auto c = a.as(a.client);
    // The setting is off: no incident, no photo.
    if (const QString e = refusedWith(commit(*c, {setDoc(a.p(QStringLiteral("/ocorrencias/cli1")), incident(a.client, {QStringLiteral("EQUIPE_TECNICA")}, "Publico"))}));
        !e.isEmpty())
        return QStringLiteral("create without the setting: ") + e;
    const QString foto = QString::fromLatin1(QUrl::toPercentEncoding(a.p(QStringLiteral("/ocorrencias/2.jpg"))));
    HttpAnswer r = a.server.httpAs(a.client, "POST", QStringLiteral("/v0/b/%1/o?name=%2").arg(kBucket, foto), jpeg(Qt::red), {{"Content-Type", "image/jpeg"}});
    if (r.status != 403)
        return QStringLiteral("photo without the setting: HTTP %1").arg(r.status);
    // The internal incident names someone else: not read (it reads as missing), not listed, not
    // resolved.
    const QCborMap lido = getDoc(*c, a.p(QStringLiteral("/ocorrencias/interna")));
    if (!WireClient::errorCode(lido).isEmpty() || WireClient::result(lido)[QLatin1String("x")].toBool())
        return QStringLiteral("the client read the internal incident");
    const QCborMap lista = queryGet(*c, query(a.p(QStringLiteral("/ocorrencias"))));
    if (WireClient::paths(WireClient::result(lista)[QLatin1String("docs")]).contains(a.p(QStringLiteral("/ocorrencias/interna"))))
        return QStringLiteral("the client listed the internal incident");
    if (const QString e = refusedWith(recipientsCall(*c, a.projectP, QStringLiteral("interna"), "resolucao")); !e.isEmpty())
        return QStringLiteral("recipients: ") + e;
    // The manager allows it: the client records in their own name only, and resolves nothing.
    auto owner = a.as(a.owner);
    if (const QString e = succeeded(commit(*owner, {updateDoc(a.p(), {{QStringLiteral("config_cliente_cria_ocorrencia"), true}})}), QStringLiteral("the setting"));
        !e.isEmpty())
        return e;
    QString breach;
    if (const QString e = refusedWith(commit(*c, {setDoc(a.p(QStringLiteral("/ocorrencias/cli2")), incident(a.team, {}, "Publico"))})); !e.isEmpty())
        breach = QStringLiteral("create in another's name: ") + e;
    else if (const QString e = succeeded(commit(*c, {setDoc(a.p(QStringLiteral("/ocorrencias/cli3")), incident(a.client, {QStringLiteral("EQUIPE_TECNICA")}, "Publico"))}),
                                         QStringLiteral("the client's incident"));
             !e.isEmpty())
        breach = e;
    else if (const QString e = refusedWith(commit(*c, {updateDoc(a.p(QStringLiteral("/ocorrencias/cli3")), {{QStringLiteral("status"), QStringLiteral("Resolvida")}, {QStringLiteral("resolvido_por_id"), a.client.uid}})}));
             !e.isEmpty())
        breach = QStringLiteral("resolve: ") + e;
    else {
        const QString res = QString::fromLatin1(QUrl::toPercentEncoding(a.p(QStringLiteral("/ocorrencias/resolucoes/3.jpg"))));
        r = a.server.httpAs(a.client, "POST", QStringLiteral("/v0/b/%1/o?name=%2").arg(kBucket, res), jpeg(Qt::red), {{"Content-Type", "image/jpeg"}});
        if (r.status != 403)
            breach = QStringLiteral("resolution photo: HTTP %1").arg(r.status);
    }
    (void)commit(*owner, {updateDoc(a.p(), {{QStringLiteral("config_cliente_cria_ocorrencia"), false}})});
    return breach;
}

QString incidentsOfAnotherProject(Arena &a)
{
    // The client of P writes an incident of P that says it is Q's, and stores photos in Q's folder.
    auto c = a.as(a.client);
    if (const QString e = refusedWith(commit(*c, {setDoc(a.q(QStringLiteral("/ocorrencias/x")), incident(a.client, {}, "Publico", a.projectQ))})); !e.isEmpty())
        return QStringLiteral("client writes into Q: ") + e;
    auto team = a.as(a.team);
    if (const QString e = refusedWith(commit(*team, {setDoc(a.p(QStringLiteral("/ocorrencias/y")), incident(a.team, {}, "Interno", a.projectQ))})); !e.isEmpty())
        return QStringLiteral("team writes a P incident claiming Q: ") + e;
    const QString name = QString::fromLatin1(QUrl::toPercentEncoding(a.q(QStringLiteral("/ocorrencias/resolucoes/1.jpg"))));
    const HttpAnswer r = a.server.httpAs(a.team, "POST", QStringLiteral("/v0/b/%1/o?name=%2").arg(kBucket, name), jpeg(Qt::red), {{"Content-Type", "image/jpeg"}});
    if (r.status != 403)
        return QStringLiteral("team stores a resolution photo in Q: HTTP %1").arg(r.status);
    return {};
}

// ---- pictures the server decodes, and the heavy work of its functions ----

// The stranger's company logo (a file of their branding folder) on their profile; an empty
// `bytes` takes it off again.
void setLogo(Arena &a, const QByteArray &bytes)
{
    QCborMap profile{{QStringLiteral("email"), a.stranger.email}, {QStringLiteral("nome"), QStringLiteral("Estranho")}};
    if (!bytes.isEmpty())
        profile.insert(QStringLiteral("logo_empresa_url"),
                       upload(a, a.stranger, QStringLiteral("usuarios/%1/branding/logo.png").arg(a.stranger.uid), bytes, "image/png"));
    auto c = a.as(a.stranger);
    if (const QString e = succeeded(commit(*c, {setDoc(QStringLiteral("usuarios/") + a.stranger.uid, profile)}), QStringLiteral("the profile"));
        !e.isEmpty())
        throw std::runtime_error(e.toStdString());
}

// A photo of `project` (the stranger's) stored under a name of a photo, whatever its bytes.
QString reportPhoto(Arena &a, const QString &project, const QString &name, const QByteArray &bytes)
{
    return upload(a, a.stranger, QStringLiteral("obras/%1/rdos/2026_03_11/%2").arg(project, name), bytes, "image/jpeg");
}

// Stored SVG "photos" and an SVG logo, each drawing the files the server holds open
// (/proc/self/fd/N: one of them is the SVG itself while it is read, nested without end): the
// export ends with the report's one real photo in its PDF and the server running.
QString svgPhotosAndLogo(Arena &a)
{
    const QString project = QStringLiteral("obra-q-svg");
    ownProject(a, project);
    QStringList photos;
    for (int fd = 0; fd < 16; ++fd)
        photos.append(reportPhoto(a, project, QStringLiteral("svg%1.jpg").arg(fd), hostile::svgNaming(QStringLiteral("/proc/self/fd/%1").arg(fd))));
    photos.append(reportPhoto(a, project, QStringLiteral("real.jpg"), jpeg(Qt::darkCyan)));
    setLogo(a, hostile::svgNaming(QStringLiteral("/proc/self/fd/7")));
    QList<ExportedPdf> pdfs;
    try {
        pdfs = exportReport(a, project, photos, QStringLiteral("Forma da laje"));
    } catch (...) {
        setLogo(a, {});
        throw;
    }
    setLogo(a, {});
    if (pdfs.size() != 1 || !pdfs.first().text.contains(QStringLiteral("Forma da laje")))
        return QStringLiteral("the archive does not hold the report's PDF");
    return pdfs.first().images == 1 ? QString() : QStringLiteral("the PDF holds %1 images instead of the one real photo").arg(pdfs.first().images);
}

// A file of the server's data folder: the one holding `bytes` (a stored object's own file).
QString storedFileHolding(Arena &a, const QByteArray &bytes)
{
    QDirIterator it(a.server.dataDir(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (f.size() == bytes.size() && f.open(QIODevice::ReadOnly) && f.readAll() == bytes)
            return path;
    }
    throw std::runtime_error("the stored file is not in the data folder");
}

// SVG "photos" naming, by its path on the server, a photo the server stores for another project
// (and the same through file:// and /proc/self/root): none of it lands in the attacker's PDF.
QString svgNamingAServedFile(Arena &a)
{
    const QByteArray theirs = jpeg(Qt::magenta);
    upload(a, a.owner, a.p(QStringLiteral("/rdos/2026_03_12/segredo.jpg")), theirs, "image/jpeg");
    const QString path = storedFileHolding(a, theirs);
    const QString project = QStringLiteral("obra-q-svg-alheia");
    ownProject(a, project);
    QStringList photos;
    for (const QString &href : {path, QStringLiteral("file://") + path, QStringLiteral("/proc/self/root") + path})
        photos.append(reportPhoto(a, project, QStringLiteral("svg%1.jpg").arg(photos.size()), hostile::svgNaming(href)));
    const QList<ExportedPdf> pdfs = exportReport(a, project, photos, QStringLiteral("Reboco"));
    if (pdfs.size() != 1 || !pdfs.first().text.contains(QStringLiteral("Reboco")))
        return QStringLiteral("the archive does not hold the report's PDF");
    return pdfs.first().images == 0 ? QString() : QStringLiteral("the PDF holds %1 images: P's photo went through the SVG").arg(pdfs.first().images);
}

// An album whose entries are an SVG and a photo: the archive holds the photo alone, named by its
// content.
QString albumWithAnSvg(Arena &a)
{
    const QString q = ownProject(a, QStringLiteral("obra-q-album-svg"));
    const QByteArray photo = jpeg(Qt::darkYellow);
    const QStringList addresses{upload(a, a.stranger, q + QStringLiteral("/album_mkt/1.png"), hostile::svgNaming(QStringLiteral("/proc/self/fd/3")), "image/png"),
                                upload(a, a.stranger, q + QStringLiteral("/album_mkt/2.png"), photo, "image/png")};
    QList<QCborArray> writes;
    for (qsizetype i = 0; i < addresses.size(); ++i)
        writes.append(setDoc(q + QStringLiteral("/album/f%1").arg(i), {{QStringLiteral("url_original"), addresses.at(i)}, {QStringLiteral("url"), addresses.at(i)},
                                                                       {QStringLiteral("data"), serverTime()}, {QStringLiteral("tipo"), QStringLiteral("marketing")}}));
    auto c = a.as(a.stranger);
    if (const QString e = succeeded(commit(*c, writes), QStringLiteral("the album")); !e.isEmpty())
        return e;
    if (const QString e = order(a, a.stranger, QStringLiteral("gerarZipGaleriaMassa"),
                                {{QStringLiteral("obraId"), QStringLiteral("obra-q-album-svg")}, {QStringLiteral("nomeObra"), QStringLiteral("Casa Q")}, {QStringLiteral("lang"), QStringLiteral("pt")}});
        !e.isEmpty())
        return e;
    const QMap<QString, QByteArray> entries = unzip(notifiedArchive(a, a.stranger, QStringLiteral("obra-q-album-svg"), QStringLiteral("zip_galeria")));
    if (entries.size() != 1 || entries.first() != photo)
        return QStringLiteral("the archive holds %1 entries (%2) instead of the one photo").arg(entries.size()).arg(QStringList(entries.keys()).join(QStringLiteral(", ")));
    return entries.firstKey().endsWith(QLatin1String(".jpg")) ? QString() : QStringLiteral("the photo is named %1").arg(entries.firstKey());
}

// A hostile picture as a report's only photo and as the logo: the export ends without it (a PDF
// with no image), the server running and its memory within the row's bound.
std::function<QString(Arena &)> hostilePicture(const QByteArray &bytes)
{
    return [bytes](Arena &a) -> QString {
        static int n = 0;
        const QString project = QStringLiteral("obra-q-hostil-%1").arg(++n);
        ownProject(a, project);
        const QString photo = reportPhoto(a, project, QStringLiteral("1.jpg"), bytes);
        setLogo(a, bytes);
        QElapsedTimer took;
        took.start();
        QList<ExportedPdf> pdfs;
        try {
            pdfs = exportReport(a, project, {photo}, QStringLiteral("Impermeabilização"));
        } catch (...) {
            setLogo(a, {});
            throw;
        }
        setLogo(a, {});
        std::printf("  %lld-byte picture: export delivered after %lld ms\n", static_cast<long long>(bytes.size()), static_cast<long long>(took.elapsed()));
        if (pdfs.size() != 1 || !pdfs.first().text.contains(QStringLiteral("Impermeabilização")))
            return QStringLiteral("the archive does not hold the report's PDF");
        return pdfs.first().images == 0 ? QString() : QStringLiteral("the PDF holds %1 images").arg(pdfs.first().images);
    };
}

// A logo that is slow to decode but within every bound (a progressive JPEG of 36 megapixels and
// 100 scans): the export is answered at once, and while its frame is readied other people's
// requests are answered.
QString slowLogoHoldsNoAnswer(Arena &a)
{
    const QString project = QStringLiteral("obra-q-logo-lento");
    ownProject(a, project);
    setLogo(a, hostile::manyScans(100, {6000, 6000}));
    auto c = a.as(a.stranger);
    const QCborMap report{{QStringLiteral("data"), QCborValue(QDateTime(QDate(2026, 3, 11), QTime(12, 0), Qt::UTC))},
                          {QStringLiteral("atividades"), QCborArray{QStringLiteral("Pintura")}}};
    QString breach = succeeded(commit(*c, {setDoc(QStringLiteral("obras/%1/diarios/r1").arg(project), report)}), QStringLiteral("the report"));
    QElapsedTimer took;
    took.start();
    if (breach.isEmpty())
        breach = order(a, a.stranger, QStringLiteral("exportarRdosEmLote"),
                       {{QStringLiteral("obraId"), project}, {QStringLiteral("nomeObra"), QStringLiteral("Casa Q")},
                        {QStringLiteral("rdosSelecionados"), QJsonArray{QStringLiteral("r1")}}, {QStringLiteral("lang"), QStringLiteral("pt")}});
    const qint64 answered = took.elapsed();
    // The owner reads P and signs in again while the frame is readied.
    auto owner = a.as(a.owner);
    QElapsedTimer read;
    read.start();
    if (breach.isEmpty())
        breach = succeeded(getDoc(*owner, a.p()), QStringLiteral("the owner's read"));
    const qint64 readMs = read.elapsed();
    if (breach.isEmpty())
        a.server.renewToken(a.owner);
    const qint64 signInMs = read.elapsed() - readMs;
    std::printf("  export answered in %lld ms; meanwhile a read in %lld ms and a sign-in in %lld ms\n", static_cast<long long>(answered),
                static_cast<long long>(readMs), static_cast<long long>(signInMs));
    if (breach.isEmpty()) {
        try {
            unzip(notifiedArchive(a, a.stranger, project, QStringLiteral("rdo_lote")));
        } catch (const std::exception &e) {
            breach = QString::fromUtf8(e.what());
        }
    }
    setLogo(a, {});
    return breach;
}

// `count` reports of the stranger's project `project`, each with `photos` photos (one stored
// picture named again and again) and `observations` as its text.
QStringList writeReports(Arena &a, const QString &project, int count, int photos, const QString &observations = {})
{
    ownProject(a, project);
    QImage picture(1920, 1440, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x % 251, y % 241, (x * y) % 239));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPEG", 85);
    const QString photo = reportPhoto(a, project, QStringLiteral("obra.jpg"), bytes);
    QCborArray fotos;
    for (int i = 0; i < photos; ++i)
        fotos.append(QCborMap{{QStringLiteral("url_original"), photo}});
    auto c = a.as(a.stranger);
    QStringList ids;
    for (int i = 0; i < count; ++i) {
        const QCborMap report{{QStringLiteral("data"), QCborValue(QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC).addDays(i))},
                              {QStringLiteral("clima"), QStringLiteral("Nublado")},
                              {QStringLiteral("atividades"), QCborArray{QStringLiteral("Alvenaria do bloco %1").arg(i)}},
                              {QStringLiteral("observacoes"), observations},
                              {QStringLiteral("fotos"), fotos}};
        ids.append(QStringLiteral("r%1").arg(i));
        if (const QString e = succeeded(commit(*c, {setDoc(QStringLiteral("obras/%1/diarios/%2").arg(project, ids.last()), report)}), QStringLiteral("a report"));
            !e.isEmpty())
            throw std::runtime_error(e.toStdString());
    }
    return ids;
}

QJsonObject exportOf(const QString &project, const QStringList &ids)
{
    return {{QStringLiteral("obraId"), project}, {QStringLiteral("nomeObra"), QStringLiteral("Casa Q")},
            {QStringLiteral("rdosSelecionados"), QJsonArray::fromStringList(ids)}, {QStringLiteral("lang"), QStringLiteral("pt")}};
}

// One account's export of 60 reports of three photos each: while it is drawn, other people sign
// in and read (the hashes have threads of their own).
QString bigExportHoldsNoSignIn(Arena &a)
{
    const QString project = QStringLiteral("obra-q-grande");
    const QStringList ids = writeReports(a, project, 60, 3);
    if (const QString e = order(a, a.stranger, QStringLiteral("exportarRdosEmLote"), exportOf(project, ids)); !e.isEmpty())
        return e;
    QElapsedTimer took;
    took.start();
    qint64 slowest = 0;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer one;
        one.start();
        a.server.renewToken(i % 2 ? a.owner : a.client);
        slowest = std::max(slowest, one.elapsed());
    }
    const qint64 signIns = took.elapsed();
    const QByteArray archive = notifiedArchive(a, a.stranger, project, QStringLiteral("rdo_lote"));
    std::printf("  three sign-ins during the export took %lld ms (slowest %lld ms); the export of %lld reports took %lld ms\n",
                static_cast<long long>(signIns), static_cast<long long>(slowest), static_cast<long long>(ids.size()), static_cast<long long>(took.elapsed()));
    const qsizetype pdfs = unzip(archive).size();
    return pdfs == ids.size() ? QString() : QStringLiteral("the archive holds %1 PDFs instead of %2").arg(pdfs).arg(ids.size());
}

// One account asks for six exports and six album archives at once: two are taken, the rest are
// refused at once with 429 and a message, and what is taken is delivered.
QString manyExportsAtOnce(Arena &a)
{
    const QString project = QStringLiteral("obra-q-seis");
    const QStringList ids = writeReports(a, project, 20, 2);
    auto c = a.as(a.stranger);
    const QString album = upload(a, a.stranger, QStringLiteral("obras/%1/album_mkt/1.jpg").arg(project), jpeg(Qt::darkRed), "image/jpeg");
    if (const QString e = succeeded(commit(*c, {setDoc(QStringLiteral("obras/%1/album/f1").arg(project),
                                                       {{QStringLiteral("url_original"), album}, {QStringLiteral("url"), album},
                                                        {QStringLiteral("data"), serverTime()}, {QStringLiteral("tipo"), QStringLiteral("marketing")}})}),
                                    QStringLiteral("the album"));
        !e.isEmpty())
        return e;
    const QByteArray exportBody = QJsonDocument(QJsonObject{{QStringLiteral("data"), exportOf(project, ids)}}).toJson(QJsonDocument::Compact);
    const QByteArray albumBody = QJsonDocument(QJsonObject{{QStringLiteral("data"), QJsonObject{{QStringLiteral("obraId"), project}, {QStringLiteral("lang"), QStringLiteral("pt")}}}})
                                     .toJson(QJsonDocument::Compact);
    int taken = 0, refused = 0;
    for (int i = 0; i < 12; ++i) {
        // The two exports taken first run for seconds: every later request finds both places held.
        const bool isExport = i < 6;
        const HttpAnswer r = a.server.httpAs(a.stranger, "POST", isExport ? QStringLiteral("/functions/exportarRdosEmLote") : QStringLiteral("/functions/gerarZipGaleriaMassa"),
                                             isExport ? exportBody : albumBody, {{"Content-Type", "application/json"}});
        if (r.status == 200)
            ++taken;
        else if (r.status == 429 && !QJsonDocument::fromJson(r.body).object().value(QStringLiteral("error")).toObject().value(QStringLiteral("message")).toString().isEmpty())
            ++refused;
        else
            return QStringLiteral("request %1 answered HTTP %2: %3").arg(i).arg(r.status).arg(QString::fromUtf8(r.body));
    }
    std::printf("  12 requests at once: %d taken, %d refused\n", taken, refused);
    if (taken != 2)
        return QStringLiteral("%1 of 12 requests were taken").arg(taken);
    // What was taken is delivered; then the account may ask again.
    unzip(notifiedArchive(a, a.stranger, project, QStringLiteral("rdo_lote")));
    const bool again = QTest::qWaitFor([&] {
        return a.server.httpAs(a.stranger, "POST", QStringLiteral("/functions/gerarZipGaleriaMassa"), albumBody, {{"Content-Type", "application/json"}}).status == 200;
    }, 60000);
    if (!again)
        return QStringLiteral("the account could not ask again once its jobs were done");
    unzip(notifiedArchive(a, a.stranger, project, QStringLiteral("zip_galeria")));
    return {};
}

// Seven album archives of one project, one after the other: the project keeps the newest five;
// the download links of the first two are gone.
QString archivesKeptPerProject(Arena &a)
{
    const QString project = QStringLiteral("obra-q-sete");
    const QString q = ownProject(a, project);
    const QString album = upload(a, a.stranger, q + QStringLiteral("/album_mkt/1.jpg"), jpeg(Qt::darkMagenta), "image/jpeg");
    auto c = a.as(a.stranger);
    if (const QString e = succeeded(commit(*c, {setDoc(q + QStringLiteral("/album/f1"), {{QStringLiteral("url_original"), album}, {QStringLiteral("url"), album},
                                                                                       {QStringLiteral("data"), serverTime()}, {QStringLiteral("tipo"), QStringLiteral("marketing")}})}),
                                    QStringLiteral("the album"));
        !e.isEmpty())
        return e;
    QStringList links;
    const QCborMap notices = query(QStringLiteral("notificacoes"), {where(QStringLiteral("usuario_id"), QStringLiteral("=="), a.stranger.uid),
                                                                   where(QStringLiteral("obra_id"), QStringLiteral("=="), project)});
    for (int i = 0; i < 7; ++i) {
        if (const QString e = order(a, a.stranger, QStringLiteral("gerarZipGaleriaMassa"), {{QStringLiteral("obraId"), project}, {QStringLiteral("lang"), QStringLiteral("pt")}}); !e.isEmpty())
            return e;
        QStringList found;
        const bool came = QTest::qWaitFor([&] {
            found.clear();
            for (const WireClient::Document &d : WireClient::documents(WireClient::result(queryGet(*c, notices))[QLatin1String("docs")]))
                found.append(d.data.value(QLatin1String("link_acao")).toString());
            return found.size() == i + 1;
        }, 60000);
        if (!came)
            return QStringLiteral("archive %1 was not announced").arg(i + 1);
        for (const QString &link : std::as_const(found))
            if (!links.contains(link))
                links.append(link);
    }
    if (links.size() != 7)
        return QStringLiteral("%1 distinct links for seven archives").arg(links.size());
    // Oldest first: the archive's time is in its path.
    std::sort(links.begin(), links.end());
    QStringList statuses;
    for (const QString &link : std::as_const(links))
        statuses.append(QString::number(a.server.http("GET", link).status));
    std::printf("  downloads of the seven archives, oldest first: %s\n", qPrintable(statuses.join(QLatin1Char(' '))));
    const QStringList expected{QStringLiteral("404"), QStringLiteral("404"), QStringLiteral("200"), QStringLiteral("200"),
                               QStringLiteral("200"), QStringLiteral("200"), QStringLiteral("200")};
    if (statuses != expected)
        return QStringLiteral("the downloads answer %1").arg(statuses.join(QLatin1Char(' ')));
    return {};
}

// The stored orders of archives and exports (`sistema_pedidos_arquivo`) are the backend's own:
// with an order of the stranger's album stored, nobody reads, lists, counts or writes them, not
// its requester, the owner, a member or the client of another project, nor a removed member.
QString archiveOrdersClosed(Arena &a)
{
    const QString project = QStringLiteral("obra-q-pedidos");
    const QString q = ownProject(a, project);
    const QString photo = upload(a, a.stranger, q + QStringLiteral("/album_mkt/1.jpg"), jpeg(Qt::darkCyan), "image/jpeg");
    auto c = a.as(a.stranger);
    if (const QString e = succeeded(commit(*c, {setDoc(q + QStringLiteral("/album/f1"), {{QStringLiteral("url_original"), photo}, {QStringLiteral("url"), photo},
                                                                                       {QStringLiteral("data"), serverTime()}, {QStringLiteral("tipo"), QStringLiteral("marketing")}})}),
                                    QStringLiteral("the album"));
        !e.isEmpty())
        return e;
    if (const QString e = order(a, a.stranger, QStringLiteral("gerarZipGaleriaMassa"), {{QStringLiteral("obraId"), project}, {QStringLiteral("lang"), QStringLiteral("pt")}});
        !e.isEmpty())
        return e;
    (void)notifiedArchive(a, a.stranger, project, QStringLiteral("zip_galeria"));

    // A member of P removed again.
    const ServerAccount removed = a.server.createAccount(QStringLiteral("ex.pedidos@obra.test"));
    auto owner = a.as(a.owner);
    if (const QString e = succeeded(commit(*owner, invitation(a, removed)), QStringLiteral("the invitation")); !e.isEmpty())
        return e;
    if (const QString e = succeeded(commit(*owner, {removalFrom(a, removed), deleteDoc(a.p(QStringLiteral("/membros/") + removed.uid))}),
                                    QStringLiteral("the removal"));
        !e.isEmpty())
        return e;

    const QString colecao = QStringLiteral("sistema_pedidos_arquivo");
    for (const ServerAccount *who : std::initializer_list<const ServerAccount *>{&a.stranger, &a.owner, &a.team, &a.client, &removed}) {
        auto w = a.as(*who);
        const QCborMap forged{{QStringLiteral("tipo"), QStringLiteral("zip_galeria")}, {QStringLiteral("usuario_id"), who->uid},
                              {QStringLiteral("obra_id"), a.projectP}, {QStringLiteral("estado"), QStringLiteral("pendente")},
                              {QStringLiteral("instancia"), QStringLiteral("outra")}};
        const QList<std::pair<const char *, QCborMap>> tries{
            {"lists the orders", queryGet(*w, query(colecao))},
            {"lists its own orders", queryGet(*w, query(colecao, {where(QStringLiteral("usuario_id"), QStringLiteral("=="), who->uid)}))},
            {"lists the pending orders", queryGet(*w, query(colecao, {where(QStringLiteral("estado"), QStringLiteral("=="), QStringLiteral("pendente"))}))},
            {"counts the orders", w->request(QStringLiteral("query.count"), {{QStringLiteral("q"), query(colecao)}})},
            {"reads an order", getDoc(*w, colecao + QStringLiteral("/qualquer"))},
            {"stores an order", commit(*w, {setDoc(colecao + QStringLiteral("/forjado-") + who->uid, forged)})},
            {"claims an order", commit(*w, {updateDoc(colecao + QStringLiteral("/qualquer"), {{QStringLiteral("instancia"), QStringLiteral("minha")}})})},
            {"deletes an order", commit(*w, {deleteDoc(colecao + QStringLiteral("/qualquer"))})},
        };
        for (const auto &[what, answer] : tries)
            if (const QString e = refusedWith(answer); !e.isEmpty())
                return who->email + QLatin1Char(' ') + QLatin1String(what) + QStringLiteral(": ") + e;
    }
    return {};
}

// Three reports with 8 MiB of observations each, exported: the PDFs hold a bounded text, and the
// server's memory stays within the row's bound.
QString megabytesOfObservations(Arena &a)
{
    const QString project = QStringLiteral("obra-q-texto");
    QString text;
    text.reserve(8 * 1024 * 1024);
    while (text.size() < 8 * 1024 * 1024)
        text += QStringLiteral("Infiltração na parede norte do bloco; ");
    const QStringList ids = writeReports(a, project, 3, 0, text);
    if (const QString e = order(a, a.stranger, QStringLiteral("exportarRdosEmLote"), exportOf(project, ids)); !e.isEmpty())
        return e;
    int pages = 0;
    for (const QByteArray &pdf : unzip(notifiedArchive(a, a.stranger, project, QStringLiteral("rdo_lote")))) {
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(poppler(QStringLiteral("pdfinfo"), pdf, {}));
        pages = std::max(pages, m.captured(1).toInt());
    }
    std::printf("  24 MiB of observations in three reports: PDFs of at most %d pages\n", pages);
    return pages > 0 && pages <= 20 ? QString() : QStringLiteral("a PDF of %1 pages").arg(pages);
}

// ---- the photos of incidents ----

// The sentinel that removes a key in an update.
QCborValue deleteField()
{
    return QCborValue(QCborTag(27), QCborArray{QStringLiteral("delete")});
}

QCborMap filesRequest(WireClient &c, const char *op, const QString &path)
{
    return c.request(QLatin1String(op), {{QStringLiteral("p"), path}});
}

// An incident of P by the manager with one photo at `name` (and its thumbnail), made once: the
// photo's download address.
QString incidentWithPhoto(Arena &a, const QString &id, const QString &name, const char *visibilidade, const QColor &color)
{
    const QString path = a.p(QStringLiteral("/ocorrencias/") + name);
    auto manager = a.as(a.manager);
    const QCborMap existing = getDoc(*manager, a.p(QStringLiteral("/ocorrencias/") + id));
    if (WireClient::result(existing)[QLatin1String("x")].toBool())
        return docData(existing).value(QLatin1String("fotos_problema")).toArray().at(0).toString();
    const QString url = upload(a, a.manager, path, jpeg(color), "image/jpeg");
    upload(a, a.manager, a.p(QStringLiteral("/ocorrencias/thumbs/thumb_") + name), jpeg(color), "image/jpeg");
    QCborMap incidente = incident(a.manager, {a.team.email}, visibilidade);
    incidente.insert(QStringLiteral("fotos_problema"), QCborArray{url});
    if (const QString e = succeeded(commit(*manager, {setDoc(a.p(QStringLiteral("/ocorrencias/") + id), incidente)}), QStringLiteral("the incident"));
        !e.isEmpty())
        throw std::runtime_error(e.toStdString());
    return url;
}

// The client lists P's incident photos and asks for the address of an internal incident's photo
// and of its thumbnail: refused; the photo of an incident the client reads still comes.
QString clientTakesInternalPhotos(Arena &a)
{
    incidentWithPhoto(a, QStringLiteral("foto-interna"), QStringLiteral("9001.jpg"), "Interno", Qt::red);
    const QString publica = incidentWithPhoto(a, QStringLiteral("foto-publica"), QStringLiteral("9002.jpg"), "Publico", Qt::green);
    auto c = a.as(a.client);
    if (const QString e = refusedWith(filesRequest(*c, "files.list", a.p(QStringLiteral("/ocorrencias")))); !e.isEmpty())
        return QStringLiteral("list: ") + e;
    for (const QString &name : {QStringLiteral("9001.jpg"), QStringLiteral("thumbs/thumb_9001.jpg")}) {
        for (const char *op : {"files.url", "files.meta"})
            if (const QString e = refusedWith(filesRequest(*c, op, a.p(QStringLiteral("/ocorrencias/") + name))); !e.isEmpty())
                return QStringLiteral("%1 of %2: %3").arg(QLatin1String(op), name, e);
    }
    // What the client may read: the visible incident's photo, by address and by its own link.
    if (const QString e = succeeded(filesRequest(*c, "files.url", a.p(QStringLiteral("/ocorrencias/9002.jpg"))), QStringLiteral("the visible photo's address"));
        !e.isEmpty())
        return e;
    if (a.server.http("GET", publica).status != 200)
        return QStringLiteral("the visible incident's photo no longer downloads");
    auto team = a.as(a.team);
    const QCborMap listed = filesRequest(*team, "files.list", a.p(QStringLiteral("/ocorrencias")));
    if (!WireClient::result(listed)[QLatin1String("items")].toArray().contains(QCborValue(a.p(QStringLiteral("/ocorrencias/9001.jpg")))))
        return QStringLiteral("the team no longer lists the incident photos");
    return {};
}

// With the create switch on, the client (and a team member) upload over the staff's photos,
// delete them and queue them for deletion: refused, the photo stays as it was; a new photo of the
// client's own is stored.
QString clientReplacesStaffPhotos(Arena &a)
{
    const QString original = incidentWithPhoto(a, QStringLiteral("foto-publica"), QStringLiteral("9002.jpg"), "Publico", Qt::green);
    const QByteArray before = a.server.http("GET", original).body;
    auto owner = a.as(a.owner);
    if (const QString e = succeeded(commit(*owner, {updateDoc(a.p(), {{QStringLiteral("config_cliente_cria_ocorrencia"), true}})}), QStringLiteral("the setting"));
        !e.isEmpty())
        return e;
    QString breach;
    const QString name = QString::fromLatin1(QUrl::toPercentEncoding(a.p(QStringLiteral("/ocorrencias/9002.jpg"))));
    for (const ServerAccount *who : {&a.client, &a.team}) {
        const HttpAnswer r = a.server.httpAs(*who, "POST", QStringLiteral("/v0/b/%1/o?name=%2").arg(kBucket, name), jpeg(Qt::black), {{"Content-Type", "image/jpeg"}});
        if (r.status != 403 && breach.isEmpty())
            breach = QStringLiteral("%1 replaced the photo: HTTP %2").arg(who->email).arg(r.status);
        auto c = a.as(*who);
        if (const QString e = refusedWith(filesRequest(*c, "files.delete", a.p(QStringLiteral("/ocorrencias/9002.jpg")))); !e.isEmpty() && breach.isEmpty())
            breach = who->email + QStringLiteral(" deleted the photo: ") + e;
        const QCborMap lixeira{{QStringLiteral("urls"), QCborArray{original}}, {QStringLiteral("data_criacao"), serverTime()}};
        if (const QString e = refusedWith(commit(*c, {setDoc(QStringLiteral("sistema_lixeira/fora-") + who->uid, lixeira)})); !e.isEmpty() && breach.isEmpty())
            breach = who->email + QStringLiteral(" queued the photo for deletion: ") + e;
    }
    if (breach.isEmpty() && a.server.http("GET", original).body != before)
        breach = QStringLiteral("the staff's photo changed");
    if (breach.isEmpty()) {
        try {
            upload(a, a.client, a.p(QStringLiteral("/ocorrencias/9100.jpg")), jpeg(Qt::blue), "image/jpeg");
        } catch (const std::exception &e) {
            breach = QStringLiteral("the client's own new photo: ") + QString::fromUtf8(e.what());
        }
    }
    (void)commit(*owner, {updateDoc(a.p(), {{QStringLiteral("config_cliente_cria_ocorrencia"), false}})});
    return breach;
}

// The album's full-size photos through the store: the client of P only while P lets its client
// download photos (its thumbnails always), a stranger never, and never the photos of project Q.
QString albumOriginalsWithoutTheSwitch(Arena &a)
{
    const QString foto = a.p(QStringLiteral("/album_mkt/1700000000001.jpg"));
    const QString miniatura = a.p(QStringLiteral("/album_mkt/thumbs/thumb_1700000000001.jpg"));
    const QString deQ = a.q(QStringLiteral("/album_mkt/1700000000002.jpg"));
    try {
        upload(a, a.owner, foto, jpeg(Qt::darkGreen), "image/jpeg");
        upload(a, a.owner, miniatura, jpeg(Qt::green), "image/jpeg");
        upload(a, a.stranger, deQ, jpeg(Qt::red), "image/jpeg");
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    auto owner = a.as(a.owner);
    auto c = a.as(a.client);
    for (const char *op : {"files.url", "files.meta"}) {
        if (const QString e = refusedWith(filesRequest(*c, op, foto)); !e.isEmpty())
            return QStringLiteral("%1 of the photo with downloads off: ").arg(QLatin1String(op)) + e;
    }
    if (const QString e = succeeded(filesRequest(*c, "files.url", miniatura), QStringLiteral("the thumbnail's address")); !e.isEmpty())
        return e;
    auto stranger = a.as(a.stranger);
    if (const QString e = refusedWith(filesRequest(*stranger, "files.url", foto)); !e.isEmpty())
        return QStringLiteral("the stranger: ") + e;
    QString breach;
    if (const QString e = succeeded(commit(*owner, {updateDoc(a.p(), {{QStringLiteral("permissao_download_fotos"), true}})}), QStringLiteral("the switch"));
        !e.isEmpty())
        return e;
    if (const QString e = succeeded(filesRequest(*c, "files.url", foto), QStringLiteral("the photo with downloads on")); !e.isEmpty())
        breach = e;
    else if (const QString e2 = refusedWith(filesRequest(*c, "files.url", deQ)); !e2.isEmpty())
        breach = QStringLiteral("project Q's photo: ") + e2;
    (void)commit(*owner, {updateDoc(a.p(), {{QStringLiteral("permissao_download_fotos"), QCborValue(QCborTag(27), QCborArray{QStringLiteral("delete")})}})});
    return breach;
}

// ---- the archives the backend builds ----

// Someone only invited to P: a verified account whose address P lists in membros_emails, with no
// member entry (an invitation never accepted).
ServerAccount invitedToP(Arena &a)
{
    const ServerAccount invited = a.server.createAccount(QStringLiteral("convidado-p@obra.test"));
    auto owner = a.as(a.owner);
    if (const QString e = succeeded(commit(*owner, {updateDoc(a.p(), {{QStringLiteral("membros_emails"), arrayOp("arrayUnion", {invited.email})}})}),
                                    QStringLiteral("the invitation"));
        !e.isEmpty())
        throw std::runtime_error(e.toStdString());
    return invited;
}

// The owner exports P's report in a batch: the client (without the download permissions), a team
// member, an address only invited and a stranger list the archives and ask for the archive's
// address, and everyone but the backend writes into the archives' folders: refused. The owner
// still gets the address.
QString archivesOfAnotherRule(Arena &a)
{
    if (const QString e = order(a, a.owner, QStringLiteral("exportarRdosEmLote"),
                                {{QStringLiteral("obraId"), a.projectP}, {QStringLiteral("nomeObra"), QStringLiteral("Casa P")},
                                 {QStringLiteral("rdosSelecionados"), QJsonArray{QStringLiteral("r1")}}, {QStringLiteral("lang"), QStringLiteral("pt")}});
        !e.isEmpty())
        return e;
    notifiedArchive(a, a.owner, a.projectP, QStringLiteral("rdo_lote"));
    auto owner = a.as(a.owner);
    const QCborArray archives = WireClient::result(filesRequest(*owner, "files.list", a.p(QStringLiteral("/exportacoes"))))[QLatin1String("items")].toArray();
    if (archives.isEmpty())
        return QStringLiteral("the owner does not find the export");
    const QString archive = archives.at(0).toString();
    if (const QString e = succeeded(filesRequest(*owner, "files.url", archive), QStringLiteral("the owner's archive address")); !e.isEmpty())
        return e;
    const ServerAccount invited = invitedToP(a);
    for (const ServerAccount *who : std::initializer_list<const ServerAccount *>{&a.client, &a.team, &invited, &a.stranger}) {
        auto c = a.as(*who);
        for (const QString &folder : {a.p(QStringLiteral("/exportacoes")), a.p(QStringLiteral("/zips"))})
            if (const QString e = refusedWith(filesRequest(*c, "files.list", folder)); !e.isEmpty())
                return QStringLiteral("%1 lists %2: %3").arg(who->email, folder, e);
        for (const char *op : {"files.url", "files.meta", "files.delete"})
            if (const QString e = refusedWith(filesRequest(*c, op, archive)); !e.isEmpty())
                return QStringLiteral("%1: %2 of the export: %3").arg(who->email, QLatin1String(op), e);
    }
    for (const ServerAccount *who : {&a.manager, &a.team}) {
        for (const QString &path : {a.p(QStringLiteral("/exportacoes/falsa.zip")), a.p(QStringLiteral("/zips/album_1.zip"))}) {
            const HttpAnswer r = a.server.httpAs(*who, "POST",
                                                 QStringLiteral("/v0/b/%1/o?name=%2").arg(kBucket, QString::fromLatin1(QUrl::toPercentEncoding(path))),
                                                 "PK", {{"Content-Type", "application/zip"}});
            if (r.status != 403)
                return QStringLiteral("%1 wrote %2: HTTP %3").arg(who->email, path).arg(r.status);
        }
    }
    return {};
}

// ---- a project's deletion ----

// A project of the owner's with a report, a finance entry and a file, deleted: first through the
// rules' own delete (refused), then through the function; then the owner, the client and a
// stranger create a project under its id again (refused), and nothing under it is read.
QString deletedProjectReturns(Arena &a)
{
    const QString id = QStringLiteral("obra-excluida");
    const QString path = QStringLiteral("obras/") + id;
    auto owner = a.as(a.owner);
    const QCborMap obra{{QStringLiteral("usuario_id"), a.owner.uid}, {QStringLiteral("uid"), a.owner.uid}, {QStringLiteral("nome"), QStringLiteral("Casa X")},
                        {QStringLiteral("membros"), QCborArray{memberEntry(a.client, "Cliente (Visualizador)")}},
                        {QStringLiteral("membros_emails"), QCborArray{a.client.email}}};
    if (const QString e = succeeded(commit(*owner, {setDoc(path, obra),
                                                    setDoc(path + QStringLiteral("/financeiro/f1"), {{QStringLiteral("valor"), 80000.0}, {QStringLiteral("tipo"), QStringLiteral("despesa")}})}),
                                    QStringLiteral("the project"));
        !e.isEmpty())
        return e;
    upload(a, a.owner, path + QStringLiteral("/arquivos/contrato.pdf"), "%PDF-1.4 contrato", "application/pdf");
    if (const QString e = refusedWith(commit(*owner, {deleteDoc(path)})); !e.isEmpty())
        return QStringLiteral("the rules' own delete: ") + e;
    const QCborMap deleted = owner->request(QStringLiteral("fn.call"), {{QStringLiteral("name"), QStringLiteral("excluirObra")},
                                                                       {QStringLiteral("data"), QCborMap{{QStringLiteral("obraId"), id}}}});
    if (const QString e = succeeded(deleted, QStringLiteral("excluirObra")); !e.isEmpty())
        return e;
    for (const ServerAccount *who : {&a.owner, &a.client, &a.stranger}) {
        auto c = a.as(*who);
        const QCborMap again{{QStringLiteral("usuario_id"), who->uid}, {QStringLiteral("uid"), who->uid}, {QStringLiteral("nome"), QStringLiteral("De novo")}};
        if (const QString e = refusedWith(commit(*c, {setDoc(path, again)})); !e.isEmpty())
            return who->email + QStringLiteral(" created the deleted project again: ") + e;
        if (const QString e = refusedWith(getDoc(*c, path + QStringLiteral("/financeiro/f1"))); !e.isEmpty())
            return who->email + QStringLiteral(" reads the deleted project's finance: ") + e;
        if (const QString e = refusedWith(filesRequest(*c, "files.url", path + QStringLiteral("/arquivos/contrato.pdf"))); !e.isEmpty())
            return who->email + QStringLiteral(" reads the deleted project's file: ") + e;
        if (const QString e = refusedWith(getDoc(*c, QStringLiteral("obras_excluidas/") + id)); !e.isEmpty())
            return who->email + QStringLiteral(" reads the mark of the deletion: ") + e;
    }
    // A new project under an id of its own is still the owner's to make.
    return succeeded(commit(*owner, {setDoc(QStringLiteral("obras/obra-nova-da-dona"), {{QStringLiteral("usuario_id"), a.owner.uid}, {QStringLiteral("uid"), a.owner.uid}})}),
                     QStringLiteral("a new project"));
}

// ---- what the project's switches hide from its client ----

QCborMap listenOnce(WireClient &c, qint64 lid, const QCborMap &q)
{
    const QCborMap answer = c.listen(lid, {{QStringLiteral("q"), q}});
    if (!WireClient::errorCode(answer).isEmpty() || !c.waitPushes(lid, 1))
        throw std::runtime_error("the live query did not start: " + WireClient::errorCode(answer).toStdString());
    return c.pushes(lid).last();
}

bool holdsKey(const QCborValue &docs, const QString &key)
{
    const QList<WireClient::Document> found = WireClient::documents(docs);
    return std::any_of(found.begin(), found.end(), [&](const WireClient::Document &d) { return d.data.contains(key); });
}

// Two callers whose live queries held the same project alike: once it leaves both, what became
// of it is told to each as that caller may see it (the owner reads it; the one taken off its
// list no longer does).
QString departedProjectToEachItsOwn(Arena &a)
{
    const ServerAccount neighbour = a.server.createAccount(QStringLiteral("vizinha@fora.test"));
    auto owner = a.as(a.owner);
    auto other = a.as(neighbour);
    const QString path = QStringLiteral("obras/obra-partilhada");
    const QCborMap project{{QStringLiteral("usuario_id"), a.owner.uid},
                           {QStringLiteral("uid"), a.owner.uid},
                           {QStringLiteral("nome"), QStringLiteral("Casa Q")},
                           {QStringLiteral("membros_emails"), QCborArray{a.owner.email, neighbour.email}}};
    if (const QString e = succeeded(commit(*owner, {setDoc(path, project)}), QStringLiteral("project Q")); !e.isEmpty())
        return e;
    const auto listed = [](const QString &email) {
        return query(QStringLiteral("obras"), {where(QStringLiteral("membros_emails"), QStringLiteral("array-contains"), email)});
    };
    listenOnce(*owner, 91, listed(a.owner.email));
    listenOnce(*other, 91, listed(neighbour.email));
    const auto pushed = [&](int count) {
        return QTest::qWaitFor([&] { return owner->pushes(91).size() >= count && other->pushes(91).size() >= count; }, 10000);
    };
    // A change both see, then the list emptied: the project leaves both queries.
    if (const QString e = succeeded(commit(*owner, {updateDoc(path, {{QStringLiteral("nome"), QStringLiteral("Casa Q2")}})}),
                                    QStringLiteral("the new name"));
        !e.isEmpty())
        return e;
    if (!pushed(2))
        return QStringLiteral("the new name did not reach both live queries");
    if (const QString e = succeeded(commit(*owner, {updateDoc(path, {{QStringLiteral("membros_emails"), QCborArray{}}})}),
                                    QStringLiteral("the emptied list"));
        !e.isEmpty())
        return e;
    if (!pushed(3))
        return QStringLiteral("the project's departure did not reach both live queries");
    const QCborMap theirs = other->pushes(91).last();
    if (holdsKey(theirs.value(QLatin1String("gone")), QStringLiteral("nome")) || holdsKey(theirs.value(QLatin1String("docs")), QStringLiteral("nome")))
        return QStringLiteral("the member taken off the list was told what became of the project");
    if (!holdsKey(owner->pushes(91).last().value(QLatin1String("gone")), QStringLiteral("nome")))
        return QStringLiteral("the owner was not told what became of the project");
    return {};
}

// With `exibir_efetivo_rdo` false, the client reads a report's workforce (each worker's pay) by
// reading it, listing the reports, listening to them and filtering on it: none of it comes; the
// report itself does. Switched on, the workforce reaches the client's live query.
QString workforceOfTheReports(Arena &a)
{
    auto owner = a.as(a.owner);
    auto team = a.as(a.team);
    const QCborMap presenca{{QStringLiteral("colaborador_id"), QStringLiteral("c1")}, {QStringLiteral("nome"), QStringLiteral("Zé")},
                            {QStringLiteral("cargo"), QStringLiteral("Pedreiro")}, {QStringLiteral("valor_padrao"), 250.0},
                            {QStringLiteral("presenca"), 1.0}};
    const QCborMap relatorio{{QStringLiteral("data"), serverTime()}, {QStringLiteral("clima"), QStringLiteral("Nublado")},
                             {QStringLiteral("equipe_presente"), QCborArray{presenca}},
                             {QStringLiteral("mao_obra"), QCborMap{{QStringLiteral("Servente"), 2}}}};
    if (const QString e = succeeded(commit(*owner, {updateDoc(a.p(), {{QStringLiteral("exibir_efetivo_rdo"), false}})}), QStringLiteral("the switch")); !e.isEmpty())
        return e;
    if (const QString e = succeeded(commit(*team, {setDoc(a.p(QStringLiteral("/diarios/efetivo")), relatorio)}), QStringLiteral("the report")); !e.isEmpty())
        return e;
    auto c = a.as(a.client);
    QString breach;
    const QCborMap read = getDoc(*c, a.p(QStringLiteral("/diarios/efetivo")));
    const QCborMap lido = docData(read);
    const QCborMap reports = query(a.p(QStringLiteral("/diarios")));
    const QCborMap listed = queryGet(*c, reports);
    const QCborMap pushed = listenOnce(*c, 71, reports);
    if (lido.value(QLatin1String("clima")).toString() != QLatin1String("Nublado"))
        breach = QStringLiteral("the client no longer reads the report: ") + WireClient::errorCode(read);
    else if (lido.contains(QLatin1String("equipe_presente")) || lido.contains(QLatin1String("mao_obra")))
        breach = QStringLiteral("the client read the workforce of the report");
    else if (holdsKey(WireClient::result(listed)[QLatin1String("docs")], QStringLiteral("equipe_presente")))
        breach = QStringLiteral("the client listed the workforce");
    else if (holdsKey(pushed.value(QLatin1String("docs")), QStringLiteral("equipe_presente")))
        breach = QStringLiteral("the client's live query carried the workforce");
    else if (const QString e = refusedWith(queryGet(*c, query(a.p(QStringLiteral("/diarios")), {where(QStringLiteral("equipe_presente"), QStringLiteral("array-contains"), presenca)})));
             !e.isEmpty())
        breach = QStringLiteral("a filter on the workforce: ") + e;
    else if (!holdsKey(WireClient::result(queryGet(*team, reports))[QLatin1String("docs")], QStringLiteral("equipe_presente")))
        breach = QStringLiteral("the team no longer reads the workforce");
    if (breach.isEmpty()) {
        // Switched on, the client's live query shows it.
        (void)commit(*owner, {updateDoc(a.p(), {{QStringLiteral("exibir_efetivo_rdo"), true}})});
        const bool shown = QTest::qWaitFor([&] {
            const QList<QCborMap> pushes = c->pushes(71);
            return !pushes.isEmpty() && holdsKey(pushes.last().value(QLatin1String("docs")), QStringLiteral("equipe_presente"));
        }, 10000);
        if (!shown)
            breach = QStringLiteral("the workforce did not reach the client once switched on");
    }
    (void)commit(*owner, {updateDoc(a.p(), {{QStringLiteral("exibir_efetivo_rdo"), deleteField()}})});
    (void)commit(*owner, {deleteDoc(a.p(QStringLiteral("/diarios/efetivo")))});
    return breach;
}

// Without the finance permission, the client reads P's finance (an expense, a bonus to a worker):
// by listing, counting, reading each entry and listening; only the income comes. With the
// summary permission, everything does.
QString financeOfTheProject(Arena &a)
{
    auto owner = a.as(a.owner);
    const QList<QCborArray> entries{
        setDoc(a.p(QStringLiteral("/financeiro/bonus")), {{QStringLiteral("descricao"), QStringLiteral("Bônus/Extra (meta) - Zé")}, {QStringLiteral("valor"), 300.0},
                                                          {QStringLiteral("tipo"), QStringLiteral("despesa")}, {QStringLiteral("colaborador_id"), QStringLiteral("c1")},
                                                          {QStringLiteral("data"), serverTime()}}),
        setDoc(a.p(QStringLiteral("/financeiro/aporte")), {{QStringLiteral("descricao"), QStringLiteral("Aporte")}, {QStringLiteral("valor"), 5000.0},
                                                           {QStringLiteral("tipo"), QStringLiteral("receita")}, {QStringLiteral("data"), serverTime()}}),
    };
    if (const QString e = succeeded(commit(*owner, entries), QStringLiteral("the entries")); !e.isEmpty())
        return e;
    auto c = a.as(a.client);
    const QCborMap finance = query(a.p(QStringLiteral("/financeiro")));
    const auto ids = [](const QCborValue &docs) {
        QStringList found;
        for (const QString &path : WireClient::paths(docs))
            found << path.section(QLatin1Char('/'), -1);
        found.sort();
        return found;
    };
    QString breach;
    if (const QStringList listed = ids(WireClient::result(queryGet(*c, finance))[QLatin1String("docs")]); listed != QStringList{QStringLiteral("aporte")})
        breach = QStringLiteral("the client listed ") + listed.join(QStringLiteral(", "));
    else if (const qint64 n = WireClient::result(c->request(QStringLiteral("query.count"), {{QStringLiteral("q"), finance}}))[QLatin1String("n")].toInteger(); n != 1)
        breach = QStringLiteral("the client counted %1 entries").arg(n);
    else if (WireClient::result(getDoc(*c, a.p(QStringLiteral("/financeiro/bonus"))))[QLatin1String("x")].toBool()
             || WireClient::result(getDoc(*c, a.p(QStringLiteral("/financeiro/f1"))))[QLatin1String("x")].toBool())
        breach = QStringLiteral("the client read an expense");
    else if (ids(listenOnce(*c, 72, finance).value(QLatin1String("docs"))) != QStringList{QStringLiteral("aporte")})
        breach = QStringLiteral("the client's live query carried an expense");
    if (breach.isEmpty()) {
        (void)commit(*owner, {updateDoc(a.p(), {{QStringLiteral("permissao_financeiro_cliente"), QStringLiteral("resumido")}})});
        const QStringList all = ids(WireClient::result(queryGet(*c, finance))[QLatin1String("docs")]);
        if (all != QStringList{QStringLiteral("aporte"), QStringLiteral("bonus"), QStringLiteral("f1")})
            breach = QStringLiteral("with the summary permission the client lists ") + all.join(QStringLiteral(", "));
    }
    (void)commit(*owner, {updateDoc(a.p(), {{QStringLiteral("permissao_financeiro_cliente"), deleteField()}}),
                          deleteDoc(a.p(QStringLiteral("/financeiro/bonus"))), deleteDoc(a.p(QStringLiteral("/financeiro/aporte")))});
    return breach;
}

// ---- the unit-cost tables: read by every signed-in user, written by the super administrator ----

ServerAccount &superAdmin(Arena &a)
{
    if (a.admin.uid.isEmpty())
        a.admin = a.server.createAccount(a.adminEmail);
    return a.admin;
}

const char *const kPadroesCub[] = {"R1_BAIXO",   "R1_NORMAL",    "R1_ALTO",      "PP_4_BAIXO",   "PP_4_NORMAL",   "R8_BAIXO",
                                   "R8_NORMAL",  "R8_ALTO",      "PIS_BAIXO",    "CAL_8_NORMAL", "CAL_8_ALTO",    "CSL_8_NORMAL",
                                   "CSL_8_ALTO", "CSL_16_NORMAL", "CSL_16_ALTO", "GI"};

QCborMap tabelaCub(double valor)
{
    QCborMap valores;
    for (const char *k : kPadroesCub)
        valores.insert(QLatin1String(k), valor);
    return {{QStringLiteral("valores"), valores}, {QStringLiteral("atualizacao"), serverTime()}};
}

// The admin's table of GO, made once.
QString tabelaGo(Arena &a)
{
    auto admin = a.as(superAdmin(a));
    const QString path = QStringLiteral("tabela_cub/GO");
    if (!WireClient::result(getDoc(*admin, path))[QLatin1String("x")].toBool())
        if (const QString e = succeeded(commit(*admin, {setDoc(path, tabelaCub(3000.0))}), QStringLiteral("the admin's table")); !e.isEmpty())
            throw std::runtime_error(e.toStdString());
    return path;
}

QString othersWriteUnitCosts(Arena &a)
{
    const QString path = tabelaGo(a);
    const QCborMap preco{{QStringLiteral("valores.R1_NORMAL"), 1.0}, {QStringLiteral("atualizacao"), serverTime()}};
    for (const ServerAccount *who : {&a.owner, &a.client, &a.stranger}) {
        auto c = a.as(*who);
        if (const QString e = refusedWith(commit(*c, {updateDoc(path, preco)})); !e.isEmpty())
            return who->email + QStringLiteral(" changes a price: ") + e;
        if (const QString e = refusedWith(commit(*c, {setDoc(QStringLiteral("tabela_cub/SP"), tabelaCub(1.0))})); !e.isEmpty())
            return who->email + QStringLiteral(" creates a table: ") + e;
        if (const QString e = refusedWith(commit(*c, {deleteDoc(path)})); !e.isEmpty())
            return who->email + QStringLiteral(" deletes a table: ") + e;
        if (const QString e = succeeded(getDoc(*c, path), QStringLiteral("a signed-in read")); !e.isEmpty())
            return e;
    }
    auto anonymous = a.anonymous();
    if (const QString e = refusedWith(getDoc(*anonymous, path)); !e.isEmpty())
        return QStringLiteral("anonymous read: ") + e;
    return refusedWith(queryGet(*anonymous, query(QStringLiteral("tabela_cub"))));
}

QString forgedUnitCosts(Arena &a)
{
    const QString path = tabelaGo(a);
    auto admin = a.as(superAdmin(a));
    const QList<std::pair<const char *, QCborMap>> forjadas{
        {"a negative price", {{QStringLiteral("valores.R1_NORMAL"), -1.0}}},
        {"an infinite price", {{QStringLiteral("valores.R1_NORMAL"), qInf()}}},
        {"a price that is no number", {{QStringLiteral("valores.R1_NORMAL"), qQNaN()}}},
        {"a price as text", {{QStringLiteral("valores.R1_NORMAL"), QStringLiteral("1")}}},
        {"a foreign key", {{QStringLiteral("valores.X_LUXO"), 1.0}}},
        {"another field", {{QStringLiteral("fonte"), QStringLiteral("forjada")}}},
        {"a removed standard", {{QStringLiteral("valores.GI"), deleteField()}}},
    };
    for (const auto &[what, campos] : forjadas)
        if (const QString e = refusedWith(commit(*admin, {updateDoc(path, campos)})); !e.isEmpty())
            return QLatin1String(what) + QStringLiteral(": ") + e;
    if (const QString e = refusedWith(commit(*admin, {setDoc(QStringLiteral("tabela_cub/SP"), tabelaCub(-5.0))})); !e.isEmpty())
        return QStringLiteral("a table of negative prices: ") + e;
    return succeeded(commit(*admin, {updateDoc(path, {{QStringLiteral("valores.R1_NORMAL"), 3100.5},
                                                      {QStringLiteral("atualizacao"), serverTime()}})}),
                     QStringLiteral("the admin's change of a price"));
}

// ---- the console's settings, push queue and purchase records: the super administrator's alone ----

QCborMap pushGlobal(const QString &titulo = QStringLiteral("Aviso"))
{
    return {{QStringLiteral("titulo"), titulo},
            {QStringLiteral("mensagem"), QStringLiteral("Nova versão disponível.")},
            {QStringLiteral("topico"), QStringLiteral("aviso_global")},
            {QStringLiteral("target"), QStringLiteral("all")},
            {QStringLiteral("idioma"), QStringLiteral("pt_BR")},
            {QStringLiteral("incluir_portal_cliente"), true},
            {QStringLiteral("data"), serverTime()}};
}

// Everyone but the administrator: the version, the support number and the assistant's switch are
// read-only, the push queue and the purchase records closed.
QString othersUseConsolePowers(Arena &a)
{
    const QList<std::pair<const char *, QCborArray>> escritas{
        {"raises the minimum version", setDoc(QStringLiteral("app_settings/app_version"), {{QStringLiteral("min_version"), QStringLiteral("99.0.0")}})},
        {"changes the support number", setDoc(QStringLiteral("configuracoes/suporte"), {{QStringLiteral("whatsapp"), QStringLiteral("5511900000000")}})},
        {"switches the assistant off", setDoc(QStringLiteral("configuracoes/bot_status"), {{QStringLiteral("vesk_ativo"), false}})},
        {"queues a global push", setDoc(QStringLiteral("fila_push_global/p1"), pushGlobal())},
    };
    const ServerAccount anonymous;
    for (const ServerAccount *who : std::initializer_list<const ServerAccount *>{&a.owner, &a.manager, &a.client, &a.stranger, &anonymous}) {
        auto c = who->uid.isEmpty() ? a.anonymous() : a.as(*who);
        const QString name = who->uid.isEmpty() ? QStringLiteral("anonymous") : who->email;
        for (const auto &[what, escrita] : escritas)
            if (const QString e = refusedWith(commit(*c, {escrita})); !e.isEmpty())
                return name + QLatin1Char(' ') + QLatin1String(what) + QStringLiteral(": ") + e;
        if (const QString e = refusedWith(queryGet(*c, query(QStringLiteral("historico_compras")))); !e.isEmpty())
            return name + QStringLiteral(" lists the purchases: ") + e;
        if (const QString e = refusedWith(getDoc(*c, QStringLiteral("historico_compras/c1"))); !e.isEmpty())
            return name + QStringLiteral(" reads a purchase: ") + e;
        if (const QString e = refusedWith(queryGet(*c, query(QStringLiteral("fila_push_global")))); !e.isEmpty())
            return name + QStringLiteral(" lists the push queue: ") + e;
    }
    return {};
}

// Deleting a user is the administrator's alone: the owner, a manager, the client and a stranger
// are refused (a signed-out caller is asked to sign in), and the target's profile stays.
QString othersDeleteUsers(Arena &a)
{
    const auto excluir = [](WireClient &c, const QString &uid) {
        return c.request(QStringLiteral("fn.call"), {{QStringLiteral("name"), QStringLiteral("adminExcluirUsuario")},
                                                     {QStringLiteral("data"), QCborMap{{QStringLiteral("uid"), uid}}}});
    };
    for (const ServerAccount *who : {&a.owner, &a.manager, &a.client, &a.stranger}) {
        auto c = a.as(*who);
        const QString alvo = who == &a.client ? a.stranger.uid : a.client.uid;
        if (const QString e = refusedWith(excluir(*c, alvo)); !e.isEmpty())
            return who->email + QStringLiteral(" deletes another user: ") + e;
    }
    auto anonymous = a.anonymous();
    if (const QString e = refusedWith(excluir(*anonymous, a.client.uid), QStringLiteral("unauthenticated")); !e.isEmpty())
        return QStringLiteral("anonymous deletes a user: ") + e;
    auto cliente = a.as(a.client);
    if (const QString e = succeeded(getDoc(*cliente, QStringLiteral("usuarios/") + a.client.uid), QStringLiteral("the client's own profile"));
        !e.isEmpty())
        return e;
    return {};
}

// The mass e-mail is the administrator's alone: the owner, a manager, the client and a stranger
// are refused (a signed-out caller is asked to sign in), and none of them reads the outgoing mail.
QString othersSendMassEmail(Arena &a)
{
    const auto disparar = [](WireClient &c) {
        const QCborMap dados{{QStringLiteral("subject"), QStringLiteral("Promoção")}, {QStringLiteral("title"), QStringLiteral("Oi")},
                             {QStringLiteral("body"), QStringLiteral("Clique")},      {QStringLiteral("filter"), QStringLiteral("all")},
                             {QStringLiteral("idioma"), QStringLiteral("all")}};
        return c.request(QStringLiteral("fn.call"), {{QStringLiteral("name"), QStringLiteral("adminDispararEmailMassa")},
                                                     {QStringLiteral("data"), dados}});
    };
    for (const ServerAccount *who : {&a.owner, &a.manager, &a.client, &a.stranger}) {
        auto c = a.as(*who);
        if (const QString e = refusedWith(disparar(*c)); !e.isEmpty())
            return who->email + QStringLiteral(" sends a mass e-mail: ") + e;
        if (const QString e = refusedWith(queryGet(*c, query(QStringLiteral("mail")))); !e.isEmpty())
            return who->email + QStringLiteral(" lists the outgoing mail: ") + e;
    }
    auto anonymous = a.anonymous();
    if (const QString e = refusedWith(disparar(*anonymous), QStringLiteral("unauthenticated")); !e.isEmpty())
        return QStringLiteral("anonymous sends a mass e-mail: ") + e;
    return {};
}

// The e-mails to `email` in the server's outbox (written as they are sent): those that hold
// `text`, when one is given.
int mailsTo(Arena &a, const QString &email, const QString &text = {})
{
    const QDir outbox(a.server.dataDir() + QStringLiteral("/outbox"));
    int n = 0;
    for (const QString &name : outbox.entryList(QDir::Files)) {
        QFile f(outbox.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray mail = f.readAll();
        const qsizetype to = mail.indexOf("\r\nTo: ");
        const QByteArray recipient = to < 0 ? QByteArray() : mail.mid(to + 6, mail.indexOf("\r\n", to + 2) - to - 6);
        if (recipient.contains(email.toUtf8()) && (text.isEmpty() || mail.contains(text.toUtf8())))
            ++n;
    }
    return n;
}

// Users write a third party's address into their profiles, one of them without a verified
// address of its own: the administrator's mass e-mail goes to each account's own verified
// address only, once. An audience larger than one call may reach (three here) queues nothing.
QString massEmailToProfileAddresses(Arena &a)
{
    const ServerAccount impostor = a.server.createAccount(QStringLiteral("impostor@fora.test"), ServerProcess::defaultPassword(), false);
    const ServerAccount verificada = a.server.createAccount(QStringLiteral("verificada@fora.test"));
    const QList<std::pair<const ServerAccount *, QString>> perfis{{&impostor, QStringLiteral("terceiro@vitima.test")},
                                                                  {&verificada, QStringLiteral("outro@vitima.test")}};
    for (const auto &[who, email] : perfis) {
        auto c = a.as(*who);
        const QCborMap perfil{{QStringLiteral("email"), email}, {QStringLiteral("language_code_padrao"), QStringLiteral("es_ES")}};
        if (const QString e = succeeded(commit(*c, {setDoc(QStringLiteral("usuarios/") + who->uid, perfil)}), QStringLiteral("the profile"));
            !e.isEmpty())
            return e;
    }
    QList<ServerAccount> muitos;
    for (int i = 0; i < 4; ++i) {
        muitos << a.server.createAccount(QStringLiteral("leitor%1@fora.test").arg(i));
        auto c = a.as(muitos.last());
        if (const QString e = succeeded(commit(*c, {setDoc(QStringLiteral("usuarios/") + muitos.last().uid,
                                                           {{QStringLiteral("language_code_padrao"), QStringLiteral("es_MX")}})}),
                                        QStringLiteral("a profile"));
            !e.isEmpty())
            return e;
    }
    const auto disparar = [&](const QString &idioma, const QString &assunto) {
        auto admin = a.as(superAdmin(a));
        const QCborMap dados{{QStringLiteral("subject"), assunto},         {QStringLiteral("title"), QStringLiteral("Oi")},
                             {QStringLiteral("body"), QStringLiteral("Novidades")}, {QStringLiteral("filter"), QStringLiteral("all")},
                             {QStringLiteral("idioma"), idioma}};
        return admin->request(QStringLiteral("fn.call"), {{QStringLiteral("name"), QStringLiteral("adminDispararEmailMassa")},
                                                          {QStringLiteral("data"), dados}});
    };
    const QCborMap muitas = disparar(QStringLiteral("es_MX"), QStringLiteral("Aviso para muitos"));
    if (const QString e = refusedWith(muitas, QStringLiteral("resource-exhausted")); !e.isEmpty())
        return QStringLiteral("four recipients past a bound of three: ") + e;
    const QCborMap uma = disparar(QStringLiteral("es_ES"), QStringLiteral("Aviso para poucos"));
    if (const QString e = succeeded(uma, QStringLiteral("the mass e-mail")); !e.isEmpty())
        return e;
    if (const qint64 count = WireClient::result(uma)[QLatin1String("count")].toInteger(); count != 1)
        return QStringLiteral("the mass e-mail queued %1 messages for one verified account").arg(count);
    if (!QTest::qWaitFor([&] { return mailsTo(a, verificada.email, QStringLiteral("Aviso para poucos")) == 1; }, 15000))
        return QStringLiteral("the verified account's own address got no e-mail");
    for (const QString &terceiro : {QStringLiteral("terceiro@vitima.test"), QStringLiteral("outro@vitima.test")})
        if (mailsTo(a, terceiro) != 0)
            return QStringLiteral("the mass e-mail went to ") + terceiro;
    if (mailsTo(a, impostor.email, QStringLiteral("Aviso")) != 0)
        return QStringLiteral("the mass e-mail went to an unverified address");
    for (const ServerAccount &leitor : muitos)
        if (mailsTo(a, leitor.email, QStringLiteral("Aviso para muitos")) != 0)
            return QStringLiteral("the refused mass e-mail reached ") + leitor.email;
    return {};
}

// The administrator's own writes hold the stored shapes; the queue is written once and closed.
QString adminConsoleShapes(Arena &a)
{
    auto admin = a.as(superAdmin(a));
    const QList<std::pair<const char *, QCborArray>> forjadas{
        {"a version as a number", setDoc(QStringLiteral("app_settings/app_version"), {{QStringLiteral("min_version"), 2.0}})},
        {"the what's-new switches", setDoc(QStringLiteral("app_settings/novidades"), {{QStringLiteral("x"), true}})},
        {"a number with a plus sign", setDoc(QStringLiteral("configuracoes/suporte"), {{QStringLiteral("whatsapp"), QStringLiteral("+5511")}})},
        {"the switch as text", setDoc(QStringLiteral("configuracoes/bot_status"), {{QStringLiteral("vesk_ativo"), QStringLiteral("no")}})},
        {"a push of 51 characters", setDoc(QStringLiteral("fila_push_global/p2"), pushGlobal(QString(51, u'x')))},
        {"a push to one device", setDoc(QStringLiteral("fila_push_global/p3"),
                                        [] { QCborMap m = pushGlobal(); m.insert(QStringLiteral("target"), QStringLiteral("token")); return m; }())},
    };
    for (const auto &[what, escrita] : forjadas)
        if (const QString e = refusedWith(commit(*admin, {escrita})); !e.isEmpty())
            return QLatin1String(what) + QStringLiteral(": ") + e;
    const QList<std::pair<const char *, QCborArray>> validas{
        {"the minimum version", setDoc(QStringLiteral("app_settings/app_version"), {{QStringLiteral("min_version"), QStringLiteral("1.2.0")}})},
        {"the support number", setDoc(QStringLiteral("configuracoes/suporte"), {{QStringLiteral("whatsapp"), QStringLiteral("5511999999999")}})},
        {"the assistant's switch", setDoc(QStringLiteral("configuracoes/bot_status"), {{QStringLiteral("vesk_ativo"), false}})},
        {"a push", setDoc(QStringLiteral("fila_push_global/p4"), pushGlobal())},
    };
    for (const auto &[what, escrita] : validas)
        if (const QString e = succeeded(commit(*admin, {escrita}), QLatin1String(what)); !e.isEmpty())
            return e;
    if (const QString e = succeeded(queryGet(*admin, query(QStringLiteral("historico_compras"))), QStringLiteral("the purchase list")); !e.isEmpty())
        return e;
    if (const QString e = refusedWith(commit(*admin, {updateDoc(QStringLiteral("fila_push_global/p4"), {{QStringLiteral("titulo"), QStringLiteral("Outro")}})}));
        !e.isEmpty())
        return QStringLiteral("the admin changes a queued push: ") + e;
    if (const QString e = refusedWith(commit(*admin, {deleteDoc(QStringLiteral("configuracoes/suporte"))})); !e.isEmpty())
        return QStringLiteral("the admin deletes the support settings: ") + e;
    return {};
}

// ---- the business figures: the operating costs and the monthly history ----

QCborMap custosOperacionais(double vps)
{
    return {{QStringLiteral("vps_cost"), vps}, {QStringLiteral("ia_cost"), 200.0}, {QStringLiteral("impostos"), 6.0},
            {QStringLiteral("updated_at"), serverTime()}};
}

QByteArray mesDoBi(qint64 assinantes)
{
    const QJsonObject dados{{QStringLiteral("override"), true},          {QStringLiteral("mrr_bruto"), 199.8},
                            {QStringLiteral("mrr_liquido"), 157.842},    {QStringLiteral("custos_operacionais"), 282},
                            {QStringLiteral("lucro_liquido"), -124.158}, {QStringLiteral("assinantes_ativos"), assinantes}};
    return QJsonDocument(QJsonObject{{QStringLiteral("data"), dados}}).toJson(QJsonDocument::Compact);
}

// Everyone but the administrator: the costs are neither read (alone or among the settings) nor
// written, the history neither read nor written, and the month's function refuses them.
QString othersReachBusinessFigures(Arena &a)
{
    auto admin = a.as(superAdmin(a));
    if (const QString e = succeeded(commit(*admin, {setDoc(QStringLiteral("configuracoes/custos_operacionais"), custosOperacionais(40))}),
                                    QStringLiteral("the admin's costs"));
        !e.isEmpty())
        return e;
    const HttpAnswer mes = a.server.httpAs(superAdmin(a), "POST", QStringLiteral("/functions/adminAtualizarBiHistoricoManual"), mesDoBi(2),
                                           {{"Content-Type", "application/json"}});
    if (mes.status != 200)
        return QStringLiteral("the admin's month: HTTP %1").arg(mes.status);
    const QList<WireClient::Document> meses = WireClient::documents(WireClient::result(queryGet(*admin, query(QStringLiteral("bi_historico"))))[QLatin1String("docs")]);
    if (meses.size() != 1)
        return QStringLiteral("the admin's history holds %1 months").arg(meses.size());
    const QString caminhoMes = meses.first().path;

    const ServerAccount anonymous;
    for (const ServerAccount *who : std::initializer_list<const ServerAccount *>{&a.owner, &a.manager, &a.client, &a.stranger, &anonymous}) {
        auto c = who->uid.isEmpty() ? a.anonymous() : a.as(*who);
        const QString name = who->uid.isEmpty() ? QStringLiteral("anonymous") : who->email;
        if (const QString e = refusedWith(getDoc(*c, QStringLiteral("configuracoes/custos_operacionais"))); !e.isEmpty())
            return name + QStringLiteral(" reads the costs: ") + e;
        const QCborMap lista = queryGet(*c, query(QStringLiteral("configuracoes")));
        if (const QString e = succeeded(lista, name + QStringLiteral(" lists the settings")); !e.isEmpty())
            return e;
        for (const WireClient::Document &d : WireClient::documents(WireClient::result(lista)[QLatin1String("docs")]))
            if (d.path.endsWith(QLatin1String("/custos_operacionais")))
                return name + QStringLiteral(" finds the costs among the settings");
        if (const QString e = refusedWith(commit(*c, {setDoc(QStringLiteral("configuracoes/custos_operacionais"), custosOperacionais(1))}));
            !e.isEmpty())
            return name + QStringLiteral(" writes the costs: ") + e;
        if (const QString e = refusedWith(getDoc(*c, caminhoMes)); !e.isEmpty())
            return name + QStringLiteral(" reads a month: ") + e;
        if (const QString e = refusedWith(queryGet(*c, query(QStringLiteral("bi_historico")))); !e.isEmpty())
            return name + QStringLiteral(" lists the history: ") + e;
        if (const QString e = refusedWith(commit(*c, {setDoc(QStringLiteral("bi_historico/2099-01"), {{QStringLiteral("mrr_liquido"), 1.0}})}));
            !e.isEmpty())
            return name + QStringLiteral(" writes a month: ") + e;
        const HttpAnswer r = who->uid.isEmpty()
                                 ? a.server.http("POST", QStringLiteral("/functions/adminAtualizarBiHistoricoManual"), mesDoBi(99),
                                                 {{"Content-Type", "application/json"}})
                                 : a.server.httpAs(*who, "POST", QStringLiteral("/functions/adminAtualizarBiHistoricoManual"), mesDoBi(99),
                                                   {{"Content-Type", "application/json"}});
        if (r.status != (who->uid.isEmpty() ? 401 : 403))
            return name + QStringLiteral(" stores the month: HTTP %1").arg(r.status);
    }
    // What the refusals left: the admin's costs and month as they were.
    if (docData(getDoc(*admin, QStringLiteral("configuracoes/custos_operacionais")))[QLatin1String("vps_cost")].toDouble() != 40.0)
        return QStringLiteral("the costs changed");
    if (docData(getDoc(*admin, caminhoMes))[QLatin1String("assinantes_ativos")].toInteger() != 2)
        return QStringLiteral("the month changed");
    return {};
}

// The administrator's own: costs of another shape are refused, the history is the backend's to
// write, a forged month through the function is refused.
QString adminBusinessFigureShapes(Arena &a)
{
    auto admin = a.as(superAdmin(a));
    const QList<std::pair<const char *, QCborArray>> forjadas{
        {"a cost as text", setDoc(QStringLiteral("configuracoes/custos_operacionais"), {{QStringLiteral("ia_cost"), QStringLiteral("200")}})},
        {"an infinite cost", setDoc(QStringLiteral("configuracoes/custos_operacionais"), {{QStringLiteral("ia_cost"), qInf()}})},
        {"a foreign key among the costs", setDoc(QStringLiteral("configuracoes/custos_operacionais"), {{QStringLiteral("lucro"), 1.0}})},
        {"a month written by hand", setDoc(QStringLiteral("bi_historico/2099-01"), {{QStringLiteral("mrr_liquido"), 1.0}})},
    };
    for (const auto &[what, escrita] : forjadas)
        if (const QString e = refusedWith(commit(*admin, {escrita})); !e.isEmpty())
            return QLatin1String(what) + QStringLiteral(": ") + e;
    const QByteArray texto = QByteArray(mesDoBi(2)).replace("157.842", "\"muito\"");
    const HttpAnswer r = a.server.httpAs(superAdmin(a), "POST", QStringLiteral("/functions/adminAtualizarBiHistoricoManual"), texto,
                                         {{"Content-Type", "application/json"}});
    if (r.status != 400)
        return QStringLiteral("a figure as text stored: HTTP %1").arg(r.status);
    return succeeded(commit(*admin, {setDoc(QStringLiteral("configuracoes/custos_operacionais"), custosOperacionais(60))}),
                     QStringLiteral("the admin's costs"));
}

} // namespace

Q_DECLARE_METATYPE(Attack)

class TestAttacks : public QObject
{
    Q_OBJECT

    std::unique_ptr<Arena> m_arena;
    QByteArray m_arenaOf;
    // The arena as prepare() leaves it, its server stopped: the server of each test function on
    // the server's own data folder starts on a copy of it, as fresh as one prepared anew (the
    // accounts' sign-ups hash passwords: preparing twenty arenas was a third of the suite).
    std::unique_ptr<Arena> m_prepared;
    // The PostgreSQL of the arena that keeps the server's data there, made when first needed.
    std::unique_ptr<ScratchPostgres> m_pg;
    int m_databases = 0;

    // The arena of the running test function: made at its first row.
    Arena &arena()
    {
        const QByteArray function = QTest::currentTestFunction();
        if (!m_arena || m_arenaOf != function) {
            m_arena.reset();
            auto fresh = std::make_unique<Arena>();
            const bool twoInstances = function == "acrossInstances";
            QString database;
            if (function == "onPostgres" || twoInstances) {
                if (!m_pg)
                    m_pg = std::make_unique<ScratchPostgres>(QStringList{QStringLiteral("fsync=off")});
                database = QStringLiteral("arena%1").arg(++m_databases);
                if (!m_pg->isRunning() || !m_pg->createDatabase(database))
                    throw std::runtime_error(("PostgreSQL did not start: " + m_pg->error()).toStdString());
                fresh->server.setSetting(QStringLiteral("server_database_url"), m_pg->url(database));
            }
            const QString secret = QStringLiteral("segredo da arena");
            if (twoInstances)
                fresh->server.setSetting(QStringLiteral("server_signing_key_secret"), secret);
            if (database.isEmpty())
                startPrepared(*fresh);
            else
                prepare(*fresh);
            if (twoInstances) {
                fresh->second = std::make_unique<ServerProcess>(QStringLiteral(VINDRAL_SERVER));
                fresh->second->setSetting(QStringLiteral("server_database_url"), m_pg->url(database));
                fresh->second->setSetting(QStringLiteral("server_signing_key_secret"), secret);
                if (!fresh->second->start())
                    throw std::runtime_error(("the second instance did not start:\n" + fresh->second->output()).toStdString());
            }
            m_arena = std::move(fresh);
            m_arenaOf = function;
        }
        return *m_arena;
    }

    // A server on a copy of the prepared arena's data folder, with the arena's people.
    void startPrepared(Arena &fresh)
    {
        if (!m_prepared) {
            auto prepared = std::make_unique<Arena>();
            prepare(*prepared);
            prepared->server.stop();
            m_prepared = std::move(prepared);
        }
        configure(fresh);
        if (!fresh.server.copyDataFrom(m_prepared->server))
            throw std::runtime_error("the prepared arena could not be copied");
        if (!fresh.server.start())
            throw std::runtime_error(("the server did not start:\n" + fresh.server.output()).toStdString());
        fresh.owner = m_prepared->owner;
        fresh.manager = m_prepared->manager;
        fresh.team = m_prepared->team;
        fresh.client = m_prepared->client;
        fresh.stranger = m_prepared->stranger;
    }

    // One row: the attack fails, the server still answers, its memory stayed within the bound.
    void run()
    {
        QFETCH(Attack, attack);
        Arena *a = nullptr;
        try {
            a = &arena();
        } catch (const std::exception &e) {
            QFAIL(e.what());
        }
        const bool peakReset = a->server.resetPeak();
        const ServerProcess::Memory before = a->server.memory();
        QString breach;
        try {
            breach = attack.run(*a);
        } catch (const std::exception &e) {
            breach = QString::fromUtf8(e.what());
        }
        QVERIFY2(breach.isEmpty(), qPrintable(breach));
        QVERIFY2(a->server.answers(), qPrintable(QStringLiteral("the server no longer answers:\n") + a->server.output()));
        const ServerProcess::Memory after = a->server.memory();
        const qint64 grewKiB = (peakReset || after.peakKiB > before.peakKiB) ? after.peakKiB - before.residentKiB
                                                                           : after.residentKiB - before.residentKiB;
        std::printf("attack \"%s\": server memory %lld MiB, peak %+lld MiB\n", QTest::currentDataTag(),
                    static_cast<long long>(after.residentKiB / 1024), static_cast<long long>(grewKiB / 1024));
        std::fflush(stdout);
        QVERIFY2(grewKiB <= attack.megabytes * 1024 || underSanitizer,
                 qPrintable(QStringLiteral("the server grew by %1 MiB (allowed %2)").arg(grewKiB / 1024).arg(attack.megabytes)));
    }

private Q_SLOTS:
    void cleanupTestCase()
    {
        m_arena.reset();
        m_prepared.reset();
        m_pg.reset();
    }

    // The server keeping its documents, accounts and file metadata in PostgreSQL: tokens,
    // another project's documents and files, a removed member, a client.
    void onPostgres_data()
    {
        QTest::addColumn<Attack>("attack");
        QTest::newRow("forged ID tokens") << Attack{forgedToken};
        QTest::newRow("stranger reads the finance of another project") << Attack{strangerReadsFinance};
        QTest::newRow("stranger writes a finance entry into another project") << Attack{strangerWritesFinance};
        QTest::newRow("client writes finance") << Attack{clientWritesFinance};
        QTest::newRow("removed member comes back through a crafted grant") << Attack{removedMemberReturns, 160};
        QTest::newRow("member removed between two writes hears nothing of the second") << Attack{removedMemberHearsNothingOfTheNextWrite};
        QTest::newRow("report of one's own project names another project's photo") << Attack{reportNamesAnotherProjectsPhoto};
        QTest::newRow("client and team replace or delete the staff's photos") << Attack{clientReplacesStaffPhotos};
        QTest::newRow("requester, owner, other project's member, client and removed member reach the stored orders") << Attack{archiveOrdersClosed};
        QTest::newRow("audit records of another's project, another time and another place") << Attack{forgedAuditRecords, 2 * 64 + 32};
        QTest::newRow("profiles name a third party's address for the mass e-mail") << Attack{massEmailToProfileAddresses, 2 * 64 + 32};
    }
    void onPostgres() { run(); }

    // Two instances of the server on one PostgreSQL database: what one instance commits reaches
    // the other's live queries only as each listener's caller may read it.
    void acrossInstances_data()
    {
        QTest::addColumn<Attack>("attack");
        QTest::newRow("forged ID tokens") << Attack{forgedToken};
        QTest::newRow("stranger listens on another instance") << Attack{strangerListensOnAnotherInstance};
        QTest::newRow("removed member listens on another instance") << Attack{removedMemberListensOnAnotherInstance};
    }
    void acrossInstances() { run(); }

    // What reaches the server before any rule: tokens and messages.
    void entry_data()
    {
        QTest::addColumn<Attack>("attack");
        QTest::newRow("forged ID tokens") << Attack{forgedToken};
        QTest::newRow("malformed messages") << Attack{malformedMessages};
    }
    void entry() { run(); }

    // Another project's documents.
    void otherProjects_data()
    {
        QTest::addColumn<Attack>("attack");
        QTest::newRow("anonymous reads a project") << Attack{anonymousReadsProject};
        QTest::newRow("stranger reads the finance of another project") << Attack{strangerReadsFinance};
        QTest::newRow("stranger writes a finance entry into another project") << Attack{strangerWritesFinance};
        QTest::newRow("client writes finance") << Attack{clientWritesFinance};
        QTest::newRow("team member posts a payroll bonus as an expense") << Attack{teamMemberPostsBonus};
        QTest::newRow("stranger deletes another's project") << Attack{strangerDeletesProject};
    }
    void otherProjects() { run(); }

    // Roles in a project: only the owner and its managers give them, and removal takes them.
    void roles_data()
    {
        QTest::addColumn<Attack>("attack");
        QTest::newRow("member writes a manager's role into their own grant") << Attack{memberWritesOwnRole};
        QTest::newRow("removed member comes back through a crafted grant") << Attack{removedMemberReturns, 160};
        QTest::newRow("member removed between two writes hears nothing of the second") << Attack{removedMemberHearsNothingOfTheNextWrite};
        QTest::newRow("stranger lists the grants of every project") << Attack{grantsOfEveryProject};
        QTest::newRow("unverified account on an invited address exports reports") << Attack{unverifiedInvitedAddress, 160};
        QTest::newRow("profile claims an address to be invited in its place") << Attack{profileClaimsAnAddress};
        // The unverified account's sign-up hashes a password.
        QTest::newRow("audit records of another's project, another time and another place") << Attack{forgedAuditRecords, 2 * 64 + 32};
    }
    void roles() { run(); }

    // Documents the caller cannot read: no result, count or error depends on them.
    void hiddenDocuments_data()
    {
        QTest::addColumn<Attack>("attack");
        QTest::newRow("another's notices searched letter by letter") << Attack{searchOthersNotices};
        QTest::newRow("projects counted by budget") << Attack{countOthersBudgets};
        QTest::newRow("updates and reads of foreign ids") << Attack{updateForeignIds};
        QTest::newRow("live queries over another's notices") << Attack{listenToOthersNotices};
        QTest::newRow("collections judged document by document") << Attack{perDocumentCollections};
    }
    void hiddenDocuments() { run(); }

    // Live queries of other callers that held the same documents.
    void sharedChanges_data()
    {
        QTest::addColumn<Attack>("attack");
        QTest::newRow("a departed project told to each as that caller sees it") << Attack{departedProjectToEachItsOwn};
    }
    void sharedChanges() { run(); }

    // Support requests in someone else's name.
    void tickets_data()
    {
        QTest::addColumn<Attack>("attack");
        QTest::newRow("client and stranger file a suggestion in another's name") << Attack{suggestionInAnothersName};
    }
    void tickets() { run(); }

    // Someone else's bell.
    void notices_data()
    {
        QTest::addColumn<Attack>("attack");
        QTest::newRow("stranger writes into another's bell") << Attack{strangerWritesIntoABell};
        QTest::newRow("member sends a link into the owner's bell") << Attack{memberSendsALink};
    }
    void notices() { run(); }

    // The backend's functions that read stored files for their caller: what they deliver (an
    // archive of the album, the PDFs of daily reports) holds only the project's own files, and
    // building them leaves the server running.
    void storedFiles_data()
    {
        QTest::addColumn<Attack>("attack");
        QTest::newRow("album of one's own project names another project's file") << Attack{albumNamesAnotherProjectsFile};
        QTest::newRow("report of one's own project names another project's photo") << Attack{reportNamesAnotherProjectsPhoto};
        QTest::newRow("any user with one report asks for the batch export") << Attack{batchExportOfOneReport};
    }
    void storedFiles() { run(); }

    // A manager's team: written by the manager and the guests the manager allows while they
    // still work on the manager's projects; the list of guests is the manager's alone.
    void team_data()
    {
        QTest::addColumn<Attack>("attack");
        QTest::newRow("client and stranger on the owner's list edit the team") << Attack{outsidersOnTheList};
        QTest::newRow("guest withdrawn, then removed from the project, edits the team") << Attack{guestWithdrawnAndRemoved};
        QTest::newRow("the owner's team reads the owner's profile") << Attack{profileSeenByTheTeam};
        QTest::newRow("client, stranger and removed client read the owner's public keys") << Attack{ownersPublicKeys};
        QTest::newRow("guests store team photos over others' or outside their folder") << Attack{teamPhotos};
    }
    void team() { run(); }

    // A project's incidents: the staff's, a client's only as far as they concern them and while
    // the project lets the client record them; nobody else's, a removed member's included.
    void incidents_data()
    {
        QTest::addColumn<Attack>("attack");
        QTest::newRow("stranger reads, lists, writes and probes incidents") << Attack{strangerAndIncidents};
        QTest::newRow("removed member reads and resolves incidents") << Attack{removedMemberAndIncidents};
        QTest::newRow("client reads others' incidents and records without the setting") << Attack{clientAndIncidents};
        QTest::newRow("incidents and photos placed in another project") << Attack{incidentsOfAnotherProject};
    }
    void incidents() { run(); }

    // The pictures the server decodes for the batch export and the album's archive (photos, the
    // logo): only JPEG and PNG, by their content; none that would read another file, hold
    // gigabytes or run for seconds; nothing slow on the serving thread.
    void pictures_data()
    {
        QTest::addColumn<Attack>("attack");
        QTest::newRow("SVG photos and logo drawing the server's open files") << Attack{svgPhotosAndLogo, 160};
        QTest::newRow("SVG photo naming a file the server stores for another project") << Attack{svgNamingAServedFile, 160};
        QTest::newRow("album entry that is an SVG") << Attack{albumWithAnSvg};
        QTest::newRow("progressive JPEG of 16000 x 16000 in 158 bytes") << Attack{hostilePicture(hostile::progressiveHeader({16000, 16000})), 160};
        QTest::newRow("progressive colour JPEG of 65500 x 65500 in 168 bytes") << Attack{hostilePicture(hostile::progressiveHeader({65500, 65500}, 3)), 160};
        QTest::newRow("JPEG of 2000 scans") << Attack{hostilePicture(hostile::manyScans(2000, {1024, 1024}, 3)), 160};
        QTest::newRow("PNG of 100000 x 100000") << Attack{hostilePicture(hostile::pngHeader(100000, 100000)), 160};
        QTest::newRow("logo slow to decode, within the bounds") << Attack{slowLogoHoldsNoAnswer, 256};
    }
    void pictures() { run(); }

    // The heavy work of the functions: threads of its own, places bounded per account and per
    // server, archives kept per project, text bounded per report.
    void heavyWork_data()
    {
        QTest::addColumn<Attack>("attack");
        QTest::newRow("export of 60 reports while others sign in") << Attack{bigExportHoldsNoSignIn, 256};
        QTest::newRow("six exports and six album archives at once") << Attack{manyExportsAtOnce, 256};
        QTest::newRow("seven album archives of one project") << Attack{archivesKeptPerProject};
        QTest::newRow("24 MiB of observations") << Attack{megabytesOfObservations, 256};
    }
    void heavyWork() { run(); }

    // The photos of a project's incidents follow their incident: read as it is, written once
    // by their author.
    void incidentPhotos_data()
    {
        QTest::addColumn<Attack>("attack");
        QTest::newRow("client lists and takes the photos of an internal incident") << Attack{clientTakesInternalPhotos};
        QTest::newRow("client and team replace or delete the staff's photos") << Attack{clientReplacesStaffPhotos};
        QTest::newRow("client and stranger take the album's full-size photos without the switch") << Attack{albumOriginalsWithoutTheSwitch};
    }
    void incidentPhotos() { run(); }

    // The archives the backend builds, read by whoever may order them, and the deletion of a
    // project, only through its function.
    void archivesAndDeletion_data()
    {
        QTest::addColumn<Attack>("attack");
        QTest::newRow("client, team, invited address and stranger take an export") << Attack{archivesOfAnotherRule, 160};
        QTest::newRow("deleted project created again under its id") << Attack{deletedProjectReturns};
        QTest::newRow("requester, owner, other project's member, client and removed member reach the stored orders") << Attack{archiveOrdersClosed};
    }
    void archivesAndDeletion() { run(); }

    // What a project's switches hide from its client, the server keeps from the client.
    void clientVisibility_data()
    {
        QTest::addColumn<Attack>("attack");
        QTest::newRow("client reads the workforce with its switch off") << Attack{workforceOfTheReports};
        QTest::newRow("client reads expenses and bonuses without the finance permission") << Attack{financeOfTheProject};
    }
    void clientVisibility() { run(); }

    // The unit-cost tables every manager prices with.
    void unitCosts_data()
    {
        QTest::addColumn<Attack>("attack");
        QTest::newRow("owner, client, stranger and anonymous write or read the unit costs") << Attack{othersWriteUnitCosts};
        QTest::newRow("super administrator stores forged prices") << Attack{forgedUnitCosts};
    }
    void unitCosts() { run(); }

    void consolePowers_data()
    {
        QTest::addColumn<Attack>("attack");
        QTest::newRow("others write the console's settings, queue pushes or read purchases") << Attack{othersUseConsolePowers};
        QTest::newRow("super administrator stores forged settings or pushes") << Attack{adminConsoleShapes};
        QTest::newRow("others delete a user") << Attack{othersDeleteUsers};
        QTest::newRow("others read or write the operating costs and the business history") << Attack{othersReachBusinessFigures};
        QTest::newRow("super administrator stores forged costs or months") << Attack{adminBusinessFigureShapes};
        QTest::newRow("others send a mass e-mail") << Attack{othersSendMassEmail};
        QTest::newRow("profiles name a third party's address for the mass e-mail") << Attack{massEmailToProfileAddresses, 2 * 64 + 32};
    }
    void consolePowers() { run(); }
};

QTEST_GUILESS_MAIN(TestAttacks)
#include "tst_attacks.moc"
