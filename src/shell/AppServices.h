#pragma once
// AppServices: what a screen's state (and the version gate) uses of the rest of the application,
// as shell services and replaceable operations. fromApp() wires them to the running application;
// a test builds one from its fixture and replaces the operations it needs to control (a read that
// hangs, an upload that fails, an access gate that only counts).
//
// One seam for every screen: add an operation here when a screen must reach outside its own
// state and a test must be able to stand in for it. Keep operations general (read a document,
// not read one screen's document) so that screens share them.

#include "backend/auth/AuthUser.h"
#include "device/AppInfo.h"
#include "domain/arquivos/FotoEnviada.h"
#include "domain/DocumentRepository.h"
#include "domain/configuracoes/Configuracoes.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace vindral {

class AppContext;
class AppLocalizations;
class Clock;
class DataContext;
class DialogHost;
class MessageBarService;
class Navigator;
class NovidadesService;
class PendingReportSync;
class UrlLauncher;

enum class TipoUpload;

struct AppServices
{
    // The shell.
    Clock *clock = nullptr;
    // The clock, and its time. Services built without a clock have no time to run on: these
    // throw (std::logic_error) instead of reading the machine's clock.
    Clock &relogio() const;
    QDateTime agora() const;
    Navigator *navigator = nullptr;
    DialogHost *dialogs = nullptr;
    MessageBarService *messages = nullptr;
    UrlLauncher *urlLauncher = nullptr;
    AppInfo appInfo;
    // The text catalogue of the user's locale.
    std::function<const AppLocalizations &()> catalogue;

    // Deployment settings and the system (empty without a backend).
    QString webAddress;
    // The support e-mail address the about screen shows.
    QString supportEmail;
    // The operating system's language ("pt", "fr", ...).
    QString systemLanguage;
    // The text of a deployment setting ("flag_service_url", "signup_background_url", ...) as the
    // backend of the moment has it; empty without a backend.
    std::function<QString(QString key)> deploymentSetting;

    // The session.
    // The signed-in user as last known locally; none when signed out.
    std::function<std::optional<AuthUser>()> currentUser;
    // Whether the signed-in user is the deployment's super administrator. The backend that owns
    // the `super_admin_email` setting (the embedded one, or the team server) says so in the
    // account's own record, so the answer follows the account (a sign-out, another sign-in, the
    // address verified later) and never comes from this machine's own settings. Screens ask
    // here rather than comparing addresses themselves.
    bool isSuperAdmin() const
    {
        const std::optional<AuthUser> user = currentUser ? currentUser() : std::nullopt;
        return user && user->superAdmin;
    }
    // Reads the signed-in user's fields again from the accounts backend.
    std::function<QCoro::Task<>()> reloadUser;
    std::function<QCoro::Task<>()> logout;
    // Sends the verification e-mail again: none when sent (or when the wait ran out), else the
    // error's text.
    std::function<QCoro::Task<std::optional<QString>>(QString email)> resendVerificationEmail;
    // Chooses the user's home and opens it, unless the calling page (pageId) is gone meanwhile.
    std::function<QCoro::Task<>(int pageId, AuthUser user)> accessGate;
    // The accounts' operations (AuthService), each answering a message when it failed and none
    // when it succeeded; without a backend they throw "unavailable".
    std::function<QCoro::Task<std::optional<QString>>(QString email, QString senha, const AppLocalizations &l)> loginEmail;
    // Also the redirection to the sign-up of an account without a profile
    // (AuthService::RedirectToRegister). pageId: the calling page.
    std::function<QCoro::Task<std::optional<QString>>(const AppLocalizations &l, int pageId)> loginGoogle;
    std::function<QCoro::Task<std::optional<QString>>(QString email, const AppLocalizations &l)> recuperarSenha;
    std::function<QCoro::Task<std::optional<QString>>(QString documento, QString email, const AppLocalizations &l,
                                                      QString nome, QString senha, QString sobrenome,
                                                      QString telefone, QString tipoConta)>
        cadastrarCompleto;
    std::function<QCoro::Task<std::optional<QString>>(QString documento, const AppLocalizations &l, QString nome,
                                                      QString sobrenome, QString telefone, QString tipoConta)>
        completarCadastroOAuth;
    // The signed-in account alone, and its password: these throw the backend's error
    // ("requires-recent-login" when the sign-in is too old).
    std::function<QCoro::Task<>()> deleteUser;
    // The account and its profile together (AuthService::deleteAccount): the profile goes back
    // when the account's deletion is refused; a stale sign-in is answered there (a message,
    // sign-out, the sign-in screen); any other failure is thrown. pageId: the calling page.
    std::function<QCoro::Task<>(int pageId, const AppLocalizations &l)> deleteAccount;
    std::function<QCoro::Task<>(QString senha)> updatePassword;
    // The signed-in account's own photo address; throws the backend's error.
    std::function<QCoro::Task<>(QString url)> updateAccountPhoto;

