/*
 * Collects photo paths from the gallery or the camera in one list, then sends them one at a time
 * and adds an album document of the project for each. While a batch runs, the guards on m_enviando
 * refuse new picks, removals, clearing, going back and a second batch. The object can be destroyed
 * while a coroutine is suspended, so each one that touches members after an await tests a QPointer
 * to itself first. A finished batch pops the screen; a failed one keeps the list and shows the
 * error.
 */
#include "screens/obra_hub/tabs/galeria/NovoUploadState.h"

#include "core/Clock.h"
#include "l10n/AppLocalizations.h"
#include "models/FotoAlbum.h"
#include "models/Obra.h"
#include "services/AppServices.h"
#include "services/MessageBarService.h"
#include "services/Navigator.h"
#include "services/StorageService.h"
#include "services/TextoDoErro.h"

#include <QLoggingCategory>
#include <QPointer>

namespace vindral {

Q_LOGGING_CATEGORY(lcNovoUpload, "vindral.gallery.upload")

NovoUploadState::NovoUploadState(QObject *parent)
    : ControladorTela(parent)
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
    if (m_enviando || !services() || !services()->navigator || !aindaMostrada())
        return;
    services()->navigator->pop();
}

QCoro::Task<> NovoUploadState::abrirGaleriaMultipla()
{
    if (m_enviando || !services() || !services()->pickImages)
        co_return;
    const QPointer<NovoUploadState> self(this);
    try {
        auto escolha = services()->pickImages(QualidadeImagem);
        const QStringList novas = co_await escolha;
        // The pointer is tested before any member is touched. An empty list means nothing was
        // picked, so no change is signalled.
        if (!self || novas.isEmpty())
            co_return;
        m_fotos.append(novas);
        Q_EMIT fotosChanged();
    } catch (const std::exception &e) {
        if (self)
            qCWarning(lcNovoUpload).noquote() << catalogo().uploadScreenErrorGallery(textoDoErro(e));
    }
}

QCoro::Task<> NovoUploadState::abrirCamera()
{
    if (m_enviando || !services() || !services()->pickImage)
        co_return;
    const QPointer<NovoUploadState> self(this);
    try {
        auto escolha = services()->pickImage(true, QualidadeImagem);
        const std::optional<QString> foto = co_await escolha;
        // No value means that no photo came back, and the list stays as it was.
        if (!self || !foto)
            co_return;
        m_fotos.append(*foto);
        Q_EMIT fotosChanged();
    } catch (const std::exception &e) {
        if (self)
            qCWarning(lcNovoUpload).noquote() << catalogo().uploadScreenErrorCamera(textoDoErro(e));
    }
}

QCoro::Task<> NovoUploadState::iniciarUploadEmLote()
{
    if (m_fotos.isEmpty() || m_enviando)
        co_return;
    auto loop = processarUpload();
    co_await loop;
}

QCoro::Task<> NovoUploadState::processarUpload()
{
    // The shared pointer keeps the services alive over every suspension below, even if the screen
    // goes away first.
    const std::shared_ptr<const AppServices> s = services();
    if (!s)
        co_return;
    const QPointer<NovoUploadState> self(this);
    // Set before the first suspension, so a second start finds the flag and returns.
    m_enviando = true;
    m_progresso = 0.0;
    Q_EMIT progressoChanged();

    const QString pasta = FotoAlbum::pastaArmazenamento(m_obraId);
    const std::optional<AuthUser> usuario = s->currentUser ? s->currentUser() : std::nullopt;
    const QString autor = usuario ? usuario->uid : QString();
    const QString colecao = Obra::caminhoSub(m_obraId, Obra::Sub::album);
    // The project paths, the author and the list are copied before the loop, so the batch and its
    // total stay fixed while it is suspended.
    const QStringList fotos = m_fotos;
    const int total = int(fotos.size());
    try {
        for (int i = 0; i < total; ++i) {
            // A screen that went away stops before the next photo.
            if (!self || !aindaMostrada())
                co_return;
            m_status = catalogo().rdoUploadStatusSendingPhoto(i + 1, total);
            // Counts finished photos, while the status names the current one: with 4 photos, the
            // third shows 3 of 4 and a progress of 0.5.
            m_progresso = double(i) / total;
            Q_EMIT progressoChanged();
            auto envio = s->uploadFotoTipo(fotos.at(i), pasta, TipoUpload::feed);
            const QVariantMap resultado = co_await envio;
            // The document is built from the upload's result, so it can only follow it. This step
            // uses locals alone: a photo already uploaded still gets its document when the screen
            // closes in between.
            auto registro = s->addDocument(colecao, FotoAlbum::novoDocumento(resultado, s->clock->now(), autor));
            co_await registro;
        }
    } catch (const std::exception &e) {
        if (!self || !aindaMostrada())
            co_return;
        // Cleared so that the user can remove photos, go back or start again after the failure.
        m_enviando = false;
        m_status = catalogo().commonErrorMessage(textoDoErro(e));
        Q_EMIT progressoChanged();
        if (s->messages)
            s->messages->showColored(MessageBarService::Error, 0xFFFF5252, m_status);
        co_return;
    }
    if (!self || !aindaMostrada())
        co_return;
    if (s->messages)
        s->messages->showColored(MessageBarService::Success, 0xFF00C853, catalogo().uploadScreenSuccessCount(total));
    s->navigator->pop();
}

} // namespace vindral

#include "moc_NovoUploadState.cpp"
