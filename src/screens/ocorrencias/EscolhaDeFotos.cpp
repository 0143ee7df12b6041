/*
 * Asks the camera or the gallery for pictures, sorts out files that are not images, and adds the
 * rest to a screen's list. The free function does the picking and checking without touching any
 * screen; OcorrenciaComFotosState runs it inside guarded, reports refusals and signals the new
 * list.
 */
#include "screens/ocorrencias/EscolhaDeFotos.h"

#include "l10n/AppLocalizations.h"
#include "services/ErrorMessage.h"
#include "services/PictureDecoder.h"
#include "shell/AppServices.h"

#include <QLoggingCategory>

namespace vindral {

QCoro::Task<FotosEscolhidas> escolherFotosDeOcorrencia(std::shared_ptr<const AppServices> s, bool camera,
                                                       const QLoggingCategory &(*categoria)())
{
    QStringList novas;
    FotosEscolhidas escolha;
    if (!s)
        co_return escolha;
    try {
        // A picker that is not set leaves the list empty, which ends like a cancelled choice.
        if (camera && s->pickImage) {
            auto pedido = s->pickImage(true, 70);
            const std::optional<QString> f = co_await pedido;
            if (f)
                novas.append(*f);
        } else if (!camera && s->pickImages) {
            auto pedido = s->pickImages(70);
            novas = co_await pedido;
        }
    } catch (const std::exception &e) {
        qCDebug(categoria).noquote() << "photo pick failed:" << errorMessage(e);
    }
    // Also reached after a failed pick, with an empty list, so the result then has no photos and
    // no refusals.
    for (const QString &f : novas) {
        if (PictureDecoder::isPictureFile(f)) {
            escolha.fotos.append(f);
        } else {
            qCDebug(categoria).noquote() << "not an image:" << f;
            ++escolha.recusadas;
        }
    }
    co_return escolha;
}

// Takes the function that Q_LOGGING_CATEGORY defines, not a category object, because qCDebug calls
// it.
OcorrenciaComFotosState::OcorrenciaComFotosState(const QLoggingCategory &(*categoria)(), QObject *parent)
    : ScreenState(parent)
    , m_categoria(categoria)
{
}

void OcorrenciaComFotosState::removerFoto(int indice)
{
    if (indice < 0 || indice >= m_fotos.size())
        return;
    m_fotos.removeAt(indice);
    Q_EMIT fotosChanged();
}

QCoro::Task<> OcorrenciaComFotosState::executarEscolha(bool camera)
{
    auto operacao = guarded([this, camera](Guard step) -> QCoro::Task<> {
        auto escolha = step(escolherFotosDeOcorrencia(services(), camera, m_categoria));
        const FotosEscolhidas novas = co_await escolha;
        // Reported before the test for an empty result, so a choice in which every file was
        // refused still gets a message. With three files and one refused, the message shows and
        // two are added.
        if (novas.recusadas > 0)
            mostrarErro(catalogue().rdoErrNotImage());
        if (novas.fotos.isEmpty())
            co_return;
        m_fotos.append(novas.fotos);
        Q_EMIT fotosChanged();
    });
    co_await operacao;
}

} // namespace vindral

#include "moc_EscolhaDeFotos.cpp"

