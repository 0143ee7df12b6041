// Benchmark of the team server against the embedded engine.
//
//   remote_query ratio=R    a query returning 100 projects answered by a team server over
//                           loopback (WebSocket, CBOR, the access rules with a verified caller),
//                           divided by the same query on the embedded engine; both read every
//                           document's fields. Bar: 10 at most.
//   fanout_p99_ms=X         one write to a project fanned out to 50 clients, each with its own
//                           connection and a live query on the project's list: the 99th
//                           percentile, over many writes, of the time from the write's commit to a
//                           client's snapshot.
//
// The server and its clients share this process and its thread (the server's socket I/O has a
// thread of its own), so the fan-out also pays for the clients' own work. Times go to stderr.

#include "BenchSupport.h"
#include "backend/AccessRules.h"
#include "backend/LocalServer.h"
#include "backend/docdb/Database.h"
#include "backend/docdb/SyncEngine.h"
#include "backend/remote/RemoteConnection.h"
#include "backend/remote/TeamServer.h"
#include "device/Connectivity.h"
#include "core/Clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <optional>

using namespace vindral;
using namespace vindral::docdb;

namespace {

constexpr int Projects = 100;
constexpr int Listeners = 50;
constexpr int FanoutWrites = 60;

QVariantMap project(int i, const QString &owner)
{
    return {{QStringLiteral("usuario_id"), owner},
            {QStringLiteral("nome"), QStringLiteral("Obra %1 - Residencial Jardim das Acácias").arg(i)},
            {QStringLiteral("status"), QStringLiteral("em_andamento")},
            {QStringLiteral("cidade"), QStringLiteral("Recife")},
            {QStringLiteral("endereco"), QStringLiteral("Rua das Flores, %1").arg(i)},
            {QStringLiteral("valor_contrato"), 1250000.0 + i},
            {QStringLiteral("progresso"), qint64(i % 100)},
            {QStringLiteral("data_inicio"), QDateTime(QDate(2025, 3, 1), QTime(8, 0), Qt::UTC).addDays(i)},
            {QStringLiteral("membros_emails"), QVariantList{QStringLiteral("eng%1@obra.com").arg(i), QStringLiteral("cliente@obra.com")}},
            {QStringLiteral("config"), QVariantMap{{QStringLiteral("cor"), QStringLiteral("#0056d2")}, {QStringLiteral("moeda"), QStringLiteral("BRL")}}}};
}

qint64 touch(const QuerySnapshot &snap)
{
    qint64 n = 0;
    for (const DocumentSnapshot &d : snap.docs())
        n += d.data().value(QStringLiteral("nome")).toString().size();
    return n;
}

// The best average time of a query over a few rounds, in microseconds.
double timeQuery(const Query &query, int runs)
{
    double best = 1e18;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer t;
        t.start();
        qint64 sink = 0;
        for (int i = 0; i < runs; ++i) {
            const QuerySnapshot snap = await(query.get());
            if (snap.size() != Projects) {
                std::fprintf(stderr, "the query returned %lld projects\n", qlonglong(snap.size()));
                std::exit(1);
            }
            sink += touch(snap);
        }
        best = std::min(best, double(t.nsecsElapsed()) / 1000.0 / runs);
        if (sink == 0)
            std::exit(1);
    }
    return best;
}

struct Server
{
    QTemporaryDir dir;
    Connectivity network;
    std::unique_ptr<DocumentStore> store;
    std::unique_ptr<LocalServer> http;
    std::unique_ptr<TeamServer> team;

    Server()
    {
        store = std::make_unique<DocumentStore>(dir.filePath(QStringLiteral("server.db")), Clock::system(), network);
        access::installCollectionRules(store->rules(), AccessPolicy{QString(), QStringLiteral("vindral.local")});
        http = std::make_unique<LocalServer>();
        HttpLimits limits;
        limits.maxConnections = 256;
        http->setLimits(limits);
        if (!http->start(QStringLiteral("127.0.0.1"), 0)) {
            std::fprintf(stderr, "the server did not start\n");
            std::exit(1);
        }
        TeamServer::Services services;
        services.store = store.get();
        // Tokens name their user ("uid|email"): the benchmark measures the server's work, not
        // signatures.
        services.verifyIdToken = [](const QString &token) {
            const QStringList parts = token.split(QLatin1Char('|'));
            return VerifiedIdToken{Identity::user(parts.value(0), parts.value(1)), QDateTime::currentDateTimeUtc().addSecs(3600)};
        };
        team = std::make_unique<TeamServer>(std::move(services), Clock::system());
        team->serve(*http);
    }

    QUrl url() const { return QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(http->port())); }
};

