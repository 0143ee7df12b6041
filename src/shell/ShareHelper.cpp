/*
 * Passes texts and files to the device's share function and reduces every outcome to a result or
 * none. Both share methods return early when there is nothing to send, otherwise they start the
 * share and leave the waiting, logging and error bar to one common coroutine.
 */
#include "shell/ShareHelper.h"

#include "device/Device.h"
#include "shell/AppContext.h"
#include "shell/MessageBarService.h"
#include "services/ErrorMessage.h"

#include <QLoggingCategory>
#include <QPointer>

#include <stdexcept>

namespace vindral {

Q_LOGGING_CATEGORY(lcShare, "vindral.share")

namespace {

// Waits for the share and turns a refusal or an error into none, logged after `prefixoLog` and
// shown as `mensagemFalha` in a red bar.
QCoro::Task<std::optional<Share::Result>> aguardar(AppContext &app, QCoro::Task<Share::Result> envio, QString prefixoLog,
                                                   QString mensagemFalha)
{
    // The context can be destroyed while the share is awaited, so the error bar is shown only if
    // this pointer still holds it.
    QPointer<AppContext> vivo(&app);
    QString erro;
    try {
        const Share::Result r = co_await envio;
        if (r != Share::Result::Failed)
            co_return r;
        // A Failed result brings no exception text, so the log gets this fixed reason.
        erro = QStringLiteral("nada foi compartilhado");
    } catch (const std::exception &e) {
        erro = errorMessage(e);
    }
    qCWarning(lcShare).noquote() << prefixoLog + erro;
    if (vivo && !mensagemFalha.isEmpty())
        vivo->messages()->showError(mensagemFalha);
    co_return std::nullopt;
}

} // namespace

QRectF ShareHelper::origemSegura(const QRectF &janela, const std::optional<QRectF> &componente)
{
    // A 400 by 800 window at (0, 0) gives the area (1, 1, 398, 798); a 50 by 50 component at (-10,
    // 0) is then cut to (1, 1, 39, 49).
    const QRectF area = janela.adjusted(1, 1, -1, -1);
    if (area.width() <= 0 || area.height() <= 0)
        return QRectF(0, 0, 1, 1);
    const QRectF centro(area.center().x(), area.center().y(), 1, 1);
    if (!componente)
        return centro;
    const QRectF dentro = componente->intersected(area);
    return dentro.width() > 0 && dentro.height() > 0 ? dentro : centro;
}

QCoro::Task<std::optional<Share::Result>> ShareHelper::compartilharTexto(AppContext &app, QString assunto,
                                                                         QString mensagemFalha, QString texto)
{
    texto = texto.trimmed();
    if (texto.isEmpty())
        co_return std::nullopt;
    auto envio = aguardar(app, app.device().share->shareText(texto, assunto),
                          QStringLiteral("❌ Falha ao compartilhar texto: "), mensagemFalha);
    co_return co_await envio;
}

QCoro::Task<std::optional<Share::Result>> ShareHelper::compartilharArquivos(AppContext &app, QStringList arquivos,
                                                                            QString mensagemFalha, QString texto)
{
    if (arquivos.isEmpty())
        co_return std::nullopt;
    // A text of blanks only becomes a null string; other text keeps its outer spaces, unlike in
    // compartilharTexto().
    auto envio = aguardar(app, app.device().share->shareFiles(arquivos, texto.trimmed().isEmpty() ? QString() : texto),
                          QStringLiteral("❌ Falha ao compartilhar arquivos: "), mensagemFalha);
    co_return co_await envio;
}

} // namespace vindral
