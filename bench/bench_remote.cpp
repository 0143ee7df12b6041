// Benchmark of the team server: the real `vindral-server` program, started on a data folder of
// its own, with clients in other processes that sign in and send the ID tokens it signed (it
// verifies each, as it does for every application).
//
//   remote_query ratio=R     a query returning 100 projects answered by the team server over
//                            loopback (WebSocket, CBOR, the access rules with a verified caller),
//                            through the application's client, divided by the same query on the
//                            embedded engine in this process; both read every document's fields.
//                            The two take turns, round by round, and the figure is the median of
//                            the rounds' ratios (so that a change of the machine's load weighs on
//                            both alike). Bar: 5 at most.
//   server_memory ...        the server's resident memory per idle connection (signed in, nothing
//                            asked), and how much of the memory 500 connections took it gives back
//                            once they leave; the same for the 500 listeners of the fan-out.
//   fanout_p99_ms=X          one write to a project fanned out to 500 connections of one account,
//                            each with the same live query on the project's list (which the
//                            engine may evaluate once), held by listener processes (copies of
//                            this program, one per 125 listeners and four at least, each reading
//                            a push's progress from its bytes): the 99th percentile, over many
//                            writes, of the time from the write's request to a listener's push
//                            (read on the monotonic clock every process shares).
//   fanout_distinct_p99_ms=X the same with 500 accounts (BENCH_REMOTE_DISTINCT_LISTENERS sets
//                            another number, such as 2000: each write then pushes a document four
//                            times larger to four times as many listeners, in 16 processes, which
//                            takes a few minutes, so the default keeps the later phases within
//                            reach; made, with their addresses verified, in the server's folder
//                            before it starts), each listening as itself on
//                            a query of its own (the projects that list its address, in one of eight orders, with
//                            a limit of its own), over 1,000 writes to a project that lists them
//                            all. Bar: 25 ms. From the same writes: commit_p99_ms=X, the 99th
//                            percentile of a write's answer time, printed beside the disk's own
//                            fdatasync p99 of a 4 KiB write in the server's folder measured right
//                            after (commit_p99_vs_disk ratio=R, bar 2), and
//                            server_cpu_per_write_us=X, the server's CPU time (user and system)
//                            per write and its fan-out, also per listener.
//   beside write_p99_ms=X    one client's commits (one project each, each waiting for its answer)
//                            while 2 other clients run, again and again, a heavy query (the
//                            owner's whole list, 10,000 projects and more, checked by the rules and
//                            sent in full): the 99th percentile of a commit's answer time, with the
//                            server's read connections (`server_read_connections`) as
//                            BENCH_REMOTE_READERS says (0: none, every request on the serving
//                            thread; unset: the server's default). Run it both ways to compare.
//   server_writes ratio=R    20,000 document writes (one new project each, one commit each) from
//                            10 connections through the team server, over the same 20,000 rows
//                            inserted by 10 connections into a PostgreSQL started here for the
//                            purpose, both over loopback TCP, each answering a write once it is
//                            on the disk. The durability line before it gives each server's
//                            settings as it reports them (the team server's start message, read
//                            back from its database connection; PostgreSQL's SHOW). The team
//                            server keeps an index for each query shape it has answered, so after
//                            the phases that queried its projects each write also updates those
//                            (the owner's list: usuario_id; the members' lists: each address of
//                            membros_emails); PostgreSQL's table then gets the index that answers
//                            the same query there (a B-tree on usuario_id, a GIN on
//                            membros_emails), so that both keep the same indexes. The line before
//                            the ratio names them.
//   server_writes_nondurable ratio=R  the same with both servers' data on a memory disk
//                            (/dev/shm), where a sync costs nothing, and PostgreSQL at
//                            synchronous_commit=off: each server's own work per write.
//   sync_drain ratio=R       the application's client draining its offline queue once it is back
//                            online: 200 and then 2,000 writes queued offline (each one a batch that
//                            raises a counter of one project, which a live query shows, and
//                            makes a project of its own), the writes per second of each drain, and
//                            the 2,000 rate over the 200 rate. Bar: 0.8 at least (a drain as fast
//                            per write whatever the queue's length).
//
//   pg_engine_query ratio=R  the engine's query of the owner's 100 projects on a PostgreSQL
//                            database started here (its rules, its reading of every document's
//                            fields), over libpq running the same SQL on the same tables over
//                            the loopback and reading the same fields of each document. Bar: 1.5
//                            at most.
//   remote_pg_query ratio=R  the same query asked of a second server whose documents are in that
//                            database (`--database`), through the application's client, over the
//                            same libpq baseline. Bar: 3 at most.
//   server_writes clients=N  writes acknowledged per second by each server (the data folder's
//                            SQLite, PostgreSQL) with 1, 10 and 50 connections each waiting for
//                            its answer before its next write, and by a plain program of each
//                            database at the same durability: 1, 10 and 50 connections of libpq
//                            inserting into a database of the same PostgreSQL, and a program on a
//                            SQLite file in WAL mode beside the server's folder whose 1, 10 or 50
//                            threads hand their inserts to one writer, which commits all that
//                            wait in one transaction and syncs the log before it answers them
//                            (group commit). server_writes_sqlite and server_writes_postgres say
//                            each server's share of its plain program's rate (share=S) and its
//                            time over the plain program's (ratio=R; bar 1.43 at most, a share of
//                            70 %). BENCH_REMOTE_CLIENTS takes other counts ("10,50").
//
//   Two server instances on one PostgreSQL database (phase "instances"), tokens of one verified
//   by the other (one signing key in the database):
//   fanout_cross_instance_p99_ms=X  fanout_p99_ms's measure with a write through one instance
//                            and 100 listeners connected to the other; printed beside
//                            fanout_pg_p99_ms, the same 100 listeners on the writer's instance.
//   scale_out ratio=R        the time of one read-heavy mixed load (100 clients, each running
//                            the owner's list query nine times for each update of a listed
//                            project) in three turns a round: one instance on N processors (a
//                            and b alone, the mean of both), two instances on N each (half of
//                            the clients each), and one instance on the 2N processors of both
//                            (c). Printed: each turn's median time over five rounds, scale_out
//                            (two on N each over one on N; bar 0.6 at most) and
//                            scale_out_vs_one_on_2n (two on N each over one on 2N; bar 1.0 at
//                            most), each the median of the rounds' ratios. Each instance stands
//                            for a machine of its own: N is BENCH_REMOTE_INSTANCE_CORES (by
//                            default one for every 8 processors this program may use, none
//                            below 8; 0: every process on every processor), PostgreSQL and the
//                            clients run on the others. The database is sized as
//                            docs/SCALING.md says a deployment's must be: at least as many
//                            processors as the instances' read work together, besides the
//                            clients'. Each turn says on stderr the processor time of the
//                            servers (and of their serving threads), of this program's clients
//                            and of PostgreSQL, and how busy the machine was.
//
// Times go to stderr, figures to stdout. BENCH_REMOTE_SERVER names another server program to
// measure (an older build, say) in place of the one built beside this benchmark.

#include "BenchSupport.h"
#include "backend/AccessRules.h"
#include "backend/Settings.h"
#include "backend/auth/AuthBackend.h"
#include "backend/docdb/Database.h"
#include "backend/docdb/Encoding.h"
#include "backend/docdb/Internal.h"
#include "backend/docdb/ServerDatabase.h"
#include "backend/docdb/FieldValue.h"
#include "backend/docdb/SyncEngine.h"
#include "backend/pg/PgDatabase.h"
#include "backend/remote/Protocol.h"
#include "backend/remote/RemoteConnection.h"
#include "core/Clock.h"
#include "device/Connectivity.h"
#include "support/ScratchPostgres.h"

#include <QCborArray>
#include <QCborStreamReader>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QTime>
#include <QTimer>
#include <QUrlQuery>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <functional>
#include <latch>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <malloc.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace vindral;
using namespace vindral::docdb;

