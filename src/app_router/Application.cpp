#include "app_router/Application.h"

#include "app_router/AppRouter.h"
#include "app_router/RootObjects.h"
#include "app_router/WindowPlacement.h"
#include "backend/Backend.h"
#include "core/Allocator.h"
#include "core/Clock.h"
#include "core/ModuleFiles.h"
#include "device/Connectivity.h"
#include "device/Device.h"
#include "l10n/L10n.h"
#include "l10n/QtTranslations.h"
#include "screens/ocorrencias/OcorrenciaController.h"
#include "shell/AppContext.h"
#include "shell/Navigator.h"
#include "services/NotificationService.h"
#include "services/PictureDecoder.h"
#include "shell/PendingReportSync.h"
#include "services/SyncService.h"
#include "shell/VerificadorVersao.h"
#include "widgets/NetworkCacheFactory.h"
#include "widgets/PictureImageProvider.h"
#include "widgets/PopupEscape.h"
#include "widgets/ButtonAccessibility.h"
#include "widgets/TextFieldAccessibility.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QSysInfo>
#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlFileSelector>
#include <QQuickWindow>
#include <QTimer>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcStartup, "vindral.startup")

namespace vindral {

// The data folder's lock: an owner-only file held with flock() for the life of the process. The
// kernel lets go of it when the process ends however it ends, so a lock left by a crash is
// simply taken again: there is no stale-lock recovery to run and nothing to sync to the disk
// (the file's text only names the holder for whoever looks). A clean end removes the file.
class FolderLock
{
public:
    enum class Result { Locked, HeldElsewhere, NoPermission, Failed };

    explicit FolderLock(const QString &file)
        : m_name(QFile::encodeName(file))
    {
    }
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    ~FolderLock()
    {
        if (m_fd < 0)
            return;
        // The name goes while the lock is still held: whoever opens it next makes a new file.
        ::unlink(m_name.constData());
        ::close(m_fd);
    }

    Result tryLock()
    {
        // A holder that ends between our open and our flock has removed the name: the lock then
        // belongs to a file nobody else will find, and the name is opened again.
        for (int attempt = 0; attempt < 5; ++attempt) {
            const int fd = ::open(m_name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd < 0)
                return errno == EACCES || errno == EPERM ? Result::NoPermission : Result::Failed;
            if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
                const int error = errno;
                ::close(fd);
                return error == EWOULDBLOCK ? Result::HeldElsewhere : Result::Failed;
            }
            struct stat held {};
            struct stat named {};
            if (::fstat(fd, &held) == 0 && ::stat(m_name.constData(), &named) == 0 && held.st_dev == named.st_dev
                && held.st_ino == named.st_ino) {
                // A file left by an earlier version may be readable by others.
                ::fchmod(fd, 0600);
                const QByteArray holder = QByteArray::number(qint64(::getpid())) + "\nvindral\n"
                                          + QSysInfo::machineHostName().toUtf8() + '\n';
                // The text is only informative: the lock holds without it.
                if (::ftruncate(fd, 0) == 0)
                    [[maybe_unused]] const ssize_t written = ::write(fd, holder.constData(), size_t(holder.size()));
                m_fd = fd;
                return Result::Locked;
            }
            ::close(fd);
        }
        return Result::Failed;
    }

private:
    QByteArray m_name;
    int m_fd = -1;
};

CommandLine Application::readCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Vindral - Gestão Inteligente: gestão de obras para construtoras."));
    // The toolkit's own options are single-dash words ("-platform offscreen"); they are read
    // here before the toolkit sees them, so they are known (and left out of the help).
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    QCommandLineOption dataDir(QStringList{QStringLiteral("data-dir")},
                               QStringLiteral("Folder for the database, files, outbox, settings and preferences "
                                              "(default: the user's application-data folder)."),
                               QStringLiteral("DIR"));
    parser.addOption(dataDir);
    QCommandLineOption selfTest(QStringList{QStringLiteral("self-test")},
                                QStringLiteral("Start, show the first screen and quit (exit code 0); for the tests."));
    parser.addOption(selfTest);
    for (const char *name : {"platform", "platformpluginpath", "platformtheme", "plugin", "qmljsdebugger", "qwindowgeometry",
                             "qwindowicon", "qwindowtitle", "display", "geometry", "style", "stylesheet", "session", "name",
                             "title"}) {
        QCommandLineOption toolkit(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        toolkit.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(toolkit);
    }
    for (const char *name : {"reverse", "nograb", "dograb", "sync"}) {
        QCommandLineOption toolkit(QString::fromLatin1(name));
        toolkit.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(toolkit);
    }

    CommandLine line;
    const QString program = arguments.isEmpty() ? QStringLiteral("vindral") : arguments.first();
    if (!parser.parse(arguments)) {
        line.exit = true;
        line.exitCode = 1;
        line.output = program + QStringLiteral(": ") + parser.errorText() + u'\n';
        return line;
    }
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        line.exit = true;
        line.output = parser.helpText().replace(QStringLiteral("<executable_name>"), program);
        return line;
    }
    if (parser.isSet(version)) {
        line.exit = true;
        line.output = QCoreApplication::applicationName() + u' ' + QCoreApplication::applicationVersion() + u'\n';
        return line;
    }
    line.options.dataDir = parser.value(dataDir);
    line.options.selfTest = parser.isSet(selfTest);
    return line;
}

