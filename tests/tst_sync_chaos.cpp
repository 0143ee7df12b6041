// A bounded run of several application processes against the team server program on loopback,
// with connections dropped, clients cut off the network, and clients and the server killed (or the
// server stopped in order) and started again along the way. Each client writes a seeded sequence of single writes and batches
// (sets, merges, updates, deletions, increments, array unions) on its own profile, on a project
// they all manage and on documents they all share, and logs every write it started and every one
// whose task ended (kept in its queue, or confirmed by the server). At the end every client is
// started again and left to drain; then every queue must be empty with nothing refused, every
// write whose task ended must be on the server exactly once and in the order it was written, and
// every client's copy must equal the server's documents. The run goes once with the server's data
// in its folder and once with it in PostgreSQL, which is also stopped at once (as a crash would
// stop it) and started again along the way; and once with two server instances on one PostgreSQL
// database, the clients spread over them (each writing the shared documents through its own),
// either instance killed and started again along the way. There half of the clients know both
// instances' addresses: a connection of theirs that is cut (dropped, or its instance gone) moves
// to the other instance and resumes there, so that they move back and forth during the run; the
// others know only their own instance's address and wait for it to come back.
//
// The run takes real time (processes, sockets, a killed server coming back on its port), so it is
// bounded: about 15 s of disorder from when the clients work (longer only until every kind of
// disorder has happened once), then conditions waited for with generous limits. The schedule
// comes from a seed printed at the start; VINDRAL_CHAOS_SEED replays it (the timing of processes
// is not replayed, the writes and the order of the disorder are), VINDRAL_CHAOS_SECONDS sets the
// length of the disorder.
//
// The same program is each client when started with "--chaos-client".

#include "backend/Backend.h"
#include "backend/docdb/FieldValue.h"
#include "backend/docdb/SyncEngine.h"
#include "backend/docdb/Wire.h"
#include "backend/remote/RemoteConnection.h"
#include "core/Clock.h"
#include "tst_docdb_support.h"

#include <QCoro/QCoroTimer>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>

#include <array>
#include <chrono>
#include <cstdio>
#include <map>
#include <set>
#include <unistd.h>

using namespace vindral;
using namespace vindral::docdb;
using namespace std::chrono_literals;

namespace {

constexpr int kClients = 4;
// Documents every client writes: obras/caos/membros/x0..x5.
constexpr int kShared = 6;
const QString kPassword = QStringLiteral("Caos#2024x");
const QString kProject = QStringLiteral("obras/caos");
const QString kSharedCollection = QStringLiteral("obras/caos/membros");

QString emailOf(int client)
{
    return QStringLiteral("caos%1@obra.com").arg(client);
}

QString profileOf(const QString &uid)
{
    return QStringLiteral("usuarios/") + uid;
}

// What write number `s` of a client does, from the seed alone: the check at the end knows what
// every write touched without being told.
struct Plan
{
    enum Kind { ProfileUpdate, ProfileMerge, WithProject, SharedMerge, SharedDelete, Wide, KindCount };
    Kind kind = ProfileUpdate;
    int first = 0;
    int second = 0;
    QString colour;

    bool touchesProject() const { return kind == WithProject || kind == Wide; }
};

Plan planOf(quint64 seed, int client, qint64 s)
{
    const quint32 words[4] = {quint32(seed), quint32(seed >> 32), quint32(client), quint32(s)};
    QRandomGenerator rng(words, 4);
    Plan p;
    p.kind = Plan::Kind(rng.bounded(int(Plan::KindCount)));
    p.first = rng.bounded(kShared);
    p.second = rng.bounded(kShared);
    p.colour = rng.bounded(2) ? QStringLiteral("azul") : QStringLiteral("verde");
    return p;
}

// A document as compared between a copy and the server (null: it does not exist).
QJsonValue canonical(const std::optional<QVariantMap> &data)
{
    return data ? QJsonValue(QJsonObject::fromVariantMap(*data)) : QJsonValue(QJsonValue::Null);
}

// =================================================================================================
// A client: the application's backend in the remote mode, in its own data folder.
// =================================================================================================

class ChaosClient : public QObject
{
public:
    // `urls`: the addresses of the team's instances, the first tried first.
    ChaosClient(QString dir, QList<QUrl> urls, int index, quint64 seed, QString mode, QStringList grantees)
        : m_dir(std::move(dir))
        , m_index(index)
        , m_seed(seed)
        , m_mode(std::move(mode))
        , m_grantees(std::move(grantees))
    {
        Backend::RemoteOptions o;
        o.dataDir = QDir(m_dir).filePath(QStringLiteral("data"));
        o.serverUrl = urls.value(0);
        o.otherServerUrls = urls.mid(1);
        m_backend = std::make_unique<Backend>(std::move(o), Clock::system(), m_net);
        // Tells the parent each time the connection moved to another address.
        m_at = m_backend->connection()->serverUrl();
        auto *watch = new QTimer(this);
        connect(watch, &QTimer::timeout, this, [this] {
            const QUrl at = m_backend->connection()->serverUrl();
            if (at != m_at)
                say("moved " + at.authority().toUtf8());
            m_at = at;
        });
        watch->start(20);
        m_log.setFileName(QDir(m_dir).filePath(QStringLiteral("writes.log")));
        // Every line reaches the file at once: a kill loses none that was written.
        if (!m_log.open(QIODevice::ReadWrite | QIODevice::Append | QIODevice::Unbuffered))
            qFatal("cannot open the write log");
        for (const QByteArray &line : readLog())
            if (line.startsWith("I "))
                m_next = std::max(m_next, line.mid(2).toLongLong() + 1);
        m_stdin = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
        connect(m_stdin, &QSocketNotifier::activated, this, [this] { readCommands(); });
    }

