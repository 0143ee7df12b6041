#pragma once
// The version gate around everything the navigator shows: while the installed build is older than
// the minimum version of the settings document app_settings/app_version it blocks the
// application with an update card. Whenever it cannot tell it lets the user in: offline at start,
// still loading, a failed or slow read, a missing document, an unreadable version, and always for
// the super administrator.

#include "shell/AppServices.h"

#include <QObject>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace vindral {

class VerificadorVersao : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool loading READ isLoading NOTIFY stateChanged)
    Q_PROPERTY(bool offline READ isOffline NOTIFY stateChanged)
    Q_PROPERTY(bool blocked READ isBlocked NOTIFY stateChanged)
    Q_PROPERTY(QString installedVersion READ installedVersion NOTIFY stateChanged)
    Q_PROPERTY(QString requiredVersion READ requiredVersion NOTIFY stateChanged)
    Q_PROPERTY(QString downloadUrl READ downloadUrl NOTIFY stateChanged)
    Q_PROPERTY(QString systemLanguage READ systemLanguage CONSTANT)

public:
    static constexpr qint64 kReadTimeoutMs = 2000;

    // Uses of `services`: clock, urlLauncher, appInfo, checkConnectivity, readVersaoMinima (the
    // settings document app_settings/app_version, from the server only), currentUser (whether it
    // is the super administrator), webAddress (the download page when the document names none)
    // and systemLanguage.
    explicit VerificadorVersao(AppServices services, QObject *parent = nullptr);

    bool isLoading() const { return m_loading; }
    bool isOffline() const { return m_offline; }
    bool isBlocked() const { return m_blocked; }
    QString installedVersion() const { return m_installedVersion; }
    qint64 installedNumber() const { return m_installedNumber; }
    QString requiredVersion() const { return m_requiredVersion; }
    QString downloadUrl() const { return m_downloadUrl; }
    QString systemLanguage() const { return m_deps.systemLanguage; }

    // When the gate is first shown: the connectivity check (once for the whole run), then the
    // installed version, then a first decision.
    QCoro::Task<> iniciar();
    // Decides again, with a new read of the minimum version; run on every rebuild of the root
    // (theme or locale changed).
    QCoro::Task<> avaliar();
    Q_INVOKABLE void start();
    Q_INVOKABLE void rebuild();

    // The update card's button: opens the download page; a failure is logged and the card stays.
    QCoro::Task<> abrirLinkAtualizacao();
    Q_INVOKABLE void openDownloadPage();

    // A text of the update card in the operating system's language.
    Q_INVOKABLE QString texto(const QString &key) const;
    // "pt", "en" and "es" have their own texts, any other language gets "pt"; an unknown key is
    // shown as itself. val1 is the installed version, val2 the required one.
    static QString cardText(const QString &language, const QString &key, const QString &val1, const QString &val2);

    // major * 10000 + minor * 100 + patch of a dotted version, after dropping every character but
    // digits and "."; missing parts count as 0, parts after the third are ignored, and an empty or
    // unreadable part gives 0.
    static qint64 parseVersion(const QString &text);

    // The language code of the operating system.
    static QString linguaDoSistema();

Q_SIGNALS:
    void stateChanged();

private:
    void setBlocked(bool blocked);
    bool isSuperAdmin() const;

    AppServices m_deps;
    bool m_loading = true;
    bool m_offline = false;
    bool m_blocked = false;
    QString m_installedVersion = QStringLiteral("0.0.0");
    qint64 m_installedNumber = 0;
    QString m_requiredVersion;
    QString m_downloadUrl;
    quint64 m_evaluation = 0;
};

} // namespace vindral
