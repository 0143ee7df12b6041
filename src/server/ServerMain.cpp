// vindral-server: the team server. One backend (documents, accounts, files, functions, mail and
// the deferred-deletion sweep) that every application instance of a team uses over the network.
//
//   vindral-server --data-dir DIR --listen HOST:PORT [--insecure] [--database postgresql://USER@HOST:PORT/DB]
//                  [--files-dir DIR]
//
// With --database (or the setting server_database_url) the documents, their change feed and the
// applied-batch keys live in that PostgreSQL database instead of the data folder's SQLite file.
// A password comes only from the settings file's address or from PGPASSFILE, never from the
// command line, and no log shows it.
//
//   vindral-server --import-sqlite DIR --database postgresql://USER@HOST:PORT/DB
//
// moves the documents of the server folder DIR (stopped) into that empty database, checks them,
// and stops; the folder is left as it was, and a server then runs with --data-dir DIR --database
// on the same address.
//
// With a certificate and key configured (server_tls_certificate, server_tls_private_key) it
// speaks HTTPS and WSS. Without them it listens only on this machine's loopback addresses,
// unless --insecure is given; that choice is logged at every start.

#include "backend/Backend.h"
#include "backend/LocalServerTls.h"
#include "backend/PrivateFiles.h"
#include "core/Allocator.h"
#include "backend/pg/AdvisoryTurns.h"
#include "backend/pg/PgDatabase.h"
#include "backend/pg/SqliteImport.h"
#include "backend/remote/Protocol.h"
#include "backend/remote/TeamServer.h"
#include "device/Connectivity.h"
#include "functions/AccountEmailFunctions.h"
#include "functions/AdminBiFunctions.h"
#include "functions/AdminFunctions.h"
#include "functions/ComunicadosFunctions.h"
#include "functions/ConviteFunctions.h"
#include "services/GarbageCollectorService.h"
#include "services/PictureDecoder.h"
#include "functions/GaleriaZipFunction.h"
#include "functions/EquipeFunctions.h"
#include "functions/OcorrenciaFunctions.h"
#include "functions/PerfilPublicoFunctions.h"
#include "functions/ObraFunctions.h"
#include "functions/RdoLoteFunctions.h"
#include "core/Clock.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QHostInfo>
#include <QLockFile>
#include <QLoggingCategory>
#include <QSocketNotifier>
#include <QSysInfo>
#include <QTimer>

#ifndef VINDRAL_SYSTEM_ALLOCATOR
#include <mimalloc.h>
#endif
#include <sqlite3.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcServerMain, "vindral.server")

using namespace vindral;

namespace {

int g_signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    (void)::write(g_signalPipe[1], &byte, 1);
}

int fail(const QString &message)
{
    std::fprintf(stderr, "vindral-server: %s\n", qPrintable(message));
    return 2;
}

struct Listen
{
    QString host;
    quint16 port = 0;
};

// "HOST:PORT", "[v6]:PORT", "localhost:PORT".
std::optional<Listen> parseListen(const QString &text)
{
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0)
        return std::nullopt;
    QString host = text.left(colon);
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    if (host == QLatin1String("localhost"))
        host = QStringLiteral("127.0.0.1");
    bool ok = false;
    const uint port = text.mid(colon + 1).toUInt(&ok);
    if (!ok || port > 65535 || QHostAddress(host).isNull())
        return std::nullopt;
    return Listen{host, quint16(port)};
}

// Thousands of clients each hold a connection: the open-file limit goes as high as this
// process may take it.
void raiseOpenFileLimit()
{
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
    }
}