namespace {

constexpr int Projects = 100;
constexpr int OtherProjects = 400;
constexpr int Listeners = 500;
// The distinct listeners' default (BENCH_REMOTE_DISTINCT_LISTENERS sets another, e.g. 2000).
constexpr int DistinctListeners = 500;
// Listener processes: one for every 125 listeners, four at least (2,000 distinct listeners take
// 16, so that no process's share of the pushes decides when its listeners hear of a write).
constexpr int ListenersPerProcess = 125;
constexpr int MinListenerProcesses = 4;
int listenerProcessCount(int listeners)
{
    return std::max(MinListenerProcesses, (listeners + ListenersPerProcess - 1) / ListenersPerProcess);
}
constexpr int IdleConnections = 500;
constexpr int WarmupWrites = 5;
constexpr int FanoutWrites = 60;
constexpr int DistinctWrites = 1000;
constexpr int Writers = 10;
constexpr int WritesPerWriter = 2000;
constexpr int WriteRounds = 2;
constexpr int ClientsPhaseWrites = 4000;
constexpr int MixedLoadThreads = 10;

const QString Password = QStringLiteral("Bench#Senha1");

// Nanoseconds on the monotonic clock, the same in every process of the machine.
qint64 monotonicNs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

[[noreturn]] void fail(const QString &what)
{
    std::fprintf(stderr, "bench_remote: %s\n", qPrintable(what));
    std::exit(1);
}

QVariantMap project(int i, const QString &owner)
{
    return {{QStringLiteral("usuario_id"), owner},
            {QStringLiteral("uid"), owner},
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

QString projectPath(int i)
{
    return QStringLiteral("obras/p%1").arg(i, 3, 10, QLatin1Char('0'));
}

// Runs the event loop until `done` holds; false after `timeoutMs`.
bool waitUntil(const std::function<bool()> &done, qint64 timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

// Runs tasks side by side to their end; a task that fails ends the program.
void runAll(std::vector<QCoro::Task<>> tasks, qint64 timeoutMs, const char *what)
{
    int left = int(tasks.size());
    std::vector<QCoro::Task<>> watchers;
    for (QCoro::Task<> &t : tasks) {
        watchers.push_back([](QCoro::Task<> task, int &n, const char *name) -> QCoro::Task<> {
            try {
                co_await std::move(task);
            } catch (const std::exception &e) {
                std::fprintf(stderr, "bench_remote: %s failed: %s\n", name, e.what());
                std::exit(1);
            }
            --n;
        }(std::move(t), left, what));
    }
    if (!waitUntil([&] { return left == 0; }, timeoutMs))
        fail(QStringLiteral("%1: %2 tasks did not finish").arg(QLatin1String(what)).arg(left));
}

qint64 touch(const QuerySnapshot &snap)
{
    qint64 n = 0;
    for (const DocumentSnapshot &d : snap.docs())
        n += d.data().value(QStringLiteral("nome")).toString().size();
    return n;
}

// The best average time of a query over a few rounds, in microseconds.
// Microseconds per query over `runs` queries in a row.
double timeQueryOnce(const Query &query, int runs)
{
    QElapsedTimer t;
    t.start();
    qint64 sink = 0;
    for (int i = 0; i < runs; ++i) {
        const QuerySnapshot snap = await(query.get());
        if (snap.size() != Projects)
            fail(QStringLiteral("the query returned %1 projects").arg(snap.size()));
        sink += touch(snap);
    }
    if (sink == 0)
        std::exit(1);
    return double(t.nsecsElapsed()) / 1000.0 / runs;
}

double timeQuery(const Query &query, int runs)
{
    double best = 1e18;
    for (int round = 0; round < 5; ++round)
        best = std::min(best, timeQueryOnce(query, runs));
    return best;
}

// A connection to the team server that sends `token` as its caller.
std::unique_ptr<remote::RemoteConnection> openConnection(const QUrl &url, Connectivity &network, const QString &token)
{
    auto c = std::make_unique<remote::RemoteConnection>(url, Clock::system(), network);
    c->setTokenSource([token](bool) -> QCoro::Task<QString> { co_return token; });
    return c;
}

// Children started by this program end with it, however it ends.
void tieToParent(QProcess &process)
{
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

// CPU time (user and system, ms) of the process or thread whose stat file is `statFile`.
double processCpuMs(const QString &statFile)
{
    QFile stat(statFile);
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    // The fields after the program's name, which is in parentheses.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return 0;
    return double(fields[11].toLongLong() + fields[12].toLongLong()) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// CPU time (ms) of every process whose parent is `parent` and whose name is `name`, and of
// their children: the PostgreSQL server this program started (its postmaster and backends).
double childrenCpuMs(qint64 parent, const QByteArray &name)
{
    // Parent of each process, from its stat file.
    std::map<qint64, std::pair<qint64, QByteArray>> processes;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const qsizetype open = line.indexOf('(');
        const qsizetype close = line.lastIndexOf(')');
        if (open < 0 || close < open)
            continue;
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        if (fields.size() > 1)
            processes[pid] = {fields[1].toLongLong(), line.mid(open + 1, close - open - 1)};
    }
    double ms = 0;
    for (const auto &[pid, about] : processes) {
        if (about.first != parent || about.second != name)
            continue;
        ms += processCpuMs(QStringLiteral("/proc/%1/stat").arg(pid));
        for (const auto &[child, childAbout] : processes)
            if (childAbout.first == pid)
                ms += processCpuMs(QStringLiteral("/proc/%1/stat").arg(child));
    }
    return ms;
}

// The machine's processor time so far, busy and in all, in ms (all cores together).
std::pair<double, double> machineCpuMs()
{
    QFile stat(QStringLiteral("/proc/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return {0, 0};
    const QList<QByteArray> fields = stat.readLine().simplified().split(' ');
    double total = 0;
    double idle = 0;
    for (qsizetype i = 1; i < fields.size() && i <= 8; ++i) {
        total += double(fields[i].toLongLong());
        if (i == 4 || i == 5) // idle, iowait
            idle += double(fields[i].toLongLong());
    }
    const double tick = 1000.0 / double(sysconf(_SC_CLK_TCK));
    return {(total - idle) * tick, total * tick};
}

// The team server program on a data folder of its own.
class ServerProcess
{
public:
    // `extra`: more arguments (the PostgreSQL database).
    // `cores`: the processors it may run on (all when empty).
    explicit ServerProcess(const QString &dataDir, const QStringList &extra = {}, const std::vector<int> &cores = {})
        : m_dataDir(dataDir)
    {
        {
            // Room for every connection of the benchmark at once; they all come from one
            // address, hundreds of them open before they sign in, and one account holds hundreds.
            QFile settings(QDir(dataDir).filePath(QStringLiteral("settings.json")));
            // (The secret seals the ID tokens' key in a database several instances share.)
            QJsonObject values{{QStringLiteral("server_signing_key_secret"), QStringLiteral("bench-remote")},
                               {QStringLiteral("http_max_connections"), 4096},
                               {QStringLiteral("http_unauthenticated_per_address"), 4096},
                               {QStringLiteral("server_connections_per_account"), 4096},
                               {QStringLiteral("server_connections_per_address"), 4096}};
            // The server's read connections (see the "beside" figure).
            if (qEnvironmentVariableIsSet("BENCH_REMOTE_READERS"))
                values.insert(QStringLiteral("server_read_connections"), qEnvironmentVariableIntValue("BENCH_REMOTE_READERS"));
            if (!settings.open(QIODevice::WriteOnly) || settings.write(QJsonDocument(values).toJson()) <= 0)
                fail(QStringLiteral("cannot write the server's settings"));
        }
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0))
            fail(QStringLiteral("no free port"));
        m_port = probe.serverPort();
        probe.close();
        m_process.setStandardOutputFile(QProcess::nullDevice());
        // Its messages go on to this program's, and are kept: the line that says how its
        // database keeps commits is read from them.
        QObject::connect(&m_process, &QProcess::readyReadStandardError, &m_process, [this] {
            const QByteArray text = m_process.readAllStandardError();
            std::fwrite(text.constData(), 1, size_t(text.size()), stderr);
            m_messages += text;
        });
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!env.contains(QStringLiteral("QT_LOGGING_RULES")))
            env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*.info=false\nvindral.server.info=true"));
        m_process.setProcessEnvironment(env);
        tieToParent(m_process);
        if (!cores.empty()) {
            cpu_set_t set;
            CPU_ZERO(&set);
            for (const int core : cores)
                CPU_SET(core, &set);
            m_process.setChildProcessModifier([set] {
                ::prctl(PR_SET_PDEATHSIG, SIGKILL);
                ::sched_setaffinity(0, sizeof set, &set);
            });
        }
        m_process.start(qEnvironmentVariable("BENCH_REMOTE_SERVER", QStringLiteral(VINDRAL_SERVER)),
                        QStringList{QStringLiteral("--data-dir"), dataDir, QStringLiteral("--listen"),
                                    QStringLiteral("127.0.0.1:%1").arg(m_port)}
                            + extra);
        if (!m_process.waitForStarted(30000))
            fail(QStringLiteral("vindral-server did not start"));
    }

    ~ServerProcess()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(30000))
            m_process.kill();
        m_process.waitForFinished(10000);
    }

    QUrl url() const { return QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(m_port)); }
    QString dataDir() const { return m_dataDir; }
    bool running() const { return m_process.state() == QProcess::Running; }

    // How the server's database keeps commits, as the server says at its start
    // ("journal_mode=wal synchronous=FULL").
    QString durability() const
    {
        static const QByteArray said = "Documentos em SQLite ";
        if (!waitUntil([this] { return m_messages.contains(said) && m_messages.indexOf(':', m_messages.indexOf(said)) > 0; },
                       30000))
            fail(QStringLiteral("the server did not say how it keeps its commits"));
        const qsizetype from = m_messages.indexOf(said) + said.size();
        return QString::fromUtf8(m_messages.mid(from, m_messages.indexOf(':', from) - from));
    }

    // Resident memory of the server, in KiB.
    qint64 residentKib() const
    {
        QFile status(QStringLiteral("/proc/%1/status").arg(m_process.processId()));
        if (!status.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:"))
                return line.mid(6).trimmed().split(' ').value(0).toLongLong();
        return 0;
    }

    // CPU time the server has used (user and system), in milliseconds.
    double cpuMs() const { return processCpuMs(QStringLiteral("/proc/%1/stat").arg(m_process.processId())); }
    // The same of its serving thread (the program's main thread) alone.
    double servingThreadCpuMs() const
    {
        return processCpuMs(QStringLiteral("/proc/%1/task/%1/stat").arg(m_process.processId()));
    }

    // Open files of the server: its connections among them.
    int openFiles() const
    {
        return int(QDir(QStringLiteral("/proc/%1/fd").arg(m_process.processId())).entryList(QDir::Files | QDir::System).size());
    }

    // Waits until the server holds no more than `files` open files (the connections that left
    // are closed on its side); false after `timeoutMs`.
    bool waitForOpenFiles(int files, qint64 timeoutMs) const
    {
        return waitUntil([&] { return openFiles() <= files; }, timeoutMs);
    }

    // The resident memory once it stopped moving (within 2 % over two seconds: longer than the
    // server waits after its last client left before it gives memory back), at most after
    // `timeoutMs`: what a departure leaves.
    qint64 settledKib(qint64 timeoutMs) const
    {
        std::vector<qint64> samples{residentKib()};
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < timeoutMs) {
            waitUntil([] { return false; }, 500);
            samples.push_back(residentKib());
            if (samples.size() < 5)
                continue;
            const auto window = std::minmax_element(samples.end() - 5, samples.end());
            if (*window.second - *window.first <= *window.second / 50)
                return samples.back();
        }
        return samples.back();
    }

private:
    QString m_dataDir;
    QProcess m_process;
    quint16 m_port = 0;
    QByteArray m_messages;
};

// The application's client of the team server, with its offline copy.
struct Client
{
    QTemporaryDir dir;
    Connectivity network;
    std::unique_ptr<remote::RemoteConnection> connection;
    std::shared_ptr<SyncEngine> engine;
    Database db;

