/*
 * Turns version texts into numbers, compares the installed one with the minimum read from the
 * server, and supplies the texts and the download action of the update card. iniciar has to run
 * first, because avaliar decides nothing while m_loading is set; after that avaliar can be
 * repeated. Evaluations may overlap across their awaits, so m_evaluation numbers them and only the
 * newest may apply its answer. Views follow every change of state through stateChanged.
 */
#include "shell/VerificadorVersao.h"

#include "core/Timeout.h"
#include "domain/configuracoes/Configuracoes.h"
#include "device/UrlLauncher.h"

#include <QHash>
#include <QLocale>
#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcVersionGate, "vindral.versiongate")

namespace vindral {

namespace {

struct CardTexts
{
    QString title;
    QString descBefore; // desc = descBefore + val1 + descMiddle + val2 + descAfter
    QString descMiddle;
    QString descAfter;
    QString btnUpdate;
    QString btnReload;
};

const QHash<QString, CardTexts> &cardTable()
{
    static const QHash<QString, CardTexts> table{
        {QStringLiteral("pt"),
         {QStringLiteral("ATUALIZAÇÃO NECESSÁRIA"), QStringLiteral("Sua versão ("),
          QStringLiteral(") está desatualizada.\nA versão mínima exigida é a "),
          QStringLiteral(".\n\nPor favor, atualize para continuar."), QStringLiteral("BAIXAR NOVA VERSÃO"),
          QStringLiteral("RECARREGAR PÁGINA")}},
        {QStringLiteral("en"),
         {QStringLiteral("UPDATE REQUIRED"), QStringLiteral("Your version ("),
          QStringLiteral(") is outdated.\nThe minimum required version is "),
          QStringLiteral(".\n\nPlease update to continue."), QStringLiteral("DOWNLOAD NEW VERSION"),
          QStringLiteral("RELOAD PAGE")}},
        {QStringLiteral("es"),
         {QStringLiteral("ACTUALIZACIÓN NECESARIA"), QStringLiteral("Tu versión ("),
          QStringLiteral(") está desactualizada.\nLa versión mínima requerida es "),
          QStringLiteral(".\n\nPor favor, actualiza para continuar."), QStringLiteral("DESCARGAR NUEVA VERSIÓN"),
          QStringLiteral("RECARGAR PÁGINA")}},
    };
    return table;
}

} // namespace

// m_downloadUrl reads m_deps, not the moved-from parameter, and relies on m_deps being declared
// before it in the class.
VerificadorVersao::VerificadorVersao(AppServices services, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(services))
    , m_downloadUrl(m_deps.webAddress)
{
}

// "1.12.5" gives 1 * 10000 + 12 * 100 + 5 = 11205, and "2" is padded to 2.0.0 and gives 20000. The
// numbers sort like the versions as long as minor and patch stay below 100.
qint64 VerificadorVersao::parseVersion(const QString &text)
{
    QString kept;
    for (QChar c : text) {
        if ((c >= u'0' && c <= u'9') || c == u'.')
            kept.append(c);
    }
    QStringList parts = kept.split(u'.');
    while (parts.size() < 3)
        parts.append(QStringLiteral("0"));
    qint64 number = 0;
    const qint64 weights[] = {10000, 100, 1};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        const qint64 part = parts.at(i).toLongLong(&ok);
        // An empty text still splits into one empty part, which fails here. The whole result
        // becomes 0 instead of a partial sum, and avaliar never blocks on a 0 from either side.
        if (!ok)
            return 0;
        number += part * weights[i];
    }
    return number;
}

QString VerificadorVersao::linguaDoSistema()
{
    // A locale name such as "pt_BR" is cut at the underscore, leaving "pt", the form of the keys
    // in cardTable.
    return QLocale::system().name().section(u'_', 0, 0);
}

QString VerificadorVersao::cardText(const QString &language, const QString &key, const QString &val1,
                                    const QString &val2)
{
    const auto &table = cardTable();
    // Indexing a const QHash returns a copy; binding it to a const reference keeps that copy alive
    // until the function returns.
    const CardTexts &t = table.contains(language) ? table[language] : table[QStringLiteral("pt")];
    if (key == QLatin1String("title"))
        return t.title;
    if (key == QLatin1String("desc"))
        return t.descBefore + val1 + t.descMiddle + val2 + t.descAfter;
    if (key == QLatin1String("btnUpdate"))
        return t.btnUpdate;
    if (key == QLatin1String("btnReload"))
        return t.btnReload;
    return key;
}

