/*
 * Keeps the ordered list of picked photos and runs the upload loop over a copy of it. m_enviando
 * ties the methods together: while it is set, starting a picker, removing, clearing, going back
 * and a second upload are all refused. The head of the list therefore stays in step with the copy,
 * and after a failure the count of photos sent can be cut from its front. Each photo is first
 * stored, then recorded in the album; a photo that was stored but not recorded has its files
 * queued for deletion before the loop ends.
 */
#include "screens/galeria/NovoUploadState.h"

#include "core/Clock.h"
#include "domain/album/AlbumRepository.h"
#include "l10n/AppLocalizations.h"
#include "shell/AppServices.h"
#include "shell/MessageBarService.h"
#include "shell/Navigator.h"
#include "services/StorageService.h"
#include "services/ErrorMessage.h"

#include <QLoggingCategory>

namespace vindral {

Q_LOGGING_CATEGORY(lcNovoUpload, "vindral.gallery.upload")

namespace {

// Queues the stored files of an upload for deletion; a failure there is only logged.
QCoro::Task<> descartarArquivos(std::shared_ptr<const AppServices> s, FotoEnviada envio)
{
    // Without a deletion operation the stored files are left where they are.
    if (!s->deletarImagem)
        co_return;
    for (const QString &url : {envio.urlOriginal, envio.urlThumb}) {
        if (url.isEmpty())
            continue;
        // The try stands inside the loop so that a failure on the original still lets the
        // thumbnail be queued.
        try {
            auto descarte = s->deletarImagem(url);
            co_await descarte;
        } catch (const std::exception &e) {
            qCWarning(lcNovoUpload).noquote() << "stored photo not queued for deletion:" << errorMessage(e);
        }
    }
}

} // namespace

NovoUploadState::NovoUploadState(QObject *parent)
    : ScreenState(parent)
{
}

void NovoUploadState::setObraId(const QString &id)
{
    if (id == m_obraId)
        return;
    m_obraId = id;
    Q_EMIT obraIdChanged();
}

void NovoUploadState::removerImagem(int indice)
{
    // Photos are removed by position, since the same image may be in the list twice. With 3 photos
    // the indices 0 to 2 are accepted; others change nothing.
    if (m_enviando || indice < 0 || indice >= m_fotos.size())
        return;
    m_fotos.removeAt(indice);
    Q_EMIT fotosChanged();
}

void NovoUploadState::limpar()
{
    if (m_enviando || m_fotos.isEmpty())
        return;
    m_fotos.clear();
    Q_EMIT fotosChanged();
}

void NovoUploadState::voltar()
{
    // pop() is not told which page to close, so a call that comes after this screen has left must
    // not reach it.
    if (m_enviando || !services() || !services()->navigator || !stillShown())
        return;
    services()->navigator->pop();
}

QCoro::Task<> NovoUploadState::abrirGaleriaMultipla()
{
    // Checked only before the picker opens. Photos that arrive once an upload has begun go to the
    // end of the list, so they do not disturb the removal of sent photos from its front.
    if (m_enviando || !services() || !services()->pickImages)
        co_return;
    auto operacao = guarded([this](Guard step) -> QCoro::Task<> {
        try {
            auto escolha = step(services()->pickImages(QualidadeImagem));
            const QStringList novas = co_await escolha;
            if (novas.isEmpty())
                co_return;
            m_fotos.append(novas);
            Q_EMIT fotosChanged();
        } catch (const std::exception &e) {
            qCWarning(lcNovoUpload).noquote() << catalogue().uploadScreenErrorGallery(errorMessage(e));
        }
    });
    co_await operacao;
}

QCoro::Task<> NovoUploadState::abrirCamera()
{
    if (m_enviando || !services() || !services()->pickImage)
        co_return;
    auto operacao = guarded([this](Guard step) -> QCoro::Task<> {
        try {
            auto escolha = step(services()->pickImage(true, QualidadeImagem));
            const std::optional<QString> foto = co_await escolha;
            // No photo was taken: the list stays as it is and no signal goes out.
            if (!foto)
                co_return;
            m_fotos.append(*foto);
            Q_EMIT fotosChanged();
        } catch (const std::exception &e) {
            qCWarning(lcNovoUpload).noquote() << catalogue().uploadScreenErrorCamera(errorMessage(e));
        }
    });
    co_await operacao;
}

QCoro::Task<> NovoUploadState::iniciarUploadEmLote()
{
    // processarUpload() sets m_enviando before its first wait, so a second tap finds it set here
    // and does not start a second loop.
    if (m_fotos.isEmpty() || m_enviando)
        co_return;
    auto loop = processarUpload();
    co_await loop;
}

QCoro::Task<> NovoUploadState::processarUpload()
{
    const std::shared_ptr<const AppServices> s = services();
    if (!s)
        co_return;
    m_enviando = true;
    m_progresso = 0.0;
    Q_EMIT progressoChanged();

    // The project, folder, author and list are fixed for the whole run: a change of obraId during
    // the upload does not send the remaining photos elsewhere.
    const QString obraId = m_obraId;
    const QString pasta = FotoAlbum::pastaArmazenamento(obraId);
    const std::optional<AuthUser> usuario = s->currentUser ? s->currentUser() : std::nullopt;
    const QString autor = usuario ? usuario->uid : QString();
    const QStringList fotos = m_fotos;
    auto operacao = guarded([this, s, obraId, pasta, autor, fotos](Guard step) -> QCoro::Task<> {
        const AlbumRepository album(s->data);
        const int total = int(fotos.size());
        // The photos stored and recorded so far: a failure leaves only the others in the list, so
        // that sending again does not store these twice. A photo under way is stored and recorded
        // also when the screen goes meanwhile.
        int enviadas = 0;
        try {
            // The counter moves on only after a photo is both stored and recorded, so on a failure
            // it is the number of finished photos and also the index of the failed one.
            for (; enviadas < total; ++enviadas) {
                // A screen that went away stops before the next photo.
                step.check();
                if (!stillShown())
                    co_return;
                m_status = catalogue().rdoUploadStatusSendingPhoto(enviadas + 1, total);
                // Counts finished photos only: with 4 photos the values are 0, 0.25, 0.5 and 0.75,
                // and closing the screen marks the end.
                m_progresso = double(enviadas) / total;
                Q_EMIT progressoChanged();
                // Awaited without step(), unlike the pickers, so that the recording below still
                // follows when the screen has gone. For the same reason it uses only captured
                // copies, not members.
                auto envio = s->uploadPhotoOfKind(fotos.at(enviadas), pasta, TipoUpload::feed);
                const FotoEnviada resultado = co_await envio;
                // C++ does not allow co_await inside a catch block, so the exception is kept here
                // and the clean-up is awaited after the handler.
                std::exception_ptr falha;
                try {
                    auto registro = album.add(obraId, FotoAlbum::doUpload(resultado, s->clock->now(), autor));
                    co_await registro;
                } catch (...) {
                    falha = std::current_exception();
                }
                if (falha) {
                    // Stored but not in the album: its files go, and the photo is sent again whole.
                    auto descarte = descartarArquivos(s, resultado);
                    co_await descarte;
                    std::rethrow_exception(falha);
                }
            }
        } catch (const std::exception &e) {
            // The screen may have gone during the waits, so this comes before any member is
            // touched.
            step.check();
            if (!stillShown())
                co_return;
            m_enviando = false;
            // If the third of 5 photos fails, enviadas is 2: the first two leave the list and
            // three remain, the failed one first.
            m_fotos.remove(0, std::min<qsizetype>(enviadas, m_fotos.size()));
            m_status = catalogue().commonErrorMessage(errorMessage(e));
            Q_EMIT fotosChanged();
            Q_EMIT progressoChanged();
            if (s->messages)
                s->messages->showColored(MessageBarService::Error, 0xFFFF5252, m_status);
            co_return;
        }
        // m_enviando stays set on success, so nothing new can be started while the screen closes.
        step.check();
        if (!stillShown())
            co_return;
        if (s->messages)
            s->messages->showColored(MessageBarService::Success, 0xFF00C853, catalogue().uploadScreenSuccessCount(total));
        s->navigator->pop();
    });
    co_await operacao;
}

} // namespace vindral

#include "moc_NovoUploadState.cpp"
