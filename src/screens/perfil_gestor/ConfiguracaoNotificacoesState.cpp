#include "screens/perfil_gestor/ConfiguracaoNotificacoesState.h"

#include "backend/Backend.h"
#include "domain/conta/PerfilUsuario.h"
#include "services/AppContext.h"

#include <QLoggingCategory>

namespace vindral {

Q_LOGGING_CATEGORY(lcNotificacoesPerfil, "vindral.profile.notifications")

namespace {

QString caminhoPerfil(const QString &uid)
{
    return PerfilUsuario::Colecao + u'/' + uid;
}

} // namespace

ConfiguracaoNotificacoesState::ConfiguracaoNotificacoesState(QObject *parent)
    : ControladorTela(parent)
{
}

void ConfiguracaoNotificacoesState::aoTrocarApp()
{
    Backend *b = backend();
    m_uid = b && b->auth().currentUser() ? b->auth().currentUser()->uid : QString();
    carregarPreferencias();
}

QCoro::Task<> ConfiguracaoNotificacoesState::carregarPreferencias()
{
    QPointer<ConfiguracaoNotificacoesState> self(this);
    Backend *backend = this->backend();
    if (!backend || m_uid.isEmpty()) {
        m_carregando = false;
        Q_EMIT changed();
        co_return;
    }
    try {
        auto leitura = backend->db().doc(caminhoPerfil(m_uid)).get();
        const docdb::DocumentSnapshot doc = co_await leitura;
        if (!self)
            co_return;
        if (doc.exists()) {
            const PerfilUsuario perfil = PerfilUsuario::fromMap(doc.data());
            m_push = perfil.notificacoesPush();
            m_email = perfil.notificacoesEmail();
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
    Backend *backend = this->backend();
    if (!backend || m_uid.isEmpty())
        co_return;
    bool *alvo = chave == ChavePush ? &m_push : chave == ChaveEmail ? &m_email : nullptr;
    if (!alvo)
        co_return;
    const bool anterior = *alvo;
    *alvo = valor;
    Q_EMIT changed();

    QPointer<ConfiguracaoNotificacoesState> self(this);
    bool falhou = false;
    try {
        auto escrita = backend->db().doc(caminhoPerfil(m_uid)).set({{chave, valor}}, docdb::Merge);
        co_await escrita;
    } catch (const std::exception &e) {
        qCDebug(lcNotificacoesPerfil) << "preference not saved:" << e.what();
        falhou = true;
    }
    if (!falhou || !self)
        co_return;
    // The switch goes back at once; the stored values then replace it when they can be read.
    *alvo = anterior;
    Q_EMIT changed();
    co_await carregarPreferencias();
}

} // namespace vindral

#include "moc_ConfiguracaoNotificacoesState.cpp"