    Client(const QUrl &url, const QString &uid, const QString &token)
    {
        connection = openConnection(url, network, token);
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
        connection.reset();
    }
};

struct Account
{
    QString uid;
    QString token;
    QString email;
};

// A new account on the server, and an ID token it signed.
Account signUp(const QUrl &url, Connectivity &network, const QString &email)
{
    const auto c = openConnection(url, network, QString());
    const QCborValue session = await(c->request(
        QStringLiteral("auth.signUp"), QCborMap{{QStringLiteral("email"), email}, {QStringLiteral("password"), Password}},
        remote::RemoteConnection::Caller::Anyone));
    const QString refresh = session[QLatin1String("refreshToken")].toString();
    Account account;
    account.uid = session[QLatin1String("user")][QLatin1String("uid")].toString();
    const QCborValue token = await(c->request(QStringLiteral("auth.refresh"), QCborMap{{QStringLiteral("refreshToken"), refresh}},
                                              remote::RemoteConnection::Caller::Anyone));
    account.token = token[QLatin1String("token")].toString();
    if (account.uid.isEmpty() || account.token.isEmpty())
        fail(QStringLiteral("sign-up gave no account"));
    return account;
}

QCborMap commitOf(const QCborArray &writes)
{
    return QCborMap{{QStringLiteral("w"), writes}};
}

QCborMap ownerQuery(const QString &owner)
{
    return QCborMap{{QStringLiteral("c"), QStringLiteral("obras")},
                    {QStringLiteral("f"), QCborArray{QCborArray{QStringLiteral("f"), QStringLiteral("usuario_id"),
                                                                QStringLiteral("=="), owner}}}};
}

// The progress of the document `path` in a push; -1 when the push leaves it out (or names it
// unchanged). Found in the push's bytes rather than decoded: each of a listener process's
// connections gets its push of a document as large as the members' list, and decoding each would
// put that process's work in the fan-out's times. The documents are an array of [path, map]: the
// path's text followed by a map is the document, and the first "progresso" key after it is its
// own (every project the benchmark writes has one).
qint64 progressIn(const QCborValue &push, const QString &path)
{
    static const QByteArray key = QCborValue(QStringLiteral("progresso")).toCbor();
    const QByteArray docs = remote::embeddedBytes(push[QLatin1String("docs")]);
    const QByteArray named = QCborValue(path).toCbor();
    qsizetype at = docs.indexOf(named);
    if (at < 0)
        return -1;
    at += named.size();
    // A map follows (major type 5): the document whole, not its path alone.
    if (at >= docs.size() || (quint8(docs.at(at)) >> 5) != 5)
        return -1;
    const qsizetype found = docs.indexOf(key, at);
    if (found < 0)
        return -1;
    const qsizetype value = found + key.size();
    QCborStreamReader r(docs.constData() + value, docs.size() - value);
    return r.isInteger() ? qint64(r.toInteger()) : -1;
}

// Whether the connection opens.
QCoro::Task<bool> tryOpen(remote::RemoteConnection &c)
{
    try {
        auto opening = c.open();
        co_await opening;
    } catch (const std::exception &) {
        co_return false;
    }
    co_return true;
}

// --- a listener process -----------------------------------------------------------------------
//
// bench_remote --listeners FILE URL PATH: one connection for each line of FILE ("<ID token>
// <query>", the query as base64 CBOR), each with its live query. Prints "ready" once each has
// its first results, then "<progress> <ns>" for every push that brings the document PATH at a
// new progress, with the monotonic time it arrived.

int listenerMain(const QString &file, const QUrl &url, const QString &watched)
{
    QFile queries(file);
    if (!queries.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read %1").arg(file));
    QList<QByteArray> lines = queries.readAll().split('\n');
    lines.removeAll(QByteArray());
    const int n = int(lines.size());
    Connectivity network;
    std::vector<std::unique_ptr<remote::RemoteConnection>> connections;
    std::vector<qint64> seen(size_t(n), -2);
    int ready = 0;
    // The lines go out once per turn of the event loop: printing each as it comes would put a
    // write to the pipe between one connection's push and the next, and count it in their times.
    QByteArray out;
    bool flushQueued = false;
    const auto print = [&](const QByteArray &line) {
        out += line;
        if (std::exchange(flushQueued, true))
            return;
        QTimer::singleShot(0, [&] {
            flushQueued = false;
            std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
            std::fflush(stdout);
            out.clear();
        });
    };
    for (int i = 0; i < n; ++i) {
        const QList<QByteArray> parts = lines.at(i).split(' ');
        if (parts.size() != 2)
            fail(QStringLiteral("bad listener line %1").arg(i));
        const QCborMap query = QCborValue::fromCbor(QByteArray::fromBase64(parts[1])).toMap();
        auto c = openConnection(url, network, QString::fromLatin1(parts[0]));
        docdb::ServerChannel::Events events;
        events.pushes = [&, i](const QCborArray &pushes) {
            const qint64 arrived = monotonicNs();
            for (const QCborValue &push : pushes) {
                if (push[QLatin1String("e")].isMap()) {
                    std::fprintf(stderr, "listener refused: %s\n",
                                 qPrintable(push[QLatin1String("e")][QLatin1String("message")].toString()));
                    std::exit(1);
                }
                const qint64 progress = progressIn(push, watched);
                if (progress < 0 || progress == seen[size_t(i)])
                    continue;
                if (seen[size_t(i)] == -2 && ++ready == n)
                    print("ready\n");
                else if (seen[size_t(i)] != -2)
                    print(QByteArray::number(progress) + ' ' + QByteArray::number(arrived) + '\n');
                seen[size_t(i)] = progress;
            }
        };
        c->setEvents(events);
        c->listen(c->newListenerId(), QCborMap{{QStringLiteral("q"), query}});
        connections.push_back(std::move(c));
    }
    return QCoreApplication::exec();
}

// One listener: the caller's ID token and its live query.
struct ListenerQuery
{
    QString token;
    QCborMap query;
};

// The listener processes, seen from here.
class ListenerProcesses
{
public:
    ListenerProcesses(const QUrl &url, const std::vector<ListenerQuery> &queries, const QString &watched)
    {
        int from = 0;
        const int processes = listenerProcessCount(int(queries.size()));
        for (int p = 0; p < processes; ++p) {
            const int n = int(queries.size()) / processes + (p < int(queries.size()) % processes ? 1 : 0);
            QFile file(m_dir.filePath(QStringLiteral("listeners%1").arg(p)));
            if (!file.open(QIODevice::WriteOnly))
                fail(QStringLiteral("cannot write the listeners' file"));
            for (int i = from; i < from + n; ++i)
                file.write(queries[size_t(i)].token.toLatin1() + ' ' + queries[size_t(i)].query.toCborValue().toCbor().toBase64() + '\n');
            file.close();
            from += n;
            auto process = std::make_unique<QProcess>();
            process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            tieToParent(*process);
            QProcess *raw = process.get();
            QObject::connect(raw, &QProcess::readyReadStandardOutput, raw, [this, raw] { read(*raw); });
            process->start(QCoreApplication::applicationFilePath(),
                           {QStringLiteral("--listeners"), file.fileName(), url.toString(), watched});
            m_processes.push_back(std::move(process));
        }
    }

    ~ListenerProcesses() { stop(); }

    void stop()
    {
        for (auto &p : m_processes) {
            p->kill();
            p->waitForFinished(10000);
        }
        m_processes.clear();
    }

    bool allReady() const { return m_ready == int(m_processes.size()); }
    bool anyStopped() const
    {
        return std::any_of(m_processes.begin(), m_processes.end(),
                           [](const auto &p) { return p->state() == QProcess::NotRunning; });
    }

    // Expect pushes for `progress`, the write of which was sent at `sentNs`.
    void expect(qint64 progress, qint64 sentNs, bool counted)
    {
        m_progress = progress;
        m_sentNs = sentNs;
        m_counted = counted;
        m_arrived = 0;
    }
    int arrived() const { return m_arrived; }
    std::vector<qint64> &latenciesUs() { return m_latenciesUs; }

private:
    void read(QProcess &process)
    {
        while (process.canReadLine()) {
            const QByteArray line = process.readLine().trimmed();
            if (line == "ready") {
                ++m_ready;
                continue;
            }
            const QList<QByteArray> parts = line.split(' ');
            if (parts.size() != 2 || parts[0].toLongLong() != m_progress)
                continue;
            ++m_arrived;
            if (m_counted)
                m_latenciesUs.push_back((parts[1].toLongLong() - m_sentNs) / 1000);
        }
    }

    QTemporaryDir m_dir;
    std::vector<std::unique_ptr<QProcess>> m_processes;
    int m_ready = 0;
    qint64 m_progress = -1;
    qint64 m_sentNs = 0;
    bool m_counted = false;
    int m_arrived = 0;
    std::vector<qint64> m_latenciesUs;
};

// Said on stderr as each phase starts, so that a long one is not taken for a hang.
void phaseStarts(const char *name)
{
    std::fprintf(stderr, "phase %s starts at %s\n", name, qPrintable(QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))));
    std::fflush(stderr);
}

template <typename T>
double percentile(std::vector<T> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return double(values[std::min(values.size() - 1, size_t(double(values.size()) * p))]);
}

// --- the phases ---------------------------------------------------------------------------------

void remoteQuery(const QUrl &url, const Account &owner, const QString &folder)
{
    // The embedded engine holds the same projects in this process.
    Connectivity network;
    DocumentStore embeddedStore(QDir(folder).filePath(QStringLiteral("embedded.db")), Clock::system(), network);
    {
        WriteBatch batch = embeddedStore.admin().batch();
        for (int i = 0; i < Projects; ++i)
            batch.set(embeddedStore.admin().doc(projectPath(i)), project(i, owner.uid));
        for (int i = 0; i < OtherProjects; ++i) {
            const QString other = QStringLiteral("outro%1").arg(i % 20);
            batch.set(embeddedStore.admin().doc(QStringLiteral("obras/x%1").arg(i)), project(i, other));
        }
        await(batch.commit().then([] { return true; }));
    }
    access::installCollectionRules(embeddedStore.rules(), AccessPolicy{QString(), QStringLiteral("vindral.local")});
    const QString uid = owner.uid;
    const Database embedded = embeddedStore.client([uid] { return Identity::user(uid, uid + QStringLiteral("@obra.com")); });
    const Query local = embedded.collection(QStringLiteral("obras")).where(QStringLiteral("usuario_id"), Op::Equal, uid);
    Client manager(url, uid, owner.token);
    const Query overServer = manager.db.collection(QStringLiteral("obras")).where(QStringLiteral("usuario_id"), Op::Equal, uid);
    timeQuery(local, 20); // warm both (indexes, connection)
    timeQuery(overServer, 5);
    // Each round times both, one right after the other.
    constexpr int Rounds = 9;
    std::vector<double> localUs, remoteUs, ratios;
    for (int round = 0; round < Rounds; ++round) {
        localUs.push_back(timeQueryOnce(local, 200));
        remoteUs.push_back(timeQueryOnce(overServer, 100));
        ratios.push_back(remoteUs.back() / localUs.back());
    }
    std::fprintf(stderr,
                 "query of %d projects: embedded %.0f us, server %.0f us (token verified by the server; the medians of %d "
                 "rounds taken in turn)\n",
                 Projects, percentile(localUs, 0.5), percentile(remoteUs, 0.5), Rounds);
    std::printf("remote_query ratio=%.2f\n", percentile(ratios, 0.5));
    std::fflush(stdout);
}

void idleMemory(const ServerProcess &server, const Account &owner)
{
    Connectivity network;
    const qint64 before = server.settledKib(5000);
    const int filesBefore = server.openFiles();
    std::vector<std::unique_ptr<remote::RemoteConnection>> idle;
    std::vector<QCoro::Task<>> opening;
    for (int i = 0; i < IdleConnections; ++i) {
        idle.push_back(openConnection(server.url(), network, owner.token));
        opening.push_back(idle.back()->sync());
    }
    runAll(std::move(opening), 120000, "opening the idle connections");
    const qint64 with = server.settledKib(5000);
    idle.clear();
    if (!server.waitForOpenFiles(filesBefore + 2, 60000))
        fail(QStringLiteral("the server kept the idle connections"));
    const qint64 after = server.settledKib(10000);
    const double perConnection = double(with - before) / IdleConnections;
    const double returned = with > before ? 100.0 * double(with - after) / double(with - before) : 0.0;
    std::fprintf(stderr, "server resident memory: %lld KiB before, %lld KiB with %d idle connections, %lld KiB after they left\n",
                 qlonglong(before), qlonglong(with), IdleConnections, qlonglong(after));
    std::printf("server_memory idle_connection_kib=%.1f returned_pct=%.0f\n", perConnection, returned);
    std::fflush(stdout);
}

// What one fan-out run measured.
struct FanoutRun
{
    std::vector<qint64> pushUs;   // from a write's request to each listener's push
    std::vector<qint64> commitUs; // from a write's request to its answer
    double cpuUsPerWrite = 0;     // the server's CPU time per write and its fan-out
    qint64 beforeKib = 0;         // the server's memory before the listeners came,
    qint64 withKib = 0;           // with them,
    qint64 peakKib = 0;           // after the writes,
    qint64 afterKib = 0;          // and after they left
};

