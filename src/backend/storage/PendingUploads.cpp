/*
 * Keeps files waiting on disk until they can be sent to the store, so that work done offline
 * survives a restart. An enqueue call puts a copy of the file in a folder of the signed-in
 * account, records a job in a JSON queue beside it, and starts run(). That loop hands jobs one at
 * a time to the handler registered for their kind, then drops them, moves them to the failed list
 * or schedules another try with a growing delay. setUser() has to come before any enqueue, and
 * setHandler() before jobs of that kind can move. The last two functions serve handlers: one sends
 * the file, the other swaps the local path in a document for its replacement.
 */
#include "backend/storage/PendingUploads.h"

#include "backend/BackendError.h"
#include "backend/PrivateFiles.h"
#include "backend/docdb/Database.h"
#include "core/Clock.h"
#include "device/Connectivity.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QRandomGenerator>

#include <coroutine>

Q_LOGGING_CATEGORY(lcUploads, "vindral.storage.pending")

namespace vindral {

namespace {

const QString kQueueFile = QStringLiteral("fila.json");

// The bound of 36 matches the 26 letters and 10 digits, which leaves out the literal's terminating
// zero. The id also names the job's file, so the alphabet keeps to characters that fit any file
// system, including those that ignore case.
QString randomId()
{
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString id;
    for (int i = 0; i < 20; ++i)
        id.append(QLatin1Char(alphabet[QRandomGenerator::system()->bounded(36)]));
    return id;
}

} // namespace

// Sorts errors into final ones and ones worth retrying. A code in this set makes run() move the
// job to the failed list; one outside it, such as "unavailable" from storeOf(), leaves the job
// queued for another attempt. Since run() turns a plain std::exception into "internal", that too
// ends the job instead of repeating it.
bool PendingUploads::isRefusal(const QString &code)
{
    static const QSet<QString> refusals{QStringLiteral("permission-denied"), QStringLiteral("unauthorized"),
                                        QStringLiteral("invalid-argument"),  QStringLiteral("not-found"),
                                        QStringLiteral("object-not-found"),  QStringLiteral("already-exists"),
                                        QStringLiteral("failed-precondition"), QStringLiteral("out-of-range"),
                                        QStringLiteral("unimplemented"),     QStringLiteral("data-loss"),
                                        QStringLiteral("internal")};
    return refusals.contains(code);
}

namespace {

// Joins one waiting coroutine to the two events that can end its wait, the queue running empty and
// the timeout. The first call of finish() decides the result and later ones do nothing.
struct DoneState
{
    bool done = false;
    bool result = false;
    std::coroutine_handle<> handle;
    void finish(bool r)
    {
        if (done)
            return;
        done = true;
        result = r;
        // The handle is cleared before resuming, so the coroutine cannot be resumed twice through
        // it. The result is set before this point because the coroutine reads it as soon as it
        // continues.
        if (auto h = std::exchange(handle, {}))
            h.resume();
    }
};

struct DoneAwaiter
{
    explicit DoneAwaiter(std::shared_ptr<DoneState> s)
        : state(std::move(s))
    {
    }
    std::shared_ptr<DoneState> state;
    // When finish() came before the co_await, no handle was there to resume; answering ready here
    // avoids a suspension that nothing would end.
    bool await_ready() const noexcept { return state->done; }
    void await_suspend(std::coroutine_handle<> h) noexcept { state->handle = h; }
    void await_resume() const noexcept {}
};

} // namespace

// These keys are the on-disk format that fromJson() reads back, so renaming one loses that value
// for jobs already queued.
QJsonObject PendingUploads::Job::toJson() const
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("kind"), kind},
            {QStringLiteral("localFile"), localFile},
            {QStringLiteral("storagePath"), storagePath},
            {QStringLiteral("contentType"), contentType},
            {QStringLiteral("context"), QJsonValue::fromVariant(context.toValue())},
            {QStringLiteral("created"), created.toString(Qt::ISODateWithMs)},
            {QStringLiteral("attempts"), attempts},
            {QStringLiteral("lastError"), lastError},
            {QStringLiteral("lastErrorCode"), lastErrorCode}};
}

