#include "backend/Backend.h"

#include "backend/AccessRules.h"
#include "backend/PrivateFiles.h"
#include "core/Clock.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcBackend, "vindral.backend")

namespace vindral {

Backend::Backend(Options options, Clock &clock, Connectivity &connectivity, QObject *parent)
    : QObject(parent)
    , m_dataDir(QDir(options.dataDir).absolutePath())
    , m_settings(std::move(options.settings))
    , m_settingsFile(std::move(options.settingsFile))
    , m_clock(clock)
    , m_server(std::make_unique<LocalServer>())
{
    // The folder holds password hashes, tokens, reset links and the SMTP password.
    privatefiles::makeDir(m_dataDir);
    m_store = std::make_unique<docdb::DocumentStore>(QDir(m_dataDir).filePath(QStringLiteral("vindral.db")), clock, connectivity);
    m_policy = AccessPolicy{m_settings.superAdminEmail(), m_settings.string(QStringLiteral("storage_bucket"))};
    m_policy.now = [&clock] { return clock.now(); };
    access::installCollectionRules(m_store->rules(), m_policy);
    m_authBackend = std::make_unique<AuthBackend>(m_dataDir, m_settings, clock, options.hashCost);
    m_auth = std::make_unique<Auth>(*m_authBackend, m_dataDir, std::move(options.openBrowser));
    Auth *auth = m_auth.get();
    m_db = m_store->client([auth] { return auth->identity(); });
    m_adminDb = m_store->admin();
    m_files = makeFileStore();
    m_functions = std::make_unique<FunctionRegistry>();
    m_functionsClient = std::make_unique<FunctionsClient>(*m_functions, [auth] { return auth->identity(); }, clock);
    m_mail = std::make_unique<MailDelivery>(m_settings, QDir(m_dataDir).filePath(QStringLiteral("outbox")), clock);
}

Backend::~Backend()
{
    m_mailListener.remove();
    // The server's handlers point into the services below: close it first.
    m_server.reset();
}

std::unique_ptr<FileStore> Backend::makeFileStore()
{
    auto files = FileStore::fromSettings(m_settings, m_dataDir, m_clock);
    docdb::DocumentStore *store = m_store.get();
    const AccessPolicy policy = m_policy;
    files->setWriteRule([store, policy](const Identity &caller, const QString &path) {
        return access::storageAllows(
            caller, path, access::StorageOperation::Write,
            [store](const QString &documentPath) { return store->lookup(documentPath); }, policy);
    });
    return files;
}

IdTokenVerifier Backend::idTokenVerifier() const
{
    AuthBackend *auth = m_authBackend.get();
    return [auth](QString token) -> QCoro::Task<Identity> { co_return auth->verifyIdToken(token); };
}

bool Backend::start()
{
    // The port is the one configured, always: stored download addresses carry it, so moving to
    // another one would break them, and would send their tokens to whatever holds the port.
    const int configured = m_settings.backendPort();
    HttpLimits limits;
    limits.maxConnections = m_settings.httpMaxConnections();
    limits.idleTimeoutMs = m_settings.httpIdleTimeoutSeconds() * 1000;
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
        m_files = makeFileStore();
    }
    m_authBackend->registerRoutes(*m_server);
    m_files->serve(*m_server, idTokenVerifier(), m_settings.uploadMaxBytes());
    m_functions->serve(*m_server, idTokenVerifier());
    startMailDelivery();
    return true;
}

void Backend::startMailDelivery()
{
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
    QVariantMap result = co_await std::move(delivery);
    if (!self)
        co_return;
    QString state = result.value(QStringLiteral("delivery")).toMap().value(QStringLiteral("state")).toString();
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