    // The device.
    // Puts a text on the system clipboard.
    std::function<void(QString texto)> copiarTexto;
    // True when the network is reachable.
    std::function<QCoro::Task<bool>()> checkConnectivity;
    // The alert shown instead of signing out while offline; completes when it closes.
    std::function<QCoro::Task<>()> mostrarAlertaBloqueioLogout;

    // The stored data, as the signed-in user: what the repositories of domain/ are built on
    // (`NotasRepository notas(services()->data)`). Their operations fail with "unavailable"
    // while the application has no backend.
    std::shared_ptr<const DataContext> data;

    // The minimum version the operator allows (app_settings/app_version); none when the document
    // does not exist. Throws the backend's error.
    std::function<QCoro::Task<std::optional<VersaoMinima>>(ReadFrom from)> readVersaoMinima;
    // The in-app notification of a project event to the project's owner and client members (never
    // the sender); never fails.
    std::function<QCoro::Task<>(QString obraId, QString titulo, QString mensagem, QString tipo)> enviarAlerta;

    // The audit record of an action of the signed-in user (a file generated or downloaded names
    // it in `arquivo`); nothing when nobody is signed in; never fails.
    std::function<QCoro::Task<>(QString detalhe, QString obraId, QString tipoAcao, QString arquivo)> registrarAcao;

    // The application's own services, kept by the application (a test may hand its own).
    // Daily reports saved without a network, waiting for their files to go out.
    PendingReportSync *pendingReports = nullptr;
    // The what's-new switches and their announcement.
    NovidadesService *novidades = nullptr;

    // Backend functions, as the signed-in user: the function's answer, or its error thrown.
    std::function<QCoro::Task<QVariant>(QString name, QVariant data)> callFunction;

    // Pictures.
    // Uploads a picked picture into the folder with the `perfil` profile and answers what it
    // stored; throws when the upload fails.
    std::function<QCoro::Task<FotoEnviada>(QString arquivo, QString pasta)> uploadPhoto;
    // Hands a stored picture to the deferred deletion; never fails.
    std::function<QCoro::Task<>(QString url)> deletarImagem;
    // Uploads a picked picture into the folder with the compression of `tipo`; answers as
    // uploadPhoto and throws when the upload fails.
    std::function<QCoro::Task<FotoEnviada>(QString arquivo, QString pasta, TipoUpload tipo)> uploadPhotoOfKind;
    // Lists the pictures the next uploadPhotoOfKind calls will send, in order, so that they are
    // compressed ahead of their uploads. May be empty (nothing is prepared ahead).
    std::function<void(QStringList arquivos, TipoUpload tipo)> preparePhotos;
    // Stores the bytes unchanged at the storage path and answers their download address; throws
    // when the upload fails.
    std::function<QCoro::Task<QString>(QString caminho, QByteArray bytes, QString contentType)> uploadBytes;
    // Queues stored files for the deferred deletion: false when the queue could not be written.
    std::function<QCoro::Task<bool>(QStringList urls)> agendarDelecao;
    // The image picker: one image from the camera or the gallery (none when cancelled), or any
    // number from the gallery; `quality` is the JPEG quality asked for. Throws when it fails.
    std::function<QCoro::Task<std::optional<QString>>(bool camera, int quality)> pickImage;
    std::function<QCoro::Task<QStringList>(int quality)> pickImages;
    // The file pickers: files to open (one, or any number), and the path to save a file at (none
    // when cancelled).
    std::function<QCoro::Task<QStringList>(QStringList nameFilters, bool multiple)> pickFiles;
    std::function<QCoro::Task<std::optional<QString>>(QString suggestedName, QStringList nameFilters, QString title)> saveFile;
    // The same two for work that outlives the screen that starts it (a cover uploaded in the
    // background after the screen closed): run by the application's own picture services, with
    // the upload kind given. The upload throws UploadError.
    std::function<QCoro::Task<FotoEnviada>(QString arquivo, QString pasta, TipoUpload tipo)> uploadPhotoInBackground;
    std::function<QCoro::Task<>(QString url)> deleteImageInBackground;
    // Picks, uploads and records the company logo: its address, or none when cancelled or failed
    // (the failure already shown while the page is shown).
    std::function<QCoro::Task<std::optional<QString>>(int pageId, const AppLocalizations &l)> selecionarEEnviarLogo;
    // Deletes `logo_empresa_url` from the user document; the stored image stays.
    std::function<QCoro::Task<>()> removerLogo;

    // The operations of the running application. The picture services they use are made on
    // first use as children of `owner` (each user of the upload service has its own).
    static AppServices fromApp(AppContext &app, QObject *owner = nullptr);
};

// Whether the device is online by the services' connectivity check: a check that fails counts as
// offline; `skipCheck` is the answer when no check is set.
QCoro::Task<bool> checkConnection(const AppServices &s, bool skipCheck = false);

} // namespace vindral
