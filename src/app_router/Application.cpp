#include "app_router/Application.h"

#include "app_router/AppRouter.h"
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
    m_engine.addImportPath(QStringLiteral("qrc:/"));
    m_engine.load(QUrl(QStringLiteral("qrc:/Vindral/Main.qml")));
    if (m_engine.rootObjects().isEmpty())
        return false;
    m_context->navigator()->pushNamed(QStringLiteral("/"));
    return true;
}

} // namespace vindral