// `writes` updates of the document `path` (by the writer `writerToken`), each fanned out to the
// listeners of `queries` in other processes; each write waits until every listener had its push.
// `writerServer`, when given, takes the writes in place of `server` (another instance on the same
// database).
FanoutRun fanoutRun(const ServerProcess &server, const QString &writerToken, const std::vector<ListenerQuery> &queries,
                    const QString &path, int writes, const ServerProcess *writerServer = nullptr)
{
    FanoutRun run;
    Connectivity network;
    run.beforeKib = server.settledKib(5000);
    const int filesBefore = server.openFiles();
    const int listenerCount = int(queries.size());
    ListenerProcesses listeners(server.url(), queries, path);
    if (!waitUntil([&] { return listeners.allReady() || listeners.anyStopped(); }, 300000) || !listeners.allReady())
        fail(QStringLiteral("the listeners did not all get their first results"));
    run.withKib = server.settledKib(5000);

    auto writer = openConnection((writerServer ? *writerServer : server).url(), network, writerToken);
    await(writer->sync());
    double cpuStart = 0;
    for (int w = 0; w < WarmupWrites + writes; ++w) {
        const qint64 progress = 1000 + w;
        const bool counted = w >= WarmupWrites;
        if (w == WarmupWrites)
            cpuStart = server.cpuMs();
        const QCborArray write{QStringLiteral("update"), path, QCborMap{{QStringLiteral("progresso"), progress}}};
        const qint64 sent = monotonicNs();
        listeners.expect(progress, sent, counted);
        await(writer->request(QStringLiteral("commit"), commitOf(QCborArray{write})));
        if (counted)
            run.commitUs.push_back((monotonicNs() - sent) / 1000);
        if (!waitUntil([&] { return listeners.arrived() >= listenerCount; }, 20000))
            fail(QStringLiteral("only %1 of %2 listeners got write %3").arg(listeners.arrived()).arg(listenerCount).arg(w));
    }
    run.cpuUsPerWrite = (server.cpuMs() - cpuStart) * 1000 / writes;
    run.peakKib = server.residentKib();
    run.pushUs = listeners.latenciesUs();
    listeners.stop();
    writer.reset();
    if (!server.waitForOpenFiles(filesBefore + 2, 60000))
        fail(QStringLiteral("the server kept the listeners' connections"));
    run.afterKib = server.settledKib(10000);
    return run;
}

void fanout(const ServerProcess &server, const Account &owner)
{
    // Every listener is the owner with the same query: the engine may evaluate it once.
    const std::vector<ListenerQuery> queries(size_t(Listeners), ListenerQuery{owner.token, ownerQuery(owner.uid)});
    const FanoutRun run = fanoutRun(server, owner.token, queries, projectPath(0), FanoutWrites);
    const std::vector<qint64> &lat = run.pushUs;
    std::fprintf(stderr,
                 "fan-out to %d listeners of one account and one query in %d processes over %d writes: p50 %.2f ms, "
                 "p99 %.2f ms; commit answered p50 %.2f ms, p99 %.2f ms\n",
                 Listeners, listenerProcessCount(Listeners), FanoutWrites, percentile(lat, 0.5) / 1000, percentile(lat, 0.99) / 1000,
                 percentile(run.commitUs, 0.5) / 1000, percentile(run.commitUs, 0.99) / 1000);
    std::fprintf(stderr, "server CPU time per write and its fan-out: %.0f us\n", run.cpuUsPerWrite);
    std::fprintf(stderr,
                 "server resident memory: %lld KiB before, %lld KiB with %d listeners, %lld KiB after the writes, "
                 "%lld KiB after they left\n",
                 qlonglong(run.beforeKib), qlonglong(run.withKib), Listeners, qlonglong(run.peakKib), qlonglong(run.afterKib));
    std::printf("fanout listeners=%d fanout_p50_ms=%.2f\n", Listeners, percentile(lat, 0.5) / 1000);
    std::printf("server_memory listener_kib=%.1f listeners_returned_pct=%.0f\n", double(run.withKib - run.beforeKib) / Listeners,
                run.peakKib > run.beforeKib ? 100.0 * double(run.peakKib - run.afterKib) / double(run.peakKib - run.beforeKib) : 0.0);
    std::printf("fanout_p99_ms=%.2f\n", percentile(lat, 0.99) / 1000);
    std::fflush(stdout);
}

// `count` appends of 4 KiB to a file in `folder`, each followed by fdatasync: the time of each.
std::vector<qint64> diskSyncUs(const QString &folder, int count)
{
    const QByteArray file = QFile::encodeName(QDir(folder).filePath(QStringLiteral("bench-disk-sync")));
    const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    std::vector<qint64> us;
    if (fd < 0)
        return us;
    const QByteArray block(4096, 'x');
    for (int i = 0; i < count; ++i) {
        QElapsedTimer t;
        t.start();
        if (::write(fd, block.constData(), size_t(block.size())) != block.size() || ::fdatasync(fd) != 0)
            break;
        us.push_back(t.nsecsElapsed() / 1000);
    }
    ::close(fd);
    ::unlink(file.constData());
    return us;
}

// The live query of a member: the projects that list its address, in one of eight orders, with
// a limit of its own, so that no two listeners share a query.
QCborMap memberQuery(const QString &email, int i)
{
    static const char *const orders[] = {"nome", "progresso", "data_inicio", "cidade"};
    return QCborMap{{QStringLiteral("c"), QStringLiteral("obras")},
                    {QStringLiteral("f"), QCborArray{QCborArray{QStringLiteral("f"), QStringLiteral("membros_emails"),
                                                                QStringLiteral("array-contains"), email}}},
                    {QStringLiteral("o"), QCborArray{QCborArray{QLatin1String(orders[i % 4]), (i / 4) % 2 == 1}}},
                    {QStringLiteral("l"), 20 + i}};
}

void fanoutDistinct(const ServerProcess &server, const Account &owner, const std::vector<Account> &members)
{
    // The members' project, created by the owner with every member's address on its list.
    const QString path = QStringLiteral("obras/equipe");
    {
        Connectivity network;
        const auto c = openConnection(server.url(), network, owner.token);
        QVariantMap document = project(0, owner.uid);
        QVariantList emails;
        for (const Account &m : members)
            emails << m.email;
        document.insert(QStringLiteral("membros_emails"), emails);
        await(c->request(QStringLiteral("commit"),
                         commitOf(QCborArray{QCborArray{QStringLiteral("set"), path, remote::toWire(document)}})));
    }
    std::vector<ListenerQuery> queries;
    for (int i = 0; i < int(members.size()); ++i)
        queries.push_back({members[size_t(i)].token, memberQuery(members[size_t(i)].email, i)});
    const FanoutRun run = fanoutRun(server, owner.token, queries, path, DistinctWrites);
    const std::vector<qint64> &lat = run.pushUs;
    std::fprintf(stderr,
                 "fan-out to %d listeners of %d accounts, each its own query, in %d processes over %d writes: p50 %.2f ms, "
                 "p99 %.2f ms; commit answered p50 %.2f ms, p99 %.2f ms; server CPU %.0f us per write\n",
                 int(queries.size()), int(members.size()), listenerProcessCount(int(queries.size())), DistinctWrites, percentile(lat, 0.5) / 1000,
                 percentile(lat, 0.99) / 1000, percentile(run.commitUs, 0.5) / 1000, percentile(run.commitUs, 0.99) / 1000,
                 run.cpuUsPerWrite);
    std::printf("fanout_distinct listeners=%d accounts=%d writes=%d fanout_p50_ms=%.2f commit_p50_ms=%.2f\n",
                int(queries.size()), int(members.size()), DistinctWrites, percentile(lat, 0.5) / 1000,
                percentile(run.commitUs, 0.5) / 1000);
    std::printf("fanout_distinct_p99_ms=%.2f\n", percentile(lat, 0.99) / 1000);
    // A commit's answer waits for the disk: its time is read against what the disk itself takes
    // to sync a small write in the same folder, measured right after.
    const std::vector<qint64> syncUs = diskSyncUs(server.dataDir(), DistinctWrites);
    std::fprintf(stderr, "the disk's own fdatasync of 4 KiB in the server's folder: p50 %.2f ms, p99 %.2f ms\n",
                 percentile(syncUs, 0.5) / 1000, percentile(syncUs, 0.99) / 1000);
    std::printf("commit_p99_ms=%.2f disk_fdatasync_p99_ms=%.2f\n", percentile(run.commitUs, 0.99) / 1000,
                percentile(syncUs, 0.99) / 1000);
    std::printf("commit_p99_vs_disk ratio=%.2f\n", double(percentile(run.commitUs, 0.99)) / std::max(1.0, double(percentile(syncUs, 0.99))));
    std::printf("server_cpu_per_write_us=%.0f server_cpu_per_write_per_listener_us=%.2f\n", run.cpuUsPerWrite,
                run.cpuUsPerWrite / std::max<size_t>(1, queries.size()));
    std::fflush(stdout);
}

// Accounts made in the server's data folder before it starts, their addresses verified, each
// with an ID token the server will take as its own (the same signing key, in the same folder).
std::vector<Account> seedMembers(const QString &dataDir, int n)
{
    AuthBackend auth(dataDir, Settings(), Clock::system(), AuthBackend::HashCost::Minimal);
    std::vector<Account> members;
    for (int i = 0; i < n; ++i) {
        const QString email = QStringLiteral("membro%1@obra.com").arg(i);
        const AuthSession session = await(auth.createUser(email, Password));
        const QUrl link(await(auth.generateEmailVerificationLink(email)));
        await(auth.applyActionCode(QUrlQuery(link).queryItemValue(QStringLiteral("oobCode"))));
        Account a;
        a.uid = session.user.uid;
        a.email = email;
        a.token = await(auth.issueIdToken(session.refreshToken)).token;
        members.push_back(a);
    }
    return members;
}

// The real clock for one thread of its own (Clock::system() serves the main thread): timers on
// the thread that schedules them.
class ThreadClock final : public Clock
{
public:
    QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }
    qint64 elapsedMs() const override { return m_started.elapsed(); }
    TimerId schedule(qint64 ms, QObject *context, std::function<void()> fn) override
    {
        const TimerId id = m_next++;
        auto *timer = new QTimer;
        timer->setSingleShot(true);
        QPointer<QObject> guard(context);
        const bool hasContext = context != nullptr;
        QObject::connect(timer, &QTimer::timeout, timer, [this, id, timer, guard, hasContext, fn = std::move(fn)] {
            m_timers.erase(id);
            timer->deleteLater();
            if (!hasContext || guard)
                fn();
        });
        m_timers.emplace(id, timer);
        timer->start(int(std::max<qint64>(0, ms)));
        return id;
    }
    void cancel(TimerId id) override
    {
        const auto it = m_timers.find(id);
        if (it == m_timers.end())
            return;
        it->second->stop();
        it->second->deleteLater();
        m_timers.erase(it);
    }

private:
    QElapsedTimer m_started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    TimerId m_next = 1;
    std::map<TimerId, QTimer *> m_timers;
};

