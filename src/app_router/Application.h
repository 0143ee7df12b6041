#pragma once
// Start-up of the desktop application: options, services, QML engine and the main window.

#include <QQmlApplicationEngine>
#include <QStringList>

#include <memory>

namespace vindral {

class AppContext;
class NetworkCacheFactory;

struct StartOptions
{
    QString dataDir;
};

class Application
{
public:
    // Parses the command line (--data-dir, --help, --version). Exits the process for --help.
    static StartOptions parseArguments(const QStringList &arguments);

    explicit Application(const StartOptions &options);
    ~Application();

    // Loads the main window and opens the first route. False when QML failed to load.
    bool start();
    AppContext &context() const { return *m_context; }
    QQmlApplicationEngine &engine() { return m_engine; }

private:
    std::unique_ptr<AppContext> m_context;
    // Outlives the engine, which uses it without owning it.
    std::unique_ptr<NetworkCacheFactory> m_networkFactory;
    QQmlApplicationEngine m_engine;
};

} // namespace vindral
