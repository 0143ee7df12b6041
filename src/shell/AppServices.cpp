/*
 * Binds the operations a screen may call to the running application. fromApp() copies the shell
 * pointers and the plain settings into the struct, then fills the rest with lambdas, most of which
 * hold a guarded pointer to the AppContext and look up the backend or service again at each call.
 * Many of them hand over to the coroutines of the anonymous namespace. Once the application or its
 * backend is gone, an operation throws "unavailable", answers an error text or ends with an empty
 * result, depending on what its caller can handle. The picture operations of one fromApp() call
 * share one set of services, while the background ones make their own for each call.
 */
#include "shell/AppServices.h"

#include "backend/Backend.h"
#include "core/Clock.h"
#include "device/Clipboard.h"
#include "device/Device.h"
#include "domain/DataContext.h"
#include "domain/configuracoes/ConfiguracoesRepository.h"
#include "l10n/AppLocalizations.h"
#include "l10n/SupportedLocales.h"
#include "shell/AppContext.h"
#include "shell/AuditoriaService.h"
#include "shell/AuthGateService.h"
#include "shell/AuthService.h"
#include "shell/ConnectivityService.h"
#include "services/GarbageCollectorService.h"
#include "services/InternalNotificationService.h"
#include "shell/LogoUploadService.h"
#include "shell/UploadService.h"
#include "theme/LocaleService.h"

#include <QLocale>
#include <QPointer>

#include <stdexcept>

