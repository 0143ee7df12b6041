/*
 * Runs three separate tasks for the page: the timed check of the address, the resending of the
 * e-mail and the sign-out. Each runs inside guarded() and keeps its own shared pointer to the
 * services across its waits. Only the resend uses the busy flag, so the timed check goes on
 * meanwhile. The services must be set before iniciar() can start the timer.
 */
#include "screens/inicio/TelaVerificacaoEmailState.h"

#include "core/ClockTimer.h"
#include "shell/Navigator.h"
#include "l10n/AppLocalizations.h"
#include "shell/AppServices.h"
#include "shell/MessageBarService.h"


namespace vindral {

TelaVerificacaoEmailState::TelaVerificacaoEmailState(QObject *parent)
    : ScreenState(parent)
{
}

TelaVerificacaoEmailState::TelaVerificacaoEmailState(AppServices services, QObject *parent)
    : ScreenState(parent)
{
    setServices(std::move(services));
}

void TelaVerificacaoEmailState::setEnviando(bool enviando)
{
    if (m_enviando == enviando)
        return;
    m_enviando = enviando;
    Q_EMIT enviandoChanged();
}

void TelaVerificacaoEmailState::iniciar(int pageId)
{
    // The timer doubles as the mark that the check has started. A call without services leaves it
    // null, so a later call can still start it.
    if (m_timer || !services())
        return;
    setPageId(pageId);
    m_timer = new ClockTimer(*services()->clock, kIntervaloVerificacaoMs, true, this);
    connect(m_timer, &ClockTimer::timeout, this, [this] { verificarAgora(); });
    m_timer->start();
}

QCoro::Task<> TelaVerificacaoEmailState::verificarAgora()
{
    const std::shared_ptr<const AppServices> deps = services();
    // Ticks may overlap when a reload is slow; each acts on its own answer. Errors are ignored:
    // the next tick tries again.
    auto operacao = guarded([this, deps](Guard step) -> QCoro::Task<> {
        try {
            if (!deps->currentUser())
                co_return;
            auto recarga = step(deps->reloadUser());
            co_await recarga;
        } catch (const std::exception &) {
            co_return;
        }
        // Asked again because the reload may have changed the user; a copy taken before it would
        // still show the old state.
        const std::optional<AuthUser> user = deps->currentUser();
        if (user && user->emailVerified) {
            // The timer stops even when the page is no longer shown; only the navigation depends
            // on that.
            m_timer->stop();
            if (stillShown())
                deps->navigator->replaceNamed(QStringLiteral("/"));
        }
    });
    co_await operacao;
}

void TelaVerificacaoEmailState::reenviarEmail()
{
    // A tap while a resend is under way is ignored, so one e-mail is asked for at a time.
    if (!m_enviando)
        reenviar();
}

QCoro::Task<> TelaVerificacaoEmailState::reenviar()
{
    auto operacao = guarded(&TelaVerificacaoEmailState::setEnviando, [this](Guard step) -> QCoro::Task<> {
        const std::shared_ptr<const AppServices> deps = services();
        const AppLocalizations &l = deps->catalogue();
        const std::optional<AuthUser> user = deps->currentUser();
        // Without a user or an address there is nobody to write to, so the user is sent to sign in
        // again.
        if (!user || user->email.isEmpty()) {
            if (stillShown()) {
                deps->messages->showError(l.authErrUserNotFound());
                deps->navigator->replaceNamed(QStringLiteral("/login"));
            }
            co_return;
        }
        auto envio = step(deps->resendVerificationEmail(user->email.trimmed()));
        const std::optional<QString> erro = co_await envio;
        // The result holds the error's text, so an empty one means success.
        if (!erro)
            deps->messages->showSuccess(l.mainVerifEmailResent());
        else
            deps->messages->showError(l.mainVerifEmailErrorPrefix() + QStringLiteral(": ") + *erro);
        // With the page gone the busy state is kept, so the button does not come back to life on a
        // screen that is leaving.
        if (!stillShown())
            step.keepBusy();
    });
    co_await operacao;
}

void TelaVerificacaoEmailState::sair()
{
    logout();
}

QCoro::Task<> TelaVerificacaoEmailState::logout()
{
    auto operacao = guarded([this](Guard step) -> QCoro::Task<> {
        const std::shared_ptr<const AppServices> deps = services();
        auto saida = step.shown(deps->logout());
        co_await saida;
        // Reached only when the sign-out succeeded; a failure throws at the wait above and the
        // login page is not opened.
        deps->navigator->replaceNamed(QStringLiteral("/login"));
    });
    co_await operacao;
}

} // namespace vindral

#include "moc_TelaVerificacaoEmailState.cpp"