    void start() { run(); }

private:
    QList<QByteArray> readLog() const
    {
        QFile f(m_log.fileName());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return f.readAll().split('\n');
    }

    void say(const QByteArray &line)
    {
        std::fprintf(stdout, "%s\n", line.constData());
        std::fflush(stdout);
    }

    void note(const QByteArray &line) { m_log.write(line + '\n'); }

    void readCommands()
    {
        char buffer[256];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            // The parent went away.
            m_stdin->setEnabled(false);
            QCoreApplication::exit(3);
            return;
        }
        m_input.append(buffer, n);
        qsizetype end;
        while ((end = m_input.indexOf('\n')) >= 0) {
            const QByteArray command = m_input.left(end).trimmed();
            m_input.remove(0, end + 1);
            if (command == "drop") {
                if (m_backend->connection())
                    m_backend->connection()->close();
            } else if (command == "off") {
                m_net.setForcedOffline(true);
            } else if (command == "on") {
                m_net.setForcedOffline(false);
            } else if (command == "drain") {
                m_draining = true;
            } else if (command == "check") {
                m_checking = true;
            } else if (command == "quit") {
                QCoreApplication::exit(0);
            }
        }
    }

    QCoro::Task<> signIn()
    {
        if (m_backend->auth().currentUser())
            co_return;
        bool known = true;
        try {
            co_await m_backend->auth().signInWithEmailAndPassword(emailOf(m_index), kPassword);
        } catch (const BackendError &) {
            known = false;
        }
        if (!known)
            co_await m_backend->auth().createUserWithEmailAndPassword(emailOf(m_index), kPassword);
    }

    QCoro::Task<> setUp()
    {
        Database db = m_backend->db();
        const QVariantMap profile{{QStringLiteral("nome"), emailOf(m_index)},
                                  {QStringLiteral("n"), 0},
                                  {QStringLiteral("seqs"), QVariantList()},
                                  {QStringLiteral("last"), 0}};
        co_await db.doc(profileOf(m_uid)).set(profile);
        if (!m_grantees.isEmpty()) {
            // The project is created in its owner's name; the others (clients 1, 2, ... in the
            // order of the list) manage it through their grants, for addresses the project lists,
            // so that all of them write it and the documents under it.
            QVariantList addresses;
            for (qsizetype i = 0; i < m_grantees.size(); ++i)
                addresses.append(emailOf(int(i) + 1));
            const QVariantMap project{{QStringLiteral("usuario_id"), m_uid},
                                      {QStringLiteral("uid"), m_uid},
                                      {QStringLiteral("nome"), QStringLiteral("Obra do caos")},
                                      {QStringLiteral("membros_emails"), addresses},
                                      {QStringLiteral("total"), 0}};
            co_await db.doc(kProject).set(project);
            WriteBatch grants = db.batch();
            for (qsizetype i = 0; i < m_grantees.size(); ++i)
                grants.set(db.doc(kSharedCollection + QLatin1Char('/') + m_grantees.at(i)),
                           {{QStringLiteral("papel"), QStringLiteral("gestor")}, {QStringLiteral("ativo"), true},
                            {QStringLiteral("email"), addresses.at(i)}});
            co_await grants.commit();
        }
    }

    QCoro::Task<> perform(qint64 s)
    {
        const Plan p = planOf(m_seed, m_index, s);
        Database db = m_backend->db();
        const DocumentReference profile = db.doc(profileOf(m_uid));
        const QVariantMap mark{{QStringLiteral("n"), FieldValue::increment(1)},
                               {QStringLiteral("seqs"), FieldValue::arrayUnion(QVariantList{QVariant(s)})},
                               {QStringLiteral("last"), s}};
        if (p.kind == Plan::ProfileUpdate) {
            co_await profile.update(mark);
            co_return;
        }
        if (p.kind == Plan::ProfileMerge) {
            co_await profile.set(mark, Merge);
            co_return;
        }
        WriteBatch batch = db.batch();
        batch.update(profile, mark);
        if (p.touchesProject()) {
            const QVariantMap onProject{{QStringLiteral("total"), FieldValue::increment(1)},
                                        {QStringLiteral("c%1").arg(m_index), s},
                                        {QStringLiteral("ultimo"), QStringLiteral("%1:%2").arg(m_index).arg(s)}};
            batch.update(db.doc(kProject), onProject);
        }
        const DocumentReference first = db.doc(QStringLiteral("%1/x%2").arg(kSharedCollection).arg(p.first));
        const DocumentReference second = db.doc(QStringLiteral("%1/x%2").arg(kSharedCollection).arg(p.second));
        switch (p.kind) {
        case Plan::SharedMerge: {
            const QVariantMap merged{{QStringLiteral("hits"), FieldValue::increment(1)}, {QStringLiteral("cor"), p.colour}, {QStringLiteral("por"), m_index}};
            batch.set(first, merged, Merge);
            break;
        }
        case Plan::SharedDelete:
            batch.remove(first);
            break;
        case Plan::Wide: {
            const QVariantMap replaced{{QStringLiteral("cor"), p.colour}, {QStringLiteral("por"), m_index}, {QStringLiteral("s"), s}};
            const QVariantMap counted{{QStringLiteral("hits"), FieldValue::increment(1)}};
            batch.set(first, replaced);
            batch.set(second, counted, Merge);
            break;
        }
        default:
            break;
        }
        co_await batch.commit();
    }