namespace vindral {

namespace {

// Each operation is a named coroutine taking its arguments by value, so that it outlives the
// screen that started it.

Backend &backendOf(const QPointer<AppContext> &app)
{
    // Two cases: the guarded pointer turns null when the context is destroyed, and a live context
    // may have no backend attached. The reference holds only until setBackend() replaces the
    // backend, so callers fetch it for each operation and do not keep it.
    if (!app || !app->backend())
        throw BackendError(QStringLiteral("unavailable"), QStringLiteral("backend indisponível"));
    return *app->backend();
}

// The exception of backendOf() is raised inside the coroutine, so the caller meets it when
// awaiting the task, not when making the call.
QCoro::Task<> recarregarUsuario(QPointer<AppContext> app)
{
    auto recarga = backendOf(app).auth().reload();
    co_await recarga;
}

QCoro::Task<> alertar(QPointer<AppContext> app, QString obraId, QString titulo, QString mensagem, QString tipo)
{
    // A missing backend ends the alert quietly instead of going through backendOf(), which would
    // throw: a notification must not fail the action that caused it.
    if (!app || !app->backend())
        co_return;
    // The sender and the backend's context are taken now: the notification outlives both.
    const std::optional<AuthUser> usuario = app->backend()->auth().currentUser();
    if (!usuario)
        co_return;
    auto envio = InternalNotificationService::enviarAlerta(app->dataContext(), usuario->uid, obraId,
                                                           titulo, mensagem, tipo);
    co_await envio;
}

QCoro::Task<bool> agendar(QPointer<AppContext> app, QStringList urls)
{
    // Without the application nothing is queued, and false is also the answer for a queue that
    // could not be written, so callers have one failure to handle.
    if (!app)
        co_return false;
    auto agendamento = app->collector().agendarDelecao(urls);
    co_return co_await agendamento;
}

QCoro::Task<std::optional<QString>> escolherImagem(QPointer<AppContext> app, bool camera, int qualidade)
{
    // The same answer as a cancelled pick, so a screen needs no separate case for an application
    // that has gone.
    if (!app)
        co_return std::nullopt;
    auto escolha = app->device().filePicker->pickImage(
        camera ? FilePicker::ImageSource::Camera : FilePicker::ImageSource::Gallery, 0, qualidade);
    co_return co_await escolha;
}

QCoro::Task<QStringList> escolherImagens(QPointer<AppContext> app, int qualidade)
{
    if (!app)
        co_return QStringList();
    auto escolha = app->device().filePicker->pickImages(0, qualidade);
    co_return co_await escolha;
}

QCoro::Task<QStringList> escolherArquivos(QPointer<AppContext> app, QStringList filtros, bool varios)
{
    if (!app)
        co_return QStringList();
    auto escolha = app->device().filePicker->pickFiles(filtros, varios);
    co_return co_await escolha;
}

QCoro::Task<std::optional<QString>> escolherOndeSalvar(QPointer<AppContext> app, QString nome, QStringList filtros,
                                                       QString titulo)
{
    if (!app)
        co_return std::nullopt;
    auto escolha = app->device().filePicker->saveFile(nome, filtros, titulo);
    co_return co_await escolha;
}

QCoro::Task<QString> semEnvio()
{
    // The throw alone would not make this a coroutine: the co_return after it, though not reached,
    // does. Without it the error would leave at the call itself instead of travelling in the task.
    throw BackendError(QStringLiteral("unavailable"), QStringLiteral("Serviço de upload indisponível."));
    co_return {};
}

QCoro::Task<QVariant> chamarFuncao(QPointer<AppContext> app, QString name, QVariant data)
{
    auto chamada = backendOf(app).functionsClient().call(name, data);
    co_return co_await chamada;
}

QCoro::Task<std::optional<QString>> reenviarVerificacao(QPointer<AppContext> app, QString email)
{
    // A service that is not null also proves that the application is there, which is why
    // app->locale() is used below without another check.
    AuthService *auth = app ? app->authService() : nullptr;
    // The result carries the error's text and none means sent, so a missing backend is answered as
    // text and not thrown.
    if (!auth)
        co_return QStringLiteral("backend indisponível");
    auto envio = auth->reenviarEmailVerificacao(email, SupportedLocales::catalogueFor(app->locale()->name()));
    co_return co_await envio;
}

AuthService &contas(const QPointer<AppContext> &app)
{
    // Tests the service and not the backend: setBackend() deletes the AuthService before it
    // replaces the backend, and leaves it null when no backend is given.
    if (!app || !app->authService())
        throw BackendError(QStringLiteral("unavailable"), QStringLiteral("backend indisponível"));
    return *app->authService();
}

// The AuthService of the moment, for one call: it goes with the backend it works with.
template<typename T, typename Call>
QCoro::Task<T> comContas(QPointer<AppContext> app, Call call)
{
    // `call` is a parameter by value, so its captures live in this coroutine's frame until the
    // operation ends, even if the lambda that made it is gone. T has to be named by the caller,
    // since it cannot be deduced from the arguments.
    auto operacao = call(contas(app));
    co_return co_await operacao;
}

QCoro::Task<> registrar(QPointer<AppContext> app, QString detalhe, QString obraId, QString tipoAcao, QString arquivo)
{
    if (!app)
        co_return;
    auto registro = app->auditoria().registrarAcao(std::move(detalhe), std::move(obraId), std::move(tipoAcao),
                                                   std::move(arquivo));
    co_await registro;
}

QCoro::Task<> sair(QPointer<AppContext> app)
{
    // With no AuthService there is no session to end, so the sign-out completes without an error.
    if (AuthService *auth = app ? app->authService() : nullptr) {
        auto saida = auth->logout();
        co_await saida;
    }
}

QCoro::Task<> portaoDeAcesso(QPointer<AppContext> app, int pageId, AuthUser user)
{
    if (!app)
        co_return;
    co_await AuthGateService::redirecionarUsuario(*app, pageId, user);
}

// The counterpart of semEnvio() for uploads that answer a FotoEnviada; both branches of a
// conditional must have the same task type.
QCoro::Task<FotoEnviada> semServicoDeUpload()
{
    throw BackendError(QStringLiteral("unavailable"), QStringLiteral("Serviço de upload indisponível."));
    co_return {};
}

QCoro::Task<> nada()
{
    // Makes this a coroutine whose task is already complete, for operations that have nothing to
    // do but must still return something to await.
    co_return;
}

QCoro::Task<bool> semConexao()
{
    co_return false;
}

QCoro::Task<std::optional<QString>> nenhumLogo()
{
    co_return std::nullopt;
}

// The picture services of one owner, made on first use.
struct ServicosDeImagem
{
    QPointer<AppContext> app;
    QPointer<QObject> owner;
    // Tells "no owner was given" from "the owner was destroyed", since `owner` is null in both
    // cases. In the first the application becomes the parent; in the second no new service may be
    // made.
    bool ownerGiven = false;
    QPointer<UploadService> upload;
    QPointer<LogoUploadService> logo;

