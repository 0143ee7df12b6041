#pragma once
// A PostgreSQL server of a test's or a benchmark's own: a cluster made with initdb in a temporary
// folder, the postmaster on a free TCP port of the loopback address (clients connect over
// loopback, as the team server's clients do; its unix socket stays in that folder), stopped with
// a fast shutdown when the object goes, and also when the program dies (the postmaster gets
// SIGINT as its parent-death signal). PostgreSQL refuses to run as root, so under root both
// programs run as the unprivileged user "nobody" (setpriv), which then owns the folder.
//
// Nothing here ends the program: a failure leaves isRunning() false and says why in error().

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace vindral::test {

class ScratchPostgres
{
public:
    // `settings`: "-c" settings of the postmaster, such as "synchronous_commit=on"; `parent`: the
    // folder the cluster's folder is made in (the system's temporary folder when empty).
    explicit ScratchPostgres(const QStringList &settings = {}, const QString &parent = {});
    ~ScratchPostgres();

    ScratchPostgres(const ScratchPostgres &) = delete;
    ScratchPostgres &operator=(const ScratchPostgres &) = delete;

    bool isRunning() const;
    // Why the cluster could not be made or started (with the end of its log).
    QString error() const { return m_error; }

    // Starts the postmaster again on the same folder and port (after stop() or stopImmediate()).
    bool start();
    // A fast shutdown: clients are disconnected, the server stops at once.
    void stop();
    // An immediate stop (as `pg_ctl stop -m immediate`): no checkpoint, the next start recovers
    // from the write-ahead log, as after a power cut.
    void stopImmediate();

    int port() const { return m_port; }
    static QString user() { return QStringLiteral("vindral"); }
    // libpq connection parameters for a database of the cluster.
    QByteArray connectionInfo(const QString &database = QStringLiteral("postgres")) const;
    // The same as a URL: postgresql://vindral@127.0.0.1:PORT/DATABASE.
    QString url(const QString &database = QStringLiteral("postgres")) const;
    // Creates an empty database; false (with error()) when it could not.
    bool createDatabase(const QString &name);
    // What the server has logged so far.
    QByteArray log() const;

private:
    void setError(const QString &what);
    void run(QProcess &process, const QString &program, const QStringList &args, bool tied);
    static QString binDir();
    static int freeLoopbackPort();

    QTemporaryDir m_dir;
    QString m_bin;
    QString m_data;
    QString m_socket;
    QString m_log;
    QStringList m_settings;
    int m_port = 0;
    QString m_error;
    QProcess m_postmaster;
};

} // namespace vindral::test