    // Live queries as the screens keep them: the copy follows the server through them. The
    // profile's `last` never goes back while this process lives (an acknowledged write stays
    // shown until the feed has reached it).
    void listen()
    {
        Database db = m_backend->db();
        db.doc(profileOf(m_uid)).addSnapshotListener(this, [this](const DocumentSnapshot &s) {
            const qint64 last = s.get(QStringLiteral("last")).toLongLong();
            if (last < m_lastShown)
                note("F " + QByteArray::number(m_lastShown) + ' ' + QByteArray::number(last));
            m_lastShown = std::max(m_lastShown, last);
        });
        db.doc(kProject).addSnapshotListener(this, [](const DocumentSnapshot &) {});
        db.collection(kSharedCollection).addSnapshotListener(this, [](const QuerySnapshot &) {});
        db.collection(kSharedCollection)
            .where(QStringLiteral("cor"), Op::Equal, QStringLiteral("azul"))
            .addSnapshotListener(this, [](const QuerySnapshot &) {});
    }

    // What this client reads, from its copy and from the server, as canonical text.
    QCoro::Task<QJsonObject> fromCopy()
    {
        Database db = m_backend->db();
        QJsonObject out;
        const QStringList paths{profileOf(m_uid), kProject};
        for (const QString &path : paths) {
            const DocumentSnapshot d = co_await db.doc(path).get(Source::Cache);
            out.insert(path, canonical(d.exists() ? std::optional<QVariantMap>(d.data()) : std::nullopt));
        }
        const QuerySnapshot shared = co_await db.collection(kSharedCollection).get(Source::Cache);
        for (const DocumentSnapshot &d : shared.docs())
            out.insert(d.reference().path(), canonical(d.data()));
        co_return out;
    }

    QCoro::Task<QJsonObject> fromServer()
    {
        remote::RemoteConnection &c = *m_backend->connection();
        QJsonObject out;
        const QStringList paths{profileOf(m_uid), kProject};
        for (const QString &path : paths) {
            const QCborMap args{{QStringLiteral("p"), path}};
            const QCborValue answer = co_await c.request(QStringLiteral("doc.get"), args);
            out.insert(path, canonical(answer[QLatin1String("x")].toBool()
                                           ? std::optional<QVariantMap>(wire::storedFromWire(answer[QLatin1String("d")]))
                                           : std::nullopt));
        }
        const QCborMap query{{QStringLiteral("q"), QCborMap{{QStringLiteral("c"), kSharedCollection}}}};
        const QCborValue answer = co_await c.request(QStringLiteral("query.get"), query);
        for (const wire::WireDocument &d : wire::documentsFromWire(answer[QLatin1String("docs")]))
            out.insert(d.path, canonical(d.data));
        co_return out;
    }

    QCoro::Task<> run()
    {
        try {
            co_await signIn();
            m_uid = m_backend->auth().currentUser()->uid;
            say("uid " + m_uid.toUtf8());
            if (m_mode == QLatin1String("setup")) {
                co_await setUp();
                const bool drained = co_await m_backend->sync()->waitForPendingWrites(60000);
                say(drained ? "ready" : "stuck");
                QCoreApplication::exit(drained ? 0 : 1);
                co_return;
            }
            listen();
            say("running");
            QRandomGenerator pace(quint32(m_seed) ^ quint32(m_index * 7919) ^ quint32(m_next));
            while (!m_draining) {
                const qint64 s = m_next++;
                note("I " + QByteArray::number(s));
                try {
                    co_await perform(s);
                    note("R " + QByteArray::number(s));
                    if (m_backend->sync()->pendingWrites() == 0)
                        note("A " + QByteArray::number(s));
                } catch (const BackendError &e) {
                    note("E " + QByteArray::number(s) + ' ' + e.toString().toUtf8());
                }
                co_await QCoro::sleepFor(std::chrono::milliseconds(5 + pace.bounded(30)));
            }

            // Left to drain: back online, the queue sent whole.
            m_net.setForcedOffline(false);
            QElapsedTimer waited;
            waited.start();
            while (m_backend->sync()->pendingWrites() > 0 && waited.elapsed() < 120000) {
                if (!m_backend->connection()->isOpen()) {
                    try {
                        co_await m_backend->connection()->open();
                    } catch (const BackendError &) {
                    }
                }
                co_await m_backend->sync()->waitForPendingWrites(1000);
            }
            say(QStringLiteral("drained %1 %2")
                    .arg(m_backend->sync()->pendingWrites())
                    .arg(m_backend->sync()->refusedWrites().size())
                    .toUtf8());

            while (!m_checking)
                co_await QCoro::sleepFor(50ms);
            // Every client is drained: the copy must come to equal what the server answers.
            QJsonObject copy, server;
            waited.restart();
            bool equal = false;
            while (!equal && waited.elapsed() < 60000) {
                try {
                    co_await m_backend->connection()->sync();
                    server = co_await fromServer();
                    copy = co_await fromCopy();
                    equal = copy == server;
                } catch (const BackendError &e) {
                    qWarning().noquote() << "check:" << e.toString();
                }
                if (!equal)
                    co_await QCoro::sleepFor(250ms);
            }
            QFile dump(QDir(m_dir).filePath(QStringLiteral("copy.json")));
            if (dump.open(QIODevice::WriteOnly | QIODevice::Truncate))
                dump.write(QJsonDocument(copy).toJson(QJsonDocument::Compact));
            dump.close();
            say(QStringLiteral("checked %1 %2 %3")
                    .arg(equal ? 1 : 0)
                    .arg(m_backend->sync()->pendingWrites())
                    .arg(m_backend->sync()->refusedWrites().size())
                    .toUtf8());
        } catch (const std::exception &e) {
            say(QByteArray("failed ") + e.what());
            QCoreApplication::exit(1);
        }
    }