// The time (ms) `clients` connections take to run their work side by side against urlOf(c),
// signed in with `token`, opened before the clock starts; `work(conn, c)` is each one's task,
// which throws to fail. A failure ends the program, saying `what` failed. The connections run on
// `threads` threads (QThreads: timers and sockets need a thread that Qt started), connection c on
// thread c % threads; 0: a thread of its own for each.
double timeConnections(int clients, const std::function<QUrl(int)> &urlOf, const QString &token,
                       const std::function<QCoro::Task<>(remote::RemoteConnection &, int)> &work, const char *what,
                       int threads = 0)
{
    if (threads <= 0 || threads > clients)
        threads = clients;
    std::latch opened(threads);
    std::latch go(1);
    std::atomic<int> failures{0};
    std::vector<std::unique_ptr<QThread>> started;
    for (int t = 0; t < threads; ++t) {
        started.emplace_back(QThread::create([&, t] {
            ThreadClock clock;
            Connectivity network;
            std::vector<std::pair<int, std::unique_ptr<remote::RemoteConnection>>> connections;
            for (int c = t; c < clients; c += threads) {
                auto conn = std::make_unique<remote::RemoteConnection>(urlOf(c), clock, network);
                conn->setTokenSource([token](bool) -> QCoro::Task<QString> { co_return token; });
                connections.emplace_back(c, std::move(conn));
            }
            // The thread sleeps in its event loop until one of its connections has something
            // for it, and leaves it when all of their tasks ended.
            QEventLoop loop;
            int running = 0;
            auto run = [](QCoro::Task<> task, QEventLoop &loop, int &running, std::atomic<int> &failures,
                          const char *what) -> QCoro::Task<> {
                try {
                    co_await task;
                } catch (const std::exception &e) {
                    std::fprintf(stderr, "bench_remote: %s failed: %s\n", what, e.what());
                    ++failures;
                }
                if (--running == 0)
                    loop.quit();
            };
            const auto runAll = [&](const std::function<QCoro::Task<>(remote::RemoteConnection &, int)> &each) {
                std::vector<QCoro::Task<>> tasks;
                running = int(connections.size());
                for (auto &[c, conn] : connections)
                    tasks.push_back(run(each(*conn, c), loop, running, failures, what));
                if (running > 0)
                    loop.exec();
            };
            const int before = failures;
            runAll([](remote::RemoteConnection &conn, int) { return conn.sync(); });
            opened.count_down();
            if (failures > before)
                return;
            go.wait();
            runAll(work);
        }));
        started.back()->start();
    }
    opened.wait();
    QElapsedTimer t;
    t.start();
    go.count_down();
    for (const std::unique_ptr<QThread> &th : started)
        th->wait();
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (failures > 0)
        fail(QStringLiteral("%1 of %2 failed").arg(failures.load()).arg(QLatin1String(what)));
    return ms;
}

// The time (ms) of `perWriter` project writes from each of `writers` connections through the
// team server, one commit each, each connection waiting for its answer before the next. Each
// connection has a thread of its own, as each PostgreSQL connection below has.
double serverWrites(const ServerProcess &server, const Account &owner, int round, int writers = Writers,
                    int perWriter = WritesPerWriter)
{
    // The documents, encoded before the clock starts (the rows PostgreSQL gets are made before
    // too).
    std::vector<QCborMap> documents;
    for (int i = 0; i < perWriter; ++i)
        documents.push_back(remote::toWire(project(i, owner.uid)));
    const QUrl url = server.url();
    return timeConnections(
        writers, [url](int) { return url; }, owner.token,
        [&documents, round](remote::RemoteConnection &conn, int c) -> QCoro::Task<> {
            for (int i = 0; i < int(documents.size()); ++i) {
                const QString path = QStringLiteral("obras/w%1_%2_%3").arg(round).arg(c).arg(i);
                auto committing = conn.request(QStringLiteral("commit"),
                                               commitOf(QCborArray{QCborArray{QStringLiteral("set"), path, documents[size_t(i)]}}));
                co_await committing;
            }
        },
        "the server's writers");
}

// A connection to a database of the benchmark's PostgreSQL, or the end of the program.
PGconn *connectTo(const vindral::test::ScratchPostgres &pg, const QString &database = QStringLiteral("postgres"))
{
    PGconn *c = PQconnectdb(pg.connectionInfo(database).constData());
    if (PQstatus(c) != CONNECTION_OK)
        fail(QStringLiteral("postgres: %1").arg(QString::fromUtf8(PQerrorMessage(c))));
    return c;
}

// The same rows inserted into PostgreSQL: (path, document as JSON), one transaction each, from
// `writers` connections of `perWriter` rows each, into the table `documents` of `database`.
double postgresWrites(const vindral::test::ScratchPostgres &pg, const QString &owner, int round, int writers = Writers,
                      int perWriter = WritesPerWriter, const QString &database = QStringLiteral("postgres"))
{
    std::vector<QByteArray> rows;
    for (int i = 0; i < perWriter; ++i)
        rows.push_back(QJsonDocument::fromVariant(project(i, owner)).toJson(QJsonDocument::Compact));
    std::vector<PGconn *> connections;
    for (int c = 0; c < writers; ++c) {
        PGconn *conn = connectTo(pg, database);
        PGresult *r = PQprepare(conn, "insert", "INSERT INTO documents (path, data) VALUES ($1, $2::jsonb)", 2, nullptr);
        if (PQresultStatus(r) != PGRES_COMMAND_OK)
            fail(QStringLiteral("prepare: %1").arg(QString::fromUtf8(PQerrorMessage(conn))));
        PQclear(r);
        connections.push_back(conn);
    }
    std::atomic<int> failures{0};
    QElapsedTimer t;
    t.start();
    std::vector<std::thread> threads;
    for (int c = 0; c < writers; ++c) {
        threads.emplace_back([&, c] {
            PGconn *conn = connections[size_t(c)];
            for (int i = 0; i < perWriter; ++i) {
                const QByteArray path = QStringLiteral("obras/w%1_%2_%3").arg(round).arg(c).arg(i).toUtf8();
                const char *values[2] = {path.constData(), rows[size_t(i)].constData()};
                PGresult *r = PQexecPrepared(conn, "insert", 2, values, nullptr, nullptr, 0);
                if (PQresultStatus(r) != PGRES_COMMAND_OK)
                    ++failures;
                PQclear(r);
            }
        });
    }
    for (std::thread &th : threads)
        th.join();
    const double ms = double(t.nsecsElapsed()) / 1e6;
    for (PGconn *conn : connections)
        PQfinish(conn);
    if (failures > 0)
        fail(QStringLiteral("%1 PostgreSQL inserts failed").arg(failures.load()));
    return ms;
}

// The same rows written by a plain program on SQLite in WAL mode, with group commit at the team
// server's durability: `writers` threads of `perWriter` rows each hand each insert to one writer
// thread and wait for it; the writer takes every insert waiting, commits them in one transaction
// (synchronous=NORMAL, its automatic checkpoints) and fdatasyncs the log before it tells their
// threads. The file is `file` (on the disk of the server's folder); `(path, document as JSON)`
// rows, keyed by path, with an index on the owner as the team server keeps one.
double plainSqliteWrites(const QString &file, const QString &owner, int round, int writers, int perWriter)
{
    std::vector<QByteArray> rows;
    for (int i = 0; i < perWriter; ++i)
        rows.push_back(QJsonDocument::fromVariant(project(i, owner)).toJson(QJsonDocument::Compact));
    sqlite3 *db = nullptr;
    const auto check = [&db](int rc, const char *what) {
        if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
            fail(QStringLiteral("plain SQLite: %1: %2").arg(QLatin1String(what), QString::fromUtf8(sqlite3_errmsg(db))));
    };
    check(sqlite3_open(file.toUtf8().constData(), &db), "open");
    check(sqlite3_exec(db,
                       "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; "
                       "CREATE TABLE IF NOT EXISTS documents(path TEXT PRIMARY KEY, data TEXT NOT NULL); "
                       "CREATE INDEX IF NOT EXISTS documents_owner ON documents(json_extract(data, '$.usuario_id'), path)",
                       nullptr, nullptr, nullptr),
          "create");
    sqlite3_stmt *insert = nullptr;
    check(sqlite3_prepare_v2(db, "INSERT INTO documents(path, data) VALUES(?1, ?2)", -1, &insert, nullptr), "prepare");
    const int log = ::open((file + QStringLiteral("-wal")).toUtf8().constData(), O_RDONLY | O_CLOEXEC);
    if (log < 0)
        fail(QStringLiteral("plain SQLite: no log file"));

    struct Write
    {
        const QByteArray *path;
        const QByteArray *data;
        std::atomic<bool> done{false};
    };
    std::mutex mutex;
    std::condition_variable wake;
    std::vector<Write *> queue;
    bool stop = false;
    std::thread writer([&] {
        std::vector<Write *> group;
        for (;;) {
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [&] { return stop || !queue.empty(); });
                if (queue.empty())
                    return;
                group.swap(queue);
            }
            check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), "begin");
            for (Write *w : group) {
                sqlite3_bind_text(insert, 1, w->path->constData(), int(w->path->size()), SQLITE_STATIC);
                sqlite3_bind_text(insert, 2, w->data->constData(), int(w->data->size()), SQLITE_STATIC);
                check(sqlite3_step(insert), "insert");
                sqlite3_reset(insert);
            }
            check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), "commit");
            if (::fdatasync(log) != 0)
                fail(QStringLiteral("plain SQLite: fdatasync failed"));
            for (Write *w : group) {
                w->done = true;
                w->done.notify_one();
            }
            group.clear();
        }
    });
    QElapsedTimer t;
    t.start();
    std::vector<std::thread> threads;
    for (int c = 0; c < writers; ++c) {
        threads.emplace_back([&, c] {
            for (int i = 0; i < perWriter; ++i) {
                const QByteArray path = QStringLiteral("obras/w%1_%2_%3").arg(round).arg(c).arg(i).toUtf8();
                Write w{&path, &rows[size_t(i)]};
                {
                    const std::lock_guard lock(mutex);
                    queue.push_back(&w);
                }
                wake.notify_one();
                w.done.wait(false);
            }
        });
    }
    for (std::thread &th : threads)
        th.join();
    const double ms = double(t.nsecsElapsed()) / 1e6;
    {
        const std::lock_guard lock(mutex);
        stop = true;
    }
    wake.notify_one();
    writer.join();
    ::close(log);
    sqlite3_finalize(insert);
    sqlite3_close(db);
    return ms;
}

// The writes of both servers (see "server_writes" above) under `name`; PostgreSQL started with
// `pgSettings` in a folder made in `pgParent`.
// `indexes` are the projects' indexes the team server keeps (see "server_writes" above), each as
// its name and the statement that makes PostgreSQL's equivalent.
void writes(const char *name, const ServerProcess &server, const Account &owner, const QStringList &pgSettings,
            const QString &pgParent, const std::vector<std::pair<QString, QByteArray>> &indexes = {})
{
    vindral::test::ScratchPostgres pg(pgSettings, pgParent);
    if (!pg.isRunning())
        fail(QStringLiteral("postgres: %1").arg(pg.error()));
    QString pgDurability;
    {
        PGconn *c = connectTo(pg);
        PGresult *r = PQexec(c, "CREATE TABLE documents (path text PRIMARY KEY, data jsonb NOT NULL)");
        if (PQresultStatus(r) != PGRES_COMMAND_OK)
            fail(QStringLiteral("postgres: %1").arg(QString::fromUtf8(PQerrorMessage(c))));
        PQclear(r);
        for (const auto &index : indexes) {
            r = PQexec(c, index.second.constData());
            if (PQresultStatus(r) != PGRES_COMMAND_OK)
                fail(QStringLiteral("postgres: %1").arg(QString::fromUtf8(PQerrorMessage(c))));
            PQclear(r);
        }
        // The settings as the running server has them.
        const auto setting = [c](const char *name) {
            PGresult *shown = PQexec(c, (QByteArray("SHOW ") + name).constData());
            const QString value = PQresultStatus(shown) == PGRES_TUPLES_OK && PQntuples(shown) == 1
                                      ? QString::fromUtf8(PQgetvalue(shown, 0, 0))
                                      : QStringLiteral("?");
            PQclear(shown);
            return value;
        };
        pgDurability = QStringLiteral("synchronous_commit=%1 fsync=%2 wal_sync_method=%3")
                           .arg(setting("synchronous_commit"), setting("fsync"), setting("wal_sync_method"));
        PQfinish(c);
    }
    double ours = 1e18;
    double plain = 1e18;
    for (int round = 0; round < WriteRounds; ++round) {
        ours = std::min(ours, serverWrites(server, owner, round));
        plain = std::min(plain, postgresWrites(pg, owner.uid, round));
    }
    const int total = Writers * WritesPerWriter;
    std::fprintf(stderr, "%s: %d writes from %d connections: team server %.0f ms (%.0f/s), PostgreSQL %.0f ms (%.0f/s)\n",
                 name, total, Writers, ours, total / ours * 1000, plain, total / plain * 1000);
    std::printf("%s durability: team server SQLite %s, data in %s; PostgreSQL %s, data in %s\n", name,
                qPrintable(server.durability()), qPrintable(server.dataDir()), qPrintable(pgDurability),
                qPrintable(pgParent.isEmpty() ? QDir::tempPath() : pgParent));
    QStringList kept{QStringLiteral("path")};
    for (const auto &index : indexes)
        kept << index.first;
    std::printf("%s indexes: %s on both sides\n", name, qPrintable(kept.join(QStringLiteral(", "))));
    std::printf("%s ours_per_s=%.0f postgres_per_s=%.0f\n", name, total / ours * 1000, total / plain * 1000);
    std::printf("%s ratio=%.2f\n", name, ours / plain);
    std::fflush(stdout);
}

