#pragma once

// A PostgreSQL server of the benchmark's own: a cluster made with initdb in a temporary folder,
// the postmaster started on a free TCP port of the loopback address (clients connect over
// loopback, as the team server's clients do; its unix socket stays in that folder), stopped with a fast
// shutdown when the object goes, and also when the benchmark dies (the postmaster gets SIGINT as
// its parent-death signal). PostgreSQL refuses to run as root, so under root both programs run as
// the unprivileged user "nobody" (setpriv), which then owns the folder.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <libpq-fe.h>

#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <optional>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace benchsupport {

class ScratchPostgres
{
public:
    // `settings`: "-c" settings of the postmaster, such as "synchronous_commit=off".
    explicit ScratchPostgres(const QStringList &settings)
    {
        const QString bin = binDir();
        if (bin.isEmpty())
            fail("PostgreSQL is not installed (no /usr/lib/postgresql/*/bin/postgres)");
        if (!m_dir.isValid())
            fail("no temporary folder");
        m_data = m_dir.filePath(QStringLiteral("data"));
        m_socket = m_dir.filePath(QStringLiteral("sock"));
        QDir().mkpath(m_socket);
        if (::geteuid() == 0) {
            // nobody must reach its folders through the temporary one.
            QFile::setPermissions(m_dir.path(), QFile::permissions(m_dir.path()) | QFile::ExeGroup | QFile::ExeOther);
            QDir().mkpath(m_data);
            for (const QString &path : {m_data, m_socket})
                if (::chown(QFile::encodeName(path).constData(), Nobody, Nobody) != 0)
                    fail("cannot give the cluster's folder to nobody");
        }
        QProcess initdb;
        initdb.setProcessChannelMode(QProcess::MergedChannels);
        start(initdb, bin + QStringLiteral("/initdb"),
              {QStringLiteral("-D"), m_data, QStringLiteral("-U"), QStringLiteral("bench"), QStringLiteral("-A"),
               QStringLiteral("trust"), QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C"),
               QStringLiteral("--no-sync")},
              false);
        if (!initdb.waitForFinished(120000) || initdb.exitCode() != 0) {
            std::fprintf(stderr, "%s\n", initdb.readAll().constData());
            fail("initdb failed");
        }
        m_port = freeLoopbackPort();
        QStringList args{QStringLiteral("-D"), m_data, QStringLiteral("-k"), m_socket, QStringLiteral("-p"),
                         QString::number(m_port), QStringLiteral("-c"), QStringLiteral("listen_addresses=127.0.0.1")};
        for (const QString &s : settings)
            args << QStringLiteral("-c") << s;
        // Its log stays in the folder, shown only when it fails.
        m_log = m_dir.filePath(QStringLiteral("postgres.log"));
        m_postmaster.setProcessChannelMode(QProcess::MergedChannels);
        m_postmaster.setStandardOutputFile(m_log);
        start(m_postmaster, bin + QStringLiteral("/postgres"), args, true);
        if (!m_postmaster.waitForStarted(30000))
            fail("the postmaster did not start");
        for (int i = 0; i < 600; ++i) {
            if (PQping(connectionInfo().constData()) == PQPING_OK)
                return;
            if (m_postmaster.state() == QProcess::NotRunning)
                fail("the postmaster stopped");
            ::usleep(100000);
        }
        fail("the postmaster did not answer");
    }

    ~ScratchPostgres() { stop(); }

    ScratchPostgres(const ScratchPostgres &) = delete;
    ScratchPostgres &operator=(const ScratchPostgres &) = delete;

    // A fast shutdown: clients are disconnected, the server stops at once.
    void stop()
    {
        if (m_postmaster.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(m_postmaster.processId()), SIGINT);
        if (!m_postmaster.waitForFinished(60000)) {
            m_postmaster.kill();
            m_postmaster.waitForFinished(10000);
        }
    }

    QByteArray connectionInfo() const
    {
        return QStringLiteral("hostaddr=127.0.0.1 port=%1 dbname=postgres user=bench").arg(m_port).toUtf8();
    }

    // A connection, or the end of the program.
    PGconn *connect() const
    {
        PGconn *c = PQconnectdb(connectionInfo().constData());
        if (PQstatus(c) != CONNECTION_OK) {
            std::fprintf(stderr, "postgres: %s\n", PQerrorMessage(c));
            std::exit(1);
        }
        return c;
    }

    static void exec(PGconn *c, const char *sql)
    {
        PGresult *r = PQexec(c, sql);
        const ExecStatusType status = PQresultStatus(r);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            std::fprintf(stderr, "postgres: %s: %s\n", sql, PQerrorMessage(c));
            std::exit(1);
        }
        PQclear(r);
    }

private:
    static constexpr uint Nobody = 65534;

    // A port of the loopback address nobody listens on now (the kernel picks it).
    int freeLoopbackPort() const
    {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        const bool ok = s >= 0 && ::bind(s, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
            && ::getsockname(s, reinterpret_cast<sockaddr *>(&address), &length) == 0;
        if (s >= 0)
            ::close(s);
        if (!ok)
            fail("no free port on the loopback address");
        return ntohs(address.sin_port);
    }

    [[noreturn]] void fail(const char *what) const
    {
        QFile log(m_log);
        if (!m_log.isEmpty() && log.open(QIODevice::ReadOnly))
            std::fprintf(stderr, "%s\n", log.readAll().constData());
        std::fprintf(stderr, "postgres: %s\n", what);
        std::exit(1);
    }

    static QString binDir()
    {
        QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        std::sort(versions.begin(), versions.end(), [](const QString &a, const QString &b) { return a.toInt() > b.toInt(); });
        for (const QString &v : versions) {
            const QString bin = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(v);
            if (QFile::exists(bin + QStringLiteral("/postgres")) && QFile::exists(bin + QStringLiteral("/initdb")))
                return bin;
        }
        return {};
    }

    // Runs `program`, as nobody when this is root; `tied` programs end with this one.
    static void start(QProcess &process, const QString &program, const QStringList &args, bool tied)
    {
        if (::geteuid() == 0) {
            QStringList wrapped{QStringLiteral("--reuid=%1").arg(Nobody), QStringLiteral("--regid=%1").arg(Nobody),
                                QStringLiteral("--clear-groups")};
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

    QTemporaryDir m_dir;
    QString m_data;
    QString m_socket;
    QString m_log;
    int m_port = 0;
    QProcess m_postmaster;
};

} // namespace benchsupport
