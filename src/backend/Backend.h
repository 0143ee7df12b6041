#pragma once
// The whole embedded backend of one profile: settings, the loopback server, the document
// database, accounts, the file store, functions and mail delivery, created together and wired to
// each other. The application owns one; a test builds one in a temporary folder.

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

#include <memory>

namespace vindral {

class Clock;
class Connectivity;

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
    };

    Backend(Options options, Clock &clock, Connectivity &connectivity, QObject *parent = nullptr);
    ~Backend() override;

    // Starts the loopback server (on the configured port, never another) and mail delivery.
    // False when the port cannot be opened; startError() then says why, for the user.
    bool start();
    QString startError() const { return m_startError; }

    const Settings &settings() const { return m_settings; }
    QString dataDir() const { return m_dataDir; }
    LocalServer &server() { return *m_server; }
    AuthBackend &authBackend() { return *m_authBackend; }
    Auth &auth() { return *m_auth; }
    docdb::DocumentStore &store() { return *m_store; }
    // The client acting for the signed-in user (or nobody).
    docdb::Database db() const { return m_db; }
    // The client for backend code: no access rules.
    docdb::Database adminDb() const { return m_adminDb; }
    FileStore &files() { return *m_files; }
    FunctionRegistry &functions() { return *m_functions; }
    FunctionsClient &functionsClient() { return *m_functionsClient; }
    MailDelivery &mail() { return *m_mail; }
    IdTokenVerifier idTokenVerifier() const;
    // What the access rules of this deployment are built with.
    const AccessPolicy &accessPolicy() const { return m_policy; }

Q_SIGNALS:
    // A queued e-mail got its delivery state (tests wait for this).
    void mailProcessed(const QString &documentId, const QString &state);

private:
    std::unique_ptr<FileStore> makeFileStore();
    void startMailDelivery();
    QCoro::Task<> deliverMail(docdb::DocumentSnapshot doc);

    QString m_dataDir;
    Settings m_settings;
    QString m_settingsFile;
    Clock &m_clock;
    AccessPolicy m_policy;
    std::unique_ptr<LocalServer> m_server;
    std::unique_ptr<docdb::DocumentStore> m_store;
    std::unique_ptr<AuthBackend> m_authBackend;
    std::unique_ptr<Auth> m_auth;
    docdb::Database m_db;
    docdb::Database m_adminDb;
    std::unique_ptr<FileStore> m_files;
    std::unique_ptr<FunctionRegistry> m_functions;
    std::unique_ptr<FunctionsClient> m_functionsClient;
    std::unique_ptr<MailDelivery> m_mail;
    docdb::ListenerRegistration m_mailListener;
    QSet<QString> m_mailInFlight;
    QString m_startError;
};

} // namespace vindral