// The writes per second of a drain of `queued` writes made offline (see "sync_drain" above).
double drainRate(const ServerProcess &server, const Account &owner, int queued)
{
    Client client(server.url(), owner.uid, owner.token);
    const DocumentReference counter = client.db.doc(QStringLiteral("obras/dreno%1").arg(queued));
    await(counter.set(project(queued, owner.uid)).then([] { return true; }));
    // A screen showing the project, as the application keeps one.
    QObject screen;
    qint64 shown = -1;
    ListenerRegistration listening = counter.addSnapshotListener(&screen, [&shown](const DocumentSnapshot &d) {
        shown = d.get(QStringLiteral("escritas")).toLongLong();
    });
    if (!waitUntil([&] { return shown >= 0; }, 30000))
        fail(QStringLiteral("the project was never shown"));

    client.network.setForcedOffline(true);
    for (int i = 0; i < queued; ++i) {
        WriteBatch batch = client.db.batch();
        batch.update(counter, {{QStringLiteral("escritas"), FieldValue::increment(1)}, {QStringLiteral("ultima"), i},
                               {QStringLiteral("atualizado"), FieldValue::serverTimestamp()}});
        batch.set(client.db.doc(QStringLiteral("obras/dreno%1_%2").arg(queued).arg(i)), project(i, owner.uid));
        await(batch.commit().then([] { return true; }));
    }
    if (shown != queued)
        waitUntil([&] { return shown == queued; }, 10000);
    if (client.engine->pendingWrites() != queued)
        fail(QStringLiteral("%1 writes queued of %2").arg(client.engine->pendingWrites()).arg(queued));

    QElapsedTimer t;
    t.start();
    client.network.setForcedOffline(false);
    if (!waitUntil([&] { return client.engine->pendingWrites() == 0; }, 600000))
        fail(QStringLiteral("the queue of %1 writes did not drain").arg(queued));
    const double seconds = double(t.nsecsElapsed()) / 1e9;
    // What the screen shows comes to what the server holds.
    if (!waitUntil([&] { return shown == queued; }, 30000))
        fail(QStringLiteral("the screen shows %1 writes of %2 after the drain").arg(shown).arg(queued));
    listening.remove();
    std::fprintf(stderr, "%d queued writes drained in %.2f s\n", queued, seconds);
    return queued / seconds;
}

void syncDrain(const ServerProcess &server, const Account &owner)
{
    const double small = drainRate(server, owner, 200);
    const double large = drainRate(server, owner, 2000);
    std::printf("sync_drain queued=200 writes_per_s=%.0f\n", small);
    std::printf("sync_drain queued=2000 writes_per_s=%.0f\n", large);
    std::printf("sync_drain ratio=%.2f\n", large / small);
    std::fflush(stdout);
}

// One client's commits while other clients run heavy queries (see "beside" above).
void beside(const ServerProcess &server, const Account &owner)
{
    constexpr int HeavyProjects = 10000;
    constexpr int HeavyReaders = 2;
    constexpr int BesideWrites = 2000;
    {
        Connectivity network;
        const auto c = openConnection(server.url(), network, owner.token);
        for (int from = 0; from < HeavyProjects; from += 500) {
            QCborArray writes;
            for (int i = from; i < from + 500; ++i)
                writes.append(QCborArray{QStringLiteral("set"), QStringLiteral("obras/h%1").arg(i),
                                         remote::toWire(project(i, owner.uid))});
            await(c->request(QStringLiteral("commit"), commitOf(writes)));
        }
    }
    const QUrl url = server.url();
    const QString token = owner.token;
    std::atomic<bool> stop{false};
    std::atomic<int> heavyDone{0};
    std::atomic<qint64> heavyDocs{0};
    std::atomic<int> failures{0};
    std::latch started(HeavyReaders);
    // Each client on a thread of its own (its answers decoded there, not on the writer's).
    std::vector<std::unique_ptr<QThread>> threads;
    for (int r = 0; r < HeavyReaders; ++r) {
        threads.emplace_back(QThread::create([&] {
            ThreadClock clock;
            Connectivity network;
            remote::RemoteConnection conn(url, clock, network);
            conn.setTokenSource([token](bool) -> QCoro::Task<QString> { co_return token; });
            QEventLoop loop;
            auto reading = [](remote::RemoteConnection &conn, const QCborMap query, std::atomic<bool> &stop,
                              std::atomic<int> &done, std::atomic<qint64> &docs, std::atomic<int> &failures,
                              std::latch &started, QEventLoop &loop) -> QCoro::Task<> {
                bool first = true;
                try {
                    while (!stop) {
                        auto asking = conn.request(QStringLiteral("query.get"), QCborMap{{QStringLiteral("q"), query}});
                        const QCborValue answer = co_await asking;
                        if (first) {
                            // Read once: the benchmark measures the server, not this decoding.
                            docs = QCborValue::fromCbor(remote::embeddedBytes(answer[QLatin1String("docs")])).toArray().size();
                            first = false;
                            started.count_down();
                        }
                        ++done;
                    }
                } catch (const std::exception &e) {
                    std::fprintf(stderr, "bench_remote: a heavy query failed: %s\n", e.what());
                    ++failures;
                    if (first)
                        started.count_down();
                }
                loop.quit();
            }(conn, ownerQuery(owner.uid), stop, heavyDone, heavyDocs, failures, started, loop);
            loop.exec();
        }));
        threads.back()->start();
    }
    started.wait();
    std::vector<qint64> latencies;
    QElapsedTimer window;
    window.start();
    const int doneBefore = heavyDone;
    {
        std::unique_ptr<QThread> writer(QThread::create([&] {
            ThreadClock clock;
            Connectivity network;
            remote::RemoteConnection conn(url, clock, network);
            conn.setTokenSource([token](bool) -> QCoro::Task<QString> { co_return token; });
            QEventLoop loop;
            auto writing = [](remote::RemoteConnection &conn, const QString uid, std::vector<qint64> &latencies,
                              std::atomic<int> &failures, QEventLoop &loop) -> QCoro::Task<> {
                try {
                    auto syncing = conn.sync();
                    co_await syncing;
                    for (int i = 0; i < BesideWrites; ++i) {
                        QElapsedTimer t;
                        t.start();
                        auto committing = conn.request(
                            QStringLiteral("commit"),
                            commitOf(QCborArray{QCborArray{QStringLiteral("set"), QStringLiteral("obras/b%1").arg(i),
                                                           remote::toWire(project(i, uid))}}));
                        co_await committing;
                        latencies.push_back(t.nsecsElapsed() / 1000);
                    }
                } catch (const std::exception &e) {
                    std::fprintf(stderr, "bench_remote: a write beside the queries failed: %s\n", e.what());
                    ++failures;
                }
                loop.quit();
            }(conn, owner.uid, latencies, failures, loop);
            loop.exec();
        }));
        writer->start();
        writer->wait();
    }
    const double windowMs = double(window.nsecsElapsed()) / 1e6;
    const int queries = heavyDone - doneBefore;
    stop = true;
    for (const std::unique_ptr<QThread> &th : threads)
        th->wait();
    if (failures > 0)
        fail(QStringLiteral("%1 clients failed beside the heavy queries").arg(failures.load()));
    const QByteArray readers = qEnvironmentVariableIsSet("BENCH_REMOTE_READERS") ? qgetenv("BENCH_REMOTE_READERS")
                                                                                 : QByteArrayLiteral("default");
    std::fprintf(stderr, "%d commits in %.0f ms beside %d clients' queries of %lld projects (%d queries answered meanwhile)\n",
                 BesideWrites, windowMs, HeavyReaders, qint64(heavyDocs.load()), queries);
    std::printf("beside read_connections=%s write_p50_ms=%.2f write_p99_ms=%.2f\n", readers.constData(),
                percentile(latencies, 0.5) / 1000, percentile(latencies, 0.99) / 1000);
    std::fflush(stdout);
}

} // namespace

// The server answers once it listens.
void waitForServer(const ServerProcess &server, Connectivity &network)
{
    bool up = false;
    for (int i = 0; i < 300 && !up && server.running(); ++i) {
        const auto probe = openConnection(server.url(), network, QString());
        up = await(tryOpen(*probe));
        if (!up)
            waitUntil([] { return false; }, 100);
    }
    if (!up)
        fail(QStringLiteral("vindral-server did not answer"));
}

// The owner's projects, created through the server as the application does.
void createProjects(const ServerProcess &server, Connectivity &network, const Account &owner)
{
    const auto c = openConnection(server.url(), network, owner.token);
    QCborArray writes;
    for (int i = 0; i < Projects; ++i)
        writes.append(QCborArray{QStringLiteral("set"), projectPath(i), remote::toWire(project(i, owner.uid))});
    await(c->request(QStringLiteral("commit"), commitOf(writes)));
}

