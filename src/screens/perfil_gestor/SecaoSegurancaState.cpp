/*
 * Changes the account's password and schedules its deletion. The page feeds the two typed texts
 * through the setters and asks for the live checks separately; those only drive what is displayed,
 * and the change itself judges the texts again before sending anything. Deletion runs in a fixed
 * order: confirmation in a dialog, the end date written to the user's document, sign-out, then the
 * login page. From the write onwards it relies on the application's objects alone, because the
 * page may disappear on the way.
 */
#include "screens/perfil_gestor/SecaoSegurancaState.h"

#include "core/Clock.h"
#include "core/ModuleFiles.h"
#include "domain/DataContext.h"
#include "domain/conta/UsuariosRepository.h"
#include "l10n/AppLocalizations.h"
#include "screens/perfil_gestor/PerfilController.h"
#include "services/PasswordRule.h"
#include "shell/AppServices.h"
#include "shell/DialogHost.h"
#include "shell/MessageBarService.h"
#include "shell/Navigator.h"

#include <QLoggingCategory>

namespace vindral {

Q_LOGGING_CATEGORY(lcSeguranca, "vindral.profile.security")

namespace {
}

QUrl SecaoSegurancaState::modalExclusaoUrl()
{
    return moduleUrl(u"screens/perfil_gestor/ModalAgendarExclusao.qml");
}

SecaoSegurancaState::SecaoSegurancaState(PerfilController &perfil)
    : QObject(&perfil)
    , m_perfil(perfil)
{
}

// Stores the text without touching the strength and match flags; the two check functions below
// update those.
void SecaoSegurancaState::setNovaSenha(const QString &v)
{
    if (v == m_novaSenha)
        return;
    m_novaSenha = v;
    Q_EMIT novaSenhaChanged();
}

void SecaoSegurancaState::setConfirmacaoSenha(const QString &v)
{
    if (v == m_confirmacaoSenha)
        return;
    m_confirmacaoSenha = v;
    Q_EMIT confirmacaoSenhaChanged();
}

void SecaoSegurancaState::verificarSenhaEmTempoReal(const QString &texto)
{
    // The line judges what the change would store: the text without blanks at its ends (a
    // password strong only by a trailing blank would read "strong" and then be refused).
    const bool forte = isStrongPassword(texto) && isStrongPassword(texto.trimmed());
    // Compared with the confirmation stored so far, blanks included. Two empty fields do not count
    // as a match.
    const bool coincidem = !texto.isEmpty() && texto == m_confirmacaoSenha;
    if (forte == m_senhaForte && coincidem == m_senhasCoincidem)
        return;
    m_senhaForte = forte;
    m_senhasCoincidem = coincidem;
    Q_EMIT verificacaoChanged();
}

// Updates the match only, since the strength depends on the new password alone. It compares with
// the stored new password, which must therefore be set before this is called.
void SecaoSegurancaState::verificarConfirmacaoSenha(const QString &texto)
{
    const bool coincidem = !texto.isEmpty() && texto == m_novaSenha;
    if (coincidem == m_senhasCoincidem)
        return;
    m_senhasCoincidem = coincidem;
    Q_EMIT verificacaoChanged();
}

QCoro::Task<> SecaoSegurancaState::executarAlteracaoSenha()
{
    PerfilController &p = m_perfil;
    // An empty field ends the operation without a message; a field of blanks goes on to the
    // strength rule.
    if (!p.hasData() || !p.usuario() || m_novaSenha.isEmpty())
        co_return;
    // The stored password is the typed one without surrounding blanks, so the rule must hold for
    // that text too: blanks at the ends never make a password strong.
    const QString senha = m_novaSenha.trimmed();
    if (!isStrongPassword(m_novaSenha) || !isStrongPassword(senha)) {
        p.mostrarErro(p.catalogue().profileSnackPassReqs());
        co_return;
    }
    // The texts are compared as typed, so a blank at the end of just one of them is a mismatch,
    // although both would be trimmed to the same password.
    if (m_novaSenha != m_confirmacaoSenha) {
        p.mostrarErro(p.catalogue().profileSnackPassMismatch());
        co_return;
    }
    // `senha` is captured by value: what is sent is the text that passed the checks, even if the
    // field is edited meanwhile.
    auto operacao = p.guarded(
        &PerfilController::setLoading,
        [this, senha](PerfilController::Guard step) -> QCoro::Task<> {
            auto troca = step(m_perfil.services()->updatePassword(senha));
            co_await troca;
            if (m_perfil.stillShown()) {
                m_perfil.showSuccess(m_perfil.catalogue().profileSnackPassChanged());
                // The setters leave the flags alone, so both are reset by hand and announced with
                // a single signal.
                setNovaSenha(QString());
                setConfirmacaoSenha(QString());
                m_senhaForte = false;
                m_senhasCoincidem = false;
                Q_EMIT verificacaoChanged();
            }
        },
        [this](const std::exception &e) {
            // Whatever the exception, the user sees the same catalogue text; its own description
            // goes only to the debug log.
            qCDebug(lcSeguranca) << "password not changed:" << e.what();
            return m_perfil.catalogue().profileSnackPassRelogin();
        });
    co_await operacao;
}

QCoro::Task<> SecaoSegurancaState::executarExclusao()
{
    PerfilController &p = m_perfil;
    if (!p.hasData())
        co_return;
    // Asked of the application at this moment instead of taken from the user the page captured
    // when it opened.
    const std::optional<AuthUser> user = p.services()->currentUser();
    if (!user)
        co_return;
    // Refused before the dialog opens, so a super administrator never gets to confirm.
    if (p.services()->isSuperAdmin()) {
        p.mostrarErro(p.catalogue().profileSnackDeleteAdminProtect());
        co_return;
    }
    auto pergunta = p.guarded([this, uid = user->uid](PerfilController::Guard step) -> QCoro::Task<> {
        auto dialogo = step(m_perfil.services()->dialogs->open(modalExclusaoUrl(), {}, DialogHost::Modal, true));
        const QVariant resposta = co_await dialogo;
        // Only a real boolean true confirms. A dialog closed without an answer gives no boolean,
        // and the type test also keeps toBool from converting a number or a text into consent.
        if (resposta.typeId() != QMetaType::Bool || !resposta.toBool())
            co_return;
        auto agendamento = agendarExclusao(uid);
        co_await agendamento;
    });
    co_await pergunta;
}

// `uid` is taken by value so that the coroutine holds its own copy across its waits.
QCoro::Task<> SecaoSegurancaState::agendarExclusao(QString uid)
{
    PerfilController &p = m_perfil;
    // Read now because the lambda below must not touch the page later. The catalogue is kept as a
    // pointer, so it has to outlive the page.
    const AppLocalizations *l = &p.catalogue();
    const int pagina = p.pageId();
    // The steps after the schedule act through the application only: signing out and leaving the
    // page destroy it and this state with it.
    auto operacao = p.guarded(&PerfilController::setLoading, [s = p.services(), pagina, l, uid](PerfilController::Guard) -> QCoro::Task<> {
        // Both may be destroyed during the waits below, hence guarded pointers that are tested
        // before use.
        const QPointer<Navigator> navegador(s->navigator);
        const QPointer<MessageBarService> mensagens(s->messages);
        // The period counts from the application's clock at the moment the operation runs, not
        // from when the dialog was opened.
        const QDateTime fim = s->clock->now().addSecs(PrazoExclusaoSegundos);
        auto agendamento = UsuariosRepository(s->data).update(uid, PerfilPatch::exclusaoAgendada(fim));
        co_await agendamento;
        // Without a navigator the run ends here: the date is already stored, and no sign-out
        // follows.
        if (!navegador)
            co_return;
        auto saida = s->logout();
        co_await saida;
        // Tested again because the sign-out was a further wait. If another page is shown by then,
        // neither the message nor the navigation happens.
        if (navegador && mensagens && navegador->isShown(pagina)) {
            mensagens->show(MessageBarService::Success, l->profileSnackSuspended());
            navegador->pushNamedAndRemoveAll(QStringLiteral("/login"));
        }
    });
    co_await operacao;
}

} // namespace vindral

#include "moc_SecaoSegurancaState.cpp"