struct Client
{
    QTemporaryDir dir;
    Connectivity network;
    remote::RemoteConnection *connection;
    std::shared_ptr<SyncEngine> engine;
    Database db;

    // Each client keeps its offline copy, as the application does.
    Client(const QUrl &url, const QString &uid)
    {
        connection = new remote::RemoteConnection(url, Clock::system(), network);
        const QString token = uid + QStringLiteral("|") + uid + QStringLiteral("@obra.com");
        connection->setTokenSource([token](bool) -> QCoro::Task<QString> { co_return token; });
        engine = std::make_shared<SyncEngine>(*connection, Clock::system(), network, dir.filePath(QStringLiteral("cache")));
        engine->setSelf(engine);
        engine->setUser(uid);
        db = engine->client([uid] { return Identity::user(uid); });
    }
    ~Client()
    {
        db = Database();
        engine->shutdown();
        engine.reset();
        delete connection;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    Server server;
    const QString owner = QStringLiteral("gestor");
    {
        WriteBatch batch = server.store->admin().batch();
        for (int i = 0; i < Projects; ++i)
            batch.set(server.store->admin().doc(QStringLiteral("obras/p%1").arg(i, 3, 10, QLatin1Char('0'))), project(i, owner));
        // Other owners' projects, which the query must pass over.
        for (int i = 0; i < 400; ++i)
            batch.set(server.store->admin().doc(QStringLiteral("obras/x%1").arg(i)), project(i, QStringLiteral("outro%1").arg(i % 20)));
        await(batch.commit().then([] { return true; }));
    }

    // --- one query, embedded and over the server -------------------------------------------------
    const Database embedded = server.store->client([owner] { return Identity::user(owner, owner + QStringLiteral("@obra.com")); });
    const Query local = embedded.collection(QStringLiteral("obras")).where(QStringLiteral("usuario_id"), Op::Equal, owner);
    Client manager(server.url(), owner);
    const Query overServer = manager.db.collection(QStringLiteral("obras")).where(QStringLiteral("usuario_id"), Op::Equal, owner);
    timeQuery(local, 20); // warm both (indexes, connection)
    timeQuery(overServer, 5);
    const double localUs = timeQuery(local, 200);
    const double remoteUs = timeQuery(overServer, 100);
    std::fprintf(stderr, "query of %d projects: embedded %.0f us, server %.0f us\n", Projects, localUs, remoteUs);
    std::printf("remote_query ratio=%.2f\n", remoteUs / localUs);
    std::fflush(stdout);

    // --- one write fanned out to 50 listening clients -------------------------------------------
    std::vector<std::unique_ptr<Client>> clients;
    std::vector<qint64> latencies;
    QElapsedTimer clock;
    clock.start();
    qint64 writtenAt = 0;
    int expected = -1;
    int reached = 0;
    QObject context;
    for (int i = 0; i < Listeners; ++i) {
        auto c = std::make_unique<Client>(server.url(), owner);
        c->db.collection(QStringLiteral("obras"))
            .where(QStringLiteral("usuario_id"), Op::Equal, owner)
            .addSnapshotListener(&context, [&](const QuerySnapshot &snap) {
                // Each write changes the progress of the first project to the write's number.
                const int progress = int(snap.docs().first().get(QStringLiteral("progresso")).toLongLong());
                if (progress == expected) {
                    latencies.push_back(clock.nsecsElapsed() / 1000 - writtenAt);
                    ++reached;
                }
            });
        clients.push_back(std::move(c));
    }
    // Every client has its first snapshot before the writes start.
    for (auto &c : clients)
        await(c->connection->sync().then([] { return true; }));
    QCoreApplication::processEvents();
    const DocumentReference first = server.store->admin().doc(QStringLiteral("obras/p000"));
    for (int w = 0; w < FanoutWrites; ++w) {
        expected = 1000 + w;
        reached = 0;
        writtenAt = clock.nsecsElapsed() / 1000;
        await(first.update({{QStringLiteral("progresso"), qint64(expected)}}).then([] { return true; }));
        QElapsedTimer waited;
        waited.start();
        while (reached < Listeners && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (reached < Listeners) {
            std::fprintf(stderr, "only %d of %d clients got write %d\n", reached, Listeners, w);
            return 1;
        }
    }
    std::sort(latencies.begin(), latencies.end());
    const double p50 = latencies[latencies.size() / 2] / 1000.0;
    const double p99 = latencies[std::min(latencies.size() - 1, size_t(double(latencies.size()) * 0.99))] / 1000.0;
    std::fprintf(stderr, "fan-out to %d clients over %d writes: p50 %.2f ms, p99 %.2f ms\n", Listeners, FanoutWrites, p50, p99);
    std::printf("fanout_p99_ms=%.2f\n", p99);
    clients.clear();
    return 0;
}
