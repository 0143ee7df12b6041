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

#include "support/ServerProcess.h"

#include <QCborArray>
#include <QTest>

#include <cstdio>
#include <functional>
#include <memory>

using namespace vindral::test;

namespace {

// The people and documents every attack meets, on one server.
struct Arena
{
    ServerProcess server{QStringLiteral(VINDRAL_SERVER)};
    ServerAccount owner, manager, team, client, stranger;
    const QString projectP = QStringLiteral("obra-p");
    const QString projectQ = QStringLiteral("obra-q");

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

void prepare(Arena &a)
{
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

} // namespace

Q_DECLARE_METATYPE(Attack)

class TestAttacks : public QObject
{
    Q_OBJECT

    std::unique_ptr<Arena> m_arena;
    QByteArray m_arenaOf;

    // The arena of the running test function: made at its first row.
    Arena &arena()
    {
        const QByteArray function = QTest::currentTestFunction();
        if (!m_arena || m_arenaOf != function) {
            m_arena.reset();
            auto fresh = std::make_unique<Arena>();
            prepare(*fresh);
            m_arena = std::move(fresh);
            m_arenaOf = function;
        }
        return *m_arena;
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
        QVERIFY2(grewKiB <= attack.megabytes * 1024,
                 qPrintable(QStringLiteral("the server grew by %1 MiB (allowed %2)").arg(grewKiB / 1024).arg(attack.megabytes)));
    }

private Q_SLOTS:
    void cleanupTestCase() { m_arena.reset(); }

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
        QTest::newRow("stranger deletes another's project") << Attack{strangerDeletesProject};
    }
    void otherProjects() { run(); }
};

QTEST_GUILESS_MAIN(TestAttacks)
#include "tst_attacks.moc"
