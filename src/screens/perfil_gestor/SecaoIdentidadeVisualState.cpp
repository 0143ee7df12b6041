/*
 * Holds the logo's address and the footer's text, and runs the operations that change them in the
 * backend. Each operation first checks that the page can work, then runs through the page's
 * `guarded` with its busy flag, and reports success through the page. The logo goes through the
 * application's services, the footer is merged into the user's document. The page is this object's
 * parent, so the reference to it holds for the object's whole life.
 */
#include "screens/perfil_gestor/SecaoIdentidadeVisualState.h"

#include "backend/docdb/FieldValue.h"
#include "domain/conta/UsuariosRepository.h"
#include "l10n/AppLocalizations.h"
#include "screens/perfil_gestor/PerfilController.h"
#include "shell/AppServices.h"

#include <QLoggingCategory>

namespace vindral {

Q_LOGGING_CATEGORY(lcIdentidade, "vindral.profile.identity")

SecaoIdentidadeVisualState::SecaoIdentidadeVisualState(PerfilController &perfil)
    : QObject(&perfil)
    , m_perfil(perfil)
{
}

// Takes the stored values as they are, so a footer longer than the limit gets in here and
// rodapeExcedido turns true. Both signals are sent even when nothing changed.
void SecaoIdentidadeVisualState::carregar(const QString &logoUrl, const QString &textoRodape)
{
    m_logoUrl = logoUrl;
    m_textoRodape = textoRodape;
    Q_EMIT logoUrlChanged();
    Q_EMIT textoRodapeChanged();
}

void SecaoIdentidadeVisualState::editarRodape(const QString &texto)
{
    // With 78 characters in the field, pasting 5 gives 83, cut to the first 80. At exactly 80 the
    // previous text stays, so a character typed in the middle does not push the last one out. A
    // stored footer of 95 may be shortened to 90, since only growing text is limited.
    QString novo = texto;
    if (texto.size() > RodapeMaximo && texto.size() > m_textoRodape.size())
        novo = m_textoRodape.size() == RodapeMaximo ? m_textoRodape : texto.left(RodapeMaximo);
    const bool mudou = novo != m_textoRodape;
    m_textoRodape = novo;
    if (mudou || novo != texto)
        Q_EMIT textoRodapeChanged();
}

QString SecaoIdentidadeVisualState::contadorRodape() const
{
    // QString counts UTF-16 units, so an emoji usually counts as two or more; the limit uses the
    // same count.
    return QString::number(m_textoRodape.size()) + QLatin1Char('/') + QString::number(RodapeMaximo);
}

QCoro::Task<> SecaoIdentidadeVisualState::executarUploadLogo()
{
    PerfilController &p = m_perfil;
    if (!p.app())
        co_return;
    auto operacao = p.guarded(&PerfilController::setLoading, [this](PerfilController::Guard step) -> QCoro::Task<> {
        try {
            auto envio = step(m_perfil.services()->selecionarEEnviarLogo(m_perfil.pageId(), m_perfil.catalogue()));
            // No value means that no new logo came back: the current one stays and no message is
            // shown.
            const std::optional<QString> endereco = co_await envio;
            if (endereco) {
                m_logoUrl = *endereco;
                Q_EMIT logoUrlChanged();
                m_perfil.showSuccess(m_perfil.catalogue().profileSnackLogoUpdated());
            }
        } catch (const std::exception &e) {
            // The logo service reports its own failures; this only keeps the page usable.
            qCDebug(lcIdentidade) << "logo not uploaded:" << e.what();
        }
    });
    co_await operacao;
}

QCoro::Task<> SecaoIdentidadeVisualState::executarRemocaoLogo()
{
    PerfilController &p = m_perfil;
    if (!p.app() || p.loading())
        co_return;
    bool confirmado = false;
    // The question runs without the busy flag, so another operation can start while the dialog is
    // open; that is why `loading` is tested again afterwards. `confirmado` may be captured by
    // reference because this coroutine awaits the question before going on.
    auto pergunta = p.guarded([&p, &confirmado](PerfilController::Guard step) -> QCoro::Task<> {
        auto confirmacao = step(p.askToConfirm(p.catalogue().profileRemoveLogoTitle(), p.catalogue().profileRemoveLogoDesc(),
                                               p.catalogue().profileBtnRemove()));
        confirmado = co_await confirmacao;
    });
    // Not confirmed, or the screen went meanwhile.
    if (!co_await pergunta || !confirmado || !p.app() || p.loading())
        co_return;
    auto operacao = p.guarded(&PerfilController::setLoading, [this](PerfilController::Guard step) -> QCoro::Task<> {
        auto remocao = step(m_perfil.services()->removerLogo());
        co_await remocao;
        // Cleared only once the removal has completed; if it throws, the logo remains on the page.
        m_logoUrl.clear();
        Q_EMIT logoUrlChanged();
        m_perfil.showSuccess(m_perfil.catalogue().profileSnackLogoRemoved());
    });
    co_await operacao;
}

QCoro::Task<> SecaoIdentidadeVisualState::executarSalvarRodape()
{
    PerfilController &p = m_perfil;
    if (!p.hasData() || !p.usuario())
        co_return;
    // Typing cannot pass the limit, so this meets a long footer that came from the stored document
    // and has not been shortened yet.
    if (m_textoRodape.size() > RodapeMaximo) {
        p.mostrarErro(p.catalogue().profileSnackFooterLong());
        co_return;
    }
    auto operacao = p.guarded(&PerfilController::setLoading, [this](PerfilController::Guard step) -> QCoro::Task<> {
        // Only the written text is trimmed, the field keeps its blanks. A footer of blanks alone
        // is written as an empty text.
        const QString texto = m_textoRodape.trimmed();
        auto escrita = step(m_perfil.perfis().merge(m_perfil.usuario()->uid, PerfilPatch::rodape(texto)));
        co_await escrita;
        // rodapeSalvo acts on the page's input focus, so it is sent only while the page is shown.
        if (m_perfil.stillShown()) {
            m_perfil.showSuccess(m_perfil.catalogue().profileSnackFooterSaved());
            Q_EMIT rodapeSalvo();
        }
    });
    co_await operacao;
}

QCoro::Task<> SecaoIdentidadeVisualState::executarLimparRodape()
{
    PerfilController &p = m_perfil;
    if (!p.hasData() || !p.usuario())
        co_return;
    // Goes through editarRodape so that the field is notified, which happens only if it held text.
    // It empties before the write is awaited.
    editarRodape(QString());
    auto operacao = p.guarded(&PerfilController::setLoading, [this](PerfilController::Guard step) -> QCoro::Task<> {
        auto escrita = step(m_perfil.perfis().merge(m_perfil.usuario()->uid, PerfilPatch::rodapeLimpo()));
        co_await escrita;
        m_perfil.showSuccess(m_perfil.catalogue().profileSnackFooterCleared());
    });
    co_await operacao;
}

} // namespace vindral

#include "moc_SecaoIdentidadeVisualState.cpp"
