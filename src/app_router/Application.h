#pragma once
// Start-up of the desktop application: options, backend, root objects, QML engine and the main
// window, in the order the rest of the application relies on.

#include <QQmlApplicationEngine>
#include <QStringList>

#include <memory>

namespace vindral {

class AppContext;
class OcorrenciaController;
class RootObjects;
class VerificadorVersao;
class NetworkCacheFactory;

struct StartOptions
{
    QString dataDir;
};

class Application
{
public:
    // Parses the command line (--data-dir, --help, --version and the toolkit's own options).
    // Needs only a core application: --help, --version and a wrong option print and exit the
    // process without a display.
    static StartOptions parseArguments(const QStringList &arguments);

    explicit Application(const StartOptions &options);
    ~Application();

    // Connects the backend, provides the root objects, loads the main window and opens the first
    // route. A backend that fails to come up is logged and the window opens all the same; false
    // only when QML failed to load.
    bool start();
    AppContext &context() const { return *m_context; }
    QQmlApplicationEngine &engine() { return m_engine; }

private:
    void iniciarBackend();
    void proverObjetosRaiz();

    std::unique_ptr<AppContext> m_context;
    std::unique_ptr<OcorrenciaController> m_ocorrencias;
    std::unique_ptr<VerificadorVersao> m_versionGate;
    std::unique_ptr<RootObjects> m_root;
    // Outlives the engine, which uses it without owning it.
    std::unique_ptr<NetworkCacheFactory> m_networkFactory;
    QQmlApplicationEngine m_engine;
};

} // namespace vindral
