/*
 * Runs stored archive orders to their end and picks up those of other runners. submit() stores an
 * order and hands it to start(), which queues execute() as a background job; execute() calls the
 * builder registered for the order's type and, once that reports the order over, markDone()
 * concludes it. lookOver() feeds the same path with orders claimed from other runners, flagged as
 * run again. Builders must be added before orders of their type run, since a type without a
 * builder counts as over.
 */
#include "functions/ArchiveOrders.h"

#include "backend/Backend.h"
#include "backend/BackendError.h"
#include "backend/JobTurns.h"
#include "backend/auth/AuthBackend.h"
#include "core/Clock.h"
#include "domain/DataContext.h"

#include <QLoggingCategory>
#include <QUuid>

namespace vindral {

Q_LOGGING_CATEGORY(lcArchiveOrders, "vindral.archives.orders")

namespace {

// Whether the order is still pending and still `runner`'s.
QCoro::Task<bool> stillRunBy(QPointer<Backend> backend, QString id, QString runner)
{
    if (!backend)
        co_return false;
    const PedidosArquivoRepository repositorio(DataContext::withBackendRights(*backend));
    auto leitura = repositorio.ler(id);
    const std::optional<PedidoArquivo> pedido = co_await leitura;
    // An order that no longer exists counts as lost too, like one already done or claimed by
    // another runner.
    co_return pedido && pedido->estado == PedidoArquivo::Pendente && pedido->instancia == runner;
}

} // namespace

// The runner id is new for each instance, so after a restart the orders stored under the former id
// read as another runner's and can be claimed.
ArchiveOrders::ArchiveOrders(Backend &backend)
    : QObject(&backend)
    , m_backend(&backend)
    , m_runner(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    // of() finds the instance by this name among the backend's children, so both strings must stay
    // the same.
    setObjectName(QStringLiteral("ArchiveOrders"));
    if (JobTurns *turns = backend.jobTurns()) {
        // This runner's own turn, held for the life of the process: another instance takes its
        // orders over only once it is let go.
        turns->want(turnOf(m_runner));
        // Only gaining another runner's turn starts a look: for runner "a", gaining "pedidos:b"
        // does, while gaining "pedidos:a" or losing a turn does not.
        connect(turns, &JobTurns::changed, this, [this](const QString &job, bool held) {
            if (held && job.startsWith(turnOf(QString())) && job != turnOf(m_runner))
                lookOver();
        });
        // A setting of 0 becomes one second, because a QTimer with a zero interval fires on every
        // pass of the event loop.
        m_timer.setInterval(std::chrono::seconds(std::max(1, backend.settings().serverJobTakeoverSeconds())));
        connect(&m_timer, &QTimer::timeout, this, [this] { lookOver(); });
        m_timer.start();
    }
    // The first look once the event loop runs (the backend has started by then).
    QTimer::singleShot(0, this, [this] { lookOver(); });
}

ArchiveOrders &ArchiveOrders::of(Backend &backend)
{
    if (auto *orders = backend.findChild<ArchiveOrders *>(QStringLiteral("ArchiveOrders"), Qt::FindDirectChildrenOnly))
        return *orders;
    // The constructor makes the backend its parent, which owns the object and lets the next call
    // find it.
    return *new ArchiveOrders(backend);
}

void ArchiveOrders::addBuilder(const QString &tipo, Build build)
{
    m_builders.insert(tipo, std::move(build));
}

QCoro::Task<> ArchiveOrders::submit(BackgroundJobs::Place place, PedidoArquivo pedido)
{
    QPointer<ArchiveOrders> self(this);
    if (!m_backend)
        throw BackendError(QStringLiteral("unavailable"), QStringLiteral("Servidor encerrando."));
    const PedidosArquivoRepository repositorio(DataContext::withBackendRights(*m_backend));
    if (pedido.id.isEmpty())
        pedido.id = repositorio.novoId();
    pedido.instancia = m_runner;
    // The time is fixed before the order is stored because archivePath() names the file after it:
    // a later run must arrive at the same path.
    if (!pedido.criadoEm.isValid())
        pedido.criadoEm = m_backend->clock().now();
    auto gravacao = repositorio.gravar(pedido);
    co_await gravacao;
    // This object or the backend may have been destroyed while the write was awaited, so both are
    // checked before any member is used. The other coroutines here do the same after their awaits.
    if (!self || !m_backend)
        co_return;
    start(std::move(place), pedido, false);
}

QCoro::Task<std::optional<Identity>> ArchiveOrders::requester(QPointer<Backend> backend, QString uid)
{
    if (!backend || uid.isEmpty())
        co_return std::nullopt;
    auto leitura = backend->authBackend().getUser(uid);
    const std::optional<AuthUser> user = co_await leitura;
    if (!user)
        co_return std::nullopt;
    co_return user->identity();
}

QString ArchiveOrders::archivePath(const PedidoArquivo &pedido, const QString &folder, const QString &prefix)
{
    // With folder "a", prefix "b" and an order time of 1000 ms after the epoch, the path is
    // "a/b_1000.zip".
    const QDateTime at = pedido.criadoEm.isValid() ? pedido.criadoEm : QDateTime::currentDateTimeUtc();
    return QStringLiteral("%1/%2_%3.zip").arg(folder, prefix).arg(at.toMSecsSinceEpoch());
}

void ArchiveOrders::start(BackgroundJobs::Place place, const PedidoArquivo &pedido, bool again)
{
    // Marked before the job is queued, so that a look made while it waits for its turn does not
    // start it again.
    m_running.insert(pedido.id);
    m_backend->backgroundJobs().run(std::move(place), [self = QPointer<ArchiveOrders>(this), pedido, again]() -> QCoro::Task<> {
        if (!self)
            return []() -> QCoro::Task<> { co_return; }();
        // execute() takes the order by value, so its coroutine does not depend on this lambda's
        // captures staying alive.
        return self->execute(pedido, again);
    });
}

QCoro::Task<> ArchiveOrders::execute(PedidoArquivo pedido, bool again)
{
    QPointer<ArchiveOrders> self(this);
    const QPointer<Backend> backend = m_backend;
    const Build build = m_builders.value(pedido.tipo);
    bool over = false;
    if (!build) {
        qCWarning(lcArchiveOrders).noquote() << QStringLiteral("Pedido %1 de tipo desconhecido: \"%2\".").arg(pedido.id, pedido.tipo);
        // Without a builder the order can never be built here, so it is concluded rather than left
        // pending.
        over = true;
    } else {
        try {
            const StillOurs ours = [backend, id = pedido.id, runner = m_runner] { return stillRunBy(backend, id, runner); };
            auto construcao = build(backend, pedido, ours, again);
            over = co_await construcao;
        } catch (const std::exception &e) {
            // `over` stays false, so the order is kept under this runner's id. This process's
            // later looks skip it; another runner may claim it afterwards.
            qCWarning(lcArchiveOrders).noquote() << QStringLiteral("Pedido %1 interrompido: %2").arg(pedido.id, QString::fromUtf8(e.what()));
        }
    }
    if (!self || !backend)
        co_return;
    if (!over) {
        m_running.remove(pedido.id);
        co_return;
    }
    auto marca = markDone(pedido.id);
    co_await marca;
}

QCoro::Task<> ArchiveOrders::markDone(QString id)
{
    QPointer<ArchiveOrders> self(this);
    if (!m_backend)
        co_return;
    bool marked = false;
    try {
        const PedidosArquivoRepository repositorio(DataContext::withBackendRights(*m_backend));
        auto conclusao = repositorio.concluir(id, m_runner);
        co_await conclusao;
        marked = true;
    } catch (const BackendError &e) {
        qCWarning(lcArchiveOrders).noquote() << QStringLiteral("Pedido %1 pronto, não removido: %2").arg(id, e.message());
    }
    if (!self)
        co_return;
    if (!marked) {
        // The id also stays in m_running. The next look repeats only the mark, and the archive is
        // not built again.
        m_unmarked.insert(id);
        co_return;
    }
    m_unmarked.remove(id);
    m_running.remove(id);
    Q_EMIT finished(id);
}

QCoro::Task<> ArchiveOrders::resume()
{
    auto olhada = lookOver();
    co_await olhada;
}

QCoro::Task<> ArchiveOrders::lookOver()
{
    // Kept to one look at a time: a look asked for meanwhile runs after it.
    if (m_looking) {
        m_lookAgain = true;
        // A resume() made during a look therefore completes before that look does; lookedOver()
        // tells when it has ended.
        co_return;
    }
    m_looking = true;
    QPointer<ArchiveOrders> self(this);
    try {
        do {
            // Cleared before the orders are read, so a look asked for during this pass leads to
            // another pass instead of being lost.
            m_lookAgain = false;
            if (!m_backend)
                co_return;
            const PedidosArquivoRepository repositorio(DataContext::withBackendRights(*m_backend));
            if (!m_doneRemoved) {
                auto remocao = repositorio.removerConcluidos();
                co_await remocao;
                if (!self || !m_backend)
                    co_return;
                // Set only after the removal succeeded: if it throws, the next look tries again.
                m_doneRemoved = true;
            }
            auto leitura = repositorio.pendentes();
            const QList<PedidoArquivo> pendentes = co_await leitura;
            if (!self || !m_backend)
                co_return;
            JobTurns *turns = m_backend->jobTurns();
            QSet<QString> others;
            for (PedidoArquivo pedido : pendentes) {
                if (m_unmarked.contains(pedido.id)) {
                    auto marca = markDone(pedido.id);
                    co_await marca;
                    if (!self || !m_backend)
                        co_return;
                    continue;
                }
                // This runner's own: running here, or left by a run that could not end it.
                if (m_running.contains(pedido.id) || pedido.instancia == m_runner)
                    continue;
                // Without turns this test is false, and another runner's order goes straight on to
                // be claimed.
                if (turns && !turns->holds(turnOf(pedido.instancia))) {
                    // Its runner may still be at work: its turn tells when it is gone.
                    others.insert(pedido.instancia);
                    if (!m_watched.contains(pedido.instancia))
                        turns->want(turnOf(pedido.instancia));
                    continue;
                }
                BackgroundJobs::Place place;
                try {
                    // The place is obtained before the claim, so a process with no room does not
                    // become the runner of an order it cannot start.
                    place = m_backend->backgroundJobs().admit(pedido.usuarioId);
                } catch (const BackendError &) {
                    // No room now: the order waits for the next look.
                    continue;
                }
                // The claim names the runner read above as well as the new one; a false answer
                // means this process did not get the order and must not run it.
                auto assuncao = repositorio.assumir(pedido.id, pedido.instancia, m_runner);
                const bool assumido = co_await assuncao;
                if (!self || !m_backend)
                    co_return;
                if (!assumido)
                    continue;
                qCInfo(lcArchiveOrders).noquote()
                    << QStringLiteral("Pedido %1 (%2) retomado de %3.").arg(pedido.id, pedido.tipo, pedido.instancia);
                pedido.instancia = m_runner;
                start(std::move(place), pedido, true);
            }
            // Runners with no pending order left are no longer watched: their turns go.
            if (turns) {
                // If "a" and "b" were watched and only "b" is in `others` after this pass, the
                // turn of "a" is forgotten and "b" stays watched.
                for (const QString &runner : std::as_const(m_watched))
                    if (!others.contains(runner))
                        turns->forget(turnOf(runner));
            }
            m_watched = others;
        } while (m_lookAgain);
    } catch (const std::exception &e) {
        // An error ends the pass but not the watch: control goes on to clear m_looking, without
        // which every later look would return at once.
        qCWarning(lcArchiveOrders).noquote() << QStringLiteral("Pedidos pendentes não lidos: %1").arg(QString::fromUtf8(e.what()));
    }
    if (!self)
        co_return;
    m_looking = false;
    Q_EMIT lookedOver();
}

} // namespace vindral

#include "moc_ArchiveOrders.cpp"
