/*
 * Reads and writes two switches in the profile document of one user. adoptApp() takes the user's
 * id and starts the load; executarAtualizacao() sets a switch first, writes it afterwards, and on
 * failure puts the old value back and loads again. Both paths share the two flags and report
 * through changed().
 */
#include "widgets/ConfiguracaoNotificacoesState.h"

#include "domain/DataContext.h"
#include "domain/conta/UsuariosRepository.h"
#include "shell/AppServices.h"

#include <QLoggingCategory>

namespace vindral {

Q_LOGGING_CATEGORY(lcNotificacoesPerfil, "vindral.profile.notifications")

ConfiguracaoNotificacoesState::ConfiguracaoNotificacoesState(QObject *parent)
    : ScreenState(parent)
{
}

void ConfiguracaoNotificacoesState::adoptApp()
{
    // Without services, without a currentUser function or with nobody signed in, the id stays
    // empty, and loading and saving then return early.
    const std::optional<AuthUser> user = services() && services()->currentUser ? services()->currentUser() : std::nullopt;
    m_uid = user ? user->uid : QString();
    carregarPreferencias();
}

QCoro::Task<> ConfiguracaoNotificacoesState::carregarPreferencias()
{
    if (!hasData() || m_uid.isEmpty()) {
        m_carregando = false;
        Q_EMIT changed();
        co_return;
    }
    auto operacao = guarded([this](Guard step) -> QCoro::Task<> {
        try {
            auto leitura = step(UsuariosRepository(services()->data).read(m_uid));
            // A missing profile or a failed read leaves both switches as they were; loading still
            // ends below.
            if (const std::optional<PerfilUsuario> perfil = co_await leitura) {
                m_push = perfil->notificacoesPush();
                m_email = perfil->notificacoesEmail();
            }
        } catch (const std::exception &e) {
            qCDebug(lcNotificacoesPerfil) << "preferences not loaded:" << e.what();
        }
        m_carregando = false;
        Q_EMIT changed();
    });
    co_await operacao;
}

QCoro::Task<> ConfiguracaoNotificacoesState::executarAtualizacao(QString chave, bool valor)
{
    if (!hasData() || m_uid.isEmpty())
        co_return;
    // The pointer names both the flag to change and, later, the patch to write; an unknown key
    // gives null and changes nothing.
    bool *alvo = chave == ChavePush ? &m_push : chave == ChaveEmail ? &m_email : nullptr;
    if (!alvo)
        co_return;
    const bool anterior = *alvo;
    *alvo = valor;
    Q_EMIT changed();

    auto operacao = guarded([this, chave, valor, alvo, anterior](Guard step) -> QCoro::Task<> {
        try {
            auto escrita = step(UsuariosRepository(services()->data).merge(m_uid, alvo == &m_push ? PerfilPatch::notificacoesPush(valor) : PerfilPatch::notificacoesEmail(valor)));
            co_await escrita;
            // Success ends here. The rollback stands after the handler because C++ allows no
            // co_await inside a catch block.
            co_return;
        } catch (const std::exception &e) {
            qCDebug(lcNotificacoesPerfil) << "preference not saved:" << e.what();
        }
        // The switch goes back at once; the stored values then replace it when they can be read.
        *alvo = anterior;
        Q_EMIT changed();
        co_await carregarPreferencias();
    });
    co_await operacao;
}

} // namespace vindral

#include "moc_ConfiguracaoNotificacoesState.cpp"
