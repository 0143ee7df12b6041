/*
 * Binds the profile page's outside operations (photo, logo, connectivity, sign-out warning) to
 * functions that can be called even after the objects behind them are gone. Each function tests
 * its guarded pointer when called and otherwise returns a ready substitute task: the photo upload
 * fails with an error, the others finish quietly.
 */
#include "screens/perfil_gestor/PerfilController.h"

#include "backend/BackendError.h"
#include "services/AppContext.h"
#include "services/ConnectivityService.h"
#include "services/LogoUploadService.h"
#include "services/UploadService.h"

#include <QPointer>

namespace vindral {

namespace {

// The co_return is never reached, but it makes this a coroutine: the exception is then kept in the
// task and surfaces where the task is awaited, not at the call.
QCoro::Task<QVariantMap> semServicoDeUpload()
{
    throw BackendError(QStringLiteral("unavailable"), QStringLiteral("Serviço de upload indisponível."));
    co_return {};
}

QCoro::Task<> nada()
{
    co_return;
}

// With the application gone, the answer is "offline".
QCoro::Task<bool> semConexao()
{
    co_return false;
}

QCoro::Task<std::optional<QString>> nenhumLogo()
{
    co_return std::nullopt;
}

} // namespace

// The upload and logo services are the page's own (children of `dono`), as each user of the
// upload service makes its own instance.
PerfilServicos PerfilServicos::doApp(AppContext &app, QObject *dono)
{
    // Guarded pointers, since the functions built below may be kept longer than the application or
    // `dono`, whose destruction also deletes the two services.
    QPointer<AppContext> contexto(&app);
    QPointer<UploadService> upload(new UploadService(app, dono));
    QPointer<LogoUploadService> logo(new LogoUploadService(app, dono));

    PerfilServicos s;
    s.uploadFoto = [upload](QString arquivo, QString pasta) {
        return upload ? upload->uploadFotoInteligente(std::move(arquivo), std::move(pasta), TipoUpload::perfil)
                      : semServicoDeUpload();
    };
    s.deletarImagem = [upload](QString url) { return upload ? upload->deletarImagem(std::move(url)) : nada(); };
    s.selecionarEEnviarLogo = [logo](int pageId, const AppLocalizations &l) {
        return logo ? logo->selecionarEEnviarLogo(pageId, l) : nenhumLogo();
    };
    s.removerLogo = [logo]() { return logo ? logo->removerLogo() : nada(); };
    s.isOnline = [contexto]() {
        return contexto ? ConnectivityService::isOnline(*contexto->connectivity()) : semConexao();
    };
    s.mostrarAlertaBloqueioLogout = [contexto]() {
        return contexto ? ConnectivityService::mostrarAlertaBloqueioLogout(*contexto->dialogs()) : nada();
    };
    return s;
}

} // namespace vindral