Application::Application(const StartOptions &options)
    : m_options(options)
    , m_context(std::make_unique<AppContext>(Device::desktop(options.dataDir), Clock::system()))
    , m_networkFactory(std::make_unique<NetworkCacheFactory>(NetworkCacheFactory::cacheDirFor(m_context->dataDir())))
{
    AppContext::setCurrent(m_context.get());
    // No QML file of the application has variants chosen by file selectors ("+selector"
    // folders). The engine's default selector looks up every file the engine loads, and the look-up
    // of a resource reads the start of its data: the pages around each one stayed resident. The
    // engine makes its selector only when it first loads something; get(), the one call that has
    // it made before, is marked deprecated, with no other way to the selector of a new engine.
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    delete QQmlFileSelector::get(&m_engine);
    QT_WARNING_POP
    // Network images are kept in the data folder's cache.
    m_engine.setNetworkAccessManagerFactory(m_networkFactory.get());
    // Stored and picked pictures are fetched through it and decoded as JPEG or PNG only.
    PictureImageProvider::installOn(m_engine);
    m_context->navigator()->setRouteGenerator(&AppRouter::generateAvailableRoute);
    qCInfo(lcStartup).noquote() << "Pasta de dados:" << m_context->dataDir();
}

QString Application::lockFileName()
{
    return QStringLiteral("vindral.lock");
}

