#pragma once
// The backend of one profile, in one of three modes:
//  - embedded (the default): settings, the loopback server, the document database, accounts, the
//    file store, functions and mail delivery in this process, over the data folder;
//  - team server: the same, listening on the network (TLS when configured) with the WebSocket
//    endpoint every application instance uses (the `vindral-server` program);
//  - remote: the application's clients of a team server (`server_url`): documents, accounts,
//    files and functions behind the same API; the documents with an offline copy per server and
//    account under <data>/cache/ and a queue of writes waiting for the server.
// The application owns one; a test builds one in a temporary folder.

#include "backend/AccessRules.h"
#include "backend/IdTokenVerifier.h"
#include "backend/LocalServer.h"
#include "backend/Settings.h"
#include "backend/auth/Auth.h"
#include "backend/auth/AuthBackend.h"
#include "backend/docdb/Database.h"
#include "backend/functions/Functions.h"
#include "backend/mail/MailDelivery.h"
#include "backend/storage/FileStore.h"

#include <QObject>
#include <QSet>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace vindral {

class BackgroundJobs;
class Clock;
class JobTurns;
class Connectivity;
class PendingUploads;
class TeamServer;

namespace remote {
class RemoteConnection;
class RemoteAuth;
} // namespace remote

namespace docdb {
class ServerDatabase;
class SyncEngine;
} // namespace docdb

class Backend : public QObject
{
    Q_OBJECT
public:
    struct Options
    {
        QString dataDir;
        Settings settings;
        // Where the settings came from (named in error messages).
        QString settingsFile;
        AuthBackend::HashCost hashCost = AuthBackend::HashCost::Interactive;
        GoogleOAuth::BrowserOpener openBrowser;

        // The team server: listens on host:port (any address, TLS with `tls`), and gives out
        // links and download addresses at publicUrl.
        struct TeamServer
        {
            QString host;
            quint16 port = 0;
            HttpTls tls;
            QUrl publicUrl;
            // Where the server keeps its documents, accounts and file metadata instead of the
            // data folder's files: makes a new connection to that database server (PostgreSQL)
            // for each of them; throws BackendError when it cannot be reached. None: the folder.
            std::function<std::unique_ptr<docdb::ServerDatabase>()> database;
            // The turns of the one-runner jobs among the instances sharing that database (mail
            // delivery here; the program's sweep too). None: this server runs them all.
            JobTurns *turns = nullptr;
            // The folder of the files' bytes (one that every instance over that database
            // shares); empty: the data folder's files/.
            QString filesDir = {};
        };
        std::optional<TeamServer> teamServer;
    };

    // The remote mode: a client of the team server at serverUrl ("wss://host:port").
    struct RemoteOptions
    {
        QString dataDir;
        Settings settings;
        QUrl serverUrl;
        // Other instances of the same team, tried in turn when a connection is cut.
        QList<QUrl> otherServerUrls;
        GoogleOAuth::BrowserOpener openBrowser;
    };

    Backend(Options options, Clock &clock, Connectivity &connectivity, QObject *parent = nullptr);
    Backend(RemoteOptions options, Clock &clock, Connectivity &connectivity, QObject *parent = nullptr);
    ~Backend() override;

    // Embedded: starts the loopback server (on the configured port, never another) and mail
    // delivery. Team server: listens on its address and takes the application's connections.
    // False when the server cannot listen; startError() then says why, for the user. Remote:
    // nothing to start (the connection opens when first needed).
    bool start();
    QString startError() const { return m_startError; }
    // Background work that can wait until the application's window is up (the sign-in decoy
    // hash). The team server does it when it starts.
    void startDeferredWork();

