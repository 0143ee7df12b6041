#pragma once
// Start-up of the desktop application: options, backend, root objects, QML engine and the main
// window, in the order the rest of the application relies on.

#include <QQmlApplicationEngine>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QQmlComponent;

namespace vindral {

class AppContext;
class FolderLock;
class OcorrenciaController;
class RootObjects;
class VerificadorVersao;
class NetworkCacheFactory;
class PopupEscape;
class QtTranslations;

struct StartOptions
{
    QString dataDir;
    // --self-test: quit (exit code 0) once the start-up has shown its first screen.
    bool selfTest = false;
};

// The command line as read before any application object exists: either the options to start
// with, or a text to print (help, version, a wrong option) and the exit code to end with.
struct CommandLine
{
    StartOptions options;
    bool exit = false;
    int exitCode = 0;
    QString output; // for standard output when exitCode is 0, standard error otherwise
};

class Application
{
public:
    // Reads the command line (--data-dir, --help, --version and the toolkit's own options)
    // without an application object, so that --help, --version and a wrong option are answered
    // without a display (and without a second application object, which would cost the
    // accessibility bus its connection).
    static CommandLine readCommandLine(const QStringList &arguments);

    explicit Application(const StartOptions &options);
    ~Application();

    // Takes the data folder for this instance, connects the backend, provides the root objects,
    // loads the main window and opens the first route. When the folder is held by another
    // instance, or the backend fails to come up, the window shows the start-up problem screen
    // (naming the folder) instead, and nothing in the folder is changed. False only when QML
    // failed to load.
    bool start();

    enum class Problem { None, AlreadyOpen, BackendFailed };
    Problem problem() const { return m_problem; }
    // The name of the lock file that keeps a second instance off a data folder.
    static QString lockFileName();
    AppContext &context() const { return *m_context; }
    QQmlApplicationEngine &engine() { return m_engine; }

private:
    bool reserveDataFolder();
    void armSelfTest();
    void armStartupProbe();
    // Starts what waited for the window's first frame (network monitoring, background work).
    void afterFirstFrame();
    // Loads Qt's translations for the window's language and applies them.
    void followQtTexts();
    // Calls `feito` once the first screen after the start-up check has been drawn.
    void whenFirstScreenShown(std::function<void(const QUrl &)> feito);
    void startBackend();
    void provideRootObjects();
    // Has the engine's loader thread compile a QML file while this thread goes on (see start()).
    void compileAhead(const QUrl &file);

    StartOptions m_options;
    std::unique_ptr<AppContext> m_context;
    std::unique_ptr<FolderLock> m_lock;
    Problem m_problem = Problem::None;
    QString m_problemDetail;
    std::unique_ptr<OcorrenciaController> m_ocorrencias;
    std::unique_ptr<VerificadorVersao> m_versionGate;
    std::unique_ptr<RootObjects> m_root;
    // Qt's own texts (its dialogs' buttons and labels) in the window's language.
    std::unique_ptr<QtTranslations> m_qtTexts;
    // Escape closes only the window's topmost popup.
    std::unique_ptr<PopupEscape> m_popupEscape;
    // Outlives the engine, which uses it without owning it.
    std::unique_ptr<NetworkCacheFactory> m_networkFactory;
    QQmlApplicationEngine m_engine;
    // The files compiled ahead, until their first use has taken them (they go before the engine).
    std::vector<std::unique_ptr<QQmlComponent>> m_compiledAhead;
};

} // namespace vindral
