#include "shell/AppContext.h"

#include "backend/Backend.h"
#include "core/Clock.h"
#include "device/Device.h"
#include "domain/DataContext.h"
#include "domain/conta/UsuariosRepository.h"
#include "l10n/AppLocalizations.h"
#include "shell/AuditoriaService.h"
#include "shell/AuthService.h"
#include "functions/AdminBiFunctions.h"
#include "functions/AdminFunctions.h"
#include "functions/ComunicadosFunctions.h"
#include "functions/ConviteFunctions.h"
#include "functions/GaleriaZipFunction.h"
#include "functions/EquipeFunctions.h"
#include "functions/OcorrenciaFunctions.h"
#include "functions/PerfilPublicoFunctions.h"
#include "functions/ObraFunctions.h"
#include "functions/RdoLoteFunctions.h"
#include "shell/DialogHost.h"
#include "services/GarbageCollectorService.h"
#include "shell/MessageBarService.h"
#include "shell/Navigator.h"
#include "shell/NovidadesService.h"
#include "shell/PendingFiles.h"
#include "shell/PendingReportSync.h"
#include "shell/SyncStatusService.h"
#include "theme/LocaleService.h"
#include "theme/ThemeService.h"

#include <QJSEngine>
#include <QPointer>

namespace vindral {

namespace {

// Writes a language choice into the profile of the user signed in when it was made; nobody
// signed in: nothing is written (the choice stays on this machine).
QCoro::Task<bool> gravarIdiomaNoPerfil(std::shared_ptr<const DataContext> dados, QString uid, PerfilPatch mudanca)
{
    if (uid.isEmpty())
        co_return false;
    co_await UsuariosRepository(std::move(dados)).update(std::move(uid), std::move(mudanca));
    co_return true;
}

} // namespace

namespace {
QPointer<AppContext> g_current;
}

AppContext::AppContext(std::unique_ptr<Device> device, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_device(std::move(device))
    , m_clock(clock)
    , m_navigator(new Navigator(this))
    , m_dialogs(new DialogHost(this))
    , m_messages(new MessageBarService(clock, this))
    , m_theme(new ThemeService(*m_device->preferences, this))
    , m_locale(new LocaleService(*m_device->preferences, this))
{
    // A file dialog that cannot be shown says why, in the user's language.
    if (auto *picker = qobject_cast<DesktopFilePicker *>(m_device->filePicker.get())) {
        connect(picker, &DesktopFilePicker::dialogUnavailable, this, [this](const QString &missing) {
            const AppLocalizations &l = AppLocalizations::lookup(m_locale->languageCode(), m_locale->countryCode());
            m_messages->showError(l.fileDialogUnavailable(missing));
        });
    }
}

AppContext::~AppContext()
{
    if (g_current == this)
        g_current = nullptr;
    // The services parented to this object may use the backend and the device services: they go
    // first, then the backend, then the device.
    const auto children = this->children();
    for (QObject *child : children)
        delete child;
    m_backend.reset();
}

AppContext *AppContext::current()
{
    return g_current;
}

void AppContext::setCurrent(AppContext *context)
{
    g_current = context;
}

AppContext *AppContext::create(QQmlEngine *, QJSEngine *engine)
{
    AppContext *ctx = g_current;
    Q_ASSERT_X(ctx, "App", "AppContext::setCurrent() must run before QML uses App");
    // The context outlives the engine's use of it; QML must never delete it.
    if (ctx)
        engine->setObjectOwnership(ctx, QJSEngine::CppOwnership);
    return ctx;
}

} // namespace vindral

namespace vindral {

void AppContext::iniciarLimpezaSilenciosa()
{
    if (m_backend && m_backend->auth().currentUser())
        collector().iniciarLimpezaSilenciosa();
}

std::shared_ptr<const DataContext> AppContext::dataContext()
{
    const QPointer<AppContext> app(this);
    return std::make_shared<const DataContext>(
        [app](docdb::Database &db) {
            if (!app || !app->backend())
                return false;
            db = app->backend()->db();
            return true;
        },
        m_clock, [app]() -> Backend * { return app ? app->backend() : nullptr; });
}

GarbageCollectorService &AppContext::collector()
{
    // A child like the other services: it goes before the backend it works with.
    if (!m_collector)
        m_collector = new GarbageCollectorService([this] { return m_backend.get(); }, m_clock, *connectivity(), this);
    return *m_collector;
}

// Children like the other services: they go before the backend and the device they work with.
PendingReportSync &AppContext::pendingReports()
{
    if (!m_pendingReports)
        m_pendingReports = new PendingReportSync(*this, this);
    return *m_pendingReports;
}

AuditoriaService &AppContext::auditoria()
{
    if (!m_auditoria)
        m_auditoria = new AuditoriaService(*this, this);
    return *m_auditoria;
}

NovidadesService &AppContext::novidades()
{
    if (!m_novidades)
        m_novidades = new NovidadesService(*this, this);
    return *m_novidades;
}

Connectivity *AppContext::connectivity() const
{
    return m_device->connectivity.get();
}

QObject *AppContext::filePicker() const
{
    return m_device->filePicker.get();
}

QString AppContext::appVersion() const
{
    return m_device->appInfo.version;
}

QString AppContext::dataDir() const
{
    return m_device->paths.dataDir();
}

void AppContext::setBackend(std::unique_ptr<Backend> backend)
{
    delete m_authService;
    m_authService = nullptr;
    delete m_syncStatus;
    m_syncStatus = nullptr;
    m_backend = std::move(backend);
    if (m_backend) {
        // In the embedded mode the application hosts the backend's functions as well (in the
        // remote mode the team server does).
        if (!m_backend->isRemote()) {
            ConviteFunctions::registerOn(*m_backend);
            AdminBiFunctions::registerOn(*m_backend);
            AdminFunctions::registerOn(*m_backend);
            ComunicadosFunctions::registerOn(*m_backend);
            ObraFunctions::registerOn(*m_backend);
            EquipeFunctions::registerOn(*m_backend);
            OcorrenciaFunctions::registerOn(*m_backend);
            PerfilPublicoFunctions::registerOn(*m_backend);
            RdoLoteFunctions::registerOn(*m_backend);
            GaleriaZipFunction::registerOn(*m_backend);
        }
        m_authService = new AuthService(*m_backend, *m_navigator, *m_messages, this);
        m_syncStatus = new SyncStatusService(*m_backend, *m_messages, *m_dialogs, *m_locale, m_clock, this);
        m_authService->setSyncStatus(m_syncStatus);
        // The language the user picks is kept in their profile too, where the mail and the other
        // machines read it.
        m_locale->setUserDocumentUpdate([this](PerfilPatch mudanca) {
            QString uid;
            if (m_backend && m_backend->auth().currentUser())
                uid = m_backend->auth().currentUser()->uid;
            return gravarIdiomaNoPerfil(dataContext(), std::move(uid), std::move(mudanca));
        });
        m_syncStatus->setReportQueue(&pendingReports());
        pendingfiles::registerHandlers(*this);
    }
    Q_EMIT backendChanged();
}

} // namespace vindral

// Compiled here, where the types of the properties are complete.
#include "moc_AppContext.cpp"