// The engine's query on the PostgreSQL database against libpq running the same SQL on the same
// tables (see pg_engine_query above).
void queriesOnPostgres(const vindral::test::ScratchPostgres &pg, const QString &database, const Account &owner, const QUrl &server)
{
    Connectivity network;
    const std::unique_ptr<DocumentStore> store = openStoreOn(
        std::make_unique<pq::PgDatabase>(pq::Address::parse(pg.url(database), false)), Clock::system(), network);
    access::installCollectionRules(store->rules(), AccessPolicy{QString(), QStringLiteral("vindral.local")});
    const QString uid = owner.uid;
    const Database db = store->client([uid] { return Identity::user(uid, uid + QStringLiteral("@obra.com")); });
    const Query ours = db.collection(QStringLiteral("obras")).where(QStringLiteral("usuario_id"), Op::Equal, uid);
    timeQuery(ours, 20); // its key column and index exist from here on

    // The table and key column the engine gave the collection and the field.
    PGconn *c = connectTo(pg, database);
    const auto single = [c](const QByteArray &sql) {
        PGresult *r = PQexec(c, sql.constData());
        if (PQresultStatus(r) != PGRES_TUPLES_OK || PQntuples(r) != 1)
            fail(QStringLiteral("postgres: %1: %2").arg(QString::fromUtf8(sql), QString::fromUtf8(PQerrorMessage(c))));
        const QByteArray value = PQgetvalue(r, 0, 0);
        PQclear(r);
        return value;
    };
    const QByteArray num = single("SELECT num FROM docdb_collections WHERE name = 'obras'");
    const QByteArray column = single("SELECT col FROM docdb_fields WHERE num = " + num + " AND field = 'usuario_id'");
    const QByteArray sql = "SELECT parent, id, data FROM d_" + num + " WHERE parent = $1 AND " + column + " = $2 ORDER BY id";
    PGresult *prepared = PQprepare(c, "owned", sql.constData(), 2, nullptr);
    if (PQresultStatus(prepared) != PGRES_COMMAND_OK)
        fail(QStringLiteral("postgres: %1").arg(QString::fromUtf8(PQerrorMessage(c))));
    PQclear(prepared);
    const QByteArray parent = path::key(QStringLiteral("obras")).toUtf8();
    const std::string key = detail::valueKey(uid);
    const char *values[2] = {parent.constData(), key.data()};
    const int lengths[2] = {int(parent.size()), int(key.size())};
    const int formats[2] = {1, 1};
    const auto plainRun = [&] {
        PGresult *r = PQexecPrepared(c, "owned", 2, values, lengths, formats, 1);
        if (PQresultStatus(r) != PGRES_TUPLES_OK || PQntuples(r) != Projects)
            fail(QStringLiteral("the plain query returned %1 rows").arg(PQntuples(r)));
        qint64 n = 0;
        for (int row = 0; row < PQntuples(r); ++row)
            n += detail::decodeDocument(PQgetvalue(r, row, 2), PQgetlength(r, row, 2)).value(QStringLiteral("nome")).toString().size();
        PQclear(r);
        return n;
    };
    const auto timePlain = [&](int runs) {
        QElapsedTimer t;
        t.start();
        qint64 sink = 0;
        for (int i = 0; i < runs; ++i)
            sink += plainRun();
        if (sink == 0)
            std::exit(1);
        return double(t.nsecsElapsed()) / 1000.0 / runs;
    };
    timePlain(20);
    // The same query asked of the team server on this database, over the loopback as libpq's.
    Client manager(server, uid, owner.token);
    const Query overServer = manager.db.collection(QStringLiteral("obras")).where(QStringLiteral("usuario_id"), Op::Equal, uid);
    timeQuery(overServer, 5);
    // The sides take turns, round by round, so that a change of the machine's load weighs on
    // all alike; the best round of each counts.
    double oursUs = 1e18;
    double plainUs = 1e18;
    double remoteUs = 1e18;
    for (int round = 0; round < 9; ++round) {
        oursUs = std::min(oursUs, timeQueryOnce(ours, 100));
        plainUs = std::min(plainUs, timePlain(100));
        remoteUs = std::min(remoteUs, timeQueryOnce(overServer, 50));
    }
    PQfinish(c);
    std::fprintf(stderr, "query of %d projects on PostgreSQL: engine %.0f us, team server %.0f us, libpq %.0f us\n", Projects,
                 oursUs, remoteUs, plainUs);
    std::printf("pg_engine_query ratio=%.2f\n", oursUs / plainUs);
    std::printf("remote_pg_query ratio=%.2f\n", remoteUs / plainUs);
    std::fflush(stdout);
}

// Makes `database` on `pg` and fills it with other owners' projects, which the owner's query
// passes over.
void seedOtherProjects(vindral::test::ScratchPostgres &pg, const QString &database)
{
    if (!pg.isRunning() || !pg.createDatabase(database))
        fail(QStringLiteral("postgres: %1").arg(pg.error()));
    Connectivity network;
    const std::unique_ptr<DocumentStore> seed = openStoreOn(
        std::make_unique<pq::PgDatabase>(pq::Address::parse(pg.url(database), false)), Clock::system(), network);
    WriteBatch batch = seed->admin().batch();
    for (int i = 0; i < OtherProjects; ++i)
        batch.set(seed->admin().doc(QStringLiteral("obras/x%1").arg(i)), project(i, QStringLiteral("outro%1").arg(i % 20)));
    await(batch.commit().then([] { return true; }));
}

// The same server on PostgreSQL: its query over loopback, the engine's query there, and the
// writes per second of both servers with 1, 10 and 50 clients.
void onPostgres(const ServerProcess &sqliteServer, const Account &sqliteOwner, const QString &folder,
                const QStringList &phases)
{
    auto runs = [&phases](const char *phase) { return phases.isEmpty() || phases.contains(QLatin1String(phase)); };
    // Each side answers a write once it is on the disk.
    vindral::test::ScratchPostgres pg({QStringLiteral("synchronous_commit=on"), QStringLiteral("fsync=on")});
    const QString database = QStringLiteral("vindral");
    seedOtherProjects(pg, database);
    const QString data = QDir(folder).filePath(QStringLiteral("server-pg"));
    QDir().mkpath(data);
    ServerProcess server(data, {QStringLiteral("--database"), pg.url(database)});
    Connectivity network;
    waitForServer(server, network);
    const Account owner = signUp(server.url(), network, QStringLiteral("gestor@obra.com"));
    createProjects(server, network, owner);
    if (runs("query") || runs("pgengine")) {
        phaseStarts("pgengine");
        queriesOnPostgres(pg, database, owner, server.url());
    }
    if (runs("clients")) {
        phaseStarts("clients");
        // The plain programs' tables, on the same disks: PostgreSQL's in a database of the same
        // cluster, SQLite's file beside the SQLite server's folder.
        if (!pg.createDatabase(QStringLiteral("plain")))
            fail(QStringLiteral("postgres: %1").arg(pg.error()));
        {
            PGconn *c = connectTo(pg, QStringLiteral("plain"));
            PGresult *r = PQexec(c, "CREATE TABLE documents (path text PRIMARY KEY, data jsonb NOT NULL); "
                                    "CREATE INDEX ON documents ((data->>'usuario_id'), path)");
            if (PQresultStatus(r) != PGRES_COMMAND_OK)
                fail(QStringLiteral("postgres: %1").arg(QString::fromUtf8(PQerrorMessage(c))));
            PQclear(r);
            PQfinish(c);
        }
        const QString plainFile = QDir(folder).filePath(QStringLiteral("plain.sqlite"));
        // BENCH_REMOTE_CLIENTS picks other counts of connections ("10,50").
        std::vector<int> counts{1, 10, 50};
        if (qEnvironmentVariableIsSet("BENCH_REMOTE_CLIENTS")) {
            counts.clear();
            for (const QString &n : qEnvironmentVariable("BENCH_REMOTE_CLIENTS").split(QLatin1Char(','), Qt::SkipEmptyParts))
                if (n.toInt() > 0)
                    counts.push_back(n.toInt());
        }
        for (const int clients : counts) {
            const int perClient = ClientsPhaseWrites / clients;
            const double total = double(clients * perClient);
            // The four take turns, round by round, so that a change of the machine's load weighs
            // on all alike; the best round of each counts.
            double onSqlite = 1e18, onPostgres = 1e18, plainSqlite = 1e18, plainPostgres = 1e18;
            for (int round = 0; round < WriteRounds; ++round) {
                const int tag = 100 + clients * WriteRounds + round;
                onSqlite = std::min(onSqlite, serverWrites(sqliteServer, sqliteOwner, tag, clients, perClient));
                plainSqlite = std::min(plainSqlite, plainSqliteWrites(plainFile, sqliteOwner.uid, tag, clients, perClient));
                onPostgres = std::min(onPostgres, serverWrites(server, owner, tag, clients, perClient));
                plainPostgres = std::min(plainPostgres, postgresWrites(pg, owner.uid, tag, clients, perClient,
                                                                       QStringLiteral("plain")));
            }
            std::fprintf(stderr,
                         "%d writes from %d connections: SQLite server %.0f ms, plain SQLite %.0f ms, PostgreSQL server "
                         "%.0f ms, plain PostgreSQL %.0f ms\n",
                         int(total), clients, onSqlite, plainSqlite, onPostgres, plainPostgres);
            const auto perSecond = [total](double ms) { return total / ms * 1000; };
            std::printf("server_writes clients=%d sqlite_per_s=%.0f plain_sqlite_per_s=%.0f postgres_per_s=%.0f "
                        "plain_postgres_per_s=%.0f\n",
                        clients, perSecond(onSqlite), perSecond(plainSqlite), perSecond(onPostgres), perSecond(plainPostgres));
            std::printf("server_writes_sqlite clients=%d share=%.2f ratio=%.2f\n", clients, plainSqlite / onSqlite,
                        onSqlite / plainSqlite);
            std::printf("server_writes_postgres clients=%d share=%.2f ratio=%.2f\n", clients, plainPostgres / onPostgres,
                        onPostgres / plainPostgres);
            std::fflush(stdout);
        }
    }
}

