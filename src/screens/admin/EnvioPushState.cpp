/*
 * Sends one in-app message to a user and reports whether it was stored. The dialog's uid, title
 * and id are kept by setters that announce real changes only. executarEnvio() reads them when it
 * runs, so they must be set before sending.
 */
#include "screens/admin/EnvioPushState.h"

#include "l10n/AppLocalizations.h"
#include "services/AdminService.h"
#include "shell/AppServices.h"
#include "shell/DialogHost.h"

namespace vindral {

EnvioPushState::EnvioPushState(QObject *parent)
    : ScreenState(parent)
{
}

void EnvioPushState::setUid(const QString &uid)
{
    if (m_uid == uid)
        return;
    m_uid = uid;
    Q_EMIT uidChanged();
}

void EnvioPushState::setTitulo(const QString &titulo)
{
    if (m_titulo == titulo)
        return;
    m_titulo = titulo;
    Q_EMIT tituloChanged();
}

void EnvioPushState::setDialogId(int id)
{
    if (m_dialogId == id)
        return;
    m_dialogId = id;
    Q_EMIT dialogIdChanged();
}

void EnvioPushState::setEnviando(bool v)
{
    if (m_enviando == v)
        return;
    m_enviando = v;
    Q_EMIT enviandoChanged();
}

QCoro::Task<bool> EnvioPushState::executarEnvio(QString texto)
{
    // A second call while m_enviando is on returns false, so a double click doesn't store the
    // message twice.
    if (texto.isEmpty() || m_enviando || !services())
        co_return false;
    bool enviado = false;
    // The lambda writes to enviado by reference; awaiting operacao below keeps that local alive
    // until the lambda is done.
    auto operacao = guarded(
        [this](bool v) { setEnviando(v); },
        [this, texto, &enviado](Guard step) -> QCoro::Task<> {
            const AdminService admin(services()->data);
            auto escrita = step(admin.enviarNotificacao(texto, titulo(), m_uid));
            co_await escrita;
            enviado = true;
            // The bar first: closing the dialog destroys this state.
            showSuccess(catalogue().adminUsersPushSuccess());
            // An id of 0, the initial value, means there is no dialog to close.
            if (services()->dialogs && m_dialogId != 0)
                services()->dialogs->close(m_dialogId, true);
        });
    co_await operacao;
    co_return enviado;
}

} // namespace vindral

#include "moc_EnvioPushState.cpp"