Application::~Application()
{
    m_compiledAhead.clear();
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
    // The window's QML and the first screen's are compiled on the engine's loader thread while
    // this one opens the databases: compiling needs nothing of the backend (the root objects
    // are read when the window is made), and load() and the first push then find them compiled
    // or wait for the rest.
    const QUrl mainQml(QStringLiteral("qrc:/Vindral/Main.qml"));
    m_engine.addImportPath(QStringLiteral("qrc:/"));
    compileAhead(mainQml);
    // The system's fonts (fontconfig's configuration and caches) are read here meanwhile: the
    // window's style asks for its font on the loader thread once the controls are imported,
    // which would read them there while the window waits. (The font database is shared and
    // guarded: a thread that asks while it is read waits for it.)
    QFontDatabase::families();
    if (reserveDataFolder())
        startBackend();
    if (m_problem == Problem::None)
        compileAhead(moduleUrl(u"screens/inicio/VerificacaoInicial.qml"));
    provideRootObjects();

    // Text fields tell assistive tools the text as drawn: a password only as its mask; buttons
    // tell whether they can be pressed.
    installTextFieldAccessibility();
    installButtonAccessibility();
    m_popupEscape = std::make_unique<PopupEscape>();
    qApp->installEventFilter(m_popupEscape.get());
    // Qt's own file dialog ends the process when a module of its implementation is missing:
    // each dialog is checked first and refused with a message instead.
    if (auto *picker = qobject_cast<DesktopFilePicker *>(m_context->device().filePicker.get())) {
        QQmlEngine *engine = &m_engine;
        picker->setDialogCheck([engine] {
            return DesktopFilePicker::missingQmlModules(*engine, DesktopFilePicker::dialogModules());
        });
    }
    m_engine.load(mainQml);
    if (m_engine.rootObjects().isEmpty())
        return false;
    // Within the screen's available area, where the user last left it.
    if (auto *window = qobject_cast<QQuickWindow *>(m_engine.rootObjects().constFirst()))
        WindowPlacement::restoreAndFollow(*window, *m_context->device().preferences);
    // Qt's own texts (its dialogs' buttons and labels) follow the window's language. The first
    // screen shows none of them: their files are read once the first frame is drawn
    // (afterFirstFrame()), and again at each change of language from then on.
    if (L10n *l10n = L10n::of(&m_engine)) {
        QObject::connect(l10n, &L10n::localeChanged, &m_engine, [this] {
            if (m_qtTexts)
                followQtTexts();
        });
    }
    if (m_problem == Problem::None) {
        m_context->navigator()->pushNamed(QStringLiteral("/"));
    } else {
        // No route leads anywhere from here: every screen would need the data folder.
        m_context->navigator()->pushAndRemoveAll(
            moduleUrl(u"screens/inicio/TelaFalhaInicio.qml"),
            {{QStringLiteral("pasta"), QDir::toNativeSeparators(m_context->dataDir())},
             {QStringLiteral("jaAberto"), m_problem == Problem::AlreadyOpen},
             {QStringLiteral("detalhe"), m_problemDetail}});
    }
    // What the first screen does not need waits for the first frame.
    // (The window is the context: it goes before this object does.)
    if (auto *window = qobject_cast<QQuickWindow *>(m_engine.rootObjects().constFirst())) {
        QObject::connect(
            window, &QQuickWindow::frameSwapped, window,
            [this, window] { QTimer::singleShot(0, window, [this] { afterFirstFrame(); }); }, Qt::SingleShotConnection);
    }
    // Start-up makes and drops much (the database's first reads, the check screen's compiled
    // QML, Qt's translation files); the allocator keeps what was freed (it trims only past 32 MiB,
    // see core/Allocator.h). Once the screen the user starts on is drawn, it goes back to the
    // system.
    whenFirstScreenShown([](const QUrl &) { QTimer::singleShot(0, qApp, [] { returnFreeMemory(); }); });
    if (m_options.selfTest)
        armSelfTest();
    // The start-up benchmark reads when the first frame and the first real screen are drawn.
    if (qEnvironmentVariableIsSet("VINDRAL_STARTUP_PROBE"))
        armStartupProbe();
    return true;
}

void Application::followQtTexts()
{
    L10n *l10n = L10n::of(&m_engine);
    if (!l10n)
        return;
    if (!m_qtTexts)
        m_qtTexts = std::make_unique<QtTranslations>();
    m_qtTexts->setLocale(l10n->localeName());
    m_engine.retranslate();
}

void Application::compileAhead(const QUrl &file)
{
    auto component = std::make_unique<QQmlComponent>(&m_engine);
    component->loadUrl(file, QQmlComponent::Asynchronous);
    m_compiledAhead.push_back(std::move(component));
}

void Application::afterFirstFrame()
{
    // The first screen is made: the engine keeps what was compiled for it.
    m_compiledAhead.clear();
    followQtTexts();
    // The system's network state: its backend loads plugins and libraries of its own.
    if (auto *system = qobject_cast<SystemConnectivity *>(m_context->device().connectivity.get()))
        system->startMonitoring();
    if (Backend *backend = m_context->backend())
        backend->startDeferredWork();
}

void Application::whenFirstScreenShown(std::function<void(const QUrl &)> feito)
{
    auto *window = qobject_cast<QQuickWindow *>(m_engine.rootObjects().constFirst());
    Navigator *navigator = m_context->navigator();
    const QUrl primeira = moduleUrl(u"screens/inicio/VerificacaoInicial.qml");
    auto mostrada = std::make_shared<bool>(false);
    auto verificar = [window, navigator, primeira, mostrada, feito] {
        if (*mostrada || !window || navigator->depth() == 0 || navigator->pages().back().source == primeira)
            return;
        *mostrada = true;
        const QUrl tela = navigator->pages().back().source;
        QObject::connect(
            window, &QQuickWindow::frameSwapped, qApp, [tela, feito] { feito(tela); }, Qt::SingleShotConnection);
        window->update();
    };
    QObject::connect(navigator, &Navigator::stackChanged, qApp, verificar);
    verificar();
}

// The self-test's end: the first verification screen has handed over to the screen the user
// starts on (or the start-up problem screen is up), and the window has drawn it.
void Application::armSelfTest()
{
    whenFirstScreenShown([](const QUrl &tela) {
        qCInfo(lcStartup).noquote() << "self-test: first screen shown:" << tela.toString();
        QCoreApplication::exit(0);
    });
    QTimer::singleShot(60000, qApp, [] {
        qCCritical(lcStartup).noquote() << "self-test: no first screen within 60 s";
        QCoreApplication::exit(1);
    });
}