// Why nothing can be written in the folder, in words (QLockFile does not say): a small file is
// written there and synced to find out, then removed. `known` is the system's error when it is
// known already.
QString whyNotWritable(const QString &folder, int known)
{
    int error = known;
    if (error == 0) {
        const QByteArray probe =
            QFile::encodeName(QDir(folder).filePath(QStringLiteral(".vindral-server-probe-%1").arg(::getpid())));
        const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            error = errno;
        } else {
            if (::write(fd, "vindral", 7) != 7)
                error = errno ? errno : ENOSPC;
            else if (::fsync(fd) != 0)
                error = errno;
            ::close(fd);
            ::unlink(probe.constData());
        }
    }
    switch (error) {
    case 0:
        return QStringLiteral("a pasta aceita gravações agora; tente de novo");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("o disco está cheio (libere espaço e inicie de novo)");
    case EACCES:
    case EPERM:
        return QStringLiteral("sem permissão de gravação na pasta");
    case EROFS:
        return QStringLiteral("o disco só permite leitura");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

// Whether the server named in the folder's lock still runs (or runs on another machine, which
// this one cannot tell): a lock whose server ended without removing it (killed, or its machine
// cut off) is replaced, unless the folder takes no new file now.
bool lockHolderRuns(const QLockFile &lock)
{
    qint64 pid = 0;
    QString host;
    QString program;
    if (!lock.getLockInfo(&pid, &host, &program))
        return true;
    if (!host.isEmpty() && host != QSysInfo::machineHostName())
        return true;
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

// Why the lock of `folder` could not be taken: another server holds it (`heldElsewhere` says
// so), or the folder takes no new file (a full disk, no permission), which also keeps the lock of
// a server that ended from being replaced.
QString whyNotLocked(const QLockFile &lock, const QString &folder, const QString &heldElsewhere)
{
    if (lock.error() == QLockFile::LockFailedError && lockHolderRuns(lock))
        return heldElsewhere;
    return QStringLiteral("não foi possível gravar a trava %1 da pasta de dados: %2.")
        .arg(lock.fileName(), whyNotWritable(folder, lock.error() == QLockFile::PermissionError ? EACCES : 0));
}

} // namespace

int main(int argc, char *argv[])
{
    // The server makes and frees small blocks at a high rate from several threads (each request,
    // answer and document): it runs on mimalloc, linked ahead of the C library so that its malloc
    // and free are the whole process's, which does that work for about three quarters of the C
    // library's cost. What a thread freed goes back to the system through mi_collect. (Built
    // under the address sanitizer, it runs on the sanitizer's allocator instead.)
#ifndef VINDRAL_SYSTEM_ALLOCATOR
    vindral::setMemoryReturn([] { mi_collect(true); });
    // Pages freed under load go back to the system only after a second unused (the allocator's
    // default is 25 ms): the answers of tens of kilobytes made and freed for every read were
    // otherwise given back and faulted in again at once, each return flushing the address
    // translations of every thread of the server, which cost about a third of its processor
    // time under a read-heavy load. An idle server still gives everything back (mi_collect).
    mi_option_set(mi_option_decommit_delay, 1000);
#endif
    // SQLite keeps allocation statistics under one process-wide mutex, taken at each allocation
    // of every connection (the serving one, the read connections, the checkpoints'): nothing here
    // reads them. Before SQLite starts.
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    raiseOpenFileLimit();
    // A file grown past the size this process may write fails that write (an upload answered
    // 507) instead of ending the server.
    std::signal(SIGXFSZ, SIG_IGN);
    // The batch export of daily reports draws PDFs, and Qt's text needs a GUI application object
    // (its font database). The server makes one on the offscreen platform, whatever the
    // environment says: it needs no display, and its fonts come from the system's font
    // configuration. Qt allows one application object per process, so it cannot wait for the
    // first export; the platform is loaded at start and the fonts at the first PDF.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Its event loop is Qt's own rather than GLib's (Qt's default where GLib is installed), which
    // prepares, polls and checks each of its sources at every turn: the serving thread takes one
    // turn per request, and nothing in the server needs GLib.
    qputenv("QT_NO_GLIB", "1");
    QGuiApplication app(argc, argv);
    // The team server serves HTTPS and WSS when a certificate is configured.
    enableServerTls();
    QCoreApplication::setOrganizationName(QStringLiteral("Vindral"));
    QCoreApplication::setApplicationName(QStringLiteral("vindral-server"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VINDRAL_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Vindral team server: the backend shared by every application instance of a team "
                       "(protocol version %1).")
            .arg(remote::ProtocolVersion));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption dataDir(QStringList{QStringLiteral("data-dir")},
                                     QStringLiteral("Folder of the server's database, accounts, files, outbox and settings."),
                                     QStringLiteral("DIR"));
    const QCommandLineOption listen(QStringList{QStringLiteral("listen")},
                                    QStringLiteral("Address and port to listen on, e.g. 0.0.0.0:8443 or 127.0.0.1:47700."),
                                    QStringLiteral("HOST:PORT"));
    const QCommandLineOption insecure(
        QStringList{QStringLiteral("insecure")},
        QStringLiteral("Listen on a network address without TLS (passwords and data travel unencrypted)."));
    const QCommandLineOption database(
        QStringList{QStringLiteral("database")},
        QStringLiteral("PostgreSQL database of the documents, accounts and file metadata, e.g. postgresql://vindral@db.example:5432/vindral (the "
                       "password in the settings file's server_database_url or in PGPASSFILE)."),
        QStringLiteral("URL"));
    parser.addOption(dataDir);
    parser.addOption(listen);
    parser.addOption(insecure);
    const QCommandLineOption importSqlite(
        QStringList{QStringLiteral("import-sqlite")},
        QStringLiteral("Move the documents, accounts and file metadata of the (stopped) server folder DIR into the "
                       "empty database of --database, then stop; the folder is left as it was."),
        QStringLiteral("DIR"));
    const QCommandLineOption filesDir(
        QStringList{QStringLiteral("files-dir")},
        QStringLiteral("Folder of the files' bytes instead of the data folder's files/ (the setting server_files_dir); "
                       "instances over one database share one, e.g. a network mount."),
        QStringLiteral("DIR"));
    parser.addOption(database);
    parser.addOption(importSqlite);
    parser.addOption(filesDir);
    parser.process(app);

    if (parser.isSet(importSqlite)) {
        if (!parser.isSet(database))
            return fail(QStringLiteral("--import-sqlite precisa de --database postgresql://USUARIO@HOST:PORTA/BANCO."));
        const QString from = QDir(parser.value(importSqlite)).absolutePath();
        std::optional<pq::Address> to;
        try {
            to = pq::Address::parse(parser.value(database), false);
        } catch (const pq::Error &e) {
            return fail(e.message);
        }
        // No server may write the folder meanwhile.
        QLockFile lock(QDir(from).filePath(QStringLiteral("vindral-server.lock")));
        lock.setStaleLockTime(0);
        if (!QFileInfo(from).isDir())
            return fail(QStringLiteral("a pasta %1 não existe.").arg(from));
        if (!privatefiles::tryLock(lock))
            return fail(whyNotLocked(lock, from,
                                     QStringLiteral("outro servidor usa a pasta de dados %1: pare-o antes de importar.").arg(from)));
        try {
            const pq::ImportReport report = pq::importSqlite(from, *to, Clock::system());
            std::printf("Importados %lld documentos, %lld mudanças, %lld lotes aplicados, %lld contas e %lld arquivos de %s "
                        "para %s; a pasta não foi alterada. Inicie o servidor com --data-dir %s --database %s.\n",
                        report.documents, report.changes, report.clients, report.accounts, report.files, qPrintable(from),
                        qPrintable(to->shown), qPrintable(from), qPrintable(to->shown));
        } catch (const BackendError &e) {
            return fail(e.message());
        } catch (const pq::Error &e) {
            return fail(e.message);
        }
        return 0;
    }

    if (!parser.isSet(dataDir) || parser.value(dataDir).isEmpty())
        return fail(QStringLiteral("falta --data-dir DIR (a pasta de dados do servidor)."));
    if (!parser.isSet(listen))
        return fail(QStringLiteral("falta --listen HOST:PORTA (por exemplo 0.0.0.0:8443)."));
    const std::optional<Listen> where = parseListen(parser.value(listen));
    if (!where)
        return fail(QStringLiteral("--listen \"%1\" não é um endereço HOST:PORTA.").arg(parser.value(listen)));

    const QString folder = QDir(parser.value(dataDir)).absolutePath();
    const QString settingsFile = QDir(folder).filePath(QStringLiteral("settings.json"));
    Settings settings;
    try {
        QDir().mkpath(folder);
        settings = Settings::load(settingsFile);
    } catch (const BackendError &e) {
        return fail(e.message());
    }

    // Every stored picture the functions read is bounded by these.
    PictureDecoder::setLimits({settings.imageMaxPixels(), settings.imageMaxScans(), settings.imageDecodeMemoryBytes()});

    Backend::Options::TeamServer team;
    team.host = where->host;
    team.port = where->port;
    team.tls = HttpTls{settings.serverTlsCertificate(), settings.serverTlsPrivateKey()};
    team.publicUrl = settings.serverPublicUrl();
    const bool tls = !team.tls.certificateFile.isEmpty() && !team.tls.privateKeyFile.isEmpty();
    if (team.tls.isSet() && !tls)
        return fail(QStringLiteral("TLS precisa do certificado e da chave: configure \"server_tls_certificate\" e "
                                   "\"server_tls_private_key\" juntos (%1).")
                        .arg(settingsFile));
    const QHostAddress address(where->host);
    if (!tls && !address.isLoopback()) {
        if (!parser.isSet(insecure))
            return fail(QStringLiteral("recusado: sem certificado TLS, o servidor só escuta em endereços locais "
                                       "(127.0.0.1, ::1). Configure \"server_tls_certificate\" e \"server_tls_private_key\" "
                                       "em %1, ou dê --insecure para aceitar conexões sem criptografia (senhas, tokens "
                                       "e dados trafegariam às claras).")
                            .arg(settingsFile));
        qCWarning(lcServerMain).noquote()
            << QStringLiteral("ATENÇÃO: --insecure: servidor sem TLS em %1:%2; senhas, tokens e dados trafegam sem "
                              "criptografia.")
                   .arg(where->host)
                   .arg(where->port);
    }
    if (team.publicUrl.isEmpty()) {
        // Links and download addresses must name this machine as clients reach it.
        QUrl url;
        url.setScheme(tls ? QStringLiteral("https") : QStringLiteral("http"));
        url.setHost(address == QHostAddress::AnyIPv4 || address == QHostAddress::AnyIPv6 ? QHostInfo::localHostName()
                                                                                           : where->host);
        url.setPort(where->port);
        team.publicUrl = url;
    }

    // One server per data folder: a second one would write the same database (and would update
    // its layout while the first reads it).
    QLockFile lock(QDir(folder).filePath(QStringLiteral("vindral-server.lock")));
    lock.setStaleLockTime(0);
    if (!privatefiles::tryLock(lock))
        return fail(whyNotLocked(lock, folder, QStringLiteral("outro servidor já usa a pasta de dados %1.").arg(folder)));

    // The documents' database: PostgreSQL when an address is given, else the folder's file. An
    // address from the command line or the environment (which other users of the machine may
    // read) carries no password.
    std::optional<pq::Address> databaseAddress;
    {
        const bool fromCommandLine = parser.isSet(database);
        const QString url = fromCommandLine ? parser.value(database) : settings.string(QStringLiteral("server_database_url"));
        if (!url.isEmpty()) {
            try {
                databaseAddress = pq::Address::parse(
                    url, !fromCommandLine && !qEnvironmentVariableIsSet("VINDRAL_SERVER_DATABASE_URL"));
            } catch (const pq::Error &e) {
                return fail(e.message);
            }
        }
    }

    // Instances over one database take turns at the jobs only one may run at a time.
    std::unique_ptr<pq::AdvisoryTurns> turns;
    if (databaseAddress)
        turns = std::make_unique<pq::AdvisoryTurns>(
            *databaseAddress, std::chrono::seconds(std::max(1, settings.serverJobTakeoverSeconds())));

    Connectivity online;
    Backend::Options options;
    options.dataDir = folder;
    options.settings = settings;
    options.settingsFile = settingsFile;
    team.turns = turns.get();
    {
        const QString files = parser.isSet(filesDir) ? parser.value(filesDir) : settings.string(QStringLiteral("server_files_dir"));
        if (!files.trimmed().isEmpty())
            team.filesDir = QDir(files.trimmed()).absolutePath();
    }
    options.teamServer = team;
    if (databaseAddress)
        options.teamServer->database = [address = *databaseAddress]() -> std::unique_ptr<docdb::ServerDatabase> {
            try {
                return std::make_unique<pq::PgDatabase>(address);
            } catch (const pq::Error &e) {
                throw BackendError(QStringLiteral("unavailable"), e.message);
            }
        };
    std::unique_ptr<Backend> backend;
    try {
        backend = std::make_unique<Backend>(std::move(options), Clock::system(), online);
    } catch (const BackendError &e) {
        return fail(e.message());
    }
    // The backend's functions and jobs run here, for every client.
    AccountEmailFunctions::registerOn(*backend);
    ConviteFunctions::registerOn(*backend);
    AdminBiFunctions::registerOn(*backend);
    AdminFunctions::registerOn(*backend);
    ComunicadosFunctions::registerOn(*backend);
    ObraFunctions::registerOn(*backend);
    EquipeFunctions::registerOn(*backend);
    OcorrenciaFunctions::registerOn(*backend);
    PerfilPublicoFunctions::registerOn(*backend);
    RdoLoteFunctions::registerOn(*backend);
    GaleriaZipFunction::registerOn(*backend);
    GarbageCollectorService sweeper(*backend, Clock::system(), online);
    Backend *served = backend.get();
    // A client's request for a pass runs it here when the sweep is this instance's turn; the
    // instance whose turn it is also sweeps every few minutes, which serves the requests other
    // instances took.
    backend->setSweep([&sweeper, served] {
        if (served->runsJob(JobTurns::sweep()))
            sweeper.iniciarLimpezaSilenciosa(true);
    });
    QTimer sweepAgain;
    if (turns) {
        sweepAgain.setInterval(std::chrono::minutes(10));
        QObject::connect(&sweepAgain, &QTimer::timeout, &sweeper, [&sweeper] { sweeper.iniciarLimpezaSilenciosa(true); });
        QObject::connect(turns.get(), &JobTurns::changed, &sweeper, [&sweeper, &sweepAgain](const QString &job, bool held) {
            if (job != JobTurns::sweep())
                return;
            if (held) {
                sweeper.iniciarLimpezaSilenciosa();
                sweepAgain.start();
            } else {
                sweepAgain.stop();
            }
        });
        turns->want(JobTurns::sweep());
    }
    if (!backend->start())
        return fail(backend->startError());

    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) == 0) {
        std::signal(SIGTERM, onSignal);
        std::signal(SIGINT, onSignal);
        auto *notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
        // Told to stop, the server takes no new connection, answers the requests in flight and
        // closes each connection with the hint that sends its client to another instance; it
        // ends when they are closed, or after server_shutdown_seconds. A second signal ends it
        // at once.
        const int shutdownMs = settings.serverShutdownSeconds() * 1000;
        QObject::connect(notifier, &QSocketNotifier::activated, &app, [served, shutdownMs] {
            char byte;
            (void)::read(g_signalPipe[0], &byte, 1);
            static bool stopping = false;
            if (stopping) {
                qCInfo(lcServerMain) << "Encerrando o servidor agora.";
                QCoreApplication::quit();
                return;
            }
            stopping = true;
            qCInfo(lcServerMain) << "Encerrando o servidor: novas conexões recusadas; os pedidos em andamento são "
                                    "respondidos e os aplicativos passam a outra instância.";
            served->server().stopListening();
            TeamServer *team = served->teamServer();
            QObject::connect(team, &TeamServer::drained, qApp, [] {
                qCInfo(lcServerMain) << "Conexões encerradas.";
                QCoreApplication::quit();
            });
            team->drain();
            QTimer::singleShot(shutdownMs, qApp, [] {
                qCWarning(lcServerMain) << "Tempo de encerramento esgotado: as conexões restantes caem.";
                QCoreApplication::quit();
            });
        });
    }

    QUrl socket = team.publicUrl;
    socket.setScheme(tls ? QStringLiteral("wss") : QStringLiteral("ws"));
    qCInfo(lcServerMain).noquote() << QStringLiteral("Servidor da equipe em %1:%2 (%3), dados em %4. Aplicativos: server_url = %5")
                                          .arg(where->host)
                                          .arg(backend->server().port())
                                          .arg(tls ? QStringLiteral("TLS") : QStringLiteral("sem TLS"), folder,
                                               socket.toString());
    if (databaseAddress)
        qCInfo(lcServerMain).noquote() << QStringLiteral("Documentos, contas e metadados dos arquivos no PostgreSQL em %1.").arg(databaseAddress->shown);
    // A first pass of the deferred-deletion sweep, after the usual pause (with turns, once this
    // instance takes the sweep's).
    if (!turns)
        sweeper.iniciarLimpezaSilenciosa();
    const int rc = app.exec();
    backend.reset();
    return rc;
}
