#pragma once
// Deployment settings: one JSON file in the data folder, each key overridable by an environment
// variable VINDRAL_<KEY IN CAPITALS> (VINDRAL_SMTP_HOST, VINDRAL_BACKEND_PORT, ...). A missing
// file is created (owner-only, atomically) from the defaults that ship with the application; a
// file that cannot be read is never overwritten. Secrets (SMTP password, OAuth client secret)
// live only here or in the environment and are never logged.
//
// The values are checked when loaded: a file that does not parse, a value of the wrong kind (a
// list, a number or null where a text goes, a text or true where a number goes), or a value out
// of its range (ports, time-outs, sizes, a backend host that is not this machine's loopback
// address, ...), fails with BackendError "invalid-argument" whose message names the file and the
// key.

#include <QJsonObject>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

namespace vindral {

class Settings
{
public:
    Settings() = default;
    // Reads `file` (writing the defaults there first when it does not exist), then applies the
    // environment overrides and checks the values.
    static Settings load(const QString &file, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment());
    // Defaults plus overrides, checked, without touching the disk (tests).
    static Settings fromMap(const QJsonObject &values, const QProcessEnvironment &env = QProcessEnvironment());
    // The defaults that ship with the application, as the file holds them.
    static QJsonObject defaults();
    // A storage bucket's name: lower-case letters, digits, '.', '_' and '-', not starting with
    // one of the last three.
    static bool isBucketName(QStringView name);

    QVariant value(const QString &key) const { return m_values.value(key).toVariant(); }
    QString string(const QString &key) const { return value(key).toString(); }
    int integer(const QString &key, int fallback = 0) const;
    void set(const QString &key, const QJsonValue &value) { m_values.insert(key, value); }

