#pragma once
// Everything the application owns at its root: the clock, the device services, the shell
// services and the theme and locale. main() builds one for the desktop; a test builds one over
// fakes and virtual time. QML reaches it through the `App` singleton.

// The header names the services only: a file that uses one includes its header.

#include <QObject>

#include <memory>

class QJSEngine;
class QQmlEngine;

namespace vindral {

class AuditoriaService;
class AuthService;
class Backend;
class Clock;
class Connectivity;
class DataContext;
struct Device;
class DialogHost;
class GarbageCollectorService;
class LocaleService;
class MessageBarService;
class Navigator;
class NovidadesService;
class PendingReportSync;
class SyncStatusService;
class ThemeService;

class AppContext : public QObject
{
    Q_OBJECT
    Q_PROPERTY(vindral::Navigator *navigator READ navigator CONSTANT)
    Q_PROPERTY(vindral::DialogHost *dialogs READ dialogs CONSTANT)
    Q_PROPERTY(vindral::MessageBarService *messages READ messages CONSTANT)
    Q_PROPERTY(vindral::ThemeService *theme READ theme CONSTANT)
    Q_PROPERTY(vindral::LocaleService *locale READ locale CONSTANT)
    Q_PROPERTY(vindral::Connectivity *connectivity READ connectivity CONSTANT)
    Q_PROPERTY(QObject *filePicker READ filePicker CONSTANT)
    Q_PROPERTY(QString appVersion READ appVersion CONSTANT)
    Q_PROPERTY(QString dataDir READ dataDir CONSTANT)
    // Work waiting for the server or refused by it; null without a backend.
    Q_PROPERTY(vindral::SyncStatusService *sync READ syncStatus NOTIFY backendChanged)

public:
    AppContext(std::unique_ptr<Device> device, Clock &clock, QObject *parent = nullptr);
    ~AppContext() override;

    // The context QML sees through `App`. Set by whoever builds the engine (main or a test).
    static AppContext *current();
    static void setCurrent(AppContext *context);
    static AppContext *create(QQmlEngine *, QJSEngine *);

    // Starts the silent sweep of the deferred-deletion collector (not awaited) when a backend is
    // attached and someone is signed in; the manager's home calls it when first shown.
    Q_INVOKABLE void iniciarLimpezaSilenciosa();

    // The backend of this profile; null until one is attached (tests of pure logic run without).
    Backend *backend() const { return m_backend.get(); }
    void setBackend(std::unique_ptr<Backend> backend);
    // The one authentication service, over the backend; null without one.
    AuthService *authService() const { return m_authService; }
    SyncStatusService *syncStatus() const { return m_syncStatus; }
    // The repositories' context over whichever backend is attached, as its signed-in user
    // ("unavailable" while there is none, and once this context is gone).
    std::shared_ptr<const DataContext> dataContext();
    // The application's one deferred-deletion collector, over whichever backend is attached;
    // made on first use.
    GarbageCollectorService &collector();
    // The application's one queue of daily reports kept offline, audit trail and what's-new
    // switches; each made on first use. Screens reach them through AppServices.
    PendingReportSync &pendingReports();
    AuditoriaService &auditoria();
    NovidadesService &novidades();

    Clock &clock() const { return m_clock; }
    Device &device() const { return *m_device; }
    Navigator *navigator() const { return m_navigator; }
    DialogHost *dialogs() const { return m_dialogs; }
    MessageBarService *messages() const { return m_messages; }
    ThemeService *theme() const { return m_theme; }
    LocaleService *locale() const { return m_locale; }
    Connectivity *connectivity() const;
    QObject *filePicker() const;
    QString appVersion() const;
    QString dataDir() const;

private:
    std::unique_ptr<Device> m_device;
    std::unique_ptr<Backend> m_backend;
    Clock &m_clock;
    Navigator *m_navigator;
    DialogHost *m_dialogs;
    MessageBarService *m_messages;
    ThemeService *m_theme;
    LocaleService *m_locale;
    AuthService *m_authService = nullptr;
    SyncStatusService *m_syncStatus = nullptr;
    GarbageCollectorService *m_collector = nullptr;
    PendingReportSync *m_pendingReports = nullptr;
    AuditoriaService *m_auditoria = nullptr;
    NovidadesService *m_novidades = nullptr;

Q_SIGNALS:
    void backendChanged();
};

} // namespace vindral
