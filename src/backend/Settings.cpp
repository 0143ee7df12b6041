/*
 * Builds the settings in layers and refuses to hand them out until they pass the checks. load()
 * and fromMap() both start from the shipped defaults, lay the given values over them, apply the
 * environment and then call validate(), which throws on the first bad key. The order matters,
 * because the environment can only override keys already in the map and its texts need checking
 * too. The getters below read that one map at each call and fall back to a built-in value when a
 * key is missing or unusable. set() writes to the map without validating, so several getters guard
 * against zero and negative numbers themselves.
 */
#include "backend/Settings.h"

#include "backend/ClientAddress.h"

#include "backend/BackendError.h"
#include "backend/PrivateFiles.h"
#include "backend/mail/SmtpClient.h"
#include "core/ModuleFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>
#include <QJsonObject>
#include <QLoggingCategory>

#include <algorithm>

Q_LOGGING_CATEGORY(lcSettings, "vindral.settings")

namespace vindral {

namespace {

// Only builds the error; the caller throws it. `origin` is the file's path, or a general word when
// the values came from a map.
BackendError invalid(const QString &origin, const QString &what)
{
    return BackendError(QStringLiteral("invalid-argument"), QStringLiteral("Configuração inválida em %1: %2").arg(origin, what));
}

// A whole number from JSON (a number without fraction) or from the environment (its digits);
// none for anything else (true and false are no numbers).
std::optional<qint64> wholeNumber(const QVariant &value)
{
    bool ok = false;
    // Environment overrides are stored as texts, so numbers arrive here as digits: " 8080 " gives
    // 8080, while "" and "12abc" give none.
    if (value.metaType().id() == QMetaType::QString) {
        const qint64 n = value.toString().trimmed().toLongLong(&ok);
        return ok ? std::optional<qint64>(n) : std::nullopt;
    }
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        break;
    default:
        return std::nullopt;
    }
    const double d = value.toDouble(&ok);
    // Going to an integer and back exposes a fraction: 1.5 becomes 1 and no longer equals itself,
    // while 30.0 passes as 30.
    if (!ok || d != double(qint64(d)))
        return std::nullopt;
    return qint64(d);
}

// The keys read as texts (addresses, names, secrets, lists written as one text). A value of
// another kind would be read as an empty text, quietly turning the setting off (a list of
// balancers read as none), so it stops the start instead.
constexpr const char *TextKeys[] = {
    "backend_host",
    "web_address",
    "support_email",
    "super_admin_email",
    "batch_export_endpoint",
    "functions_base_url",
    "public_ip_service_url",
    "flag_service_url",
    "click_to_chat_url",
    "bank_web_host",
    "google_client_id",
    "google_client_secret",
    "google_authorization_endpoint",
    "google_token_endpoint",
    "google_userinfo_endpoint",
    "smtp_host",
    "smtp_user",
    "smtp_password",
    "smtp_from",
    "smtp_security",
    "storage_bucket",
    "signup_background_url",
    "server_url",
    "server_ca_certificates",
    "server_public_url",
    "server_tls_certificate",
    "server_tls_private_key",
    "server_database_url",
    "server_files_dir",
    "server_trusted_proxies",
    "server_signing_key_secret",
};

// A value as the file or the environment holds it: a text as it is, anything else as JSON.
QString written(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    // QJsonDocument takes only an array or an object at its root, so the value is wrapped in an
    // array and the two brackets are cut off again: true becomes [true], then true.
    const QByteArray json = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

// What a JSON value is, as the message of a refused one says it.
QString kindOf(const QJsonValue &value)
{
    // Texts are not named, since validate() asks only about values that are not texts.
    switch (value.type()) {
    case QJsonValue::Array:
        return QStringLiteral("uma lista");
    case QJsonValue::Object:
        return QStringLiteral("um objeto");
    case QJsonValue::Double:
        return QStringLiteral("um número");
    case QJsonValue::Bool:
        return QStringLiteral("um valor lógico");
    case QJsonValue::Null:
        return QStringLiteral("null");
    default:
        return QStringLiteral("outro valor");
    }
}

// A settings file written before the server bounded idle and unauthenticated connections on
// their own (it lacks those keys) holds "http_max_connections": 64, the default of that time,
// which a few dozen idle sockets fill. That value is taken as the old default written out rather
// than a choice, and today's default applies; any other value, or 64 in a file that has the newer
// keys, stands. The file itself is left as it is.
void forgetOldConnectionDefault(QJsonObject &values, const QString &file)
{
    const QString key = QStringLiteral("http_max_connections");
    // An absent or non-numeric value gives no number, which also differs from 64, so the function
    // leaves the map alone. The text "64" counts as 64.
    if (values.contains(QStringLiteral("http_unauthenticated_per_address")) || wholeNumber(values.value(key).toVariant()) != 64)
        return;
    // Removing the key, rather than writing a number, lets the defaults that load() lays
    // underneath show through. It must therefore happen before the file's values are merged.
    values.remove(key);
    qCInfo(lcSettings).noquote() << "\"http_max_connections\": 64 em" << file
                                 << "é o padrão antigo; vale o padrão atual. Para manter um limite, grave outro valor"
                                 << "ou acrescente \"http_unauthenticated_per_address\".";
}

} // namespace

int Settings::serverReadConnections(bool onDatabaseServer) const
{
    const int cores = QThread::idealThreadCount();
    // A set value is used as it is, including 0. Otherwise 8 cores give 7 connections, or 32 on a
    // database server; the lower bound keeps a single-core machine at 1 instead of 0.
    return integer(QStringLiteral("server_read_connections"), onDatabaseServer ? 4 * cores : std::max(1, cores - 1));
}

QJsonObject Settings::defaults()
{
    // A file that cannot be opened or parsed gives an empty object rather than an error; the
    // getters' own fallbacks then stand in, but validate() still refuses the missing bucket name.
    QFile f(moduleFilePath(u"assets/config/settings.default.json"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

Settings Settings::fromMap(const QJsonObject &values, const QProcessEnvironment &env)
{
    Settings s;
    // Defaults go in first so that the given values replace them key by key; keys the defaults do
    // not know are kept as well.
    s.m_values = defaults();
    for (auto it = values.begin(); it != values.end(); ++it)
        s.m_values.insert(it.key(), it.value());
    s.applyEnvironment(env);
    // Validation comes last so that an override from the environment is held to the same ranges as
    // a value from the map.
    s.validate(QStringLiteral("configurações"));
    return s;
}

Settings Settings::load(const QString &file, const QProcessEnvironment &env)
{
    QJsonObject values;
    QFile f(file);
    if (f.open(QIODevice::ReadOnly)) {
        QJsonParseError err;
        const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
        // A damaged file stops the start instead of giving way to the defaults, which would
        // silently drop the deployment's own choices. The message carries the parser's reason and
        // position.
        if (err.error != QJsonParseError::NoError)
            throw invalid(file, QStringLiteral("o arquivo não é um JSON válido (%1, posição %2). Corrija-o ou apague-o para "
                                               "voltar aos valores padrão.")
                                    .arg(err.errorString())
                                    .arg(err.offset));
        if (!doc.isObject())
            throw invalid(file, QStringLiteral("o arquivo deve conter um objeto JSON."));
        values = doc.object();
        // The file may have been made by hand with wider permissions, and it can hold passwords,
        // so they are narrowed on each successful load.
        privatefiles::restrict(file);
        forgetOldConnectionDefault(values, file);
    } else if (QFileInfo::exists(file)) {
        // An existing file that cannot be opened must not reach the branch below, which would
        // replace it with the defaults.
        throw invalid(file, QStringLiteral("o arquivo não pode ser lido (%1).").arg(f.errorString()));
    } else {
        QString error;
        const QByteArray content = QJsonDocument(defaults()).toJson(QJsonDocument::Indented);
        privatefiles::makeDir(QFileInfo(file).absolutePath());
        // Failing to write is only logged: the defaults are also merged in memory below, so the
        // program can start from a read-only folder. The result of makeDir() is not needed, as a
        // missing folder makes this write fail.
        if (!privatefiles::writeAtomically(file, content, &error))
            qCWarning(lcSettings).noquote() << "Não foi possível gravar as configurações padrão em" << file << "-" << error;
    }
    Settings s;
    // The defaults lie under the file's values too, so a file written before a key existed still
    // gets that key's default. `values` is empty when the file was just created.
    s.m_values = defaults();
    for (auto it = values.begin(); it != values.end(); ++it)
        s.m_values.insert(it.key(), it.value());
    s.applyEnvironment(env);
    s.validate(file);
    return s;
}

int Settings::integer(const QString &key, int fallback) const
{
    bool ok = false;
    // The conversion goes through QVariant, so digits from the environment work like a JSON
    // number. The fallback applies only when there is no number: a stored 0 is returned as 0.
    const int v = value(key).toInt(&ok);
    return ok ? v : fallback;
}

QUrl Settings::serverUrl() const
{
    // With several instances listed, the first is the one returned; an empty QUrl means that no
    // server is set.
    const QList<QUrl> urls = serverUrls();
    return urls.isEmpty() ? QUrl() : urls.first();
}

QList<QUrl> Settings::serverUrls() const
{
    QList<QUrl> urls;
    for (const QString &entry : string(QStringLiteral("server_url")).split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!entry.trimmed().isEmpty())
            urls << QUrl(entry.trimmed(), QUrl::StrictMode);
    return urls;
}

QUrl Settings::serverPublicUrl() const
{
    const QString text = string(QStringLiteral("server_public_url")).trimmed();
    // Blank text is turned into an empty QUrl explicitly, so callers can test isEmpty() for an
    // address that is not set.
    return text.isEmpty() ? QUrl() : QUrl(text, QUrl::StrictMode);
}

qint64 Settings::uploadMaxBytes() const
{
    // Read in 64 bits, because integer() returns an int: a limit of 3 GiB is 3221225472, above the
    // int maximum of 2147483647. Zero, negative or unusable values give 100 MiB.
    const std::optional<qint64> n = wholeNumber(value(QStringLiteral("upload_max_bytes")));
    return n && *n > 0 ? *n : 100LL * 1024 * 1024;
}

qint64 Settings::imageMaxPixels() const
{
    // The bound counts pixels, width times height, not bytes: a picture of 10000 by 10000 just
    // reaches the default.
    const std::optional<qint64> n = wholeNumber(value(QStringLiteral("image_max_pixels")));
    return n && *n > 0 ? *n : 100'000'000;
}

int Settings::exportWorkerThreads() const
{
    const int set = integer(QStringLiteral("export_worker_threads"), 0);
    // 0 and an absent key mean the same here, unlike in serverReadConnections(), where a stored 0
    // is kept.
    return set > 0 ? set : std::max(1, QThread::idealThreadCount());
}

qint64 Settings::imageDecodeMemoryBytes() const
{
    const std::optional<qint64> n = wholeNumber(value(QStringLiteral("image_decode_memory_mb")));
    // The setting is in MiB and the result in bytes: 256 becomes 268435456. The sum is done in 64
    // bits, and the largest value validate() admits, 1048576, gives 2^40 bytes.
    return (n && *n > 0 ? *n : 256) * 1024 * 1024;
}

qint64 Settings::serverUnauthenticatedMessageBytes() const
{
    const std::optional<qint64> n = wholeNumber(value(QStringLiteral("server_unauthenticated_message_bytes")));
    // The fallback is 65536 bytes; validate() holds a configured value between 1 KiB and 32 MiB.
    return n && *n > 0 ? *n : 64 * 1024;
}

qint64 Settings::serverMessageMemoryBytes() const
{
    const std::optional<qint64> n = wholeNumber(value(QStringLiteral("server_message_memory_bytes")));
    return n && *n > 0 ? *n : 256LL * 1024 * 1024;
}

qint64 Settings::serverMessageBytesPerAccount() const
{
    // At most half of what every connection's messages may hold: one account never fills it.
    const std::optional<qint64> n = wholeNumber(value(QStringLiteral("server_message_bytes_per_account")));
    // With both settings at their fallbacks the result is 64 MiB, below half of 256 MiB. If the
    // total is lowered to 64 MiB, the half, 32 MiB, takes over. The cap is applied here rather
    // than in validate(), so a larger account value is reduced without an error.
    return std::min(n && *n > 0 ? *n : 64LL * 1024 * 1024, serverMessageMemoryBytes() / 2);
}

QStringList Settings::serverTrustedProxies() const
{
    QStringList entries;
    // Entries stay plain texts here; validate() has them parsed as addresses or networks.
    for (const QString &entry : string(QStringLiteral("server_trusted_proxies")).split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!entry.trimmed().isEmpty())
            entries << entry.trimmed();
    return entries;
}

void Settings::applyEnvironment(const QProcessEnvironment &env)
{
    // The keys are copied before the loop, which inserts into the same map. Only keys already
    // there are looked up, so a variable for a key in neither the defaults nor the file has no
    // effect.
    const QStringList keys = m_values.keys();
    for (const QString &key : keys) {
        const QString name = QStringLiteral("VINDRAL_") + key.toUpper();
        // A variable that is set but empty still overrides: an empty VINDRAL_SMTP_HOST turns SMTP
        // off, while an empty text for a key with a numeric range is refused by validate().
        if (env.contains(name))
            m_values.insert(key, env.value(name));
    }
}

void Settings::validate(const QString &origin) const
{
    // Both ends are allowed values.
    struct Range
    {
        const char *key;
        qint64 min;
        qint64 max;
    };
    // A minimum of 0 is kept where the getter gives it a meaning, as in "export_worker_threads"
    // and "server_read_connections". A new numeric setting needs a row here, or a wrong value
    // falls back in its getter without a message.
    static const Range ranges[] = {
        {"backend_port", 0, 65535},
        {"smtp_port", 1, 65535},
        {"smtp_timeout_seconds", 1, 3600},
        {"recent_login_max_age_seconds", 1, 30LL * 24 * 3600},
        {"http_max_connections", 1, 100000},
        {"http_idle_timeout_seconds", 1, 3600},
        {"http_request_head_timeout_seconds", 1, 3600},
        {"http_unauthenticated_per_address", 1, 100000},
        {"server_auth_timeout_seconds", 1, 24 * 3600},
        {"server_unauthenticated_message_bytes", 1024, 32LL * 1024 * 1024},
        {"server_message_memory_bytes", 1024 * 1024, std::numeric_limits<qint64>::max()},
        {"server_message_bytes_per_account", 65536, std::numeric_limits<qint64>::max()},
        {"server_connections_per_account", 1, 100000},
        {"server_connections_per_address", 1, 100000},
        {"password_hash_concurrency", 1, 64},
        {"password_hash_queue", 0, 100000},
        {"password_hash_per_address", 1, 100000},
        {"account_emails_per_address_per_hour", 1, 100000},
        {"account_emails_per_caller_per_hour", 1, 100000},
        {"account_emails_per_inbox_per_hour", 1, 100000},
        {"mass_email_max_recipients", 1, 10000000},
        {"upload_max_bytes", 1, std::numeric_limits<qint64>::max()},
        {"image_max_pixels", 1, 1'000'000'000},
        {"image_max_scans", 1, 500},
        {"image_decode_memory_mb", 16, 1024 * 1024},
        {"export_worker_threads", 0, 64},
        {"export_jobs_per_user", 1, 1000},
        {"export_jobs_running", 1, 1000},
        {"export_jobs_waiting", 0, 100000},
        {"archives_per_project", 1, 1000},
        {"server_job_takeover_seconds", 1, 3600},
        {"server_shutdown_seconds", 1, 3600},
        {"server_read_connections", 0, 1000},
    };
    for (const Range &r : ranges) {
        const QString key = QLatin1String(r.key);
        // An absent key is not an error: its getter supplies the fallback.
        if (!m_values.contains(key))
            continue;
        const std::optional<qint64> n = wholeNumber(value(key));
        // The test for no number comes first, since the other two read the value. For
        // "backend_port", 65535 passes, while 65536, 80.5, true and "abc" are refused.
        if (!n || *n < r.min || *n > r.max)
            throw invalid(origin, QStringLiteral("\"%1\" deve ser um número inteiro entre %2 e %3 (valor: %4).")
                                      .arg(key)
                                      .arg(r.min)
                                      .arg(r.max)
                                      .arg(written(m_values.value(key))));
    }
    // This runs before the address checks because they read through string(), where a list would
    // look like an empty text and pass as not set. A null is refused as well, as its key is
    // present.
    for (const char *name : TextKeys) {
        const QString key = QLatin1String(name);
        if (m_values.contains(key) && !m_values.value(key).isString())
            throw invalid(origin, QStringLiteral("\"%1\" deve ser um texto entre aspas (\"\" quando vazio), não %2.")
                                      .arg(key, kindOf(m_values.value(key))));
    }
    // The embedded backend serves this machine only: its server listens on a loopback address.
    const QString host = backendHost().trimmed();
    const QHostAddress address(host);
    if (!host.isEmpty() && host != QLatin1String("localhost") && (address.isNull() || !address.isLoopback()))
        throw invalid(origin, QStringLiteral("\"backend_host\" deve ser um endereço local (127.0.0.1, ::1 ou localhost), "
                                             "não \"%1\".")
                                  .arg(host));
    // Addresses of the team server: a WebSocket address for the application, a web address for
    // the links and downloads the server hands out.
    const auto checkAddress = [&](const char *key, QStringList schemes, bool several = false) {
        // Without `several`, a comma does not separate entries: the whole text is checked as one
        // address.
        const QString whole = string(QLatin1String(key)).trimmed();
        const QStringList texts = several ? whole.split(QLatin1Char(',')) : QStringList{whole};
        for (const QString &entry : texts) {
            const QString text = entry.trimmed();
            if (text.isEmpty() && texts.size() == 1)
                return;
            const QUrl url(text, QUrl::StrictMode);
            if (!url.isValid() || url.host().isEmpty() || !schemes.contains(url.scheme()) || !url.userInfo().isEmpty()
                || (!url.path().isEmpty() && url.path() != QLatin1String("/")) || url.hasQuery() || url.hasFragment())
                throw invalid(origin, QStringLiteral("\"%1\" deve ser um endereço %2://servidor[:porta] (valor: %3).")
                                          .arg(QLatin1String(key), schemes.join(QStringLiteral("://... ou ")), text));
        }
    };
    // Several instances of one team: their addresses separated by commas.
    checkAddress("server_url", {QStringLiteral("wss"), QStringLiteral("ws")}, true);
    checkAddress("server_public_url", {QStringLiteral("https"), QStringLiteral("http")});
    // The public bank's web site, whose spreadsheet and downloads page the proposal opens.
    checkAddress("bank_web_host", {QStringLiteral("https"), QStringLiteral("http")});
    QString badProxy;
    // Both conditions are needed: an empty setting also gives an empty list, and only a text in
    // `badProxy` tells a refused entry from having no proxies.
    if (TrustedProxies::parse(serverTrustedProxies(), &badProxy).isEmpty() && !badProxy.isEmpty())
        throw invalid(origin, QStringLiteral("\"server_trusted_proxies\" deve listar endereços ou redes (10.0.0.5, 10.0.0.0/24, "
                                             "fd00::/8) separados por vírgulas; \"%1\" não é um deles.")
                                  .arg(badProxy));
    // Unlike the addresses above, this setting cannot be left out: an absent or empty bucket name
    // fails isBucketName().
    if (!isBucketName(string(QStringLiteral("storage_bucket"))))
        throw invalid(origin, QStringLiteral("\"storage_bucket\" deve ter letras minúsculas, dígitos, '.', '_' ou '-' (valor: %1).")
                                  .arg(string(QStringLiteral("storage_bucket"))));
    // An absent key is accepted; a present one must be a word that SmtpConfig itself can parse, so
    // the check and the mail client share one list.
    if (m_values.contains(QStringLiteral("smtp_security"))
        && !SmtpConfig::parseSecurity(string(QStringLiteral("smtp_security"))))
        throw invalid(origin, QStringLiteral("\"smtp_security\" deve ser \"starttls\", \"tls\" ou \"none\"."));
}

bool Settings::isBucketName(QStringView name)
{
    // Checked by hand: the start-up reads it, and a regular expression would bring its compiler
    // into memory for this one check.
    const auto letterOrDigit = [](QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'); };
    // Emptiness is tested first because front() needs a character. The rule for the first one also
    // refuses "." and "..", which name folders in a path.
    if (name.isEmpty() || !letterOrDigit(name.front()))
        return false;
    // Letters are plain ASCII in lower case: "obras-2.fotos" passes, while "Obras", "câmera" and
    // "a/b" do not.
    return std::all_of(name.begin(), name.end(),
                       [&](QChar c) { return letterOrDigit(c) || c == u'.' || c == u'_' || c == u'-'; });
}

} // namespace vindral
