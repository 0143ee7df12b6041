/*
 * Holds the form's cover fields and runs the slow image work as coroutines. Picking a file only
 * changes fields; nothing is uploaded until enviarDepoisDeSalvar gets the id of a saved project,
 * and that upload runs on copies, without touching this object again. Removal depends on what
 * exists: with no project id or no stored address it just clears fields, otherwise it asks, writes
 * the document and then deletes the image. Both network paths change the document before deleting
 * an image, so a failed write never leaves a project naming an image that was deleted here.
 */
#include "screens/cadastro_obra/CapaObraState.h"

#include "core/Timeout.h"
#include "domain/obras/Obra.h"
#include "domain/obras/ObrasRepository.h"
#include "l10n/AppLocalizations.h"
#include "screens/cadastro_obra/CadastroObraController.h"
#include "services/ErrorMessage.h"
#include "services/StorageService.h"
#include "shell/AppServices.h"
#include "shell/MessageBarService.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QUrl>

namespace vindral {

Q_LOGGING_CATEGORY(lcCapaObra, "vindral.projects.registration.cover")

namespace {

// The cover chosen on the registration, uploaded after the save: the upload, the new addresses
// written to the project, and only then the previous cover handed to deletion, so that a failed
// upload keeps the cover the project had. It holds what it needs by value and outlives the screen.
QCoro::Task<> enviarCapaEmSegundoPlano(std::shared_ptr<const AppServices> s, QPointer<MessageBarService> mensagens,
                                       QString obraId, QString arquivo, QString anterior, QString textoEnviando,
                                       QString textoSucesso)
{
    // The bar is held by QPointer and tested before each use, because it may be destroyed while
    // the upload is awaited.
    if (mensagens)
        mensagens->show(MessageBarService::Progress, textoEnviando, CapaObraState::DuracaoAvisoUploadMs);
    // The upload, its timeout and the document write share one catch: any failure is logged and
    // returns before the deletion and the success message.
    try {
        auto envio = withTimeout(*s->clock, s->uploadPhotoInBackground(arquivo, Obra::pastaCapa(obraId), TipoUpload::capaObra),
                                 CapaObraState::LimiteUploadMs);
        const std::optional<FotoEnviada> resultado = co_await envio;
        // An empty result means the 60000 ms limit passed; throwing sends it down the same path as
        // a failed upload.
        if (!resultado)
            throw std::runtime_error("tempo esgotado");
        const QString original = resultado->urlOriginal;
        // Without a thumbnail the cover shows the picture itself.
        const QString thumb = resultado->urlThumb.isEmpty() ? original : resultado->urlThumb;
        // Awaited without a time limit, so the deletion below cannot start while this write is
        // still pending.
        auto escrita = ObrasRepository(s->data).update(obraId, ObraPatch::capaEnviada(original, thumb));
        co_await escrita;
    } catch (const std::exception &e) {
        qCWarning(lcCapaObra).noquote() << QStringLiteral("Erro no upload de background: ") + errorMessage(e);
        co_return;
    }
    // Empty when the project had no stored cover. A failed deletion is only logged, since the new
    // cover is already written and the success message still holds.
    if (!anterior.isEmpty()) {
        try {
            auto exclusao = s->deleteImageInBackground(anterior);
            co_await exclusao;
        } catch (const std::exception &e) {
            qCDebug(lcCapaObra).noquote() << "previous cover not deleted:" << errorMessage(e);
        }
    }
    if (mensagens) {
        mensagens->hide();
        mensagens->show(MessageBarService::Success, textoSucesso, CapaObraState::DuracaoSucessoUploadMs);
    }
}

} // namespace

CapaObraState::CapaObraState(CadastroObraController &cadastro)
    : QObject(&cadastro)
    , m_cadastro(cadastro)
{
}

QString CapaObraState::exibida() const
{
    if (!m_arquivo.isEmpty())
        return QUrl::fromLocalFile(m_arquivo).toString();
    return m_url;
}

void CapaObraState::preencher(const QString &url, const QString &thumb)
{
    m_arquivo.clear();
    m_url = url;
    m_anterior = url;
    m_thumb = thumb;
    Q_EMIT changed();
}

void CapaObraState::limpar()
{
    m_arquivo.clear();
    m_url.clear();
    m_anterior.clear();
    m_thumb.clear();
    Q_EMIT changed();
}

void CapaObraState::setArquivo(const QString &arquivo)
{
    // m_url and m_anterior stay as they are, so the upload after the save still knows which stored
    // image it replaces.
    m_arquivo = arquivo;
    Q_EMIT changed();
}

QCoro::Task<> CapaObraState::executarEscolha()
{
    if (!m_cadastro.services() || !m_cadastro.stillShown())
        co_return;
    auto operacao = m_cadastro.guarded([this](CadastroObraController::Guard step) -> QCoro::Task<> {
        auto escolha = step.shown(m_cadastro.services()->pickImage(false, 90));
        const std::optional<QString> arquivo = co_await escolha;
        // No file picked leaves an earlier choice in place.
        if (arquivo)
            setArquivo(*arquivo);
    });
    co_await operacao;
}

QCoro::Task<> CapaObraState::removerImagemCapa()
{
    if (m_cadastro.obraId().isEmpty()) {
        m_arquivo.clear();
        m_url.clear();
        Q_EMIT changed();
        co_return;
    }
    if (m_cadastro.isLoading())
        co_return;
    // The project exists but has no stored cover, so there is only a local choice to forget: no
    // question and no write.
    if (m_anterior.isEmpty()) {
        m_arquivo.clear();
        Q_EMIT changed();
        co_return;
    }
    // A stored cover goes at once, with its image: ask first.
    auto pergunta = m_cadastro.guarded([this](CadastroObraController::Guard step) -> QCoro::Task<> {
        const AppLocalizations &l = m_cadastro.catalogue();
        auto confirmacao = step(m_cadastro.askToConfirm(l.formCoverRemoveTitle(), l.formCoverRemoveDesc(), l.profileBtnRemove()));
        const bool confirmado = co_await confirmacao;
        // Tested again because the state may have changed while the question was open; an earlier
        // removal that finished has emptied m_anterior.
        if (!confirmado || m_cadastro.isLoading() || m_anterior.isEmpty())
            co_return;
        auto remocao = m_cadastro.guarded(&CadastroObraController::setLoading, [this](CadastroObraController::Guard passo) -> QCoro::Task<> {
            const std::shared_ptr<const AppServices> s = m_cadastro.services();
            // The answer only decides whether the image is deleted; the document write is tried
            // either way.
            auto verificacao = passo(checkConnection(*s));
            const bool online = co_await verificacao;
            // Copied before the awaits that may outlive the screen, so the deletion needs only
            // this copy and the shared services.
            const QString anterior = m_anterior;
            bool removida = false;
            // The document stops naming the cover first, then its image goes; both go on when
            // the screen closes meanwhile. A failed write keeps both the cover and its image.
            try {
                // After 2000 ms a pending write counts as done, so removida becomes true; only an
                // exception leaves it false.
                auto escrita = gravacaoobra::gravarComLimite(
                    *s->clock, ObrasRepository(s->data).update(m_cadastro.obraId(), ObraPatch::capaRemovida()), LimiteRemocaoMs,
                    QStringLiteral("cover removal"));
                co_await escrita;
                removida = true;
            } catch (const std::exception &e) {
                qCWarning(lcCapaObra).noquote() << QStringLiteral("Erro ao excluir capa: ") + errorMessage(e);
            }
            if (removida && online) {
                try {
                    auto exclusao = s->deleteImageInBackground(anterior);
                    co_await exclusao;
                } catch (const std::exception &e) {
                    qCDebug(lcCapaObra).noquote() << "cover image not deleted:" << errorMessage(e);
                }
            }
            // The write and the deletion are awaited outside the guard, so it is checked here
            // before limpar() touches the fields.
            passo.check();
            if (removida)
                limpar();
        });
        co_await remocao;
    });
    co_await pergunta;
}

void CapaObraState::enviarDepoisDeSalvar(const QString &obraId)
{
    if (m_arquivo.isEmpty() || !m_cadastro.stillShown())
        return;
    const std::shared_ptr<const AppServices> &s = m_cadastro.services();
    const AppLocalizations &l = m_cadastro.catalogue();
    // The returned task is dropped on purpose: a QCoro task keeps running without its handle. The
    // texts are looked up now, so the coroutine never needs the form's catalogue.
    enviarCapaEmSegundoPlano(s, QPointer<MessageBarService>(s->messages), obraId, m_arquivo, m_anterior,
                             l.createProjectPhotoUploading(), l.createProjectPhotoSuccess());
}

} // namespace vindral

#include "moc_CapaObraState.cpp"
