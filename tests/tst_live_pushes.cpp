// Live queries of the real server program over random writes to projects: after each commit,
// a listener's copy (every push applied as the application applies it) is the query's answer,
// a push comes exactly when that answer changed and carries the commit's version, and it names
// every document that left the results. On the server's own folder and on PostgreSQL.

#include "support/ScratchPostgres.h"
#include "support/ServerProcess.h"

#include <QCborArray>
#include <QRandomGenerator>
#include <QTest>

#include <memory>

using namespace vindral;
using test::ServerAccount;
using test::ServerProcess;
using test::WireClient;

namespace {

// A listener's copy of its results: path and data of each document, in order.
using Copy = QList<std::pair<QString, QCborMap>>;

// Keeps the server's order, so comparing two copies checks the order of the documents as well as
// their data.
Copy answerOf(const QCborMap &answer)
{
    Copy out;
    for (const WireClient::Document &d : WireClient::documents(WireClient::result(answer).toMap().value(QLatin1String("docs"))))
        out.append({d.path, d.data});
    return out;
}

// The copy after a push: the documents listed, those named unchanged as the copy held them.
// Empty, with `error` set, when the push does not add up.
Copy applied(const Copy &held, const QCborMap &push, QString &error)
{
    // Indexes the held documents by path, since a document named unchanged comes with no data to
    // use and its data has to be found here.
    QHash<QString, QCborMap> before;
    for (const auto &[path, data] : held)
        before.insert(path, data);
    // Filled in the order of the push, so a document that is unchanged itself can still move to
    // another place.
    Copy next;
    QSet<QString> now;
    for (const WireClient::Document &d : WireClient::documents(push.value(QLatin1String("docs")))) {
        // The first push is applied to an empty copy, so there a document named unchanged is an
        // error.
        if (d.unchanged && !before.contains(d.path)) {
            error = QStringLiteral("%1 named unchanged, not held").arg(d.path);
            return {};
        }
        next.append({d.path, d.unchanged ? before.value(d.path) : d.data});
        now.insert(d.path);
    }
    // What left is worked out from the two lists, independently of what the push says about it,
    // and then compared with its gone list. Both are sets, so their order does not matter.
    QSet<QString> left;
    for (const auto &entry : held)
        if (!now.contains(entry.first))
            left.insert(entry.first);
    const QStringList goneList = WireClient::paths(push.value(QLatin1String("gone")));
    const QSet<QString> gone(goneList.begin(), goneList.end());
    if (gone != left)
        error = QStringLiteral("gone names %1, left %2").arg(goneList.join(u','), QStringList(left.values()).join(u','));
    if (push.value(QLatin1String("n")).toInteger() != next.size())
        error = QStringLiteral("n is %1 for %2 documents").arg(push.value(QLatin1String("n")).toInteger()).arg(next.size());
    // The copy is returned even when gone or n did not match, so the caller has to look at the
    // error before using it. The error is not cleared here; each call needs a fresh string.
    return next;
}

QCborArray eq(const char *field, const QCborValue &value)
{
    return QCborArray{QStringLiteral("f"), QLatin1String(field), QStringLiteral("=="), value};
}

// The general form of eq, with the operator given: "array-contains" tests whether a list field
// holds the value.
QCborArray cond(const char *field, const char *op, const QCborValue &value)
{
    return QCborArray{QStringLiteral("f"), QLatin1String(field), QLatin1String(op), value};
}

// The flag is true for descending; left out, the order is ascending.
QCborArray order(const char *field, bool descending = false)
{
    return QCborArray{QLatin1String(field), descending};
}

} // namespace