// A missing key gives an empty text or 0 rather than an error, so entries written without a newer
// key still load.
PendingUploads::Job PendingUploads::Job::fromJson(const QJsonObject &o)
{
    Job j;
    j.id = o.value(QLatin1String("id")).toString();
    j.kind = o.value(QLatin1String("kind")).toString();
    j.localFile = o.value(QLatin1String("localFile")).toString();
    j.storagePath = o.value(QLatin1String("storagePath")).toString();
    j.contentType = o.value(QLatin1String("contentType")).toString();
    j.context = docdb::Fields::fromValue(o.value(QLatin1String("context")).toVariant());
    j.created = QDateTime::fromString(o.value(QLatin1String("created")).toString(), Qt::ISODateWithMs);
    j.attempts = o.value(QLatin1String("attempts")).toInt();
    j.lastError = o.value(QLatin1String("lastError")).toString();
    j.lastErrorCode = o.value(QLatin1String("lastErrorCode")).toString();
    return j;
}

PendingUploads::PendingUploads(std::function<FileStorage &()> files, Connectivity &connectivity, Clock &clock, QString rootDir, QObject *parent)
    : QObject(parent)
    , m_files(std::move(files))
    , m_connectivity(connectivity)
    , m_clock(clock)
    , m_rootDir(std::move(rootDir))
{
    // Coming back online drops the accumulated delay and tries at once. It is also what restarts
    // the queue after an offline spell, since run() ends without setting a timer when there is no
    // connection.
    connect(&m_connectivity, &Connectivity::onlineChanged, this, [this](bool online) {
        if (online) {
            m_retryDelayMs = 1000;
            runNow();
        }
    });
}

// A run() suspended in a handler holds its own reference to this flag and checks it on waking,
// before it touches any member of the destroyed object.
PendingUploads::~PendingUploads()
{
    *m_alive = false;
    m_clock.cancel(m_retryTimer);
}

