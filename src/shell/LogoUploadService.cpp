/*
 * Lets the signed-in user pick a logo, uploads it and writes its address into the profile, or
 * takes it out again. selecionarEEnviarLogo picks, uploads and saves in that order and returns the
 * address only once the profile is written; a cancelled pick or a failure gives no value. Its
 * upload and save failures are logged and shown, whereas those of removerLogo reach the caller.
 */
#include "shell/LogoUploadService.h"

#include "backend/Backend.h"
#include "device/Device.h"
#include "domain/conta/UsuariosRepository.h"
#include "l10n/AppLocalizations.h"
#include "shell/AppContext.h"
#include "shell/MessageBarService.h"
#include "shell/Navigator.h"
#include "services/ErrorMessage.h"
#include "shell/UploadService.h"

#include <QLoggingCategory>
#include <QPointer>

namespace vindral {

Q_LOGGING_CATEGORY(lcLogo, "vindral.logo")

LogoUploadService::LogoUploadService(AppContext &app, QObject *parent)
    : QObject(parent)
    , m_app(app)
    , m_upload(new UploadService(app, this))
{
}

QString LogoUploadService::pastaDoLogo(const QString &uid)
{
    return QStringLiteral("usuarios/") + uid + QStringLiteral("/branding");
}

QCoro::Task<std::optional<QString>> LogoUploadService::selecionarEEnviarLogo(int pageId, AppLocalizations l)
{
    QPointer<LogoUploadService> self(this);
    auto escolha = m_app.device().filePicker->pickImage(FilePicker::ImageSource::Gallery, 0, 90);
    const std::optional<QString> arquivo = co_await escolha;
    // A cancelled pick is not an error, so it ends without a message.
    if (!self || !arquivo)
        co_return std::nullopt;
    QString erro;
    try {
        // Looked up after the pick, as the user may have signed out while choosing.
        Backend *backend = m_app.backend();
        if (!backend || !backend->auth().currentUser())
            throw BackendError(QStringLiteral("no-current-user"), QStringLiteral("Nenhum usuário conectado."));
        // Copied before the upload, so the folder and the profile belong to the same account even
        // if the sign-in changes meanwhile.
        const QString uid = backend->auth().currentUser()->uid;
        auto envio = m_upload->uploadFotoInteligente(*arquivo, pastaDoLogo(uid), TipoUpload::perfil);
        const FotoEnviada resultado = co_await envio;
        if (!self)
            co_return std::nullopt;
        // The thumbnail is preferred; the original stands in when the upload gave none.
        const QString logo = resultado.urlThumb.isEmpty() ? resultado.urlOriginal : resultado.urlThumb;
        auto gravacao = UsuariosRepository(m_app.dataContext()).merge(uid, PerfilPatch::logoEmpresa(logo));
        co_await gravacao;
        co_return logo;
    } catch (const std::exception &e) {
        erro = errorMessage(e);
    }
    // Logged even when the service has gone; the error bar needs it alive, because m_app is
    // reached through it.
    qCWarning(lcLogo).noquote() << "Logo não enviado:" << erro;
    if (self && m_app.navigator()->isShown(pageId))
        m_app.messages()->showError(l.commonErrorMessage(erro));
    co_return std::nullopt;
}

QCoro::Task<> LogoUploadService::removerLogo()
{
    Backend *backend = m_app.backend();
    // Without a signed-in user there is no profile to change, so this returns quietly where the
    // upload would report an error.
    if (!backend || !backend->auth().currentUser())
        co_return;
    auto remocao = UsuariosRepository(m_app.dataContext()).update(backend->auth().currentUser()->uid, PerfilPatch::logoRemovido());
    co_await remocao;
}

} // namespace vindral

#include "moc_LogoUploadService.cpp"
