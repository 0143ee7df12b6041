#pragma once
// The archives and exports the functions build after answering (the album's archive, the batch
// export of reports) as stored orders (PedidoArquivo, `sistema_pedidos_arquivo`). An accepted
// order is stored, names this process as its runner and runs here among the backend's jobs; it
// is removed once its archive is stored and its requester told. An order whose runner ended
// first is run again:
//  - among server instances over one database (JobTurns), each process holds the turn named
//    after its own runner id ("pedidos:<id>") for its life, and the database lets it go when
//    the process's session ends. An instance that finds a pending order of another runner tries
//    for that runner's turn; once it holds it (that runner is gone), it claims the order and runs
//    it. The orders are looked over at the start, every server_job_takeover_seconds and when a
//    runner's turn is taken;
//  - without turns (the embedded backend, a server on its data folder) the process is the only
//    one: at its start it runs every order left pending.
// A run checks that the order is still its own before it stores the archive, so that an order
// taken over is stored once. An order run again (by a process other than the one that accepted
// it) first looks at its requester's access again, and finds the archive an earlier run stored
// (its stored path comes from the order) instead of building another.

#include "backend/Identity.h"
#include "backend/functions/BackgroundJobs.h"
#include "domain/PedidosArquivoRepository.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace vindral {

class Backend;

class ArchiveOrders : public QObject
{
    Q_OBJECT
public:
    // Whether the run still holds its order, asked before its archive is stored.
    using StillOurs = std::function<QCoro::Task<bool>()>;
    // Builds an order's archive and tells the requester. True once the order is over (the
    // archive stored and the requester told, or the failure told), false when it was left (the
    // backend going, or the order no longer this run's). `again`: run by a process other than
    // the one that accepted it (taken over, or left by a process that ended).
    using Build = std::function<QCoro::Task<bool>(QPointer<Backend>, PedidoArquivo, StillOurs, bool again)>;

    // The backend's one instance, made on first use (it looks the pending orders over once the
    // event loop runs).
    static ArchiveOrders &of(Backend &backend);

    void addBuilder(const QString &tipo, Build build);
    // Stores the order, with this process as its runner, and runs it when the place's turn has
    // come; throws BackendError when it cannot be stored (the place is then given back).
    QCoro::Task<> submit(BackgroundJobs::Place place, PedidoArquivo pedido);
    // Looks the pending orders over: runs those whose runner is gone (see above).
    QCoro::Task<> resume();

    // This process's runner id.
    QString runner() const { return m_runner; }
    // Who the account `uid` is now, as the access rules know a caller; none when it is gone.
    static QCoro::Task<std::optional<Identity>> requester(QPointer<Backend> backend, QString uid);
    // The stored path of an order's archive: `folder`/`prefix`_<the order's time in ms>.zip.
    static QString archivePath(const PedidoArquivo &pedido, const QString &folder, const QString &prefix);
    static QString turnOf(const QString &runner) { return QStringLiteral("pedidos:") + runner; }

Q_SIGNALS:
    // An order was run to its end here and removed.
    void finished(const QString &id);
    // A look over the pending orders has ended (the orders it took are running).
    void lookedOver();

private:
    explicit ArchiveOrders(Backend &backend);
    void start(BackgroundJobs::Place place, const PedidoArquivo &pedido, bool again);
    QCoro::Task<> execute(PedidoArquivo pedido, bool again);
    QCoro::Task<> markDone(QString id);
    QCoro::Task<> lookOver();

    QPointer<Backend> m_backend;
    const QString m_runner;
    QHash<QString, Build> m_builders;
    QSet<QString> m_running;  // orders running here, from their start until marked done
    QSet<QString> m_unmarked; // orders over whose mark failed: marked again at the next look
    QSet<QString> m_watched;  // other runners whose turn this process tries for
    bool m_looking = false;
    bool m_doneRemoved = false; // the orders earlier versions kept once done are gone
    bool m_lookAgain = false;
    QTimer m_timer;
};

} // namespace vindral
