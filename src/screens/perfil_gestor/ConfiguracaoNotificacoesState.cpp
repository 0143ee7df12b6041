/*
 * Loads the user's push and e-mail switches from the profile document and writes each change back.
 * A change shows at once and is undone when the write fails, after which the stored values are
 * read again. Both coroutines check that the object still exists after waiting, before they touch
 * a member.
 */
#include "screens/perfil_gestor/ConfiguracaoNotificacoesState.h"

#include "domain/DataContext.h"
#include "domain/conta/UsuariosRepository.h"
#include "shell/AppServices.h"

#include <QLoggingCategory>
#include <QPointer>

namespace vindral {

Q_LOGGING_CATEGORY(lcNotificacoesPerfil, "vindral.profile.notifications")

ConfiguracaoNotificacoesState::ConfiguracaoNotificacoesState(QObject *parent)
    : ScreenState(parent)
{
}

void ConfiguracaoNotificacoesState::adoptApp()
{
    const std::optional<AuthUser> user = services() && services()->currentUser ? services()->currentUser() : std::nullopt;
    m_uid = user ? user->uid : QString();
    carregarPreferencias();
}

QCoro::Task<> ConfiguracaoNotificacoesState::carregarPreferencias()
{
    QPointer<ConfiguracaoNotificacoesState> self(this);
    // Without data or a signed-in user the loading state still has to end, and the switches keep
    // their present values.
    if (!hasData() || m_uid.isEmpty()) {
        m_carregando = false;
        Q_EMIT changed();
        co_return;
    }
    try {
        auto leitura = UsuariosRepository(services()->data).read(m_uid);
        const std::optional<PerfilUsuario> perfil = co_await leitura;
        if (!self)
            co_return;
        // A missing profile document is no error: both switches stay as they were.
        if (perfil) {
            m_push = perfil->notificacoesPush();
            m_email = perfil->notificacoesEmail();
        }
    } catch (const std::exception &e) {
        qCDebug(lcNotificacoesPerfil) << "preferences not loaded:" << e.what();
        if (!self)
            co_return;
    }
    m_carregando = false;
    Q_EMIT changed();
}

QCoro::Task<> ConfiguracaoNotificacoesState::executarAtualizacao(QString chave, bool valor)
{
    if (!hasData() || m_uid.isEmpty())
        co_return;
    // Any key other than the two known ones ends here, before a write could add it to the
    // document.
    bool *alvo = chave == ChavePush ? &m_push : chave == ChaveEmail ? &m_email : nullptr;
    if (!alvo)
        co_return;
    const bool anterior = *alvo;
    *alvo = valor;
    Q_EMIT changed();

    QPointer<ConfiguracaoNotificacoesState> self(this);
    bool falhou = false;
    try {
        auto escrita = UsuariosRepository(services()->data).merge(m_uid, {{chave, valor}});
        co_await escrita;
    } catch (const std::exception &e) {
        qCDebug(lcNotificacoesPerfil) << "preference not saved:" << e.what();
        falhou = true;
    }
    // The pointer alvo leads into this object, so it may be used again only while self is alive.
    if (!falhou || !self)
        co_return;
    // The switch goes back at once; the stored values then replace it when they can be read.
    *alvo = anterior;
    Q_EMIT changed();
    co_await carregarPreferencias();
}

} // namespace vindral

#include "moc_ConfiguracaoNotificacoesState.cpp"
