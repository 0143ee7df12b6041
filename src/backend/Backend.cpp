#include "backend/Backend.h"

#include "backend/AccessRules.h"
#include "backend/JobTurns.h"
#include "backend/PrivateFiles.h"
#include "backend/functions/BackgroundJobs.h"
#include "backend/docdb/ServerDatabase.h"
#include "backend/docdb/SyncEngine.h"
#include "backend/remote/RemoteAuth.h"
#include "backend/remote/RemoteConnection.h"
#include "backend/remote/RemoteFileStore.h"
#include "backend/remote/TeamServer.h"
#include "backend/storage/PendingUploads.h"
#include "core/Clock.h"

#include <algorithm>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QThread>

Q_LOGGING_CATEGORY(lcBackend, "vindral.backend")

namespace vindral {

Backend::Backend(Options options, Clock &clock, Connectivity &connectivity, QObject *parent)
    : QObject(parent)
    , m_dataDir(QDir(options.dataDir).absolutePath())
    , m_settings(std::move(options.settings))
    , m_settingsFile(std::move(options.settingsFile))
    , m_clock(clock)
    , m_connectivity(&connectivity)
    , m_server(std::make_unique<LocalServer>())
    , m_teamOptions(std::move(options.teamServer))
{
    // The folder holds password hashes, tokens, reset links and the SMTP password.
    privatefiles::makeDir(m_dataDir);
    // A team server keeps its documents, accounts and file metadata in the database server
    // its program chose, if any (the documents' tables first: the store refuses a database
    // holding tables it did not make).
    const auto &database = m_teamOptions ? m_teamOptions->database : nullptr;
    if (database)
        m_store = docdb::openStoreOn(database(), clock, connectivity);
    else
        m_store = std::make_unique<docdb::DocumentStore>(QDir(m_dataDir).filePath(QStringLiteral("vindral.db")), clock,
                                                         connectivity);
    m_policy = AccessPolicy{m_settings.superAdminEmail(), m_settings.string(QStringLiteral("storage_bucket"))};
    m_policy.now = [&clock] { return clock.now(); };
    access::installCollectionRules(m_store->rules(), m_policy);
    m_authBackend = std::make_unique<AuthBackend>(m_dataDir, m_settings, clock, options.hashCost,
                                                  database ? database() : nullptr);
    m_auth = std::make_unique<Auth>(*m_authBackend, m_dataDir, std::move(options.openBrowser));
    Auth *auth = m_auth.get();
    m_db = m_store->client([auth] { return auth->identity(); });
    m_adminDb = m_store->admin();
    m_files = makeFileStore(m_teamOptions ? m_teamOptions->publicUrl : FileStore::baseUrlFrom(m_settings));
    m_functions = std::make_unique<FunctionRegistry>();
    m_jobs = std::make_unique<BackgroundJobs>(BackgroundJobs::Limits{
        m_settings.exportWorkerThreads(), m_settings.exportJobsPerUser(), m_settings.exportJobsRunning(), m_settings.exportJobsWaiting()});
    m_functionsClient = std::make_unique<FunctionsClient>(*m_functions, [auth] { return auth->identity(); }, clock);
    m_mail = std::make_unique<MailDelivery>(m_settings, QDir(m_dataDir).filePath(QStringLiteral("outbox")), clock);
    if (!m_teamOptions)
        startPendingUploads(QStringLiteral("local"));
}

void Backend::startPendingUploads(const QString &scope)
{
    Connectivity *network = m_connectivity;
    m_uploads = std::make_unique<PendingUploads>([this]() -> FileStorage & { return files(); }, *network, m_clock,
                                                 QDir(m_dataDir).filePath(QStringLiteral("pendentes/") + scope));
    Auth *auth = m_auth.get();
    PendingUploads *uploads = m_uploads.get();
    const auto followUser = [auth, uploads] { uploads->setUser(auth->currentUser() ? auth->currentUser()->uid : QString()); };
    followUser();
    connect(auth, &Auth::authStateChanged, uploads, followUser);
}

Backend::Backend(RemoteOptions options, Clock &clock, Connectivity &connectivity, QObject *parent)
    : QObject(parent)
    , m_dataDir(QDir(options.dataDir).absolutePath())
    , m_settings(std::move(options.settings))
    , m_clock(clock)
    , m_connectivity(&connectivity)
{
    privatefiles::makeDir(m_dataDir);
    // A server with a certificate of its own (not from a public authority) is trusted through
    // the certificates named here.
    const QString authorities = m_settings.string(QStringLiteral("server_ca_certificates"));
    if (!authorities.isEmpty()) {
        const QList<QSslCertificate> certificates = QSslCertificate::fromPath(authorities);
        if (certificates.isEmpty())
            throw BackendError(QStringLiteral("invalid-argument"),
                               QStringLiteral("Nenhum certificado legível em \"server_ca_certificates\" (%1).").arg(authorities));
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(certificates);
        QSslConfiguration::setDefaultConfiguration(tls);
    }
    m_connection = new remote::RemoteConnection(options.serverUrl, clock, connectivity, this);
    m_connection->setOtherUrls(options.otherServerUrls);
    m_remoteAuth = std::make_unique<remote::RemoteAuth>(*m_connection, m_settings, clock);
    m_auth = std::make_unique<Auth>(*m_remoteAuth, m_dataDir, std::move(options.openBrowser),
                                    options.serverUrl.toString(QUrl::RemoveUserInfo));
    Auth *auth = m_auth.get();
    m_connection->setTokenSource([auth](bool forceRefresh) { return auth->getIdToken(forceRefresh); });
    // Whoever signs in or out, the server hears of it at once (its live queries follow).
    connect(auth, &Auth::authStateChanged, m_connection, &remote::RemoteConnection::refreshAuthentication);
    connect(auth, &Auth::userChanged, m_connection, &remote::RemoteConnection::refreshAuthentication);
    // The offline copies of this server's documents, one per account.
    const QByteArray server =
        QCryptographicHash::hash(options.serverUrl.toString(QUrl::RemoveUserInfo | QUrl::StripTrailingSlash).toUtf8(),
                                 QCryptographicHash::Sha256)
            .toHex()
            .left(16);
    const QString cacheDir = QDir(m_dataDir).filePath(QStringLiteral("cache/") + QString::fromLatin1(server));
    privatefiles::makeDir(QDir(m_dataDir).filePath(QStringLiteral("cache")));
    m_syncEngine = std::make_shared<docdb::SyncEngine>(*m_connection, clock, connectivity, cacheDir);
    m_syncEngine->setSelf(m_syncEngine);
    const auto followUser = [auth, sync = m_syncEngine.get()] {
        sync->setUser(auth->currentUser() ? auth->currentUser()->uid : QString());
    };
    followUser();
    connect(auth, &Auth::authStateChanged, m_syncEngine.get(), followUser);
    m_db = m_syncEngine->client([auth] { return auth->identity(); });
    m_remoteFiles = std::make_unique<remote::RemoteFileStore>(
        *m_connection, [auth]() { return auth->getIdToken(false); }, m_settings.string(QStringLiteral("storage_bucket")));
    startPendingUploads(QString::fromLatin1(server));
    QPointer<remote::RemoteConnection> connection(m_connection);
    m_functionsClient = std::make_unique<FunctionsClient>(
        [connection](QString name, QVariant data) -> QCoro::Task<QVariant> {
            if (!connection)
                throw BackendError(QStringLiteral("unavailable"), QStringLiteral("The backend is closed"));
            auto calling = connection->request(QStringLiteral("fn.call"),
                                               QCborMap{{QStringLiteral("name"), name},
                                                        {QStringLiteral("data"), remote::toWire(data)}});
            co_return remote::fromWire(co_await calling);
        },
        clock);
}

Backend::~Backend()
{
    // Jobs in flight end before the stores they write to.
    m_uploads.reset();
    m_mailListener.remove();
    m_teamServer.reset();
    // The server's handlers point into the services below: close it first.
    m_server.reset();
    // The offline copy closes before the connection it speaks through; requests still waiting
    // on the team server end now, while what they reach is still here.
    if (m_syncEngine)
        m_syncEngine->shutdown();
    delete m_connection;
    m_connection = nullptr;
}

void Backend::notHere(const char *what) const
{
    throw BackendError(QStringLiteral("failed-precondition"),
                       QStringLiteral("%1 exists only where the backend runs (not in the remote mode)").arg(QLatin1String(what)));
}

LocalServer &Backend::server()
{
    if (!m_server)
        notHere("The backend's server");
    return *m_server;
}

AuthBackend &Backend::authBackend()
{
    if (!m_authBackend)
        notHere("The accounts engine");
    return *m_authBackend;
}

docdb::DocumentStore &Backend::store()
{
    if (!m_store)
        notHere("The document store");
    return *m_store;
}

docdb::Database Backend::adminDb() const
{
    if (!m_adminDb.isValid())
        notHere("The admin client");
    return m_adminDb;
}

FileStore &Backend::localFiles()
{
    if (!m_files)
        notHere("The file store");
    return *m_files;
}

FunctionRegistry &Backend::functions()
{
    if (!m_functions)
        notHere("The functions registry");
    return *m_functions;
}

BackgroundJobs &Backend::backgroundJobs()
{
    if (!m_jobs)
        notHere("The functions' background jobs");
    return *m_jobs;
}

MailDelivery &Backend::mail()
{
    if (!m_mail)
        notHere("Mail delivery");
    return *m_mail;
}

QCoro::Task<> Backend::requestSweep()
{
    if (!m_connection)
        notHere("A sweep request");
    auto asking = m_connection->request(QStringLiteral("sweep"), {});
    co_await asking;
}

std::unique_ptr<FileStore> Backend::makeFileStore(const QUrl &baseUrl)
{
    const bool onServer = m_teamOptions && m_teamOptions->database;
    auto files = std::make_unique<FileStore>(m_dataDir, m_settings.string(QStringLiteral("storage_bucket")), baseUrl, m_clock,
                                             onServer ? m_teamOptions->database() : nullptr,
                                             m_teamOptions ? m_teamOptions->filesDir : QString());
    docdb::DocumentStore *store = m_store.get();
    const AccessPolicy policy = m_policy;
    files->setWriteRule([store, policy](const Identity &caller, const QString &path, bool stored) {
        return access::storageAllows(
            caller, path, access::StorageOperation::Write,
            [store](const QString &documentPath) { return store->lookup(documentPath); }, policy,
            [store](const QString &collection, const QString &field, const QVariant &value) {
                return store->documentsWhere(collection, field, value);
            },
            [stored](const QString &) { return stored; });
    });
    return files;
}

IdTokenVerifier Backend::idTokenVerifier() const
{
    if (!m_authBackend)
        notHere("The accounts engine");
    AuthBackend *auth = m_authBackend.get();
    return [auth](QString token) -> QCoro::Task<Identity> {
        auto checking = auth->checkIdTokenAsync(std::move(token));
        co_return (co_await checking).identity;
    };
}

bool Backend::start()
{
    if (m_connection)
        return true;
    if (m_teamOptions)
        return startTeamServer();
    // The port is the one configured, always: stored download addresses carry it, so moving to
    // another one would break them, and would send their tokens to whatever holds the port.
    const int configured = m_settings.backendPort();
    HttpLimits limits;
    limits.maxConnections = m_settings.httpMaxConnections();
    limits.idleTimeoutMs = m_settings.httpIdleTimeoutSeconds() * 1000;
    limits.headTimeoutMs = m_settings.httpRequestHeadTimeoutSeconds() * 1000;
    m_server->setLimits(limits);
    m_server->setSpoolDir(QDir(m_dataDir).filePath(QStringLiteral("tmp")));
    if (!m_server->start(m_settings.backendHost(), quint16(configured))) {
        m_startError = QStringLiteral("A porta %1 de %2 está em uso por outro programa. Feche esse programa ou escolha "
                                      "outra porta em \"backend_port\" nas configurações (%3).")
                           .arg(configured)
                           .arg(m_settings.backendHost(), m_settingsFile.isEmpty() ? QStringLiteral("settings.json") : m_settingsFile);
        qCCritical(lcBackend).noquote() << m_startError;
        return false;
    }
    // Port 0 (tests) takes any free port: addresses handed out point at the one in use.
    if (m_server->port() != configured) {
        m_settings.set(QStringLiteral("backend_port"), int(m_server->port()));
        m_files = makeFileStore(FileStore::baseUrlFrom(m_settings));
    }
    m_authBackend->registerRoutes(*m_server);
    m_files->serve(*m_server, idTokenVerifier(), m_settings.uploadMaxBytes());
    m_functions->serve(*m_server, idTokenVerifier());
    startMailDelivery();
    return true;
}

void Backend::startDeferredWork()
{
    if (m_authBackend)
        m_authBackend->prepareDecoy();
}

bool Backend::startTeamServer()
{
    // On the network: slow and idle sockets of one address, connections that never sign in, and
    // what their messages may hold are bounded (docs/PROTOCOL.md, "Transport").
    HttpLimits limits;
    limits.maxConnections = m_settings.httpMaxConnections();
    limits.idleTimeoutMs = m_settings.httpIdleTimeoutSeconds() * 1000;
    limits.headTimeoutMs = m_settings.httpRequestHeadTimeoutSeconds() * 1000;
    limits.maxUnauthenticatedPerAddress = m_settings.httpUnauthenticatedPerAddress();
    limits.authTimeoutMs = m_settings.serverAuthTimeoutSeconds() * 1000;
    limits.unauthenticatedMessageBytes = m_settings.serverUnauthenticatedMessageBytes();
    limits.messageMemoryBytes = m_settings.serverMessageMemoryBytes();
    limits.messageBytesPerAccount = m_settings.serverMessageBytesPerAccount();
    limits.trustedProxies = TrustedProxies::parse(m_settings.serverTrustedProxies());
    // A push to thousands of live queries is as many socket writes: they go out on several
    // threads (half the cores, four at most), beside the serving thread.
    limits.ioThreads = std::clamp(QThread::idealThreadCount() / 2, 1, 4);
    m_server->setLimits(limits);
    m_server->setSpoolDir(QDir(m_dataDir).filePath(QStringLiteral("tmp")));
    m_server->setTls(m_teamOptions->tls);
    if (!m_server->start(m_teamOptions->host, m_teamOptions->port)) {
        m_startError = m_server->startError();
        qCCritical(lcBackend).noquote() << m_startError;
        return false;
    }
    // Links and download addresses point where clients reach this server.
    QUrl publicUrl = m_teamOptions->publicUrl;
    if (publicUrl.isEmpty())
        publicUrl = m_server->baseUrl();
    else if (publicUrl.port() == 0)
        publicUrl.setPort(m_server->port()); // a test's free port
    m_files = makeFileStore(publicUrl);
    m_store->enableChangeFeed();
    m_authBackend->registerRoutes(*m_server, publicUrl);
    startDeferredWork();
    m_files->serve(*m_server, idTokenVerifier(), m_settings.uploadMaxBytes());
    m_functions->serve(*m_server, idTokenVerifier());

    TeamServer::Services services;
    services.store = m_store.get();
    AuthBackend *accounts = m_authBackend.get();
    services.verifyIdToken = [accounts](QString token) { return accounts->checkIdTokenAsync(std::move(token)); };
    services.accounts = accounts;
    services.files = m_files.get();
    services.policy = m_policy;
    services.functions = m_functions.get();
    services.readers = std::clamp(m_settings.serverReadConnections(m_teamOptions && m_teamOptions->database), 0, 8);
    services.connectionsPerAccount = m_settings.serverConnectionsPerAccount();
    services.connectionsPerAddress = m_settings.serverConnectionsPerAddress();
    services.sweep = [this] {
        if (m_sweep)
            m_sweep();
    };
    m_teamServer = std::make_unique<TeamServer>(std::move(services), m_clock);
    m_teamServer->serve(*m_server);
    startMailDelivery();
    return true;
}

bool Backend::runsJob(const QString &job) const
{
    JobTurns *turns = m_teamOptions ? m_teamOptions->turns : nullptr;
    return !turns || turns->holds(job);
}

void Backend::startMailDelivery()
{
    JobTurns *turns = m_teamOptions ? m_teamOptions->turns : nullptr;
    if (!turns) {
        listenForMail();
        return;
    }
    // Among instances over one database, the one whose turn it is sends the mail: every other
    // one's listener would send each message again.
    connect(turns, &JobTurns::changed, this, [this](const QString &job, bool held) {
        if (job != JobTurns::mail())
            return;
        if (held)
            listenForMail();
        else
            m_mailListener.remove();
    });
    turns->want(JobTurns::mail());
    if (turns->holds(JobTurns::mail()))
        listenForMail();
}

void Backend::listenForMail()
{
    m_mailListener.remove();
    // Every document of `mail` without a delivery state is sent once; the state is merged back.
    m_mailListener = m_adminDb.collection(QStringLiteral("mail"))
                         .addSnapshotListener(this, [this](const docdb::QuerySnapshot &snapshot) {
                             for (const docdb::DocumentSnapshot &doc : snapshot.docs()) {
                                 if (doc.contains(QStringLiteral("delivery")) || m_mailInFlight.contains(doc.id()))
                                     continue;
                                 m_mailInFlight.insert(doc.id());
                                 deliverMail(doc);
                             }
                         });
}

QCoro::Task<> Backend::deliverMail(docdb::DocumentSnapshot doc)
{
    QPointer<Backend> self(this);
    const QString id = doc.id();
    auto delivery = m_mail->deliver(id, doc.data());
    const docdb::Fields result = co_await std::move(delivery);
    if (!self)
        co_return;
    QString state = result.fields(QStringLiteral("delivery")).value(QStringLiteral("state")).toString();
    try {
        auto write = doc.reference().set(result, docdb::Merge);
        co_await write;
    } catch (const BackendError &e) {
        qCWarning(lcBackend).noquote() << "Erro ao registrar entrega do e-mail:" << e.message();
    }
    if (!self)
        co_return;
    m_mailInFlight.remove(id);
    Q_EMIT mailProcessed(id, state);
}

} // namespace vindral

#include "moc_Backend.cpp"