    bool isRemote() const { return m_connection != nullptr; }
    const Settings &settings() const { return m_settings; }
    QString dataDir() const { return m_dataDir; }
    Auth &auth() { return *m_auth; }
    // The client acting for the signed-in user (or nobody).
    docdb::Database db() const { return m_db; }
    FileStorage &files() { return m_remoteFiles ? static_cast<FileStorage &>(*m_remoteFiles) : *m_files; }
    FunctionsClient &functionsClient() { return *m_functionsClient; }
    // Files kept in the data folder until the file store can take them (both modes).
    PendingUploads &pendingUploads() { return *m_uploads; }
    Connectivity &connectivity() const { return *m_connectivity; }
    Clock &clock() const { return m_clock; }
    // Remote mode: asks the team server for a pass of the deferred-deletion sweep.
    QCoro::Task<> requestSweep();
    // Remote mode: the connection to the team server.
    remote::RemoteConnection *connection() const { return m_connection; }
    // Remote mode: the document database's offline copy and its queue of writes.
    docdb::SyncEngine *sync() const { return m_syncEngine.get(); }

    // What only exists where the backend runs (embedded, team server); in the remote mode each
    // throws BackendError "failed-precondition".
    LocalServer &server();
    AuthBackend &authBackend();
    docdb::DocumentStore &store();
    // The client for backend code: no access rules.
    docdb::Database adminDb() const;
    FileStore &localFiles();
    FunctionRegistry &functions();
    // The heavy work of the functions (exports, archives): its threads and its bounds.
    BackgroundJobs &backgroundJobs();
    MailDelivery &mail();
    IdTokenVerifier idTokenVerifier() const;
    // What the access rules of this deployment are built with.
    const AccessPolicy &accessPolicy() const { return m_policy; }
    // Team server: its endpoint, and what a client's request for a sweep pass starts.
    TeamServer *teamServer() const { return m_teamServer.get(); }
    void setSweep(std::function<void()> sweep) { m_sweep = std::move(sweep); }
    // Whether this process runs a one-runner job now (always, without turns).
    bool runsJob(const QString &job) const;
    // The turns of the one-runner jobs among the instances over one database; null when this
    // process is the only one (the embedded backend, a server on its data folder).
    JobTurns *jobTurns() const { return m_teamOptions ? m_teamOptions->turns : nullptr; }

Q_SIGNALS:
    // A queued e-mail got its delivery state (tests wait for this).
    void mailProcessed(const QString &documentId, const QString &state);

private:
    std::unique_ptr<FileStore> makeFileStore(const QUrl &baseUrl);
    bool startTeamServer();
    void startMailDelivery();
    void listenForMail();
    QCoro::Task<> deliverMail(docdb::DocumentSnapshot doc);
    [[noreturn]] void notHere(const char *what) const;

    QString m_dataDir;
    Settings m_settings;
    QString m_settingsFile;
    Clock &m_clock;
    Connectivity *m_connectivity = nullptr;
    AccessPolicy m_policy;
    std::unique_ptr<LocalServer> m_server;
    std::unique_ptr<docdb::DocumentStore> m_store;
    std::unique_ptr<AuthBackend> m_authBackend;
    std::unique_ptr<Auth> m_auth;
    docdb::Database m_db;
    docdb::Database m_adminDb;
    std::unique_ptr<FileStore> m_files;
    std::unique_ptr<FunctionRegistry> m_functions;
    std::unique_ptr<BackgroundJobs> m_jobs;
    std::unique_ptr<FunctionsClient> m_functionsClient;
    std::unique_ptr<MailDelivery> m_mail;
    docdb::ListenerRegistration m_mailListener;
    QSet<QString> m_mailInFlight;
    QString m_startError;
    std::optional<Options::TeamServer> m_teamOptions;
    std::unique_ptr<TeamServer> m_teamServer;
    std::function<void()> m_sweep;

    // The remote mode.
    remote::RemoteConnection *m_connection = nullptr;
    std::unique_ptr<remote::RemoteAuth> m_remoteAuth;
    std::shared_ptr<docdb::SyncEngine> m_syncEngine;
    std::unique_ptr<FileStorage> m_remoteFiles;
    std::unique_ptr<PendingUploads> m_uploads;

    void startPendingUploads(const QString &scope);
};

} // namespace vindral
