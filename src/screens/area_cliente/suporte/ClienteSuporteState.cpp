/*
 * Holds the message the client types and files it as one support ticket. The text passes through
 * setMensagem, which keeps it within the ticket's limit; enviar starts executarEnvio and lets it
 * run. That task takes the name and address from the signed-in account, builds the ticket and
 * saves it under guarded, which is handed setEnviando as the busy flag. The text is cleared only
 * after the save has returned.
 */
#include "screens/area_cliente/suporte/ClienteSuporteState.h"

#include "core/ModuleFiles.h"
#include "domain/DataContext.h"
#include "domain/conta/TicketSuporte.h"
#include "domain/conta/TicketsRepository.h"
#include "l10n/AppLocalizations.h"
#include "shell/AppServices.h"
#include "shell/Navigator.h"
#include "services/ErrorMessage.h"
#include "shell/MessageBarService.h"

namespace vindral {

ClienteSuporteState::ClienteSuporteState(QObject *parent)
    : ScreenState(parent)
{
}

QUrl ClienteSuporteState::url()
{
    return moduleUrl(u"screens/area_cliente/suporte/ClienteSuporteScreen.qml");
}

int ClienteSuporteState::limite() const
{
    return TicketSuporte::LimiteSugestaoCliente;
}

void ClienteSuporteState::setMensagem(const QString &texto)
{
    // The cut comes before the comparison, so typing past a full message gives the same text again
    // and emits nothing.
    const QString cortado = texto.left(TicketSuporte::LimiteSugestaoCliente);
    if (cortado == m_mensagem)
        return;
    m_mensagem = cortado;
    Q_EMIT mensagemChanged();
}

void ClienteSuporteState::setEnviando(bool v)
{
    if (v == m_enviando)
        return;
    m_enviando = v;
    Q_EMIT enviandoChanged();
}

void ClienteSuporteState::voltar()
{
    // Once another screen is on top, a pop would take that one away instead of this one.
    if (services() && services()->navigator && stillShown())
        services()->navigator->pop();
}

void ClienteSuporteState::enviar()
{
    auto envio = executarEnvio();
    Q_UNUSED(envio);
}

QCoro::Task<bool> ClienteSuporteState::executarEnvio()
{
    const QString descricao = m_mensagem.trimmed();
    // A second send while one runs is turned away here, before a second ticket can be built.
    if (m_enviando || descricao.isEmpty() || !hasData())
        co_return false;
    const std::optional<AuthUser> user = services()->currentUser ? services()->currentUser() : std::nullopt;
    if (!user)
        co_return false;
    // The name and the address are the account's, not the profile's.
    const QString nome = user->displayName.isEmpty() ? TicketSuporte::NomePadraoCliente : user->displayName;
    const std::optional<QString> email = user->email.isEmpty() ? std::nullopt : std::optional<QString>(user->email);
    const TicketSuporte ticket = TicketSuporte::novo(user->uid, nome, email, TicketSuporte::Sugestao,
                                                     TicketSuporte::AssuntoSugestaoCliente, descricao,
                                                     TicketSuporte::OrigemAreaCliente);
    // Written by the lambda through a reference, which holds because operacao is awaited below
    // while this frame lives. A save that throws leaves it false.
    bool gravado = false;
    auto operacao = guarded(
        &ClienteSuporteState::setEnviando,
        [this, ticket, &gravado](Guard step) -> QCoro::Task<> {
            const TicketsRepository tickets(services()->data);
            auto escrita = step.shown(tickets.save(ticket));
            co_await escrita;
            gravado = true;
            showSuccess(catalogue().clientSupportSuccessMsg());
            setMensagem(QString());
        },
        [this](const std::exception &e) { return catalogue().clientSupportErrorMsg(errorMessage(e)); });
    co_await operacao;
    co_return gravado;
}

} // namespace vindral

#include "moc_ClienteSuporteState.cpp"