QString PendingUploads::folder() const
{
    // Hashing gives each account its own folder with a name of fixed length and plain characters,
    // whatever the uid contains. 32 hex digits are the first 128 bits of the digest.
    const QByteArray digest = QCryptographicHash::hash(m_uid.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    return QDir(m_rootDir).filePath(QString::fromLatin1(digest));
}

// The lists are emptied first because load() appends to them. A run still waiting on the previous
// account's handler sees the changed uid when it wakes and stops without saving, so that account's
// queue file keeps the job for its next sign-in.
void PendingUploads::setUser(const QString &uid)
{
    if (uid == m_uid)
        return;
    m_uid = uid;
    m_jobs.clear();
    m_failed.clear();
    m_clock.cancel(m_retryTimer);
    m_retryTimer = 0;
    m_retryDelayMs = 1000;
    if (!m_uid.isEmpty())
        load();
    Q_EMIT changed();
    runNow();
}

// Jobs loaded before their handler was registered have been waiting for it, hence the new run.
void PendingUploads::setHandler(const QString &kind, Handler handler)
{
    m_handlers.insert(kind, std::move(handler));
    runNow();
}

// A file that is absent, unreadable or not valid JSON leaves both lists empty.
void PendingUploads::load()
{
    QFile f(QDir(folder()).filePath(kQueueFile));
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QJsonObject root = QJsonDocument::fromJson(f.readAll()).object();
    for (const QJsonValue &v : root.value(QStringLiteral("jobs")).toArray())
        m_jobs.append(Job::fromJson(v.toObject()));
    for (const QJsonValue &v : root.value(QStringLiteral("failed")).toArray())
        m_failed.append(Job::fromJson(v.toObject()));
    if (!m_jobs.isEmpty())
        qCInfo(lcUploads).noquote() << m_jobs.size() << "arquivo(s) aguardando envio ao servidor.";
}

// Writes both lists whole each time, replacing the file atomically so that an interrupted write
// does not leave half a queue. A failure throws: enqueue() undoes its job, while the other callers
// log it and go on with the lists in memory.
void PendingUploads::save()
{
    QJsonArray jobs, failed;
    for (const Job &j : std::as_const(m_jobs))
        jobs.append(j.toJson());
    for (const Job &j : std::as_const(m_failed))
        failed.append(j.toJson());
    const QByteArray content = QJsonDocument(QJsonObject{{QStringLiteral("jobs"), jobs}, {QStringLiteral("failed"), failed}}).toJson();
    QString error;
    if (!privatefiles::writeAtomically(QDir(folder()).filePath(kQueueFile), content, &error))
        throw BackendError(QStringLiteral("unavailable"), QStringLiteral("Não foi possível guardar a fila de envios: %1").arg(error));
}

// Either the job is recorded on disk with its file, or the call throws and removes the file it
// made. `keep` must write the bytes to the path it is given and is called before this function
// returns, which is why callers may capture their arguments by reference.
PendingUploads::Job PendingUploads::enqueue(const QString &kind, const std::function<bool(const QString &)> &keep,
                                            const QString &storagePath, const QString &contentType,
                                            const docdb::Fields &context, const QString &extension)
{
    if (m_uid.isEmpty())
        throw BackendError(QStringLiteral("failed-precondition"), QStringLiteral("Nenhum usuário conectado."));
    m_files().ref(storagePath); // a path the store would refuse fails now
    if (!privatefiles::makeDir(folder()))
        throw BackendError(QStringLiteral("unavailable"), QStringLiteral("Não foi possível criar a pasta %1").arg(folder()));
    Job job;
    job.id = randomId();
    job.kind = kind;
    job.localFile = QDir(folder()).filePath(job.id + (extension.isEmpty() ? QString() : QLatin1Char('.') + extension));
    job.storagePath = storagePath;
    job.contentType = contentType;
    job.context = context;
    job.created = m_clock.now().toUTC();
    // The file is written before the queue names it, so a saved job does not point at bytes yet to
    // be written. A failed `keep` may leave a partial file, which is removed.
    if (!keep(job.localFile)) {
        QFile::remove(job.localFile);
        throw BackendError(QStringLiteral("unavailable"), QStringLiteral("Não foi possível guardar uma cópia do arquivo."));
    }
    m_jobs.append(job);
    try {
        save();
    } catch (...) {
        // The last entry is still this job, because nothing runs between the append and save().
        m_jobs.removeLast();
        QFile::remove(job.localFile);
        throw;
    }
    Q_EMIT changed();
    runNow();
    return job;
}

PendingUploads::Job PendingUploads::enqueueFile(const QString &kind, const QString &sourceFile, const QString &storagePath,
                                                const QString &contentType, const docdb::Fields &context)
{
    const QFileInfo info(sourceFile);
    if (!info.isFile() || !info.isReadable())
        throw BackendError(QStringLiteral("invalid-argument"), QStringLiteral("Arquivo ilegível: %1").arg(sourceFile));
    QString extension = info.suffix();
    // The queued copy keeps an extension, taken from the source or else from the destination:
    // "scan" going to "obras/o1/a.jpg" is kept as "<id>.jpg".
    if (extension.isEmpty())
        extension = QFileInfo(storagePath).suffix();
    return enqueue(
        kind,
        [&](const QString &target) {
            // Copying frees the caller to delete or change the source right after the call.
            // QFile::copy() does not overwrite, so an existing target makes it fail.
            if (!QFile::copy(sourceFile, target))
                return false;
            privatefiles::restrict(target);
            return true;
        },
        storagePath, contentType, context, extension);
}

PendingUploads::Job PendingUploads::enqueueData(const QString &kind, const QByteArray &bytes, const QString &storagePath,
                                                const QString &contentType, const docdb::Fields &context)
{
    return enqueue(
        kind,
        [&](const QString &target) {
            QString error;
            return privatefiles::writeAtomically(target, bytes, &error);
        },
        storagePath,
        contentType, context, QFileInfo(storagePath).suffix());
}

// An empty id dismisses all failed jobs. Their files go with them, so they cannot be sent again
// from here.
void PendingUploads::dismissFailed(const QString &id)
{
    // Going backwards keeps the indexes still to be visited valid after removeAt().
    for (qsizetype i = m_failed.size() - 1; i >= 0; --i) {
        if (!id.isEmpty() && m_failed.at(i).id != id)
            continue;
        QFile::remove(m_failed.at(i).localFile);
        m_failed.removeAt(i);
    }
    try {
        save();
    } catch (const BackendError &e) {
        qCWarning(lcUploads).noquote() << e.message();
    }
    Q_EMIT changed();
}

void PendingUploads::runNow()
{
    // One run at a time: a job added during a run is picked up by that run's loop, which looks at
    // the list afresh on each pass.
    if (m_running || m_jobs.isEmpty())
        return;
    // A pending retry would be redundant once a run starts now; 0 means that no timer is set.
    m_clock.cancel(m_retryTimer);
    m_retryTimer = 0;
    run();
}

// A timer already set is kept, so a second request neither adds another nor moves the first.
void PendingUploads::scheduleRun(qint64 delayMs)
{
    if (m_retryTimer)
        return;
    m_retryTimer = m_clock.schedule(delayMs, this, [this] {
        m_retryTimer = 0;
        runNow();
    });
}

// Works through the queue until it is empty, offline, without a handler for what remains, or told
// to try later. A job leaves the saved queue only after its handler has finished, so a process
// that stops in between runs it again at the next start; handlers must bear being repeated.
QCoro::Task<> PendingUploads::run()
{
    m_running = true;
    const std::shared_ptr<bool> alive = m_alive;
    const QString uid = m_uid;
    bool retry = false;
    while (m_connectivity.isOnline()) {
        // The first job whose kind has a handler (a job without one waits for it).
        qsizetype index = -1;
        for (qsizetype i = 0; i < m_jobs.size(); ++i)
            if (m_handlers.contains(m_jobs.at(i).kind)) {
                index = i;
                break;
            }
        if (index < 0)
            break;
        // A copy, because the list can change while the handler is suspended and a reference into
        // it would dangle.
        const Job job = m_jobs.at(index);
        std::optional<BackendError> error;
        try {
            auto running = m_handlers.value(job.kind)(job);
            co_await running;
        } catch (const BackendError &e) {
            error = e;
        } catch (const std::exception &e) {
            error = BackendError(QStringLiteral("internal"), QString::fromUtf8(e.what()));
        }
        if (!*alive)
            co_return;
        if (m_uid != uid)
            break; // another account's jobs now
        // Looks the job up again by id, since its index may have shifted during the wait. If it is
        // gone, there is nothing to record and the loop takes the next one.
        const qsizetype at = [&] {
            for (qsizetype i = 0; i < m_jobs.size(); ++i)
                if (m_jobs.at(i).id == job.id)
                    return i;
            return qsizetype(-1);
        }();
        if (at < 0)
            continue;
        if (!error) {
            m_jobs.removeAt(at);
            QFile::remove(job.localFile);
            m_retryDelayMs = 1000;
            qCInfo(lcUploads).noquote() << "Arquivo enviado:" << job.storagePath;
        } else if (isRefusal(error->code())) {
            // A refused job keeps its file and moves aside, so the loop goes on with the jobs
            // behind it.
            Job failed = m_jobs.takeAt(at);
            failed.attempts += 1;
            failed.lastError = error->message();
            failed.lastErrorCode = error->code();
            m_failed.append(failed);
            qCWarning(lcUploads).noquote() << "Envio recusado:" << job.storagePath << error->code() << error->message();
            Q_EMIT jobFailed(failed);
        } else {
            Job &waiting = m_jobs[at];
            waiting.attempts += 1;
            waiting.lastError = error->message();
            waiting.lastErrorCode = error->code();
            qCInfo(lcUploads).noquote() << "Envio adiado:" << job.storagePath << error->message();
            retry = true;
        }
        try {
            save();
        } catch (const BackendError &e) {
            qCWarning(lcUploads).noquote() << e.message();
        }
        Q_EMIT changed();
        // A temporary failure ends the whole pass. The job keeps its place, so the ones behind it
        // wait for the retry too.
        if (retry)
            break;
    }
    // Cleared before scheduling, because runNow() does nothing while it is set.
    m_running = false;
    if (retry) {
        const qint64 delay = m_retryDelayMs;
        // The delay doubles after each postponed pass, 1000, 2000, 4000 ms and so on up to
        // MaxRetryDelayMs; a successful upload brings it back to 1000.
        m_retryDelayMs = std::min(m_retryDelayMs * 2, MaxRetryDelayMs);
        scheduleRun(delay);
    }
}

// True means that no job is waiting any more, not that every file arrived: a refused job also
// leaves the waiting list. While offline, or with a job that has no handler, the wait lasts until
// the timeout and gives false.
QCoro::Task<bool> PendingUploads::waitUntilDone(qint64 timeoutMs)
{
    if (m_jobs.isEmpty())
        co_return true;
    auto state = std::make_shared<DoneState>();
    // Owns the connection and the timer, so both end with this coroutine.
    auto context = std::make_unique<QObject>();
    connect(this, &PendingUploads::changed, context.get(), [this, state] {
        if (m_jobs.isEmpty())
            state->finish(true);
    });
    const Clock::TimerId timer = m_clock.schedule(timeoutMs, context.get(), [state] { state->finish(false); });
    // Started after the signal is connected, so a queue that empties at once is still noticed.
    runNow();
    DoneAwaiter awaiter(state);
    co_await awaiter;
    m_clock.cancel(timer);
    co_return state->result;
}

namespace {

// "unavailable" is not a refusal, so a job that meets a missing store stays queued and is tried
// again.
FileStorage &storeOf(const PendingUploads::StoreSource &files)
{
    FileStorage *store = files ? files() : nullptr;
    if (!store)
        throw BackendError(QStringLiteral("unavailable"), QStringLiteral("No file store."));
    return *store;
}

} // namespace

QCoro::Task<QString> PendingUploads::upload(StoreSource files, Job job)
{
    auto storing = storeOf(files).putFile(job.storagePath, job.localFile, job.contentType);
    co_await storing;
    // The store is asked for again instead of being kept across the co_await, as the source may
    // give another one, or none, by then.
    auto asking = storeOf(files).downloadUrl(job.storagePath);
    co_return co_await asking;
}

// Finds localFile in a document field and puts the replacement there, writing `extra` in the same
// update. Returns false, with nothing written, when the document does not exist or the field no
// longer mentions the file; a repeated call after a successful one therefore normally ends here.
QCoro::Task<bool> PendingUploads::replacePendingReference(docdb::Database db, QString documentPath, QString field,
                                                          QString localFile, QVariant replacement, docdb::Fields extra)
{
    const docdb::DocumentReference ref = db.doc(documentPath);
    // The cached copy is tried first; the default source is asked only when the cache does not
    // have the document.
    auto reading = ref.get(docdb::Source::Cache);
    docdb::DocumentSnapshot doc = co_await reading;
    if (!doc.exists()) {
        auto again = ref.get();
        doc = co_await again;
    }
    if (!doc.exists())
        co_return false;
    QVariant value = doc.get(field);
    bool found = false;
    // A reference is either the path itself or a map whose "caminho_local" holds it. A matching
    // map is replaced whole, so its other keys survive only if the replacement carries them.
    const auto refersTo = [&](const QVariant &v) {
        if (v.typeId() == QMetaType::QString)
            return v.toString() == localFile;
        return docdb::Fields::holdsFields(v)
               && docdb::Fields::fromValue(v).value(QStringLiteral("caminho_local")).toString() == localFile;
    };
    // In a list, every matching element is replaced and the others keep their place: ["x",
    // "/q/a.jpg"] with localFile "/q/a.jpg" becomes ["x", replacement]. The full list is then
    // written back as the field's value.
    if (value.typeId() == QMetaType::QVariantList) {
        QVariantList list = value.toList();
        for (QVariant &element : list)
            if (refersTo(element)) {
                element = replacement;
                found = true;
            }
        value = list;
    } else if (refersTo(value)) {
        value = replacement;
        found = true;
    }
    if (!found)
        co_return false;
    docdb::Fields fields = extra;
    fields.insert(field, value);
    auto writing = ref.update(fields);
    co_await writing;
    co_return true;
}

} // namespace vindral

#include "moc_PendingUploads.cpp"
