#include "shell/PdfShell.h"

#include "backend/Backend.h"
#include "core/Clock.h"
#include "device/Device.h"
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

} // namespace

PdfHost pdfHost(AppContext &app)
{
    const QPointer<AppContext> a(&app);
    PdfHost host;
    host.backend = app.backend();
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