    QString m_dir;
    int m_index = 0;
    quint64 m_seed = 0;
    QString m_mode;
    QStringList m_grantees;
    Connectivity m_net;
    std::unique_ptr<Backend> m_backend;
    QFile m_log;
    QSocketNotifier *m_stdin = nullptr;
    QByteArray m_input;
    QString m_uid;
    QUrl m_at;
    qint64 m_next = 1;
    qint64 m_lastShown = -1;
    bool m_draining = false;
    bool m_checking = false;
};

// =================================================================================================
// The parent: the server program, the clients and the disorder.
// =================================================================================================

// A child process whose stdout lines are kept; its stderr goes to a file for diagnosis.
class Child
{
public:
    Child() = default;
    Child(const Child &) = delete;

    // errFile empty: stderr is read with stdout (and kept in `history`).
    void start(const QString &program, const QStringList &args, const QString &errFile)
    {
        lines.clear();
        m_partial.clear();
        process = std::make_unique<QProcess>();
        if (errFile.isEmpty())
            process->setProcessChannelMode(QProcess::MergedChannels);
        else
            process->setStandardErrorFile(errFile, QIODevice::Append);
        QObject::connect(process.get(), &QProcess::readyReadStandardOutput, process.get(), [this] {
            m_partial += process->readAllStandardOutput();
            qsizetype end;
            while ((end = m_partial.indexOf('\n')) >= 0) {
                lines << QString::fromUtf8(m_partial.left(end));
                history << lines.last();
                m_partial.remove(0, end + 1);
            }
        });
        process->start(program, args);
    }
    bool running() const { return process && process->state() != QProcess::NotRunning; }
    void kill()
    {
        if (!process)
            return;
        process->kill();
        process->waitForFinished(10000);
    }
    // SIGTERM: the program's own orderly end.
    void stop()
    {
        if (!process)
            return;
        process->terminate();
        if (!process->waitForFinished(10000))
            kill();
    }
    void send(const QByteArray &command)
    {
        if (running())
            process->write(command + '\n');
    }
    // The first line that starts with `prefix`.
    QString line(const QString &prefix) const
    {
        for (const QString &l : lines)
            if (l.startsWith(prefix))
                return l;
        return {};
    }
    bool waitLine(const QString &prefix, int ms)
    {
        return QTest::qWaitFor([&] { return !line(prefix).isEmpty() || !running(); }, ms) && !line(prefix).isEmpty();
    }

    std::unique_ptr<QProcess> process;
    // Since the last start, and since the first.
    QStringList lines;
    QStringList history;

private:
    QByteArray m_partial;
};

quint64 chaosSeed()
{
    const QByteArray fromEnv = qgetenv("VINDRAL_CHAOS_SEED");
    if (!fromEnv.isEmpty())
        return fromEnv.toULongLong();
    return QRandomGenerator::global()->generate64() % 1000000000ULL;
}

QString tail(const QString &file, int bytes = 3000)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = f.readAll();
    return QString::fromUtf8(all.right(bytes));
}

} // namespace

class TestSyncChaos : public QObject
{
    Q_OBJECT

    // Each run in folders of its own.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The server instances of the run (two on one PostgreSQL database in the "instances" row).
    int m_instances = 1;
    std::array<Child, 2> m_servers;
    // The clients of the disorder.
    std::array<Child, kClients> m_clients;
    std::array<quint16, 2> m_ports{};
    // The PostgreSQL the server keeps its data in (the "postgres" row).
    std::unique_ptr<test::ScratchPostgres> m_pg;
    QString m_databaseUrl;
    bool m_stacksKept = false;

