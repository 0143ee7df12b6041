// Start-up of the application against a bare Qt Quick Material window (startup_bare_window),
// both started as processes on the offscreen platform, in one run.
//
// The application runs on a data folder whose database holds 100,000 documents (made once per
// run). Each side is started many times, alternately; a run's time is from the start of the
// process to its "first-frame" line (the application writes it, and "first-screen" once its
// first real screen is drawn, under VINDRAL_STARTUP_PROBE). Start-up times of a few tens of
// milliseconds move by half their value from one run to the next, so the best of many runs is
// compared. In the first few rounds resident memory is also read from /proc after the first
// screen has been idle for 2 s. Output: "startup_first_frame ratio=R" (best times),
// "startup_memory ratio=R" (lowest of each), and "first_screen_ms=X", the best time to the first
// real screen drawn and taking input (printed only).

#include "BenchSupport.h"
#include "backend/docdb/Database.h"
#include "core/Clock.h"
#include "device/Connectivity.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <limits>

using namespace vindral;

namespace {

constexpr int Rounds = 25;
constexpr int MemoryRounds = 3;
constexpr int Documents = 100000;

void fillDatabase(const QString &file)
{
    Connectivity network;
    docdb::DocumentStore store(file, Clock::system(), network);
    docdb::Database db = store.admin();
    const QDateTime epoch(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC);
    for (int b = 0; b < Documents / 500; ++b) {
        docdb::WriteBatch batch = db.batch();
        for (int i = b * 500; i < (b + 1) * 500; ++i)
            batch.set(db.doc(QStringLiteral("diarios_obra/d%1").arg(i, 7, 10, QLatin1Char('0'))),
                      {{QStringLiteral("obra_id"), QStringLiteral("o%1").arg(i % 200)},
                       {QStringLiteral("data"), epoch.addSecs(qint64(i) * 600)},
                       {QStringLiteral("clima"), i % 2 ? QStringLiteral("sol") : QStringLiteral("chuva")},
                       {QStringLiteral("efetivo"), qint64(i % 40)},
                       {QStringLiteral("observacoes"), QStringLiteral("Registro do dia %1").arg(i)}});
        await(batch.commit());
    }
}

qint64 residentKiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

struct Run
{
    qint64 firstFrameMs = -1;
    qint64 firstScreenMs = -1;
    qint64 memoryKiB = -1;
};

// Starts the program and waits for its lines; with `idle`, the last one awaited starts the 2 s
// of idling after which its memory is read.
Run runOnce(const QString &program, const QStringList &arguments, const QProcessEnvironment &env, bool waitScreen,
            bool idle)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    Run run;
    // A run that fails ends the benchmark, and the program it started with it.
    const auto giveUp = [&process] {
        process.kill();
        process.waitForFinished(10000);
        std::exit(1);
    };
    QElapsedTimer clock;
    QByteArray seen;
    clock.start();
    process.start(program, arguments);
    if (!process.waitForStarted(10000)) {
        std::fprintf(stderr, "cannot start %s\n", qPrintable(program));
        std::exit(1);
    }
    while (clock.elapsed() < 60000) {
        process.waitForReadyRead(50);
        seen += process.readAllStandardOutput();
        if (run.firstFrameMs < 0 && seen.contains("first-frame\n"))
            run.firstFrameMs = clock.elapsed();
        if (run.firstScreenMs < 0 && seen.contains("first-screen ") && seen.endsWith('\n')) {
            run.firstScreenMs = clock.elapsed();
            // The data folder is fine and nobody is signed in: anything but the sign-in page
            // (the start-failure screen, say) would measure something else.
            if (!seen.contains("/screens/login/LoginTela.qml")) {
                std::fprintf(stderr, "the first screen is not the sign-in page:\n%s", seen.constData());
                giveUp();
            }
        }
        if (process.state() != QProcess::Running)
            break;
        if (run.firstFrameMs >= 0 && (!waitScreen || run.firstScreenMs >= 0))
            break;
    }
    if (run.firstFrameMs < 0 || (waitScreen && run.firstScreenMs < 0)) {
        std::fprintf(stderr, "%s did not show its first %s\n", qPrintable(program), run.firstFrameMs < 0 ? "frame" : "screen");
        giveUp();
    }
    if (idle) {
        QThread::msleep(2000);
        QCoreApplication::processEvents();
        run.memoryKiB = residentKiB(process.processId());
    }
    process.kill();
    process.waitForFinished(10000);
    return run;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // "--fill <folder>" only makes the data folder there and ends (tools/startup_order starts the
    // application on it too).
    const bool fillOnly = argc == 3 && qstrcmp(argv[1], "--fill") == 0;
    const QString data = fillOnly ? QString::fromLocal8Bit(argv[2]) : dir.filePath(QStringLiteral("dados"));
    QDir().mkpath(data);
    std::fprintf(stderr, "filling a database of %d documents...\n", Documents);
    fillDatabase(QDir(data).filePath(QStringLiteral("vindral.db")));
    // The local server takes any free port, so that another instance running on this machine
    // (on the default port) does not turn a run into the start-failure screen.
    QFile settings(QDir(data).filePath(QStringLiteral("settings.json")));
    if (!settings.open(QIODevice::WriteOnly) || settings.write("{\"backend_port\": 0}\n") < 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(settings.fileName()));
        return 1;
    }
    settings.close();
    if (fillOnly)
        return 0;

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_QUICK_CONTROLS_STYLE"), QStringLiteral("Material"));
    env.insert(QStringLiteral("VINDRAL_STARTUP_PROBE"), QStringLiteral("1"));
    // The application keeps its settings and preferences in the data folder; nothing of the
    // user's own is read.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), dir.filePath(QStringLiteral("cache")));

    Run bare{std::numeric_limits<qint64>::max(), -1, std::numeric_limits<qint64>::max()};
    Run ours{std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max()};
    for (int r = 0; r < Rounds; ++r) {
        const bool idle = r < MemoryRounds;
        const Run b = runOnce(QStringLiteral(STARTUP_BARE_WINDOW), {}, env, false, idle);
        const Run o = runOnce(QStringLiteral(VINDRAL_APP), {QStringLiteral("--data-dir"), data}, env, true, idle);
        std::fprintf(stderr, "  round %d: bare %lld ms %lld KiB; application %lld ms (screen %lld ms) %lld KiB\n", r + 1,
                     static_cast<long long>(b.firstFrameMs), static_cast<long long>(b.memoryKiB),
                     static_cast<long long>(o.firstFrameMs), static_cast<long long>(o.firstScreenMs),
                     static_cast<long long>(o.memoryKiB));
        bare.firstFrameMs = std::min(bare.firstFrameMs, b.firstFrameMs);
        if (idle)
            bare.memoryKiB = std::min(bare.memoryKiB, b.memoryKiB);
        ours.firstFrameMs = std::min(ours.firstFrameMs, o.firstFrameMs);
        ours.firstScreenMs = std::min(ours.firstScreenMs, o.firstScreenMs);
        if (idle)
            ours.memoryKiB = std::min(ours.memoryKiB, o.memoryKiB);
    }
    std::printf("startup_first_frame ratio=%.2f\n", double(ours.firstFrameMs) / double(std::max<qint64>(bare.firstFrameMs, 1)));
    std::printf("startup_memory ratio=%.2f\n", double(ours.memoryKiB) / double(std::max<qint64>(bare.memoryKiB, 1)));
    std::printf("first_screen_ms=%lld\n", static_cast<long long>(ours.firstScreenMs));
    std::fprintf(stderr, "  best: bare %lld ms %lld KiB; application %lld ms %lld KiB\n",
                 static_cast<long long>(bare.firstFrameMs), static_cast<long long>(bare.memoryKiB),
                 static_cast<long long>(ours.firstFrameMs), static_cast<long long>(ours.memoryKiB));
    return 0;
}
