/*
 * Runs one throwaway database cluster: finds the newest installed binaries, initialises a data
 * folder, picks a port and keeps the postmaster as a child process. The constructor takes these
 * steps in order and ends with start(), which can be called again after either kind of stop
 * because folder, port and settings stay the same. A constructor step that fails records its
 * reason through setError() and returns with m_port still 0, and that zero makes later start()
 * calls refuse. Both programs are launched through run(), which deals with root.
 */
#include "support/ScratchPostgres.h"

#include <QDir>
#include <QFile>

#include <libpq-fe.h>

#include <arpa/inet.h>
#include <algorithm>
#include <csignal>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vindral::test {

namespace {

constexpr uint Nobody = 65534;

} // namespace

ScratchPostgres::ScratchPostgres(const QStringList &settings, const QString &parent)
    : m_dir((parent.isEmpty() ? QDir::tempPath() : parent) + QStringLiteral("/scratch-postgres-XXXXXX"))
    , m_settings(settings)
{
    m_bin = binDir();
    if (m_bin.isEmpty()) {
        setError(QStringLiteral("PostgreSQL is not installed (no /usr/lib/postgresql/*/bin/postgres)"));
        return;
    }
    if (!m_dir.isValid()) {
        setError(QStringLiteral("no temporary folder"));
        return;
    }
    m_data = m_dir.filePath(QStringLiteral("data"));
    m_socket = m_dir.filePath(QStringLiteral("sock"));
    m_log = m_dir.filePath(QStringLiteral("postgres.log"));
    QDir().mkpath(m_socket);
    if (::geteuid() == 0) {
        // nobody must reach its folders through the temporary one.
        QFile::setPermissions(m_dir.path(), QFile::permissions(m_dir.path()) | QFile::ExeGroup | QFile::ExeOther);
        // Made here only under root, so that the chown below has a folder to give away: initdb
        // accepts an existing empty folder but must own it. Otherwise initdb makes it itself.
        QDir().mkpath(m_data);
        for (const QString &path : {m_data, m_socket})
            if (::chown(QFile::encodeName(path).constData(), Nobody, Nobody) != 0) {
                setError(QStringLiteral("cannot give the cluster's folder to nobody"));
                return;
            }
    }
    QProcess initdb;
    initdb.setProcessChannelMode(QProcess::MergedChannels);
    // The superuser gets the name connectionInfo() sends, and trust lets it in without a password,
    // so neither connectionInfo() nor url() carries one.
    run(initdb, m_bin + QStringLiteral("/initdb"),
        {QStringLiteral("-D"), m_data, QStringLiteral("-U"), user(), QStringLiteral("-A"), QStringLiteral("trust"),
         QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C"), QStringLiteral("--no-sync")},
        false);
    if (!initdb.waitForFinished(120000) || initdb.exitStatus() != QProcess::NormalExit || initdb.exitCode() != 0) {
        setError(QStringLiteral("initdb failed: %1").arg(QString::fromLocal8Bit(initdb.readAll())));
        return;
    }
    // Chosen last, so a non-zero m_port means that the cluster exists.
    m_port = freeLoopbackPort();
    if (m_port == 0) {
        setError(QStringLiteral("no free port on the loopback address"));
        return;
    }
    start();
}

ScratchPostgres::~ScratchPostgres()
{
    // This runs before the members are destroyed, so the server has ended before m_dir removes its
    // folder.
    stop();
}

bool ScratchPostgres::isRunning() const
{
    return m_postmaster.state() != QProcess::NotRunning;
}

bool ScratchPostgres::start()
{
    if (m_port == 0)
        return false;
    if (isRunning())
        return true;
    QStringList args{QStringLiteral("-D"), m_data, QStringLiteral("-k"), m_socket, QStringLiteral("-p"),
                     QString::number(m_port), QStringLiteral("-c"), QStringLiteral("listen_addresses=127.0.0.1")};
    for (const QString &s : m_settings)
        args << QStringLiteral("-c") << s;
    // Its log stays in the folder, shown only when it fails.
    m_postmaster.setProcessChannelMode(QProcess::MergedChannels);
    // The file is opened before the program is executed, so the unprivileged user needs no right
    // to create it. Appending keeps the earlier runs in log() after a restart.
    m_postmaster.setStandardOutputFile(m_log, QIODevice::Append);
    run(m_postmaster, m_bin + QStringLiteral("/postgres"), args, true);
    if (!m_postmaster.waitForStarted(30000)) {
        setError(QStringLiteral("the postmaster did not start"));
        return false;
    }
    const QByteArray info = connectionInfo();
    // Up to 600 rounds of at most 100 ms each, about a minute of waiting. The wait in the loop
    // returns early if the postmaster exits and lets QProcess notice it, so the next round sees
    // isRunning() false.
    for (int i = 0; i < 600; ++i) {
        if (PQping(info.constData()) == PQPING_OK)
            return true;
        if (!isRunning()) {
            setError(QStringLiteral("the postmaster stopped"));
            return false;
        }
        // PostgreSQL gives no signal of readiness but its answer: ask again shortly.
        m_postmaster.waitForFinished(100);
    }
    setError(QStringLiteral("the postmaster did not answer"));
    stop();
    return false;
}

// SIGINT asks for the fast shutdown; after 60 seconds the process is killed outright. setpriv
// replaces itself with the program it runs, so the process id is the postmaster's under root too.
void ScratchPostgres::stop()
{
    if (!isRunning())
        return;
    ::kill(pid_t(m_postmaster.processId()), SIGINT);
    if (!m_postmaster.waitForFinished(60000)) {
        m_postmaster.kill();
        m_postmaster.waitForFinished(10000);
    }
}

// Waits for the exit as stop() does, because start() launches nothing while the old process still
// runs.
void ScratchPostgres::stopImmediate()
{
    if (!isRunning())
        return;
    ::kill(pid_t(m_postmaster.processId()), SIGQUIT);
    if (!m_postmaster.waitForFinished(60000)) {
        m_postmaster.kill();
        m_postmaster.waitForFinished(10000);
    }
}

QByteArray ScratchPostgres::connectionInfo(const QString &database) const
{
    return QStringLiteral("hostaddr=127.0.0.1 port=%1 dbname=%2 user=%3").arg(m_port).arg(database, user()).toUtf8();
}

QString ScratchPostgres::url(const QString &database) const
{
    return QStringLiteral("postgresql://%1@127.0.0.1:%2/%3").arg(user()).arg(m_port).arg(database);
}

bool ScratchPostgres::createDatabase(const QString &name)
{
    PGconn *c = PQconnectdb(connectionInfo().constData());
    bool ok = PQstatus(c) == CONNECTION_OK;
    if (ok) {
        // The name is the caller's own (a test's); quoted as an identifier all the same.
        char *quoted = PQescapeIdentifier(c, name.toUtf8().constData(), size_t(name.toUtf8().size()));
        // A database name cannot be a bound parameter, so it goes into the text: my"db arrives as
        // "my""db". template0 accepts an explicit encoding and holds nothing that was added to
        // template1.
        const QByteArray sql = QByteArray("CREATE DATABASE ") + quoted + " TEMPLATE template0 ENCODING 'UTF8'";
        PQfreemem(quoted);
        PGresult *r = PQexec(c, sql.constData());
        ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
    }
    if (!ok)
        setError(QStringLiteral("cannot create database %1: %2").arg(name, QString::fromUtf8(PQerrorMessage(c))));
    PQfinish(c);
    return ok;
}

QByteArray ScratchPostgres::log() const
{
    QFile file(m_log);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void ScratchPostgres::setError(const QString &what)
{
    m_error = what;
    QFile log(m_log);
    // Before the first launch there is no log file and only the reason is kept; later errors carry
    // at most the last 4000 bytes.
    if (!m_log.isEmpty() && log.open(QIODevice::ReadOnly)) {
        const QByteArray text = log.readAll();
        m_error += QStringLiteral("\n") + QString::fromLocal8Bit(text.right(4000));
    }
}

// A port of the loopback address nobody listens on now (the kernel picks it); 0 when none.
int ScratchPostgres::freeLoopbackPort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed port asks the kernel to choose one, and getsockname reads the choice back in
    // network byte order.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const bool ok = s >= 0 && ::bind(s, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
        && ::getsockname(s, reinterpret_cast<sockaddr *>(&address), &length) == 0;
    if (s >= 0)
        ::close(s);
    return ok ? ntohs(address.sin_port) : 0;
}

QString ScratchPostgres::binDir()
{
    QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Compared as numbers, so 16 comes before 9, which text order would reverse. A name that is no
    // whole number, such as 9.6, counts as 0 and goes last.
    std::sort(versions.begin(), versions.end(), [](const QString &a, const QString &b) { return a.toInt() > b.toInt(); });
    for (const QString &v : versions) {
        const QString bin = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(v);
        if (QFile::exists(bin + QStringLiteral("/postgres")) && QFile::exists(bin + QStringLiteral("/initdb")))
            return bin;
    }
    return {};
}

// Runs `program`, as nobody when this is root; `tied` programs end with this one.
void ScratchPostgres::run(QProcess &process, const QString &program, const QStringList &args, bool tied)
{
    if (::geteuid() == 0) {
        QStringList wrapped{QStringLiteral("--reuid=%1").arg(Nobody), QStringLiteral("--regid=%1").arg(Nobody),
                            QStringLiteral("--clear-groups")};
        // The kernel clears a parent-death signal when a process changes its user, so setpriv has
        // to set it itself after the switch.
        if (tied)
            wrapped << QStringLiteral("--pdeathsig=INT");
        wrapped << QStringLiteral("--") << program << args;
        process.start(QStringLiteral("setpriv"), wrapped);
    } else {
        if (tied)
            process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGINT); });
        process.start(program, args);
    }
}

} // namespace vindral::test
