#include "shell/PdfShell.h"

#include "backend/Backend.h"
#include "core/Clock.h"
#include "backend/BackendError.h"
#include "device/Device.h"
#include "domain/conta/UsuariosRepository.h"
#include "device/FilePicker.h"
#include "device/UrlLauncher.h"
#include "l10n/AppLocalizations.h"
#include "l10n/SupportedLocales.h"
#include "shell/AppContext.h"
#include "shell/MessageBarService.h"
#include "shell/PendingReportSync.h"
#include "theme/LocaleService.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QPointer>
#include <QUrl>

namespace vindral {

QCoro::Task<bool> salvarEAbrir(AppContext &app, QByteArray bytes, QString nomeSugerido, QString titulo)
{
    QPointer<AppContext> a(&app);
    FilePicker *picker = app.device().filePicker.get();
    if (!picker)
        co_return false;
    auto escolha = picker->saveFile(nomeSugerido, {QStringLiteral("PDF (*.pdf)")}, titulo);
    const std::optional<QString> escolhido = co_await escolha;
    if (!a || !escolhido || escolhido->isEmpty())
        co_return false;
    QString caminho = *escolhido;
    if (!caminho.endsWith(QLatin1String(".pdf"))) {
        caminho += QStringLiteral(".pdf");
        // The dialog asked about the name chosen, not about this one: an existing file of this
        // name is not replaced unasked.
        if (QFileInfo::exists(caminho)) {
            const AppLocalizations &t = SupportedLocales::catalogueFor(a->locale() ? a->locale()->name() : QString());
            throw std::runtime_error(t.pdfErrFileExists(QFileInfo(caminho).fileName()).toStdString());
        }
    }
    QSaveFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(bytes) != bytes.size() || !arquivo.commit())
        throw PdfFalhaDeArquivo(arquivo.errorString().toStdString());
    if (UrlLauncher *launcher = a->device().urlLauncher.get()) {
        auto abertura = launcher->open(QUrl::fromLocalFile(caminho));
        co_await abertura;
    }
    co_return true;
}

namespace {

QCoro::Task<bool> salvarSeAinda(QPointer<AppContext> a, QByteArray bytes, QString nomeSugerido, QString titulo)
{
    if (!a)
        co_return false;
    auto salvamento = salvarEAbrir(*a, std::move(bytes), std::move(nomeSugerido), std::move(titulo));
    co_return co_await salvamento;
}

// The profile of an account, through the users' repository as the signed-in user.
QCoro::Task<std::optional<PerfilUsuario>> lerPerfil(QPointer<AppContext> a, QString uid)
{
    if (!a)
        throw BackendError(QStringLiteral("unavailable"), QStringLiteral("Backend indisponível."));
    const UsuariosRepository usuarios(a->dataContext());
    auto leitura = usuarios.read(uid);
    co_return co_await leitura;
}

// A file of the application's file store by its download address, read with the signed-in
// user's rights; an address of another store is refused by the store.
QCoro::Task<QByteArray> lerArquivo(QPointer<AppContext> a, QString endereco)
{
    if (!a || !a->backend())
        throw BackendError(QStringLiteral("unavailable"), QStringLiteral("Backend indisponível."));
    FileStorage &arquivos = a->backend()->files();
    auto leitura = arquivos.getData(arquivos.refFromUrl(endereco).fullPath);
    co_return co_await leitura;
}

} // namespace

PdfHost pdfHost(AppContext &app)
{
    const QPointer<AppContext> a(&app);
    PdfHost host;
    host.conta = [a]() -> QString {
        Backend *backend = a ? a->backend() : nullptr;
        const std::optional<AuthUser> usuario = backend ? backend->auth().currentUser() : std::nullopt;
        return usuario ? usuario->uid : QString();
    };
    host.perfil = [a](QString uid) { return lerPerfil(a, std::move(uid)); };
    host.lerArquivo = [a](QString endereco) { return lerArquivo(a, std::move(endereco)); };
    host.localeName = app.locale() ? app.locale()->name() : QString();
    host.agora = [a] { return a ? a->clock().now() : QDateTime::currentDateTime(); };
    // Photos kept on this installation are read only from the folder of pending report photos:
    // a path written on another machine names nothing here.
    host.caminhoLocalPermitido = [a](const QString &caminho) {
        return a && a->pendingReports().dentroDaPasta(caminho);
    };
    host.salvarEAbrir = [a](QByteArray bytes, QString nome, QString titulo) {
        return salvarSeAinda(a, std::move(bytes), std::move(nome), std::move(titulo));
    };
    host.mostrarErro = [a](const QString &texto) {
        if (a && a->messages())
            a->messages()->showError(texto);
    };
    return host;
}

} // namespace vindral