// The processor time (user and system) this program has used so far, in milliseconds.
double ownCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval &t) { return double(t.tv_sec) * 1000.0 + double(t.tv_usec) / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// The time (ms) of a read-heavy mixed load: `clients` connections, spread over `servers` in turn,
// each running `rounds` times the owner's list query nine times and one commit (an update of one
// of the listed projects), each waiting for its answer before the next. The connections share
// MixedLoadThreads threads: a hundred threads of their own would cost this program as much
// processor time as the servers spend (waking up, polling), time the servers then lack.
double mixedLoad(const std::vector<const ServerProcess *> &servers, const Account &owner, int round, int clients, int rounds)
{
    const QCborMap list{{QStringLiteral("q"), ownerQuery(owner.uid)}};
    return timeConnections(
        clients, [&servers](int c) { return servers[size_t(c) % servers.size()]->url(); }, owner.token,
        [&list, round, rounds](remote::RemoteConnection &conn, int c) -> QCoro::Task<> {
            for (int r = 0; r < rounds; ++r) {
                for (int q = 0; q < 9; ++q) {
                    auto reading = conn.request(QStringLiteral("query.get"), list);
                    co_await reading;
                }
                // An update of one of the listed projects: the list keeps its length.
                const QCborMap progress{{QStringLiteral("progresso"), qint64(round * 1000 + r)}};
                auto committing = conn.request(
                    QStringLiteral("commit"),
                    commitOf(QCborArray{QCborArray{QStringLiteral("update"), projectPath(c % Projects), progress}}));
                co_await committing;
            }
        },
        "the mixed load's clients", MixedLoadThreads);
}

// Two instances on one PostgreSQL database (see fanout_cross_instance_p99_ms and scale_out above).
void instances(const QString &folder)
{
    constexpr int CrossListeners = 100;
    constexpr int LoadClients = 100;
    constexpr int LoadRounds = 10;
    constexpr int ScaleOutRounds = 5;
    // The clients below receive hundreds of answers of tens of kilobytes a second: glibc's
    // allocator would map and unmap blocks of that size each time, and every unmap stops this
    // program's threads (their address translations are flushed), so that the benchmark became
    // its own bottleneck. Freed memory is kept for the next answer instead.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    // Each instance on processors of its own (see scale_out above), the rest for this program
    // (its clients) and the PostgreSQL it starts.
    std::vector<int> coresA, coresB, coresRest;
    {
        cpu_set_t mine;
        CPU_ZERO(&mine);
        sched_getaffinity(0, sizeof mine, &mine);
        std::vector<int> all;
        for (int i = 0; i < CPU_SETSIZE; ++i)
            if (CPU_ISSET(i, &mine))
                all.push_back(i);
        const int perInstance = qEnvironmentVariableIsSet("BENCH_REMOTE_INSTANCE_CORES")
                                    ? qEnvironmentVariableIntValue("BENCH_REMOTE_INSTANCE_CORES")
                                    : int(all.size()) / 8;
        if (perInstance > 0 && int(all.size()) >= 2 * perInstance + 2) {
            coresA.assign(all.begin(), all.begin() + perInstance);
            coresB.assign(all.begin() + perInstance, all.begin() + 2 * perInstance);
            coresRest.assign(all.begin() + 2 * perInstance, all.end());
            cpu_set_t rest;
            CPU_ZERO(&rest);
            for (const int core : coresRest)
                CPU_SET(core, &rest);
            // This program's threads (and those it starts: the clients', PostgreSQL's processes).
            for (const QString &task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
                sched_setaffinity(pid_t(task.toLongLong()), sizeof rest, &rest);
            std::fprintf(stderr, "instances on processors %d-%d and %d-%d, PostgreSQL and the clients on the other %d\n",
                         coresA.front(), coresA.back(), coresB.front(), coresB.back(), int(coresRest.size()));
        }
    }
    vindral::test::ScratchPostgres pg({QStringLiteral("synchronous_commit=on"), QStringLiteral("fsync=on"),
                                       QStringLiteral("max_connections=200")});
    const QString database = QStringLiteral("vindral");
    seedOtherProjects(pg, database);
    const QString dataA = QDir(folder).filePath(QStringLiteral("instance-a"));
    const QString dataB = QDir(folder).filePath(QStringLiteral("instance-b"));
    const QString dataC = QDir(folder).filePath(QStringLiteral("instance-c"));
    QDir().mkpath(dataA);
    QDir().mkpath(dataB);
    QDir().mkpath(dataC);
    std::vector<int> coresAB = coresA;
    coresAB.insert(coresAB.end(), coresB.begin(), coresB.end());
    ServerProcess a(dataA, {QStringLiteral("--database"), pg.url(database)}, coresA);
    ServerProcess b(dataB, {QStringLiteral("--database"), pg.url(database)}, coresB);
    // The third instance stands for one machine with the processors of both.
    ServerProcess c(dataC, {QStringLiteral("--database"), pg.url(database)}, coresAB);
    Connectivity network;
    waitForServer(a, network);
    waitForServer(b, network);
    waitForServer(c, network);
    const Account owner = signUp(a.url(), network, QStringLiteral("gestor@obra.com"));
    createProjects(a, network, owner);

    const std::vector<ListenerQuery> queries(size_t(CrossListeners), ListenerQuery{owner.token, ownerQuery(owner.uid)});
    const FanoutRun same = fanoutRun(a, owner.token, queries, projectPath(0), FanoutWrites);
    const FanoutRun cross = fanoutRun(b, owner.token, queries, projectPath(0), FanoutWrites, &a);
    std::fprintf(stderr, "fan-out to %d listeners over %d writes on PostgreSQL: on the writer's instance p50 %.2f ms, p99 %.2f ms; "
                 "on another instance p50 %.2f ms, p99 %.2f ms\n",
                 CrossListeners, FanoutWrites, percentile(same.pushUs, 0.5) / 1000, percentile(same.pushUs, 0.99) / 1000,
                 percentile(cross.pushUs, 0.5) / 1000, percentile(cross.pushUs, 0.99) / 1000);
    std::printf("fanout_pg_p99_ms=%.2f fanout_cross_instance_p99_ms=%.2f\n", percentile(same.pushUs, 0.99) / 1000,
                percentile(cross.pushUs, 0.99) / 1000);
    std::fflush(stdout);

    mixedLoad({&a}, owner, 0, 10, 2); // warm all three
    mixedLoad({&a, &b}, owner, 1, 10, 2);
    mixedLoad({&c}, owner, 1, 10, 2);
    // Four turns a round: a alone, b alone, both, c alone. One instance on N processors is the
    // mean of a's and b's alone; each round's ratios are taken within the round and the figures
    // are the medians of the rounds' ratios. The processors' speed differs from one another and
    // changes from one round to the next (on a virtual machine, by what the host runs beside
    // them): taken across rounds, those changes would be counted as the second instance's gain
    // or loss.
    // Each turn says where the processor time went: the servers', and this program's clients'
    // (which must stay well short of the machine, or the figure measures them and not the
    // servers).
    std::vector<double> againstOne, againstDouble, oneMs, twoMs, doubleMs;
    for (int round = 0; round < ScaleOutRounds; ++round) {
        const struct
        {
            const char *name;
            std::vector<const ServerProcess *> servers;
        } turns[4] = {{"instance a on N", {&a}}, {"instance b on N", {&b}}, {"both instances on N each", {&a, &b}},
                      {"instance c on 2N", {&c}}};
        double ms[4] = {};
        for (int turn = 0; turn < 4; ++turn) {
            const double serversBefore = a.cpuMs() + b.cpuMs() + c.cpuMs();
            const double servingBefore = a.servingThreadCpuMs() + b.servingThreadCpuMs() + c.servingThreadCpuMs();
            const double clientsBefore = ownCpuMs();
            const double postgresBefore = childrenCpuMs(getpid(), "postgres");
            const auto machineBefore = machineCpuMs();
            ms[turn] = mixedLoad(turns[turn].servers, owner, 3 + round * 4 + turn, LoadClients, LoadRounds);
            const auto machineAfter = machineCpuMs();
            std::fprintf(stderr,
                         "mixed load on %s: %.0f ms, servers' processor %.0f ms (serving threads %.0f ms), "
                         "clients' %.0f ms, PostgreSQL's %.0f ms; the machine busy %.0f %% of %.0f cores\n",
                         turns[turn].name, ms[turn], a.cpuMs() + b.cpuMs() + c.cpuMs() - serversBefore,
                         a.servingThreadCpuMs() + b.servingThreadCpuMs() + c.servingThreadCpuMs() - servingBefore,
                         ownCpuMs() - clientsBefore, childrenCpuMs(getpid(), "postgres") - postgresBefore,
                         100.0 * (machineAfter.first - machineBefore.first) / std::max(1.0, machineAfter.second - machineBefore.second),
                         (machineAfter.second - machineBefore.second) / ms[turn]);
        }
        const double one = (ms[0] + ms[1]) / 2;
        oneMs.push_back(one);
        twoMs.push_back(ms[2]);
        doubleMs.push_back(ms[3]);
        againstOne.push_back(ms[2] / one);
        againstDouble.push_back(ms[2] / ms[3]);
        std::fprintf(stderr, "round %d: one on N %.0f ms (the mean of a and b alone), two on N each %.0f ms, one on 2N %.0f ms\n",
                     round + 1, one, ms[2], ms[3]);
    }
    std::fprintf(stderr, "mixed load of %d clients (%d rounds of 9 list queries and a commit): the medians of %d rounds\n",
                 LoadClients, LoadRounds, ScaleOutRounds);
    std::printf("scale_out one_on_n_ms=%.0f two_on_n_each_ms=%.0f one_on_2n_ms=%.0f\n", percentile(oneMs, 0.5),
                percentile(twoMs, 0.5), percentile(doubleMs, 0.5));
    std::printf("scale_out ratio=%.2f\n", percentile(againstOne, 0.5));
    std::printf("scale_out_vs_one_on_2n ratio=%.2f\n", percentile(againstDouble, 0.5));
    std::fflush(stdout);
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 5 && args.at(1) == QLatin1String("--listeners"))
        return listenerMain(args.at(2), QUrl(args.at(3)), args.at(4));

    // BENCH_REMOTE_PHASES picks some of the phases ("query,memory,fanout,distinct,beside,writes,
    // nondurable,drain,postgres,pgengine,clients,instances"; all by default; "postgres" runs
    // query, pgengine and clients on PostgreSQL as they are picked).
    const QStringList phases = qEnvironmentVariable("BENCH_REMOTE_PHASES").split(QLatin1Char(','), Qt::SkipEmptyParts);
    auto runs = [&phases](const char *phase) { return phases.isEmpty() || phases.contains(QLatin1String(phase)); };

    QTemporaryDir folder;
    const QString data = folder.filePath(QStringLiteral("server"));
    QDir().mkpath(data);
    {
        // Other owners' projects, which the owner's query passes over, are in the store before
        // the server opens it.
        Connectivity network;
        DocumentStore seed(QDir(data).filePath(QStringLiteral("vindral.db")), Clock::system(), network);
        WriteBatch batch = seed.admin().batch();
        for (int i = 0; i < OtherProjects; ++i)
            batch.set(seed.admin().doc(QStringLiteral("obras/x%1").arg(i)), project(i, QStringLiteral("outro%1").arg(i % 20)));
        await(batch.commit().then([] { return true; }));
    }
    std::vector<Account> members;
    if (runs("distinct"))
        members = seedMembers(data, qEnvironmentVariableIsSet("BENCH_REMOTE_DISTINCT_LISTENERS")
                                        ? qEnvironmentVariableIntValue("BENCH_REMOTE_DISTINCT_LISTENERS")
                                        : DistinctListeners);
    ServerProcess server(data);
    Connectivity network;
    waitForServer(server, network);
    const Account owner = signUp(server.url(), network, QStringLiteral("gestor@obra.com"));
    createProjects(server, network, owner);

    if (runs("query")) {
        phaseStarts("query");
        remoteQuery(server.url(), owner, folder.path());
    }
    if (runs("memory")) {
        phaseStarts("memory");
        idleMemory(server, owner);
    }
    if (runs("fanout")) {
        phaseStarts("fanout");
        fanout(server, owner);
    }
    if (runs("distinct")) {
        phaseStarts("distinct");
        fanoutDistinct(server, owner, members);
    }
    if (runs("beside")) {
        phaseStarts("beside");
        beside(server, owner);
    }
    if (runs("writes")) {
        phaseStarts("writes");
        // The projects' indexes the server keeps for the queries it answered above (see
        // "server_writes"): the owner's list and the members' lists.
        std::vector<std::pair<QString, QByteArray>> indexes;
        if (runs("query") || runs("fanout") || runs("beside"))
            indexes.push_back({QStringLiteral("usuario_id"), "CREATE INDEX ON documents ((data->>'usuario_id'), path)"});
        if (runs("distinct"))
            indexes.push_back({QStringLiteral("membros_emails"), "CREATE INDEX ON documents USING gin ((data->'membros_emails'))"});
        // Each side answers a write once it is on the disk.
        writes("server_writes", server, owner, {QStringLiteral("synchronous_commit=on"), QStringLiteral("fsync=on")}, QString(),
               indexes);
    }
    if (runs("nondurable")) {
        phaseStarts("nondurable");
        // Both on a memory disk, where a sync costs nothing, and PostgreSQL told not to wait for
        // its log: what is left is each server's own work per write.
        QTemporaryDir memoryFolder(QStringLiteral("/dev/shm/bench-remote-XXXXXX"));
        const QString memoryData = memoryFolder.filePath(QStringLiteral("server"));
        QDir().mkpath(memoryData);
        ServerProcess inMemory(memoryData);
        waitForServer(inMemory, network);
        const Account memoryOwner = signUp(inMemory.url(), network, QStringLiteral("gestor@obra.com"));
        writes("server_writes_nondurable", inMemory, memoryOwner, {QStringLiteral("synchronous_commit=off")},
               QStringLiteral("/dev/shm"));
    }
    if (runs("drain")) {
        phaseStarts("drain");
        syncDrain(server, owner);
    }
    if (runs("postgres")) {
        phaseStarts("postgres");
        onPostgres(server, owner, folder.path(), phases);
    }
    if (runs("instances")) {
        phaseStarts("instances");
        instances(folder.path());
    }
    return 0;
}
