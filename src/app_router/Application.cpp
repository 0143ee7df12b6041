#include "app_router/Application.h"

#include "app_router/AppRouter.h"
#include "backend/Backend.h"
#include "services/AppContext.h"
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
    m_context->navigator()->setRouteGenerator(&AppRouter::generateRoute);
    qCInfo(lcStartup).noquote() << "Pasta de dados:" << m_context->dataDir();

    Device &device = m_context->device();
    Backend::Options backend;
    backend.dataDir = device.paths.dataDir();
    backend.settingsFile = device.paths.settingsFile();
    backend.settings = Settings::load(backend.settingsFile);
    UrlLauncher *launcher = device.urlLauncher.get();
    backend.openBrowser = [launcher](QUrl url) { return launcher->open(url); };
    m_context->setBackend(std::make_unique<Backend>(std::move(backend), m_context->clock(), *device.connectivity));
}

Application::~Application()
{
    // Windows and bindings go before the services they read.
    m_engine.clearComponentCache();
    const auto roots = m_engine.rootObjects();
    for (QObject *root : roots)
        delete root;
}

bool Application::start()
{
    if (!m_context->backend()->start())
        qCWarning(lcStartup).noquote() << QStringLiteral("Erro na inicialização do Firebase: servidor local indisponível");
    m_engine.addImportPath(QStringLiteral("qrc:/"));
    m_engine.load(QUrl(QStringLiteral("qrc:/Vindral/Main.qml")));
    if (m_engine.rootObjects().isEmpty())
        return false;
    m_context->navigator()->pushNamed(QStringLiteral("/"));
    return true;
}

} // namespace vindral