// "first-frame" and "first-screen <address of the screen>" on standard output, as they happen;
// the application goes on.
void Application::armStartupProbe()
{
    auto *window = qobject_cast<QQuickWindow *>(m_engine.rootObjects().constFirst());
    QObject::connect(
        window, &QQuickWindow::frameSwapped, qApp,
        [] {
            std::puts("first-frame");
            std::fflush(stdout);
        },
        Qt::SingleShotConnection);
    whenFirstScreenShown([](const QUrl &tela) {
        std::printf("first-screen %s\n", qPrintable(tela.toString()));
        std::fflush(stdout);
    });
}

// One instance per data folder: a second one would share the database and the file store with
// the first while each believes it is alone (sessions, mail delivery, the local server's port).
// The lock lives in the folder and goes when the process ends, even by a crash (a lock whose
// process is gone is taken over). Separate processes that open the same database directly are
// not affected: the lock belongs to the application, not to the database.
bool Application::reserveDataFolder()
{
    const QString pasta = m_context->dataDir();
    m_lock = std::make_unique<FolderLock>(QDir(pasta).filePath(lockFileName()));
    const FolderLock::Result result = m_lock->tryLock();
    if (result == FolderLock::Result::Locked)
        return true;
    if (result == FolderLock::Result::HeldElsewhere) {
        m_problem = Problem::AlreadyOpen;
        qCWarning(lcStartup).noquote() << "Outra instância do Vindral já usa a pasta de dados" << pasta;
    } else {
        m_problem = Problem::BackendFailed;
        m_problemDetail = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(pasta),
                                                      result == FolderLock::Result::NoPermission
                                                          ? QStringLiteral("sem permissão de escrita")
                                                          : QStringLiteral("não foi possível criar arquivos"));
        qCWarning(lcStartup).noquote() << "Pasta de dados inutilizável:" << pasta;
    }
    m_lock.reset();
    return false;
}

// The backend and the services that must run from the first moment. One guarded block: the
// first failure skips the rest, is logged, and the application starts without them (screens
// that need the backend then fail on their own).
void Application::startBackend()
{
    try {
        Device &device = m_context->device();
        const QString settingsFile = device.paths.settingsFile();
        Settings settings = Settings::load(settingsFile);
        PictureDecoder::setLimits({settings.imageMaxPixels(), settings.imageMaxScans(), settings.imageDecodeMemoryBytes()});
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
            options.otherServerUrls = settings.serverUrls().mid(1);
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
        // Daily reports saved without a network send their kept photos and signatures.
        m_context->pendingReports().iniciar();
    } catch (const std::exception &e) {
        qCWarning(lcStartup).noquote() << QStringLiteral("Erro na inicialização do Firebase: ") + QString::fromUtf8(e.what());
        // Nothing that needs the data runs: the backend goes, and the window shows the problem.
        m_context->setBackend(nullptr);
        m_problem = Problem::BackendFailed;
        m_problemDetail = QString::fromUtf8(e.what());
    }
}

// Theme and locale services come with the context; the incident controller and the version gate
// follow, then the root navigator is handed to the notification service.
void Application::provideRootObjects()
{
    m_ocorrencias = std::make_unique<OcorrenciaController>();
    // Its background jobs act as the signed-in user and resume the jobs kept from earlier runs.
    m_ocorrencias->setApp(m_context.get());

    Backend *backend = m_context->backend();
    // Without a backend the folder is left as it is: the defaults stand in for its settings.
    const Settings settings = backend ? backend->settings() : Settings::fromMap({}, QProcessEnvironment::systemEnvironment());
    AppServices gate = AppServices::fromApp(*m_context);
    gate.webAddress = settings.webAddress();
    gate.systemLanguage = VerificadorVersao::linguaDoSistema();
    // Its view starts it when first shown and has it decide again when the theme or the language
    // changes (the whole root is rebuilt then).
    m_versionGate = std::make_unique<VerificadorVersao>(std::move(gate));

    m_root = std::make_unique<RootObjects>(m_ocorrencias.get(), m_versionGate.get());
    RootObjects::setCurrent(m_root.get());
    NotificationService::setNavigatorKey(m_context->navigator());
}

} // namespace vindral
