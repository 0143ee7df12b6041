/*
 * Deletes stored files whose addresses wait in a queue. agendarDelecao puts addresses in; a sweep
 * reads the queue page by page, deletes each file with its photo counterpart, and writes back only
 * the addresses worth another try. With a remote backend the sweep is just requested from the
 * server. m_rodando keeps one sweep at a time, and the backend is fetched anew through m_backend
 * for each step, since it may be absent. apagarAgora skips the queue and reports errors to its
 * caller.
 */
#include "services/GarbageCollectorService.h"

#include "backend/Backend.h"
#include "core/Clock.h"
#include "device/Connectivity.h"
#include "domain/DataContext.h"
#include "domain/LixeiraRepository.h"
#include "services/ParDeFoto.h"
#include "services/ErrorMessage.h"

#include <QLoggingCategory>
#include <QPointer>

namespace vindral {

Q_LOGGING_CATEGORY(lcGarbage, "vindral.garbage")

namespace {

// These two codes end the retries for an address; with any other code, such as "unavailable", it
// stays queued.
const QString kObjetoAusente = QStringLiteral("object-not-found");
const QString kArgumentoInvalido = QStringLiteral("invalid-argument");

// Nothing left to delete at that address: trying again would not change anything.
bool semVolta(const BackendError &e)
{
    return e.code() == kObjetoAusente || e.code() == kArgumentoInvalido;
}

} // namespace

GarbageCollectorService::GarbageCollectorService(std::function<Backend *()> backend, Clock &clock,
                                                 Connectivity &connectivity, QObject *parent)
    : QObject(parent)
    , m_backend(std::move(backend))
    , m_clock(clock)
    , m_connectivity(connectivity)
{
}

// The backend is captured by reference, so it has to outlive the service.
GarbageCollectorService::GarbageCollectorService(Backend &backend, Clock &clock, Connectivity &connectivity,
                                                 QObject *parent)
    : QObject(parent)
    , m_backend([&backend] { return &backend; })
    , m_clock(clock)
    , m_connectivity(connectivity)
{
}

void GarbageCollectorService::varrerFila()
{
    // Neither branch is waited for. Without a backend the local sweep is started all the same: it
    // asks for the backend again itself and logs the failure if there is still none.
    Backend *backend = m_backend();
    if (backend && backend->isRemote())
        backend->requestSweep();
    else
        iniciarLimpezaSilenciosa();
}

QCoro::Task<bool> GarbageCollectorService::agendarDelecao(QStringList urls)
{
    // Nothing to queue counts as success. Otherwise true means that the addresses were recorded,
    // not that a file was deleted; a failure is logged and gives false.
    if (urls.isEmpty())
        co_return true;
    try {
        Backend *backend = m_backend();
        if (!backend)
            throw BackendError(QStringLiteral("unavailable"), QStringLiteral("Backend indisponível."));
        auto gravacao = LixeiraRepository(DataContext::over(*backend)).agendar(urls);
        co_await gravacao;
        qCInfo(lcGarbage).noquote() << QStringLiteral("🗑️ [GARBAGE] %1 itens agendados.").arg(urls.size());
        co_return true;
    } catch (const std::exception &e) {
        qCWarning(lcGarbage).noquote() << QStringLiteral("❌ [GARBAGE] Erro agendamento: ") + errorMessage(e);
    }
    co_return false;
}

QCoro::Task<> GarbageCollectorService::iniciarLimpezaSilenciosa(bool instantaneo)
{
    // A call made during a sweep returns at once and does not wait for the running one. The flag
    // is set before the initial delay, so two calls within that delay start a single sweep.
    if (m_rodando)
        co_return;
    m_rodando = true;
    // The service may be destroyed while this task is suspended, so self is tested after the waits
    // before members are used again.
    QPointer<GarbageCollectorService> self(this);
    Clock &clock = m_clock;
    if (!instantaneo) {
        co_await sleepFor(clock, AtrasoVarreduraMs);
        if (!self)
            co_return;
    }
    try {
        Backend *backend = m_backend();
        if (!backend)
            throw BackendError(QStringLiteral("unavailable"), QStringLiteral("Backend indisponível."));
        if (backend->isRemote()) {
            // The queue and the files are the team server's: it sweeps them.
            auto pedido = backend->requestSweep();
            co_await pedido;
            if (!self)
                co_return;
            m_rodando = false;
            co_return;
        }
        // The queue holds every user's addresses: the sweep works on it as the backend, never
        // as the signed-in user.
        const LixeiraRepository fila(DataContext::withBackendRights(*backend));
        // Kept documents (addresses that failed) stay in the queue; each batch starts after the
        // previous one so that a sweep never reads the same documents twice.
        PageCursor depois;
        for (;;) {
            qCInfo(lcGarbage).noquote() << QStringLiteral("♻️ [GARBAGE] Iniciando verificação de lixo pendente...");
            auto leitura = fila.pagina(TamanhoLote, depois);
            const RecordPage<LixeiraRepository::Entrada> lote = co_await leitura;
            if (!self)
                co_return;
            if (lote.items.isEmpty()) {
                qCInfo(lcGarbage).noquote() << QStringLiteral("♻️ [GARBAGE] Lixeira vazia (Nada a limpar).");
                break;
            }
            for (const LixeiraRepository::Entrada &entrada : lote.items) {
                // Collects only the addresses to try again. Items that are not text or do not
                // start with "http" are passed over and never added, so an entry made up of such
                // items is removed from the queue.
                QVariantList falharam;
                for (const QVariant &item : entrada.urls) {
                    // The scheme in any case ("HTTP://..." is the same address as "http://...").
                    if (item.typeId() != QMetaType::QString
                        || !item.toString().startsWith(QLatin1String("http"), Qt::CaseInsensitive))
                        continue;
                    auto apagar = apagarEndereco(item.toString());
                    const Desfecho desfecho = co_await apagar;
                    if (!self)
                        co_return;
                    if (desfecho == Desfecho::Falhou)
                        falharam.append(item);
                }
                // Of three addresses, no failure removes the entry and one failure rewrites it
                // with that address alone. When all three fail the stored list is already right,
                // so nothing is written.
                if (falharam.isEmpty()) {
                    auto remocao = fila.remover(entrada.id);
                    co_await remocao;
                } else if (falharam.size() != entrada.urls.size()) {
                    auto atualizacao = fila.manter(entrada.id, falharam);
                    co_await atualizacao;
                }
                if (!self)
                    co_return;
            }
            // The last page ends the sweep without another read. Otherwise the cursor moves past
            // this page, so the entries kept for a retry wait for a later sweep instead of being
            // tried again in this one.
            if (lote.last)
                break;
            depois = lote.next;
            qCInfo(lcGarbage).noquote()
                << QStringLiteral("♻️ [GARBAGE] Lote cheio (50). Buscando próxima leva imediatamente...");
            co_await sleepFor(clock, PausaEntreLotesMs);
            if (!self)
                co_return;
        }
    } catch (const std::exception &e) {
        qCWarning(lcGarbage).noquote() << QStringLiteral("❌ [GARBAGE] Erro crítico: ") + errorMessage(e);
    }
    // Reached after a caught error too; without this reset no later sweep could start.
    m_rodando = false;
}

QCoro::Task<GarbageCollectorService::Desfecho> GarbageCollectorService::apagarEndereco(QString url)
{
    QPointer<GarbageCollectorService> self(this);
    StorageRef ref;
    // An address that cannot be resolved for good gives Desistido and leaves the queue; any other
    // BackendError gives Falhou and keeps it. Other kinds of exception are not caught here and end
    // the whole sweep.
    try {
        Backend *backend = m_backend();
        if (!backend)
            throw BackendError(QStringLiteral("unavailable"), QStringLiteral("Backend indisponível."));
        ref = backend->files().refFromUrl(url);
    } catch (const BackendError &e) {
        qCWarning(lcGarbage).noquote() << QStringLiteral("⚠️ [GARBAGE] Arquivo já não existia ou erro: ") + e.message();
        co_return semVolta(e) ? Desfecho::Desistido : Desfecho::Falhou;
    }
    // Spaces out the deletions of a sweep. It comes after the address is resolved, so an address
    // that fails there costs no pause.
    co_await sleepFor(m_clock, PausaPorArquivoMs);
    if (!self)
        co_return Desfecho::Falhou;
    try {
        auto apagar = apagarArquivo(ref);
        co_await apagar;
        qCInfo(lcGarbage).noquote() << QStringLiteral("✅ [GARBAGE] Deletado: ") + ref.name();
    } catch (const BackendError &e) {
        qCWarning(lcGarbage).noquote() << QStringLiteral("⚠️ [GARBAGE] Arquivo já não existia ou erro: ") + e.message();
        // A file that is already gone does not end the work, since its counterpart may still be
        // there. Any other failure returns before the counterpart is touched.
        if (!semVolta(e))
            co_return Desfecho::Falhou;
    }
    // If only the counterpart fails, the address stays queued although its own file is gone. The
    // next sweep then gets "object-not-found" for the file, carries on, and tries the counterpart
    // again.
    try {
        auto par = apagarPar(ref);
        co_await par;
    } catch (const BackendError &e) {
        qCWarning(lcGarbage).noquote() << QStringLiteral("⚠️ [GARBAGE] Arquivo já não existia ou erro: ") + e.message();
        co_return Desfecho::Falhou;
    }
    co_return Desfecho::Apagado;
}

QCoro::Task<> GarbageCollectorService::apagarArquivo(StorageRef ref)
{
    // The store is out of reach while offline: the deletion fails and the address stays queued.
    if (!m_connectivity.isOnline())
        throw BackendError(QStringLiteral("unavailable"),
                           QStringLiteral("Sem conexão com o armazenamento: %1").arg(ref.fullPath));
    Backend *backend = m_backend();
    if (!backend)
        throw BackendError(QStringLiteral("unavailable"), QStringLiteral("Backend indisponível."));
    // Removal goes by the full path within the store, not by the address.
    auto remocao = backend->files().remove(ref.fullPath);
    co_await remocao;
}

QCoro::Task<> GarbageCollectorService::apagarPar(StorageRef ref)
{
    const ParDeFoto par = ParDeFoto::de(ref);
    // Either half of a photo may have been queued: a thumbnail leads to its original, anything
    // else to its thumbnail.
    const StorageRef outro = ParDeFoto::ehThumb(ref) ? par.original : par.thumb;
    try {
        auto apagar = apagarArquivo(outro);
        co_await apagar;
        qCInfo(lcGarbage).noquote() << QStringLiteral("✅ [GARBAGE] Deletado: ") + outro.name();
    } catch (const BackendError &e) {
        // A counterpart that does not exist is normal and counts as done; other errors go on to
        // the caller, which decides about a retry.
        if (!semVolta(e))
            throw;
    }
}

QCoro::Task<> GarbageCollectorService::apagarAgora(QString url)
{
    Backend *backend = m_backend();
    if (!backend)
        throw BackendError(QStringLiteral("unavailable"), QStringLiteral("Backend indisponível."));
    // No pause, no queue and no catch: the first error reaches the caller. That includes
    // "object-not-found" for the file itself, in which case the counterpart is not tried.
    const StorageRef ref = backend->files().refFromUrl(url);
    auto apagar = apagarArquivo(ref);
    co_await apagar;
    auto par = apagarPar(ref);
    co_await par;
}

} // namespace vindral

#include "moc_GarbageCollectorService.cpp"
