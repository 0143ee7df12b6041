#include "app_router/Application.h"

#include "app_router/AppRouter.h"
#include "app_router/RootObjects.h"
#include "backend/Backend.h"
#include "screens/ocorrencias/OcorrenciaController.h"
#include "services/AppContext.h"
#include "services/NotificationService.h"
#include "services/SyncService.h"
#include "utils/VerificadorVersao.h"
#include "widgets/NetworkCacheFactory.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcStartup, "vindral.startup")

namespace vindral {

StartOptions Application::parseArguments(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Vindral - Gestão Inteligente: gestão de obras para construtoras."));
    parser.addHelpOption();
    parser.addVersionOption();
    QCommandLineOption dataDir(QStringList{QStringLiteral("data-dir")},
                               QStringLiteral("Folder for the database, files, outbox, settings and preferences "
                                              "(default: the user's application-data folder)."),
                               QStringLiteral("DIR"));
    parser.addOption(dataDir);
    parser.process(arguments);
    StartOptions options;
    options.dataDir = parser.value(dataDir);
    return options;
}

Application::Application(const StartOptions &options)
    : m_context(std::make_unique<AppContext>(Device::desktop(options.dataDir), Clock::system()))
    , m_networkFactory(std::make_unique<NetworkCacheFactory>(NetworkCacheFactory::cacheDirFor(m_context->dataDir())))
{
    AppContext::setCurrent(m_context.get());
    // Network images are kept in the data folder's cache.
    m_engine.setNetworkAccessManagerFactory(m_networkFactory.get());
    m_context->navigator()->setRouteGenerator(&AppRouter::generateAvailableRoute);
    qCInfo(lcStartup).noquote() << "Pasta de dados:" << m_context->dataDir();
}

Application::~Application()
{
    // Windows and bindings go before the services they read.
    m_engine.clearComponentCache();
    const auto roots = m_engine.rootObjects();
    for (QObject *root : roots)
        delete root;
    RootObjects::setCurrent(nullptr);
}

bool Application::start()
{
    // The toolkit is up (main created the application object) and QLocale carries the date
    // formats of every locale, so there is nothing to load before the backend.
    iniciarBackend();
    proverObjetosRaiz();

    m_engine.addImportPath(QStringLiteral("qrc:/"));
    m_engine.load(QUrl(QStringLiteral("qrc:/Vindral/Main.qml")));
    if (m_engine.rootObjects().isEmpty())
        return false;
    m_context->navigator()->pushNamed(QStringLiteral("/"));
    return true;
}

// The backend and the services that must run from the first moment. One guarded block: the
// first failure skips the rest, is logged, and the application starts without them (screens
// that need the backend then fail on their own).
void Application::iniciarBackend()
{
    try {
        Device &device = m_context->device();
        const QString settingsFile = device.paths.settingsFile();
        Settings settings = Settings::load(settingsFile);
        UrlLauncher *launcher = device.urlLauncher.get();
        GoogleOAuth::BrowserOpener openBrowser = [launcher](QUrl url) { return launcher->open(url); };
        const QUrl serverUrl = settings.serverUrl();
        if (serverUrl.isEmpty()) {
            Backend::Options options;
            options.dataDir = device.paths.dataDir();
            options.settingsFile = settingsFile;
            options.settings = std::move(settings);
            options.openBrowser = std::move(openBrowser);
            m_context->setBackend(std::make_unique<Backend>(std::move(options), m_context->clock(), *device.connectivity));
        } else {
            // The team server holds the data; this machine keeps only the kept sign-in.
            qCInfo(lcStartup).noquote() << "Servidor da equipe:" << serverUrl.toString(QUrl::RemoveUserInfo);
            Backend::RemoteOptions options;
            options.dataDir = device.paths.dataDir();
            options.settings = std::move(settings);
            options.serverUrl = serverUrl;
            options.openBrowser = std::move(openBrowser);
            m_context->setBackend(std::make_unique<Backend>(std::move(options), m_context->clock(), *device.connectivity));
        }
        Backend &backend = *m_context->backend();
        if (!backend.start())
            throw BackendError(QStringLiteral("unavailable"), backend.startError());

        // The embedded backend has no client attestation to activate, and its document database
        // is a local file: persistence and cache need no settings.

        SyncService::instance().startMonitoring();
        qCInfo(lcStartup).noquote() << QStringLiteral("🖥️ [Windows/Web] Notificações nativas desativadas para estabilidade.");

        // A sign-in kept from an earlier run starts the deferred-deletion sweep (not awaited).
        m_context->iniciarLimpezaSilenciosa();
    } catch (const std::exception &e) {
        qCWarning(lcStartup).noquote() << QStringLiteral("Erro na inicialização do Firebase: ") + QString::fromUtf8(e.what());
    }
}

// Theme and locale services come with the context; the incident controller and the version gate
// follow, then the root navigator is handed to the notification service.
void Application::proverObjetosRaiz()
{
    m_ocorrencias = std::make_unique<OcorrenciaController>();

    Backend *backend = m_context->backend();
    Device &device = m_context->device();
    const Settings settings = backend ? backend->settings() : Settings::load(device.paths.settingsFile());
    VerificadorVersao::Dependencies gate{
        m_context->clock(),
        *device.connectivity,
        *device.urlLauncher,
        device.appInfo,
        [backend]() -> QCoro::Task<std::optional<QVariantMap>> {
            if (!backend)
                throw BackendError(QStringLiteral("unavailable"));
            const docdb::DocumentSnapshot doc =
                co_await backend->db().doc(QStringLiteral("app_settings/app_version")).get(docdb::Source::Server);
            if (!doc.exists())
                co_return std::nullopt;
            co_return doc.data();
        },
        [backend]() -> QString {
            if (!backend || !backend->auth().currentUser())
                return {};
            return backend->auth().currentUser()->email;
        },
        settings.superAdminEmail(),
        settings.webAddress(),
        VerificadorVersao::linguaDoSistema(),
    };
    // Its view starts it when first shown and has it decide again when the theme or the language
    // changes (the whole root is rebuilt then).
    m_versionGate = std::make_unique<VerificadorVersao>(std::move(gate));

    m_root = std::make_unique<RootObjects>(m_ocorrencias.get(), m_versionGate.get());
    RootObjects::setCurrent(m_root.get());
    NotificationService::setNavigatorKey(m_context->navigator());
}

} // namespace vindral