    QString serverDir(int k = 0) const { return m_dir->filePath(k == 0 ? QStringLiteral("server") : QStringLiteral("server%1").arg(k + 1)); }
    QString clientDir(int i) const { return m_dir->filePath(QStringLiteral("client%1").arg(i)); }
    // The instance client i works through first.
    QUrl url(int i) const { return QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(m_ports[size_t(i % m_instances)])); }
    // Whether client i knows every instance's address (and so moves between them).
    bool moves(int i) const { return m_instances > 1 && i < kClients / 2; }
    // The addresses client i knows: its instance's, then the others' when it moves.
    QString urls(int i) const
    {
        QStringList out{url(i).toString()};
        for (int k = 1; moves(i) && k < m_instances; ++k)
            out << url(i + k).toString();
        return out.join(QLatin1Char(','));
    }
    // How many times the clients' connections moved to another instance so far.
    int movesSeen() const
    {
        int n = 0;
        for (const Child &c : m_clients)
            for (const QString &l : c.history)
                n += l.startsWith(QLatin1String("moved ")) ? 1 : 0;
        return n;
    }

    // On the port of the first start: a killed server's port may take a moment to be free.
    bool startServer(int k = 0)
    {
        Child &server = m_servers[size_t(k)];
        quint16 &port = m_ports[size_t(k)];
        if (m_instances > 1 && !QFile::exists(QDir(serverDir(k)).filePath(QStringLiteral("settings.json")))) {
            // One signing key for the instances: a token one issued is taken by the other.
            QDir().mkpath(serverDir(k));
            QFile settings(QDir(serverDir(k)).filePath(QStringLiteral("settings.json")));
            if (!settings.open(QIODevice::WriteOnly)
                || settings.write(QJsonDocument(QJsonObject{{QStringLiteral("server_signing_key_secret"), QStringLiteral("caos")}})
                                      .toJson())
                       <= 0)
                return false;
        }
        for (int attempt = 0; attempt < 5; ++attempt) {
            if (attempt > 0)
                QTest::qWait(500);
            QStringList args{QStringLiteral("--data-dir"), serverDir(k), QStringLiteral("--listen"),
                             QStringLiteral("127.0.0.1:%1").arg(port)};
            if (m_pg)
                args << QStringLiteral("--database") << m_databaseUrl;
            server.start(QStringLiteral(VINDRAL_SERVER), args, QString());
            // The server says where it listens.
            const QRegularExpression listening(QStringLiteral("Servidor da equipe em 127\\.0\\.0\\.1:(\\d+)"));
            QRegularExpressionMatch match;
            const bool up = QTest::qWaitFor(
                [&] {
                    for (const QString &l : std::as_const(server.lines))
                        if ((match = listening.match(l)).hasMatch())
                            return true;
                    return !server.running();
                },
                30000);
            if (up && match.hasMatch() && server.running()) {
                port = quint16(match.captured(1).toUInt());
                return true;
            }
            server.kill();
        }
        return false;
    }
    QString serverLog() const
    {
        QStringList out;
        for (int k = 0; k < m_instances; ++k) {
            const QStringList &h = m_servers[size_t(k)].history;
            if (m_instances > 1)
                out << QStringLiteral("-- instance %1").arg(k + 1);
            out << h.mid(std::max<qsizetype>(0, h.size() - 40));
        }
        return out.join(QLatin1Char('\n'));
    }

    void startClient(Child &c, int i, quint64 seed, const QString &mode, const QStringList &grantees = {})
    {
        QDir().mkpath(clientDir(i));
        c.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--chaos-client"), clientDir(i), urls(i), QString::number(i), QString::number(seed), mode,
                 grantees.join(QLatin1Char(','))},
                QDir(clientDir(i)).filePath(QStringLiteral("stderr.log")));
    }

    // Every thread's stack of each process of the run still alive, kept beside its folders
    // (stacks.txt, through gdb where the machine has it): where each one waits when the clients
    // do not drain. Once a run: each process takes gdb a few seconds.
    void keepStacks()
    {
        const QString gdb = QStandardPaths::findExecutable(QStringLiteral("gdb"));
        if (gdb.isEmpty() || std::exchange(m_stacksKept, true))
            return;
        const auto keep = [&gdb](const Child &c, const QString &folder) {
            if (!c.running())
                return;
            QProcess p;
            p.setStandardOutputFile(QDir(folder).filePath(QStringLiteral("stacks.txt")));
            p.setStandardErrorFile(QProcess::nullDevice());
            p.start(gdb, {QStringLiteral("-p"), QString::number(c.process->processId()), QStringLiteral("-batch"),
                          QStringLiteral("-ex"), QStringLiteral("thread apply all bt")});
            if (!p.waitForFinished(30000))
                p.kill();
            p.waitForFinished(5000);
        };
        for (int k = 0; k < m_instances; ++k)
            keep(m_servers[size_t(k)], serverDir(k));
        for (int i = 0; i < kClients; ++i)
            keep(m_clients[size_t(i)], clientDir(i));
        std::printf("chaos: the stacks of the processes still running are kept in their folders' stacks.txt\n");
        std::fflush(stdout);
    }

    QString diagnosis(int i) const
    {
        return QStringLiteral("client %1 stderr:\n%2\nserver stderr:\n%3")
            .arg(i)
            .arg(tail(QDir(clientDir(i)).filePath(QStringLiteral("stderr.log"))), serverLog());
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_ports.fill(0);
        m_stacksKept = false;
        for (Child &c : m_clients)
            c.history.clear();
        for (Child &c : m_servers)
            c.history.clear();
    }
    void cleanup()
    {
        // The folders of a failed run (logs of every write, each client's copy, the server's
        // store) are kept for a look; VINDRAL_CHAOS_KEEP keeps them always.
        if (QTest::currentTestFailed() || qEnvironmentVariableIsSet("VINDRAL_CHAOS_KEEP")) {
            m_dir->setAutoRemove(false);
            // With every line each server instance said, and each client's, since the first start.
            for (int k = 0; k < m_instances; ++k) {
                QFile log(QDir(serverDir(k)).filePath(QStringLiteral("output.log")));
                if (log.open(QIODevice::WriteOnly | QIODevice::Truncate))
                    log.write(m_servers[size_t(k)].history.join(QLatin1Char('\n')).toUtf8());
            }
            for (int i = 0; i < kClients; ++i) {
                QFile log(QDir(clientDir(i)).filePath(QStringLiteral("output.log")));
                if (log.open(QIODevice::WriteOnly | QIODevice::Truncate))
                    log.write(m_clients[size_t(i)].history.join(QLatin1Char('\n')).toUtf8());
            }
            // And PostgreSQL's own log (its cluster goes with the run).
            if (m_pg) {
                QFile log(m_dir->filePath(QStringLiteral("postgres.log")));
                if (log.open(QIODevice::WriteOnly | QIODevice::Truncate))
                    log.write(m_pg->log());
            }
            std::printf("chaos: the run's folders are kept in %s\n", qPrintable(m_dir->path()));
        }
        for (Child &c : m_clients)
            c.kill();
        for (Child &c : m_servers)
            c.kill();
        m_pg.reset();
    }

    void boundedRunWithKillsAndDisconnects_data()
    {
        QTest::addColumn<bool>("postgres");
        QTest::addColumn<int>("instances");
        QTest::newRow("sqlite") << false << 1;
        QTest::newRow("postgres") << true << 1;
        QTest::newRow("instances") << true << 2;
    }
    void boundedRunWithKillsAndDisconnects()
    {
        QFETCH(bool, postgres);
        QFETCH(int, instances);
        m_instances = instances;
        if (postgres) {
            m_pg = std::make_unique<test::ScratchPostgres>();
            QVERIFY2(m_pg->isRunning(), qPrintable(m_pg->error()));
            QVERIFY(m_pg->createDatabase(QStringLiteral("caos")));
            m_databaseUrl = m_pg->url(QStringLiteral("caos"));
        }
        const quint64 seed = chaosSeed();
        const int seconds = qEnvironmentVariableIsSet("VINDRAL_CHAOS_SECONDS") ? qEnvironmentVariableIntValue("VINDRAL_CHAOS_SECONDS") : 15;
        std::printf("chaos seed=%llu seconds=%d (replay with VINDRAL_CHAOS_SEED=%llu)\n", static_cast<unsigned long long>(seed), seconds,
                    static_cast<unsigned long long>(seed));
        std::fflush(stdout);
        QVERIFY(m_dir->isValid());
        for (int k = 0; k < m_instances; ++k)
            QVERIFY2(startServer(k), qPrintable(serverLog()));

        // Accounts and the shared project, before any disorder.
        QStringList uids(kClients);
        {
            std::array<Child, kClients> setup;
            for (int i = 1; i < kClients; ++i)
                startClient(setup[i], i, seed, QStringLiteral("setup"));
            for (int i = 1; i < kClients; ++i) {
                QVERIFY2(setup[i].waitLine(QStringLiteral("ready"), 120000), qPrintable(diagnosis(i)));
                uids[i] = setup[i].line(QStringLiteral("uid ")).mid(4);
                QVERIFY(QTest::qWaitFor([&] { return !setup[i].running(); }, 20000));
            }
            startClient(setup[0], 0, seed, QStringLiteral("setup"), uids.mid(1));
            QVERIFY2(setup[0].waitLine(QStringLiteral("ready"), 120000), qPrintable(diagnosis(0)));
            uids[0] = setup[0].line(QStringLiteral("uid ")).mid(4);
            QVERIFY(QTest::qWaitFor([&] { return !setup[0].running(); }, 20000));
        }

        // The disorder.
        std::array<Child, kClients> &clients = m_clients;
        for (int i = 0; i < kClients; ++i)
            startClient(clients[i], i, seed, QStringLiteral("run"));
        // The disorder is timed from when every client works: a loaded machine (or a slower
        // build) takes longer to start them.
        for (int i = 0; i < kClients; ++i)
            QVERIFY2(clients[i].waitLine(QStringLiteral("running"), 120000), qPrintable(diagnosis(i)));
        QRandomGenerator chaos(quint32(seed ^ (seed >> 32)));
        QElapsedTimer clock;
        clock.start();
        // When each stopped process comes back, and when each client goes online again.
        std::array<qint64, kClients> restartAt, onlineAt;
        restartAt.fill(-1);
        onlineAt.fill(-1);
        std::array<qint64, 2> serverBackAt;
        serverBackAt.fill(-1);
        const auto anyServerBackBy = [&](qint64 t) {
            for (int k = 0; k < m_instances; ++k)
                if (serverBackAt[size_t(k)] >= 0 && t >= serverBackAt[size_t(k)])
                    return true;
            return false;
        };
        qint64 databaseBackAt = -1;
        std::map<QString, int> done;
        // Every kind of disorder the row is about has happened at least once, a client's move to
        // another instance included.
        const auto everyKindHappened = [&] {
            return done.count("server killed") && done.count("client killed") && (!m_pg || done.count("database stopped"))
                   && (m_instances < 2 || movesSeen() > 0);
        };
        // The disorder lasts its time, and past it until every kind has happened (where the
        // processes are slow, a client may not yet have been there to move), within eight times
        // its time.
        while (clock.elapsed() < seconds * 1000 || (!everyKindHappened() && clock.elapsed() < seconds * 8000)) {
            const qint64 until = clock.elapsed() + 150 + chaos.bounded(600);
            (void)QTest::qWaitFor([&] { return clock.elapsed() >= until; }, 2000);
            const qint64 now = clock.elapsed();
            for (int i = 0; i < kClients; ++i) {
                if (restartAt[i] >= 0 && now >= restartAt[i]) {
                    startClient(clients[i], i, seed, QStringLiteral("run"));
                    restartAt[i] = -1;
                }
                if (onlineAt[i] >= 0 && now >= onlineAt[i]) {
                    clients[i].send("on");
                    onlineAt[i] = -1;
                }
            }
            // A server starting needs its database: it comes back first.
            if (databaseBackAt >= 0 && (now >= databaseBackAt || anyServerBackBy(now))) {
                QVERIFY2(m_pg->start(), qPrintable(m_pg->error()));
                databaseBackAt = -1;
            }
            for (int k = 0; k < m_instances; ++k) {
                if (serverBackAt[size_t(k)] >= 0 && now >= serverBackAt[size_t(k)]) {
                    QVERIFY2(startServer(k), qPrintable(serverLog()));
                    serverBackAt[size_t(k)] = -1;
                }
            }
            int who = chaos.bounded(kClients);
            int what = chaos.bounded(100);
            // The instance a server kill would take (the one-instance rows draw nothing for it,
            // so that their seeds replay as before).
            const int instance = m_instances > 1 ? chaos.bounded(m_instances) : 0;
            // Past half the time, each kind of kill has happened at least once.
            if (now > seconds * 500) {
                if (!done.count("server killed") && serverBackAt[size_t(instance)] < 0)
                    what = 30;
                else if (!done.count("client killed"))
                    what = 0;
                else if (m_pg && !done.count("database stopped") && databaseBackAt < 0)
                    what = 90;
                else if (moves(0) && movesSeen() == 0 && onlineAt[0] < 0 && restartAt[0] < 0) {
                    // A client that knows both instances has moved at least once.
                    who = 0;
                    what = 50;
                }
            }
            if (what < 25) {
                if (restartAt[who] < 0) {
                    clients[who].kill();
                    restartAt[who] = now + chaos.bounded(1000);
                    onlineAt[who] = -1;
                    ++done["client killed"];
                }
            } else if (what < 40) {
                if (serverBackAt[size_t(instance)] < 0) {
                    const bool orderly = chaos.bounded(4) == 0 && done.count("server killed");
                    Child &server = m_servers[size_t(instance)];
                    orderly ? server.stop() : server.kill();
                    serverBackAt[size_t(instance)] = now + 200 + chaos.bounded(1800);
                    ++done[orderly ? "server stopped" : "server killed"];
                }
            } else if (what < 70) {
                clients[who].send("drop");
                ++done["connection dropped"];
            } else if (what < 85) {
                if (onlineAt[who] < 0) {
                    clients[who].send("off");
                    onlineAt[who] = now + 300 + chaos.bounded(2000);
                    ++done["client offline"];
                }
            } else if (m_pg && what < 93) {
                // PostgreSQL gone under the running server, mid-burst.
                if (databaseBackAt < 0) {
                    m_pg->stopImmediate();
                    databaseBackAt = now + 300 + chaos.bounded(1500);
                    ++done["database stopped"];
                }
            }
            // else: nothing this time
        }
        if (m_instances > 1)
            done["client moved to another instance"] = movesSeen();
        for (const auto &[what, count] : done)
            std::printf("chaos: %s x%d\n", qPrintable(what), count);
        std::fflush(stdout);
        if (m_instances > 1)
            QVERIFY2(movesSeen() > 0, "no client moved to another instance");

        // Every client started again and left to drain against a server that stays up.
        if (databaseBackAt >= 0)
            QVERIFY2(m_pg->start(), qPrintable(m_pg->error()));
        for (int k = 0; k < m_instances; ++k)
            if (!m_servers[size_t(k)].running())
                QVERIFY2(startServer(k), qPrintable(serverLog()));
        for (int i = 0; i < kClients; ++i) {
            clients[i].kill();
            startClient(clients[i], i, seed, QStringLiteral("run"));
        }
        for (int i = 0; i < kClients; ++i) {
            QVERIFY2(clients[i].waitLine(QStringLiteral("running"), 60000), qPrintable(diagnosis(i)));
            clients[i].send("drain");
        }
        for (int i = 0; i < kClients; ++i) {
            const bool saidDrained = clients[i].waitLine(QStringLiteral("drained"), 150000);
            if (!saidDrained || clients[i].line(QStringLiteral("drained")) != QStringLiteral("drained 0 0"))
                keepStacks();
            QVERIFY2(saidDrained, qPrintable(diagnosis(i)));
            QCOMPARE(clients[i].line(QStringLiteral("drained")), QStringLiteral("drained 0 0"));
        }
        for (int i = 0; i < kClients; ++i)
            clients[i].send("check");
        for (int i = 0; i < kClients; ++i) {
            QVERIFY2(clients[i].waitLine(QStringLiteral("checked"), 90000), qPrintable(diagnosis(i)));
            QVERIFY2(clients[i].line(QStringLiteral("checked")) == QStringLiteral("checked 1 0 0"),
                     qPrintable(clients[i].line(QStringLiteral("checked")) + QLatin1Char('\n') + diagnosis(i)));
            clients[i].send("quit");
        }
        for (int i = 0; i < kClients; ++i)
            QVERIFY(QTest::qWaitFor([&] { return !clients[i].running(); }, 20000));
        for (int k = 0; k < m_instances; ++k) {
            m_servers[size_t(k)].process->terminate();
            QVERIFY(QTest::qWaitFor([&] { return !m_servers[size_t(k)].running(); }, 20000));
        }

        // The server's documents, read from its store.
        VirtualClock storeClock;
        Connectivity storeNet;
        const std::unique_ptr<DocumentStore> store =
            m_pg ? openStoreOn(std::make_unique<pq::PgDatabase>(pq::Address::parse(m_databaseUrl, false)), storeClock, storeNet)
                 : std::make_unique<DocumentStore>(QDir(serverDir()).filePath(QStringLiteral("vindral.db")), storeClock, storeNet);
        Database admin = store->admin();
        auto read = [&](const QString &path) {
            const DocumentSnapshot d = test::await(admin.doc(path).get());
            return d.exists() ? std::optional<QVariantMap>(d.data()) : std::nullopt;
        };
        const std::optional<QVariantMap> project = read(kProject);
        QVERIFY(project);
        QJsonObject shared;
        for (const DocumentSnapshot &d : test::await(admin.collection(kSharedCollection).get()).docs())
            shared.insert(d.reference().path(), canonical(d.data()));

        qint64 projectWrites = 0;
        for (int i = 0; i < kClients; ++i) {
            // What the client logged: started (I), ended (R), confirmed (A), failed (E), shown
            // going back (F).
            QFile logFile(QDir(clientDir(i)).filePath(QStringLiteral("writes.log")));
            QVERIFY(logFile.open(QIODevice::ReadOnly));
            std::set<qint64> started, ended, confirmed;
            for (const QByteArray &line : logFile.readAll().split('\n')) {
                if (line.isEmpty())
                    continue;
                QVERIFY2(!line.startsWith("E ") && !line.startsWith("F "), line.constData());
                const qint64 s = line.mid(2).toLongLong();
                (line.startsWith("I ") ? started : line.startsWith("R ") ? ended : confirmed).insert(s);
            }
            const std::optional<QVariantMap> profile = read(profileOf(uids[i]));
            QVERIFY(profile);
            QList<qint64> applied;
            for (const QVariant &v : profile->value(QStringLiteral("seqs")).toList())
                applied << v.toLongLong();
            const std::set<qint64> appliedSet(applied.begin(), applied.end());
            std::printf("client %d: %zu writes started, %zu ended, %zu confirmed, %lld applied\n", i, started.size(), ended.size(),
                        confirmed.size(), static_cast<long long>(applied.size()));
            // Exactly once: every application counted once, each number once.
            QCOMPARE(profile->value(QStringLiteral("n")).toLongLong(), qint64(applied.size()));
            QCOMPARE(appliedSet.size(), size_t(applied.size()));
            // In the order written.
            QVERIFY2(std::is_sorted(applied.begin(), applied.end()), qPrintable(QStringLiteral("client %1 applied out of order").arg(i)));
            if (!applied.isEmpty())
                QCOMPARE(profile->value(QStringLiteral("last")).toLongLong(), applied.last());
            // Nothing that ended (queued for good or confirmed) is lost; nothing is made up.
            for (const qint64 s : ended)
                QVERIFY2(appliedSet.count(s), qPrintable(QStringLiteral("client %1 lost write %2").arg(i).arg(s)));
            for (const qint64 s : confirmed)
                QVERIFY2(appliedSet.count(s), qPrintable(QStringLiteral("client %1 lost confirmed write %2").arg(i).arg(s)));
            for (const qint64 s : applied)
                QVERIFY2(started.count(s), qPrintable(QStringLiteral("client %1: write %2 never started").arg(i).arg(s)));
            // The project keeps the last of this client's writes to it, in order.
            qint64 lastOnProject = -1;
            for (const qint64 s : applied)
                if (planOf(seed, i, s).touchesProject()) {
                    lastOnProject = s;
                    ++projectWrites;
                }
            const QVariant onProject = project->value(QStringLiteral("c%1").arg(i));
            QCOMPARE(onProject.isValid() ? onProject.toLongLong() : qint64(-1), lastOnProject);

            // The client's copy is the server's.
            QFile dump(QDir(clientDir(i)).filePath(QStringLiteral("copy.json")));
            QVERIFY(dump.open(QIODevice::ReadOnly));
            QJsonObject expected = shared;
            expected.insert(profileOf(uids[i]), canonical(profile));
            expected.insert(kProject, canonical(project));
            const QJsonObject copy = QJsonDocument::fromJson(dump.readAll()).object();
            QVERIFY2(copy == expected, qPrintable(QStringLiteral("client %1 copy:\n%2\nserver:\n%3")
                                                      .arg(i)
                                                      .arg(QString::fromUtf8(QJsonDocument(copy).toJson()),
                                                           QString::fromUtf8(QJsonDocument(expected).toJson()))));
        }
        QCOMPARE(project->value(QStringLiteral("total")).toLongLong(), projectWrites);
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc >= 7 && qstrcmp(argv[1], "--chaos-client") == 0) {
        const QString grantees = argc >= 8 ? QString::fromLocal8Bit(argv[7]) : QString();
        QList<QUrl> urls;
        for (const QString &u : QString::fromLocal8Bit(argv[3]).split(QLatin1Char(',')))
            urls << QUrl(u);
        ChaosClient client(QString::fromLocal8Bit(argv[2]), urls, QByteArray(argv[4]).toInt(),
                           QByteArray(argv[5]).toULongLong(), QString::fromLocal8Bit(argv[6]),
                           grantees.isEmpty() ? QStringList() : grantees.split(QLatin1Char(',')));
        QTimer::singleShot(0, &client, [&client] { client.start(); });
        return QCoreApplication::exec();
    }
    // QtTest's watchdog (5 minutes by default) may count from the start of an earlier row of the
    // run rather than of the row under way (it misses the end of a row that the next one follows
    // at once), and a crowded machine's three rows take longer than that together: it would
    // abort the run mid-row. ctest's limit for this program bounds the run instead.
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number(15 * 60 * 1000));
    TestSyncChaos tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_sync_chaos.moc"