    QString backendHost() const { return string(QStringLiteral("backend_host")); }
    int backendPort() const { return integer(QStringLiteral("backend_port")); }
    QString webAddress() const { return string(QStringLiteral("web_address")); }
    QString supportEmail() const { return string(QStringLiteral("support_email")); }
    QString superAdminEmail() const { return string(QStringLiteral("super_admin_email")).trimmed().toLower(); }
    // The batch export of daily reports; empty: the backend's own function exportarRdosEmLote.
    QString batchExportEndpoint() const { return string(QStringLiteral("batch_export_endpoint")); }
    QString publicIpServiceUrl() const { return string(QStringLiteral("public_ip_service_url")); }
    QString flagServiceUrl() const { return string(QStringLiteral("flag_service_url")); }
    QString clickToChatUrl() const { return string(QStringLiteral("click_to_chat_url")); }
    QString googleClientId() const { return string(QStringLiteral("google_client_id")); }
    QString googleClientSecret() const { return string(QStringLiteral("google_client_secret")); }
    int recentLoginMaxAgeSeconds() const { return integer(QStringLiteral("recent_login_max_age_seconds"), 300); }
    bool smtpConfigured() const { return !string(QStringLiteral("smtp_host")).isEmpty(); }
    // The backend server's limits: connections at once, idle time before a connection is closed,
    // and the largest upload.
    int httpMaxConnections() const { return integer(QStringLiteral("http_max_connections"), 10000); }
    int httpIdleTimeoutSeconds() const { return integer(QStringLiteral("http_idle_timeout_seconds"), 30); }
    // How long a request's head may take to arrive, and how many connections one network address
    // may hold before they are signed in (plain HTTP ones waiting for a request, WebSocket ones
    // before `auth`): the team server's bounds on slow and idle sockets.
    int httpRequestHeadTimeoutSeconds() const { return integer(QStringLiteral("http_request_head_timeout_seconds"), 10); }
    int httpUnauthenticatedPerAddress() const { return integer(QStringLiteral("http_unauthenticated_per_address"), 32); }
    // The team server's WebSocket connections: the time to sign in (`auth`), the largest message
    // before it, and the memory all connections' incoming messages may hold together.
    int serverAuthTimeoutSeconds() const { return integer(QStringLiteral("server_auth_timeout_seconds"), 120); }
    // The team server's read connections: document reads answered beside the serving thread
    // (0: every request on the serving thread).
    // By default one per core beside the serving thread's; on a database server (PostgreSQL),
    // four per core: a read there waits for its round trip to the database (the database's
    // wake-ups, its query, the answer's bytes) several times as long as it works, and with
    // two per core the instance's processors stood half idle under a load of reads (Backend
    // takes 8 at most).
    int serverReadConnections(bool onDatabaseServer = false) const;
    qint64 serverUnauthenticatedMessageBytes() const;
    qint64 serverMessageMemoryBytes() const;
    // What the unfinished messages of one account may hold together (at most half the bound of
    // all).
    qint64 serverMessageBytesPerAccount() const;
    // Signed-in connections one account, and one network address, may hold at once.
    int serverConnectionsPerAccount() const { return integer(QStringLiteral("server_connections_per_account"), 32); }
    int serverConnectionsPerAddress() const { return integer(QStringLiteral("server_connections_per_address"), 256); }
    // A server told to stop (SIGTERM) answers the requests in flight and closes its connections
    // within this time. Several server instances over one database: how often an instance tries
    // to take over a one-runner job (mail delivery, the deferred-deletion sweep) whose instance
    // went away.
    int serverShutdownSeconds() const { return integer(QStringLiteral("server_shutdown_seconds"), 30); }
    int serverJobTakeoverSeconds() const { return integer(QStringLiteral("server_job_takeover_seconds"), 5); }
    // The load balancers in front of the team server (addresses or networks, separated by
    // commas): only their PROXY line or X-Forwarded-For header names a connection's client.
    QStringList serverTrustedProxies() const;
    // Password hashes at once, waiting behind them, and held by one network address.
    int passwordHashConcurrency() const { return integer(QStringLiteral("password_hash_concurrency"), 2); }
    int passwordHashQueue() const { return integer(QStringLiteral("password_hash_queue"), 32); }
    int passwordHashPerAddress() const { return integer(QStringLiteral("password_hash_per_address"), 8); }
    // Account e-mails (verification, password reset) per hour to one address asked by one caller,
    // per caller (an account, or a network), and to one address from everyone but its owner
    // together (its owner has as many of its own).
    int accountEmailsPerAddressPerHour() const { return integer(QStringLiteral("account_emails_per_address_per_hour"), 5); }
    int accountEmailsPerCallerPerHour() const { return integer(QStringLiteral("account_emails_per_caller_per_hour"), 10); }
    int accountEmailsPerInboxPerHour() const { return integer(QStringLiteral("account_emails_per_inbox_per_hour"), 10); }
    // The most messages one mass e-mail of the console may queue: a larger audience is refused.
    int massEmailMaxRecipients() const { return integer(QStringLiteral("mass_email_max_recipients"), 10000); }
    qint64 uploadMaxBytes() const;
    // Every picture this process decodes: the most pixels it may have, the most scans of a JPEG,
    // and the memory all decodes may hold at once.
    qint64 imageMaxPixels() const;
    int imageMaxScans() const { return integer(QStringLiteral("image_max_scans"), 100); }
    qint64 imageDecodeMemoryBytes() const;
    // The functions' background jobs (the batch export of reports, the album's archive): the
    // threads they draw and write on, the jobs one account may have running or waiting, the jobs
    // running at once and waiting behind them; the archives each project keeps of each kind. The
    // threads are one per processor unless set (0 says the same): a job's reports are drawn side
    // by side, while the bounds on jobs keep their number in check.
    int exportWorkerThreads() const;
    int exportJobsPerUser() const { return integer(QStringLiteral("export_jobs_per_user"), 2); }
    int exportJobsRunning() const { return integer(QStringLiteral("export_jobs_running"), 2); }
    int exportJobsWaiting() const { return integer(QStringLiteral("export_jobs_waiting"), 8); }
    int archivesPerProject() const { return integer(QStringLiteral("archives_per_project"), 5); }
    // The team server the application works with ("wss://obras.example.com:8443"); empty: the
    // embedded backend.
    QUrl serverUrl() const;
    // Every address `server_url` lists (separated by commas: instances of one team), in order;
    // serverUrl() is the first.
    QList<QUrl> serverUrls() const;
    // The team server's own: the address its links and download addresses use, and its TLS
    // certificate and key (files).
    QUrl serverPublicUrl() const;
    QString serverTlsCertificate() const { return string(QStringLiteral("server_tls_certificate")); }
    QString serverTlsPrivateKey() const { return string(QStringLiteral("server_tls_private_key")); }
    // The secret that seals the ID tokens' signing key in the database several team server
    // instances share (the same in every instance's settings); empty: the key stays in the data
    // folder.
    QString serverSigningKeySecret() const { return string(QStringLiteral("server_signing_key_secret")); }

private:
    void applyEnvironment(const QProcessEnvironment &env);
    // Throws "invalid-argument" naming `origin` and the first bad key.
    void validate(const QString &origin) const;
    // The file's keys over the defaults, then the environment's (as texts).
    QJsonObject m_values;
};

} // namespace vindral