QString VerificadorVersao::texto(const QString &key) const
{
    return cardText(m_deps.systemLanguage, key, m_installedVersion, m_requiredVersion);
}

void VerificadorVersao::setBlocked(bool blocked)
{
    // Keeps the signal to real changes, so callers can set the same value repeatedly without
    // waking the views.
    if (m_blocked == blocked)
        return;
    m_blocked = blocked;
    Q_EMIT stateChanged();
}

bool VerificadorVersao::isSuperAdmin() const
{
    return m_deps.isSuperAdmin();
}

QCoro::Task<> VerificadorVersao::iniciar()
{
    // The object may be destroyed while the coroutine is suspended, so no member is touched after
    // the await until this pointer has been checked.
    QPointer<VerificadorVersao> self(this);
    bool online = true;
    try {
        if (m_deps.checkConnectivity)
            online = co_await m_deps.checkConnectivity();
    } catch (...) {
        // A check that fails leaves the offline flag unset.
    }
    if (!self)
        co_return;
    m_offline = !online;

    m_installedVersion = m_deps.appInfo.version;
    m_installedNumber = parseVersion(m_installedVersion);
    // Cleared only once the installed number is known, and before avaliar, which would otherwise
    // return at its first test.
    m_loading = false;
    Q_EMIT stateChanged();
    co_await avaliar();
}

QCoro::Task<> VerificadorVersao::avaliar()
{
    if (m_loading || m_offline || isSuperAdmin()) {
        setBlocked(false);
        co_return;
    }
    QPointer<VerificadorVersao> self(this);
    // Taking a new number outdates each evaluation still waiting for its read.
    const quint64 evaluation = ++m_evaluation;
    Clock &clock = *m_deps.clock;
    // The content stays usable while the read is pending.
    setBlocked(false);

    // The outer optional is empty when the time ran out, the inner one when the document does not
    // exist.
    std::optional<std::optional<VersaoMinima>> read;
    try {
        if (!m_deps.readVersaoMinima)
            co_return;
        read = co_await withTimeout(clock, m_deps.readVersaoMinima(ReadFrom::Server), kReadTimeoutMs);
    } catch (...) {
        co_return; // a read error lets the user in
    }
    // A newer evaluation, or the gate's end, makes this answer moot.
    if (!self || evaluation != m_evaluation)
        co_return;
    if (!read || !*read)
        co_return; // time-out or no document

    const VersaoMinima &settings = **read;
    m_requiredVersion = settings.minVersion;
    m_downloadUrl = settings.linkWindows.isEmpty() ? m_deps.webAddress : settings.linkWindows;
    const qint64 required = parseVersion(m_requiredVersion);
    // With 11205 installed and 11300 required this blocks; equal numbers pass.
    const bool blocked = m_installedNumber > 0 && m_installedNumber < required;
    // setBlocked is silent when the flag stays the same, so the signal is sent here in that case
    // and by setBlocked otherwise: one signal per decision.
    if (blocked == m_blocked)
        Q_EMIT stateChanged(); // the required version or the link may have changed
    setBlocked(blocked);
}

void VerificadorVersao::start()
{
    // The returned task is dropped; a QCoro task starts at once and runs on without its handle, so
    // QML can call this as a plain method.
    iniciar();
}

void VerificadorVersao::rebuild()
{
    avaliar();
}

QCoro::Task<> VerificadorVersao::abrirLinkAtualizacao()
{
    // A local copy lets the warning name the address that was tried, and leaves no member to be
    // read after the await.
    const QString url = m_downloadUrl;
    try {
        if (!m_deps.urlLauncher || !co_await m_deps.urlLauncher->open(QUrl(url)))
            qCWarning(lcVersionGate).noquote() << "Erro ao abrir link de atualização: " + url + QStringLiteral(" não pôde ser aberto");
    } catch (const std::exception &e) {
        qCWarning(lcVersionGate).noquote() << "Erro ao abrir link de atualização: " + QString::fromUtf8(e.what());
    }
}

void VerificadorVersao::openDownloadPage()
{
    abrirLinkAtualizacao();
}

} // namespace vindral

#include "moc_VerificadorVersao.cpp"
