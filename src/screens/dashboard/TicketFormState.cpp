/*
 * Holds what is typed in a support form and files it as a ticket. The type decides the limit,
 * title, icon, colour and whether a subject is needed, so one signal, formChanged, serves all the
 * properties; the setters emit it only when the value differs. executarEnvio checks the fields and
 * the user, builds the ticket, and writes it while enviando marks the form as busy. On success it
 * closes the sheet and shows a message; on failure it shows the error.
 */
#include "screens/dashboard/TicketFormState.h"

#include "domain/DataContext.h"
#include "domain/conta/TicketsRepository.h"
#include "l10n/AppLocalizations.h"
#include "shell/AppServices.h"
#include "shell/DialogHost.h"
#include "shell/MessageBarService.h"
#include "services/ErrorMessage.h"
#include "theme/CoresDeEstado.h"


namespace vindral {

TicketFormState::TicketFormState(QObject *parent)
    : ScreenState(parent)
{
    // The title is a translated text, so a new catalogue must make the bindings read it again.
    connect(this, &ScreenState::catalogueChanged, this, &TicketFormState::formChanged);
}

void TicketFormState::setTipo(const QString &t)
{
    if (t == m_tipo)
        return;
    m_tipo = t;
    Q_EMIT formChanged();
}

void TicketFormState::setDialogId(int id)
{
    if (id == m_dialogId)
        return;
    m_dialogId = id;
    Q_EMIT formChanged();
}

void TicketFormState::setDark(bool d)
{
    if (d == m_dark)
        return;
    m_dark = d;
    Q_EMIT formChanged();
}

void TicketFormState::setAssunto(const QString &a)
{
    if (a == m_assunto)
        return;
    m_assunto = a;
    Q_EMIT formChanged();
}

// The limit depends on the type, so the type has to be set first: a text of 2500 characters stays
// whole for a ticket and is cut to 2000 for a suggestion.
void TicketFormState::setDescricao(const QString &d)
{
    // The field refuses typing past the limit.
    const QString limitada = d.left(limite());
    if (limitada == m_descricao)
        return;
    m_descricao = limitada;
    Q_EMIT formChanged();
}

void TicketFormState::setEnviando(bool v)
{
    if (v == m_enviando)
        return;
    m_enviando = v;
    Q_EMIT formChanged();
}

bool TicketFormState::sugestao() const
{
    return m_tipo == TicketSuporte::Sugestao;
}

int TicketFormState::limite() const
{
    return sugestao() ? TicketSuporte::LimiteSugestao : TicketSuporte::LimiteTicket;
}

QString TicketFormState::titulo() const
{
    const AppLocalizations &l = catalogue();
    if (sugestao())
        return l.helpCenterActionSuggest();
    // A type that is neither the suggestion nor Tecnico gets the finance title; icone and cor
    // choose the same way.
    return m_tipo == TicketSuporte::Tecnico ? l.helpCenterFormTechTitle() : l.helpCenterFormFinanceTitle();
}

QString TicketFormState::icone() const
{
    if (sugestao())
        return QStringLiteral("lightbulb");
    return m_tipo == TicketSuporte::Tecnico ? QStringLiteral("build_circle") : QStringLiteral("attach_money_circle");
}

QColor TicketFormState::cor() const
{
    if (sugestao())
        return cores::ticketSugestao(m_dark);
    return m_tipo == TicketSuporte::Tecnico ? cores::ticketTecnico(m_dark) : cores::ticketFinanceiro(m_dark);
}

QCoro::Task<bool> TicketFormState::executarEnvio()
{
    // A second tap during a write ends here, so the form does not file the same ticket twice at
    // once.
    if (m_enviando)
        co_return false;
    const QString assunto = m_assunto.trimmed();
    const QString descricao = m_descricao.trimmed();
    // Tested after trimming, so blanks alone count as empty; a suggestion needs no subject because
    // it gets a fixed one below.
    if (descricao.isEmpty() || (!sugestao() && assunto.isEmpty()))
        co_return false;
    const std::optional<AuthUser> user = services() && services()->currentUser ? services()->currentUser() : std::nullopt;
    if (!user || !services()->data || !services()->data->available())
        co_return false;
    const AppLocalizations &l = catalogue();
    // The text is chosen before the write, so it fits the type sent even if tipo changes
    // meanwhile.
    const QString sucesso = sugestao() ? l.helpCenterSuggestionSuccess() : l.helpCenterTicketSuccess();
    const QString nome = user->displayName.isEmpty() ? TicketSuporte::NomePadraoCentralAjuda : user->displayName;
    const std::optional<QString> email = user->email.isEmpty() ? std::nullopt : std::optional<QString>(user->email);
    const TicketSuporte ticket = TicketSuporte::novo(user->uid, nome, email, m_tipo,
                                                     sugestao() ? TicketSuporte::AssuntoSugestaoApp : assunto, descricao,
                                                     TicketSuporte::OrigemCentralAjuda);
    bool gravado = false;
    // gravado is captured by reference: it lives in the outer coroutine, which awaits operacao
    // below and then returns it.
    auto operacao = guarded(&TicketFormState::setEnviando, [this, ticket, sucesso, &gravado](Guard step) -> QCoro::Task<> {
        // The ticket is written also when the sheet goes meanwhile.
        try {
            auto escrita = TicketsRepository(services()->data).save(ticket);
            co_await escrita;
            gravado = true;
        } catch (const std::exception &e) {
            step.check();
            // The sheet stays open with what was typed.
            if (services()->messages)
                services()->messages->showError(errorMessage(e));
            co_return;
        }
        step.check();
        // An id of 0 is the initial value and means that no dialog was given to close.
        if (services()->dialogs && m_dialogId != 0)
            services()->dialogs->close(m_dialogId, true);
        if (services()->messages)
            services()->messages->show(MessageBarService::Success, sucesso, 4000);
    });
    co_await operacao;
    co_return gravado;
}

} // namespace vindral

#include "moc_TicketFormState.cpp"
