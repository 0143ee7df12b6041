#pragma once
// Files waiting to go to the file store: a photo or a signature taken without a connection is kept
// in the data folder and sent once the server can be reached, and the documents that refer to it
// get its address then. Jobs are kept on disk (per account) until done, so they survive a closed
// application; they run one at a time, in the order they came, when the device is online.
//
// A job is a file and a `kind`; what runs it is the handler the application registered for that
// kind (registered at start-up, since handlers are code): typically it stores the file
// (upload()) and then puts the address into the documents that still refer to the kept copy
// (replacePendingReference()). A handler that throws a passing failure (the network, the server
// busy) is tried again later; a refusal (the storage or document rules, a bad path) ends the job
// as failed, listed with its file still kept. docs/PROTOCOL.md ("Files written offline") shows a
// complete use.

#include "backend/storage/FileStore.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QObject>

#include <QCoro/QCoroTask>

#include <functional>

namespace vindral {

class Clock;
class Connectivity;

namespace docdb {
class Database;
}

class PendingUploads : public QObject
{
    Q_OBJECT
public:
    struct Job
    {
        QString id;
        // Which handler runs it ("rdo_foto").
        QString kind;
        // The kept copy in the data folder: what documents refer to (`caminho_local`) until the
        // file is stored.
        QString localFile;
        // Where it goes in the file store ("obras/o1/rdos/2026_01_15/1700000000000.jpg").
        QString storagePath;
        QString contentType;
        // What the handler needs: the document that refers to the file, its field...
        docdb::Fields context;
        QDateTime created;
        int attempts = 0;
        // Why the last attempt failed (empty: none did).
        QString lastError;
        QString lastErrorCode;

        // The job as kept in the account's list of jobs (a JSON object).
        QJsonObject toJson() const;
        static Job fromJson(const QJsonObject &json);
    };
    // Does a job's work once the server is in reach; throws BackendError when it cannot.
    using Handler = std::function<QCoro::Task<>(Job job)>;

    // files: the store jobs check their paths against; rootDir: where each account's jobs and
    // kept files go (<rootDir>/<account>/).
    PendingUploads(std::function<FileStorage &()> files, Connectivity &connectivity, Clock &clock, QString rootDir,
                   QObject *parent = nullptr);
    ~PendingUploads() override;

    // The signed-in user ("": nobody, no jobs). Jobs belong to the account that made them.
    void setUser(const QString &uid);
    void setHandler(const QString &kind, Handler handler);

    // Keeps a copy of the file (or of the bytes) and queues its job; returns it (its localFile is
    // the path documents refer to now). Throws BackendError "failed-precondition" without a
    // signed-in user, "invalid-argument" for a file that cannot be read or a path the store
    // refuses, "unavailable" when the copy cannot be written.
    Job enqueueFile(const QString &kind, const QString &sourceFile, const QString &storagePath,
                    const QString &contentType = {}, const docdb::Fields &context = {});
    Job enqueueData(const QString &kind, const QByteArray &bytes, const QString &storagePath,
                    const QString &contentType = {}, const docdb::Fields &context = {});

    // Jobs waiting (in order), and those that ended refused (their files kept).
    QList<Job> pending() const { return m_jobs; }
    QList<Job> failed() const { return m_failed; }
    int pendingCount() const { return int(m_jobs.size()); }
    // Forgets a failed job and deletes its kept copy ("": all of them).
    void dismissFailed(const QString &id);
    // Tries the waiting jobs now (also done on its own when the device comes online).
    void runNow();
    // Completes when no job waits (true) or after timeoutMs (false).
    QCoro::Task<bool> waitUntilDone(qint64 timeoutMs);

    // Helpers for handlers.
    // The file store of the moment; null when there is none.
    using StoreSource = std::function<FileStorage *()>;
    // Stores the job's file at its storage path and gives back its download address. The store is
    // asked for again after each wait (it may be replaced or gone meanwhile: "unavailable").
    static QCoro::Task<QString> upload(StoreSource files, Job job);
    // In the document, replaces every element of the list `field` that is a map whose
    // `caminho_local` is localFile (or is that text) with `replacement`, and sets `extra` fields;
    // false (nothing written) when no element refers to it any more. Reads the user's copy and
    // writes through the queue of writes, so it lands after the writes that made the document.
    static QCoro::Task<bool> replacePendingReference(docdb::Database db, QString documentPath, QString field,
                                                     QString localFile, QVariant replacement, docdb::Fields extra = {});

    static constexpr qint64 MaxRetryDelayMs = 60000;
    // A failure's code that sending again cannot change (the rules, a bad path, a missing file).
    static bool isRefusal(const QString &code);

Q_SIGNALS:
    void changed();
    // A job ended refused.
    void jobFailed(const vindral::PendingUploads::Job &job);

private:
    Job enqueue(const QString &kind, const std::function<bool(const QString &file)> &keep, const QString &storagePath,
                const QString &contentType, const docdb::Fields &context, const QString &extension);
    void load();
    void save();
    QString folder() const;
    QCoro::Task<> run();
    void scheduleRun(qint64 delayMs);

    std::function<FileStorage &()> m_files;
    Connectivity &m_connectivity;
    Clock &m_clock;
    QString m_rootDir;
    QString m_uid;
    QList<Job> m_jobs;
    QList<Job> m_failed;
    QHash<QString, Handler> m_handlers;
    bool m_running = false;
    quint64 m_retryTimer = 0;
    qint64 m_retryDelayMs = 1000;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace vindral