    UploadService *uploadService()
    {
        // Made again only while its parent can exist. When a screen given as owner closes, its
        // child service is deleted and `upload` turns null; `owner` is null and ownerGiven true,
        // so this answers null and the caller uses its fallback.
        if (!upload && app && (owner || !ownerGiven))
            upload = new UploadService(*app, owner ? owner.data() : app.data());
        return upload;
    }
    LogoUploadService *logoService()
    {
        // Follows the rule of uploadService(), but is made separately, so an owner that never
        // touches the logo gets no logo service.
        if (!logo && app && (owner || !ownerGiven))
            logo = new LogoUploadService(*app, owner ? owner.data() : app.data());
        return logo;
    }
};

// A picture service of the application made for one call and dropped after it: the call outlives
// the screen that started it (the application ends it when it goes first).
QCoro::Task<FotoEnviada> enviarPelaAplicacao(QPointer<AppContext> app, QString arquivo, QString pasta, TipoUpload tipo)
{
    // Awaiting the failing task rethrows its error here, so the caller sees the same "unavailable"
    // as from an upload made through an owner.
    if (!app)
        co_return co_await semServicoDeUpload();
    // Guarded although it was just made: as a child of the application it may be deleted during
    // the wait.
    QPointer<UploadService> upload(new UploadService(*app, app.data()));
    // Keeps a failure until the service has been released, so that success and failure share one
    // clean-up.
    std::exception_ptr erro;
    FotoEnviada resultado;
    try {
        auto envio = upload->uploadFotoInteligente(std::move(arquivo), std::move(pasta), tipo);
        resultado = co_await envio;
    } catch (...) {
        erro = std::current_exception();
    }
    // Null when the application went first and took the service with it. deleteLater() waits for
    // the event loop, so service code still on the stack can return before the object goes.
    if (upload)
        upload->deleteLater();
    if (erro)
        std::rethrow_exception(erro);
    co_return resultado;
}

QCoro::Task<> deletarPelaAplicacao(QPointer<AppContext> app, QString url)
{
    // No application means no service to do the deletion, and the task ends without an error,
    // unlike an upload, whose caller waits for a result.
    if (!app)
        co_return;
    QPointer<UploadService> upload(new UploadService(*app, app.data()));
    auto exclusao = upload->deletarImagem(std::move(url));
    co_await exclusao;
    if (upload)
        upload->deleteLater();
}

} // namespace

Clock &AppServices::relogio() const
{
    if (!clock)
        throw std::logic_error("the services were built without a clock");
    return *clock;
}

QDateTime AppServices::agora() const
{
    return relogio().now();
}

// The plain pointers copied here (clock, navigator, dialogs, messages and so on) carry no guard,
// so the context must outlive their use. The lambdas check theirs at each call.
AppServices AppServices::fromApp(AppContext &context, QObject *owner)
{
    QPointer<AppContext> app(&context);
    AppServices s;
    s.clock = &context.clock();
    s.navigator = context.navigator();
    s.dialogs = context.dialogs();
    s.messages = context.messages();
    s.urlLauncher = context.device().urlLauncher.get();
    s.appInfo = context.device().appInfo;
    // Reads the locale's name at each call, so a language chosen later shows in the next text
    // asked for.
    s.catalogue = [app]() -> const AppLocalizations & {
        return SupportedLocales::catalogueFor(app ? app->locale()->name() : QString());
    };
    // Read once: a backend attached after this call does not change these two, whereas
    // deploymentSetting asks the backend of the moment.
    if (Backend *backend = context.backend()) {
        s.webAddress = backend->settings().webAddress();
        s.supportEmail = backend->settings().supportEmail();
    }
    // Keeps the part before the first underscore: "pt_BR" gives "pt".
    s.systemLanguage = QLocale::system().name().section(u'_', 0, 0);
    s.copiarTexto = [app](QString texto) {
        if (app && app->device().clipboard)
            app->device().clipboard->setText(texto);
    };
    s.deploymentSetting = [app](QString key) {
        return app && app->backend() ? app->backend()->settings().string(key) : QString();
    };

    s.currentUser = [app]() -> std::optional<AuthUser> {
        return app && app->backend() ? app->backend()->auth().currentUser() : std::nullopt;
    };
    s.reloadUser = [app] { return recarregarUsuario(app); };
    s.logout = [app] { return sair(app); };
    s.resendVerificationEmail = [app](QString email) { return reenviarVerificacao(app, email); };
    s.accessGate = [app](int pageId, AuthUser user) { return portaoDeAcesso(app, pageId, user); };
    using Resposta = std::optional<QString>;
    // The texts are copied into the inner lambda but `l` stays a reference to the caller's
    // catalogue, so that catalogue must stay alive while the operation uses it. The other account
    // operations that capture `&l` follow the same rule.
    s.loginEmail = [app](QString email, QString senha, const AppLocalizations &l) {
        return comContas<Resposta>(app, [=, &l](AuthService &a) { return a.loginEmail(email, senha, l); });
    };
    s.loginGoogle = [app](const AppLocalizations &l, int pageId) {
        return comContas<Resposta>(app, [=, &l](AuthService &a) { return a.loginGoogle(l, pageId); });
    };
    s.recuperarSenha = [app](QString email, const AppLocalizations &l) {
        return comContas<Resposta>(app, [=, &l](AuthService &a) { return a.recuperarSenha(email, l); });
    };
    s.cadastrarCompleto = [app](QString documento, QString email, const AppLocalizations &l, QString nome,
                                QString senha, QString sobrenome, QString telefone, QString tipoConta) {
        return comContas<Resposta>(app, [=, &l](AuthService &a) {
            return a.cadastrarCompleto(documento, email, l, nome, senha, sobrenome, telefone, tipoConta);
        });
    };
    s.completarCadastroOAuth = [app](QString documento, const AppLocalizations &l, QString nome, QString sobrenome,
                                     QString telefone, QString tipoConta) {
        return comContas<Resposta>(app, [=, &l](AuthService &a) {
            return a.completarCadastroOAuth(documento, l, nome, sobrenome, telefone, tipoConta);
        });
    };
    s.deleteUser = [app] { return comContas<void>(app, [](AuthService &a) { return a.deleteUser(); }); };
    // Copies the catalogue instead of referring to it: the copy stays in the frame of comContas()
    // until the deletion ends, whatever becomes of the caller's.
    s.deleteAccount = [app](int pageId, const AppLocalizations &l) {
        return comContas<void>(app, [pageId, l](AuthService &a) { return a.deleteAccount(pageId, l); });
    };
    s.updatePassword = [app](QString senha) {
        return comContas<void>(app, [=](AuthService &a) { return a.updatePassword(senha); });
    };

    s.updateAccountPhoto = [app](QString url) {
        return comContas<void>(app, [=](AuthService &a) { return a.updatePhotoURL(url); });
    };

    // An application that has gone counts as offline.
    s.checkConnectivity = [app]() {
        return app ? ConnectivityService::isOnline(*app->connectivity()) : semConexao();
    };
    s.mostrarAlertaBloqueioLogout = [app]() {
        return app ? ConnectivityService::mostrarAlertaBloqueioLogout(*app->dialogs()) : nada();
    };

    s.data = context.dataContext();
    // Captures the shared pointer and not `s`, which is a local returned by value: a reference to
    // it would dangle after the return.
    s.readVersaoMinima = [data = s.data](ReadFrom from) { return ConfiguracoesRepository(data).versaoMinima(from); };
    s.enviarAlerta = [app](QString obraId, QString titulo, QString mensagem, QString tipo) {
        return alertar(app, obraId, titulo, mensagem, tipo);
    };
    s.registrarAcao = [app](QString detalhe, QString obraId, QString tipoAcao, QString arquivo) {
        return registrar(app, std::move(detalhe), std::move(obraId), std::move(tipoAcao), std::move(arquivo));
    };
    // Asking for these two creates them if nobody has yet; they belong to the application, not to
    // `owner`.
    s.pendingReports = &context.pendingReports();
    s.novidades = &context.novidades();
    s.callFunction = [app](QString name, QVariant data) { return chamarFuncao(app, name, data); };

    // Shared by the picture lambdas and by copies of the returned struct, so that preparePhotos
    // and uploadPhotoOfKind reach the same service and the pictures prepared are those then sent.
    auto imagens = std::make_shared<ServicosDeImagem>();
    imagens->app = app;
    imagens->owner = owner;
    imagens->ownerGiven = owner != nullptr;
    s.uploadPhoto = [imagens](QString arquivo, QString pasta) {
        UploadService *upload = imagens->uploadService();
        return upload ? upload->uploadFotoInteligente(std::move(arquivo), std::move(pasta), TipoUpload::perfil)
                      : semServicoDeUpload();
    };
    s.deletarImagem = [imagens](QString url) {
        UploadService *upload = imagens->uploadService();
        return upload ? upload->deletarImagem(std::move(url)) : nada();
    };
    s.uploadPhotoOfKind = [imagens](QString arquivo, QString pasta, TipoUpload tipo) {
        UploadService *upload = imagens->uploadService();
        return upload ? upload->uploadFotoInteligente(std::move(arquivo), std::move(pasta), tipo) : semServicoDeUpload();
    };
    s.preparePhotos = [imagens](QStringList arquivos, TipoUpload tipo) {
        if (UploadService *upload = imagens->uploadService())
            upload->adiantarCompressao(arquivos, tipo);
    };
    // The service takes the bytes before the path, the reverse of this operation's order.
    s.uploadBytes = [imagens](QString caminho, QByteArray bytes, QString contentType) {
        UploadService *upload = imagens->uploadService();
        return upload ? upload->enviarBytes(std::move(bytes), std::move(caminho), std::move(contentType)) : semEnvio();
    };
    s.agendarDelecao = [app](QStringList urls) { return agendar(app, urls); };
    s.pickImage = [app](bool camera, int qualidade) { return escolherImagem(app, camera, qualidade); };
    s.pickImages = [app](int qualidade) { return escolherImagens(app, qualidade); };
    s.pickFiles = [app](QStringList filtros, bool varios) { return escolherArquivos(app, filtros, varios); };
    s.saveFile = [app](QString nome, QStringList filtros, QString titulo) {
        return escolherOndeSalvar(app, nome, filtros, titulo);
    };
    // Goes through `app` and not `imagens`, so closing the owner does not end the upload.
    s.uploadPhotoInBackground = [app](QString arquivo, QString pasta, TipoUpload tipo) {
        return enviarPelaAplicacao(app, std::move(arquivo), std::move(pasta), tipo);
    };
    s.deleteImageInBackground = [app](QString url) { return deletarPelaAplicacao(app, std::move(url)); };
    s.selecionarEEnviarLogo = [imagens](int pageId, const AppLocalizations &l) {
        LogoUploadService *logo = imagens->logoService();
        return logo ? logo->selecionarEEnviarLogo(pageId, l) : nenhumLogo();
    };
    s.removerLogo = [imagens]() {
        LogoUploadService *logo = imagens->logoService();
        return logo ? logo->removerLogo() : nada();
    };
    return s;
}

QCoro::Task<bool> checkConnection(const AppServices &s, bool skipCheck)
{
    // A copy: the caller's services need not outlive the wait.
    const std::function<QCoro::Task<bool>()> verificar = s.checkConnectivity;
    // Calling an empty std::function would throw std::bad_function_call, which the catch below
    // would turn into "offline" and so lose skipCheck.
    if (!verificar)
        co_return skipCheck;
    // The call sits inside the try as well as the wait, because a replaced operation may throw
    // before it returns a task.
    try {
        auto verificacao = verificar();
        co_return co_await verificacao;
    } catch (const std::exception &) {
        co_return false;
    }
}

} // namespace vindral