// Two views of each query are kept side by side: a copy built from pushes alone and the answer to
// asking afresh. Neither is corrected from the other, so an error in a push stays visible.
class TestLivePushes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pushesAreTheQuerysAnswer_data()
    {
        QTest::addColumn<bool>("postgres");
        QTest::newRow("folder") << false;
        QTest::newRow("postgres") << true;
    }

    // First some projects are stored, then each listener starts and takes its first push as its
    // copy. After that every random commit is followed by a check of all the listeners.
    void pushesAreTheQuerysAnswer()
    {
        QFETCH(bool, postgres);
        // Declared before the server so that it is destroyed after it: the server goes away while
        // its database still exists.
        std::unique_ptr<test::ScratchPostgres> pg;
        ServerProcess server(QStringLiteral(VINDRAL_SERVER));
        if (postgres) {
            // The database lives only for this test, so PostgreSQL's protection against a crash is
            // turned off for speed and its shared memory is kept small.
            pg = std::make_unique<test::ScratchPostgres>(
                QStringList{QStringLiteral("fsync=off"), QStringLiteral("full_page_writes=off"), QStringLiteral("shared_buffers=16MB")});
            // A machine without PostgreSQL skips this row; the folder row still runs.
            if (!pg->isRunning())
                QSKIP(qPrintable(QStringLiteral("no PostgreSQL to run: ") + pg->error()));
            QVERIFY(pg->createDatabase(QStringLiteral("equipe")));
            // Has to be set before the server starts below.
            server.setSetting(QStringLiteral("server_database_url"), pg->url(QStringLiteral("equipe")));
        }
        QVERIFY2(server.start(), qPrintable(server.output()));
        const ServerAccount owner = server.createAccount(QStringLiteral("dono@obra.com"));
        const ServerAccount member = server.createAccount(QStringLiteral("membro@obra.com"));
        // Writing has a connection of its own, so what the listeners hear comes from another
        // client's commits.
        std::unique_ptr<WireClient> writer = server.client(owner);
        std::unique_ptr<WireClient> ownerSide = server.client(owner);
        std::unique_ptr<WireClient> memberSide = server.client(member);

        // The owner's projects and those listing the member's address, by equality, range,
        // array membership, order and limit, ascending and descending.
        const QCborMap obras{{QStringLiteral("c"), QStringLiteral("obras")}};
        // Leaves out the order when the list is empty and the limit when it is 0, so a limit of 0
        // means no limit.
        const auto query = [&](QCborArray filters, QCborArray orders, int limit) {
            QCborMap q = obras;
            q.insert(QStringLiteral("f"), filters);
            if (!orders.isEmpty())
                q.insert(QStringLiteral("o"), orders);
            if (limit > 0)
                q.insert(QStringLiteral("l"), limit);
            return q;
        };
        const QCborValue ownerUid(owner.uid), memberEmail(member.email);
        // copy changes only through pushes and answer only through query.get; they must be equal
        // after each commit.
        struct Listener
        {
            WireClient *client;
            QCborMap q;
            Copy copy;
            Copy answer;
        };
        // A listener's place plus one is its id in the calls below. The limits are smaller than
        // the number of projects, so a write to one document can push another out of the results
        // or let it in.
        std::vector<Listener> listeners{
            {ownerSide.get(), query({eq("usuario_id", ownerUid)}, {order("progresso")}, 3), {}, {}},
            {ownerSide.get(), query({eq("usuario_id", ownerUid)}, {order("nome", true)}, 4), {}, {}},
            {ownerSide.get(), query({eq("usuario_id", ownerUid), cond("progresso", ">=", 40)}, {order("progresso", true)}, 2), {}, {}},
            {ownerSide.get(), query({eq("usuario_id", ownerUid), cond("progresso", "<", 60)}, {}, 0), {}, {}},
            {ownerSide.get(), query({eq("usuario_id", ownerUid), eq("cidade", QStringLiteral("Recife"))}, {order("progresso")}, 0), {}, {}},
            {ownerSide.get(), query({eq("usuario_id", ownerUid)}, {order("cidade"), order("progresso", true)}, 3), {}, {}},
            {memberSide.get(), query({cond("membros_emails", "array-contains", memberEmail)}, {order("nome")}, 2), {}, {}},
            {memberSide.get(), query({cond("membros_emails", "array-contains", memberEmail)}, {order("progresso", true)}, 0), {}, {}},
        };

        // The fixed seed gives the same choices in each run and for both rows, so a failing step
        // can be repeated.
        QRandomGenerator random(81);
        const auto pick = [&random](int n) { return int(random.bounded(n)); };
        const QStringList cities{QStringLiteral("Recife"), QStringLiteral("Natal"), QStringLiteral("Olinda")};
        // With whole set, all four fields are given. Otherwise each is drawn by chance: progresso
        // one time in two, the others one time in three.
        const auto randomFields = [&](bool whole) {
            QCborMap fields;
            // Ten values, from 0 to 90 in tens, so projects often tie and fall on both sides of
            // the limits of 40 and 60.
            if (whole || pick(2))
                fields.insert(QStringLiteral("progresso"), pick(10) * 10);
            if (whole || pick(3) == 0)
                fields.insert(QStringLiteral("nome"), QStringLiteral("Obra %1").arg(pick(8)));
            if (whole || pick(3) == 0)
                fields.insert(QStringLiteral("cidade"), cities.at(pick(3)));
            if (whole || pick(3) == 0)
                fields.insert(QStringLiteral("membros_emails"),
                              pick(2) ? QCborArray{member.email, QStringLiteral("outro@obra.com")} : QCborArray{QStringLiteral("outro@obra.com")});
            // Keeps an update from being empty. No listener filters or orders by this field, yet
            // it changes the document, so a listener whose results hold the project must still
            // hear of it.
            if (fields.isEmpty())
                fields.insert(QStringLiteral("observacao"), pick(1000));
            return fields;
        };
        // Gives the version of the commit. The callers take a number above 0 as success; an error
        // is printed with the server's output.
        const auto commit = [&](const QCborArray &writes) {
            const QCborMap answer = writer->request(QStringLiteral("commit"), {{QStringLiteral("w"), writes}});
            if (!WireClient::errorCode(answer).isEmpty())
                qWarning() << answer << server.output();
            return WireClient::result(answer).toMap().value(QLatin1String("v")).toInteger();
        };
        QCborArray first;
        for (int i = 0; i < 6; ++i) {
            QCborMap fields = randomFields(true);
            fields.insert(QStringLiteral("usuario_id"), owner.uid);
            fields.insert(QStringLiteral("uid"), owner.uid);
            first.append(QCborArray{QStringLiteral("set"), QStringLiteral("obras/p%1").arg(i), fields});
        }
        QVERIFY(commit(first) > 0);
        // Also the number of the next new project: p0 to p5 exist, so the next is p6.
        int projects = 6;

        for (size_t i = 0; i < listeners.size(); ++i) {
            Listener &l = listeners[i];
            QVERIFY(WireClient::errorCode(l.client->listen(qint64(i + 1), {{QStringLiteral("q"), l.q}})).isEmpty());
            // The first push brings the current results, and the copy starts from it. Without the
            // wait, first() could run on an empty list.
            QVERIFY(l.client->waitPushes(qint64(i + 1), 1));
            QString error;
            l.copy = applied({}, l.client->pushes(qint64(i + 1)).first(), error);
            QVERIFY2(error.isEmpty(), qPrintable(error));
            l.answer = answerOf(l.client->request(QStringLiteral("query.get"), {{QStringLiteral("q"), l.q}}));
            QCOMPARE(l.copy, l.answer);
        }

        for (int step = 0; step < 30; ++step) {
            QCborArray writes;
            // One or two writes to a commit, so that a single push may have to cover two changes.
            for (int w = 0, count = 1 + pick(2); w < count; ++w) {
                // About one write in twelve creates a project. As the count goes up at once, a
                // second write in the same commit may already update it.
                if (pick(12) == 0) {
                    QCborMap fields = randomFields(true);
                    fields.insert(QStringLiteral("usuario_id"), owner.uid);
                    fields.insert(QStringLiteral("uid"), owner.uid);
                    writes.append(QCborArray{QStringLiteral("set"), QStringLiteral("obras/p%1").arg(projects++), fields});
                } else {
                    writes.append(QCborArray{QStringLiteral("update"), QStringLiteral("obras/p%1").arg(pick(projects)), randomFields(false)});
                }
            }
            // Taken before the commit, so the pushes from this index on are the ones it caused.
            std::vector<qsizetype> pushesBefore;
            for (size_t i = 0; i < listeners.size(); ++i)
                pushesBefore.push_back(listeners[i].client->pushes(qint64(i + 1)).size());
            const qint64 version = commit(writes);
            QVERIFY(version > 0);
            for (size_t i = 0; i < listeners.size(); ++i) {
                Listener &l = listeners[i];
                const qint64 lid = qint64(i + 1);
                // Answered after every push of the commits before it.
                QVERIFY(WireClient::errorCode(l.client->request(QStringLiteral("ping"))).isEmpty());
                const QList<QCborMap> pushes = l.client->pushes(lid);
                // Kept from the previous step, to tell whether this commit changed the results.
                const Copy before = l.answer;
                l.answer = answerOf(l.client->request(QStringLiteral("query.get"), {{QStringLiteral("q"), l.q}}));
                const QString where = QStringLiteral("step %1, listener %2: %3 pushes, answer %4")
                                          .arg(step)
                                          .arg(lid)
                                          .arg(pushes.size() - pushesBefore[i])
                                          .arg(l.answer != before ? QStringLiteral("changed") : QStringLiteral("the same"));
                // (On a database other instances write, the documents a commit named that stayed
                // as held go again, whole, under its version: in a push of their own, after the
                // change of the results when there is one.)
                const qsizetype heard = pushes.size() - pushesBefore[i];
                const qsizetype again = postgres ? 1 : 0;
                // On the folder a changed answer needs exactly one push and an unchanged one none.
                // On PostgreSQL that becomes one or two, and none or one.
                QVERIFY2(l.answer != before ? heard >= 1 && heard <= 1 + again : heard <= again, qPrintable(where));
                // No push is accepted above only when the answer stayed the same, so the copy
                // still matches from the last step.
                if (pushes.size() == pushesBefore[i])
                    continue;
                // Applied in the order of arrival, because "unchanged" and gone refer to the copy
                // as the push before left it.
                for (qsizetype p = pushesBefore[i]; p < pushes.size(); ++p) {
                    QVERIFY2(pushes[p].value(QLatin1String("v")).toInteger() == version, qPrintable(where));
                    QString error;
                    l.copy = applied(l.copy, pushes[p], error);
                    QVERIFY2(error.isEmpty(), qPrintable(where + QStringLiteral(": ") + error));
                }
                QVERIFY2(l.copy == l.answer, qPrintable(where));
            }
        }
    }
};

// Needs no graphical application: the test works with a server process and its clients only.
QTEST_GUILESS_MAIN(TestLivePushes)
#include "tst_live_pushes.moc"
