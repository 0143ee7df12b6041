/*
 * Joins two queues of offline work, document writes and file uploads, into one status: counts, a
 * list of refusals and short messages. The counts and the list are not cached here: they are read
 * from the queues on each call, and `changed` tells readers to ask again. A row's id carries a
 * prefix that dismiss uses to reach the queue it came from. Before sign-out, settleBeforeSignOut
 * gives both queues time to empty and answers how much is left. The sync engine may be absent,
 * which counts as no writes.
 */
#include "services/SyncStatusService.h"

#include "backend/Backend.h"
#include "backend/docdb/SyncEngine.h"
#include "backend/storage/PendingUploads.h"
#include "core/Clock.h"
#include "core/ModuleFiles.h"
#include "l10n/AppLocalizations.h"
#include "services/DialogHost.h"
#include "services/MessageBarService.h"
#include "theme/LocaleService.h"

#include "device/Connectivity.h"

#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcSyncStatus, "vindral.sync")

namespace vindral {

namespace {

// Ids in the list: "w<n>" a refused change, "f<id>" a refused file.
const QString kWrite = QStringLiteral("w");
const QString kFile = QStringLiteral("f");

QString localTime(const QDateTime &when)
{
    return when.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

} // namespace

SyncStatusService::SyncStatusService(Backend &backend, MessageBarService &messages, DialogHost &dialogs,
                                     LocaleService &locale, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_backend(backend)
    , m_messages(messages)
    , m_dialogs(dialogs)
    , m_locale(locale)
    , m_clock(clock)
{
    if (docdb::SyncEngine *sync = m_backend.sync()) {
        connect(sync, &docdb::SyncEngine::pendingWritesChanged, this, &SyncStatusService::changed);
        connect(sync, &docdb::SyncEngine::refusedWritesChanged, this, &SyncStatusService::changed);
        // `this` as the context object ends the connection when the service is destroyed, so the
        // lambda cannot run on a dead object.
        connect(sync, &docdb::SyncEngine::writeRefused, this, [this](const docdb::SyncEngine::RefusedWrite &w) {
            m_messages.show(MessageBarService::Error, texts().syncWriteRefused(reasonText(w.code, texts())), 6000);
        });
    }
    PendingUploads &uploads = m_backend.pendingUploads();
    connect(&uploads, &PendingUploads::changed, this, &SyncStatusService::changed);
    connect(&uploads, &PendingUploads::jobFailed, this, [this](const PendingUploads::Job &job) {
        m_messages.show(MessageBarService::Error, texts().syncUploadRefused(reasonText(job.lastErrorCode, texts())), 6000);
    });
    // Reasons are translated when the list is read, so a language change has to make readers fetch
    // it again.
    connect(&m_locale, &LocaleService::localeChanged, this, &SyncStatusService::changed);
}

const AppLocalizations &SyncStatusService::texts() const
{
    return AppLocalizations::lookup(m_locale.languageCode(), m_locale.countryCode());
}

// Codes from both queues pass through here, so each known reason accepts two spellings; any other
// code is handed to the general text.
QString SyncStatusService::reasonText(const QString &code, const AppLocalizations &l)
{
    if (code == QLatin1String("permission-denied") || code == QLatin1String("unauthorized"))
        return l.syncReasonPermission();
    if (code == QLatin1String("not-found") || code == QLatin1String("object-not-found"))
        return l.syncReasonNotFound();
    if (code == QLatin1String("invalid-argument") || code == QLatin1String("failed-precondition"))
        return l.syncReasonInvalid();
    return l.syncReasonOther(code);
}

int SyncStatusService::pendingWrites() const
{
    return m_backend.sync() ? m_backend.sync()->pendingWrites() : 0;
}

int SyncStatusService::pendingUploads() const
{
    return m_backend.pendingUploads().pendingCount();
}

int SyncStatusService::refusedCount() const
{
    return int((m_backend.sync() ? m_backend.sync()->refusedWrites().size() : 0) + m_backend.pendingUploads().failed().size());
}

bool SyncStatusService::isVisible() const
{
    // Refusals count too: with nothing pending and one refused file the sum is 1, so the status
    // stays visible until that row is dismissed.
    return pendingWrites() + pendingUploads() + refusedCount() > 0;
}

QVariantList SyncStatusService::refused() const
{
    const AppLocalizations &l = texts();
    QVariantList out;
    if (docdb::SyncEngine *sync = m_backend.sync())
        for (const auto &w : sync->refusedWrites())
            out.append(QVariantMap{{QStringLiteral("id"), kWrite + QString::number(w.id)},
                                   {QStringLiteral("when"), localTime(w.when)},
                                   {QStringLiteral("reason"), reasonText(w.code, l)},
                                   {QStringLiteral("documents"), w.paths.join(QStringLiteral(", "))}});
    for (const PendingUploads::Job &job : m_backend.pendingUploads().failed())
        out.append(QVariantMap{{QStringLiteral("id"), kFile + job.id},
                               {QStringLiteral("when"), localTime(job.created)},
                               {QStringLiteral("reason"), reasonText(job.lastErrorCode, l)},
                               {QStringLiteral("documents"), job.storagePath}});
    return out;
}

// The first character picks the queue and mid(1) is the queue's own id: "w12" dismisses write 12.
// An id with another prefix dismisses nothing.
void SyncStatusService::dismiss(const QString &id)
{
    if (id.startsWith(kWrite)) {
        if (m_backend.sync())
            m_backend.sync()->dismissRefused(id.mid(1).toLongLong());
    } else if (id.startsWith(kFile) && id.size() > 1) {
        // A bare "f" is ignored, since it would pass an empty id, the value dismissAll uses for
        // the whole file list.
        m_backend.pendingUploads().dismissFailed(id.mid(1));
    }
    Q_EMIT changed();
}

void SyncStatusService::dismissAll()
{
    if (m_backend.sync())
        m_backend.sync()->dismissRefused(0);
    m_backend.pendingUploads().dismissFailed(QString());
    Q_EMIT changed();
}

void SyncStatusService::openList()
{
    m_dialogs.open(moduleUrl(u"widgets/ModalEnviosPendentes.qml"));
}

QCoro::Task<int> SyncStatusService::settleBeforeSignOut(qint64 timeoutMs)
{
    // The service can be destroyed while the coroutine is suspended, so `self` is checked after
    // the waits before any member is touched again. The 0 returned then means the service is gone,
    // not that the queues are empty.
    QPointer<SyncStatusService> self(this);
    // Offline, the waits are skipped, as nothing could be sent; the count below still runs.
    if (pendingWrites() + pendingUploads() > 0 && m_backend.connectivity().isOnline()) {
        m_messages.show(MessageBarService::Info, texts().syncSignOutSending(pendingWrites() + pendingUploads()), 4000);
        if (docdb::SyncEngine *sync = m_backend.sync()) {
            auto writes = sync->waitForPendingWrites(timeoutMs);
            co_await writes;
        }
        if (!self)
            co_return 0;
        // The files get the full timeout again after the writes, so with 5000 the two waits can
        // add up to about 10 seconds.
        auto files = m_backend.pendingUploads().waitUntilDone(timeoutMs);
        co_await files;
        if (!self)
            co_return 0;
    }
    // Counted afresh because a wait may have ended with work left; refused items are not included.
    const int waiting = pendingWrites() + pendingUploads();
    if (waiting > 0) {
        qCWarning(lcSyncStatus).noquote() << "Saída com" << waiting << "envio(s) ainda pendente(s): ficam com a conta neste computador.";
        m_messages.show(MessageBarService::Warning, texts().syncSignOutPending(waiting), 8000);
    }
    co_return waiting;
}

} // namespace vindral

#include "moc_SyncStatusService.cpp"
