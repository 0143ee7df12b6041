/*
 * Runs the sign-in screen's actions as coroutines whose work goes through guarded(). The sign-in,
 * reset and resend calls answer with an optional text: empty means success, while a text is a
 * failure or, for Google, possibly a redirect to sign-up. Both sign-ins end in entrar(), which
 * reads the signed-in user again and passes it to the access gate. They share the loading flag,
 * and the Google one also runs a countdown that has to stop once its answer arrives.
 */
#include "screens/login/LoginTelaState.h"

#include "core/ClockTimer.h"
#include "core/ModuleFiles.h"
#include "core/Timeout.h"
#include "l10n/AppLocalizations.h"
#include "screens/login/CadastroUsuarioTelaState.h"
#include "shell/AppServices.h"
#include "shell/DialogHost.h"
#include "shell/Navigator.h"

#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace vindral {

namespace {

// Fragments that identify one cause, with the catalogue getter for its text. The getter is a
// member pointer, so the text comes from the catalogue given at the call and the static table
// holds no language.
struct GrupoErro
{
    QStringList trechos;
    QString (AppLocalizations::*texto)() const;
};

// The groups of the error translation, in the order they are tested; the Portuguese words catch
// the service's own Portuguese texts.
const QList<GrupoErro> &gruposErro()
{
    using L = AppLocalizations;
    // The first matching group wins, so the order decides for messages that fit two: "blocked:
    // network" gives the too-many text. Fragments must be lower case, since they are searched in a
    // lowered message.
    static const QList<GrupoErro> grupos{
        {{u"internal error"_s, u"occurred"_s, u"invalid_login_credentials"_s, u"invalid-credential"_s,
          u"wrong-password"_s, u"user-not-found"_s, u"não encontrado"_s, u"senha incorreta"_s},
         &L::loginErrCreds},
        {{u"invalid-email"_s, u"bad-email"_s, u"formato"_s}, &L::loginErrFormat},
        {{u"too-many-requests"_s, u"blocked"_s, u"muitas tentativas"_s}, &L::loginErrTooMany},
        {{u"user-disabled"_s}, &L::loginErrDisabled},
        {{u"network"_s, u"conexão"_s, u"internet"_s, u"offline"_s}, &L::loginErrNetwork},
        {{u"cancel"_s, u"closed"_s}, &L::loginErrCancel},
    };
    return grupos;
}

} // namespace

LoginTelaState::LoginTelaState(QObject *parent)
    : ScreenState(parent)
{
}

LoginTelaState::~LoginTelaState() = default;

void LoginTelaState::setEmail(const QString &email)
{
    // Setting the same value emits nothing, so a field bound in both directions does not keep
    // notifying itself.
    if (m_email == email)
        return;
    m_email = email;
    Q_EMIT emailChanged();
}

void LoginTelaState::setSenha(const QString &senha)
{
    if (m_senha == senha)
        return;
    m_senha = senha;
    Q_EMIT senhaChanged();
}

void LoginTelaState::setSenhaVisivel(bool visivel)
{
    if (m_senhaVisivel == visivel)
        return;
    m_senhaVisivel = visivel;
    Q_EMIT senhaVisivelChanged();
}

void LoginTelaState::setLoading(bool loading)
{
    if (m_loading == loading)
        return;
    m_loading = loading;
    Q_EMIT loadingChanged();
}

void LoginTelaState::setContagem(int contagem)
{
    if (m_contagem == contagem)
        return;
    m_contagem = contagem;
    Q_EMIT contagemChanged();
}

void LoginTelaState::setReenviando(bool reenviando)
{
    if (m_reenviando == reenviando)
        return;
    m_reenviando = reenviando;
    Q_EMIT reenviandoChanged();
}

QString LoginTelaState::traduzirErro(const QString &mensagem, const AppLocalizations &l)
{
    // The lowered copy serves the search alone; the fallback below cleans the original, so an
    // unknown message keeps its capitals.
    const QString texto = mensagem.toLower().trimmed();
    for (const GrupoErro &g : gruposErro()) {
        if (std::any_of(g.trechos.begin(), g.trechos.end(), [&](const QString &t) { return texto.contains(t); }))
            return (l.*g.texto)();
    }
    // The match is non-greedy, so "[a] falhou [b]" loses two separate brackets and keeps "falhou";
    // a greedy one would remove the whole text.
    static const QRegularExpression colchetes(QStringLiteral("\\[.*?\\]"));
    QString limpa = mensagem;
    limpa.remove(colchetes);
    limpa.remove(QStringLiteral("erro:"));
    return limpa.trimmed();
}

LoginTelaState::DadosCadastro LoginTelaState::lerRedirecionamento(const QString &resultado)
{
    // The first part is the marker itself. "REDIRECT_TO_REGISTER||e-mail||Ana Maria Silva" yields
    // nome "Ana" and sobrenome "Maria Silva"; absent parts become empty strings.
    const QStringList partes = resultado.split(QStringLiteral("||"));
    DadosCadastro d;
    d.email = partes.size() >= 2 ? partes[1] : QString();
    const QString nomeCompleto = partes.size() >= 3 ? partes[2] : QString();
    const QStringList palavras = nomeCompleto.split(QLatin1Char(' '));
    d.nome = palavras.value(0);
    d.sobrenome = palavras.mid(1).join(QLatin1Char(' '));
    return d;
}

void LoginTelaState::iniciarContagem()
{
    setContagem(ContagemInicial);
    // A countdown still running is dropped first, so a second start cannot leave two timers
    // lowering the same count.
    pararContagem();
    // Without a clock the count simply stays at its initial value.
    if (!services() || !services()->clock)
        return;
    m_timer = new ClockTimer(*services()->clock, 1000, true, this);
    connect(m_timer, &ClockTimer::timeout, this, &LoginTelaState::tique);
    m_timer->start();
}

void LoginTelaState::pararContagem()
{
    // Deleting null does nothing, so this may be called with no countdown active. The reset to
    // null is what makes a repeated call harmless.
    delete m_timer;
    m_timer = nullptr;
}

void LoginTelaState::tique()
{
    // From 40, forty ticks bring the count to 0 and the next one, about 41 seconds in, lands here.
    // The 40000 ms limit on the Google call is therefore due before this branch.
    if (m_contagem <= 0)
        cancelarLoginManual();
    else
        setContagem(m_contagem - 1);
}

void LoginTelaState::cancelarLoginManual()
{
    // This ends the countdown and the loading flag; the coroutine waiting for Google is not
    // touched here.
    pararContagem();
    if (stillShown())
        setLoading(false);
}

QCoro::Task<> LoginTelaState::entrar()
{
    // The local shared pointer keeps the services alive across the co_await.
    const std::shared_ptr<const AppServices> s = services();
    const std::optional<AuthUser> user = s->currentUser();
    if (!user) {
        s->navigator->replaceNamed(QStringLiteral("/dashboard"));
        co_return;
    }
    // The gate replaces the whole stack; the loading flag stays set until then.
    auto portao = s->accessGate(pageId(), *user);
    co_await portao;
}

QCoro::Task<> LoginTelaState::executarLoginEmail()
{
    const AppLocalizations &l = catalogue();
    if (m_email.isEmpty() || m_senha.isEmpty()) {
        mostrarErro(l.loginErrEmptyFields());
        co_return;
    }
    if (!hasData())
        co_return;
    // The flag stays set while the access gate hands the user on; it is cleared on the way to
    // anything else.
    auto operacao = guarded(&LoginTelaState::setLoading, [this, l = &l](Guard step) -> QCoro::Task<> {
        const QString email = m_email.trimmed();
        const std::shared_ptr<const AppServices> s = services();
        auto login = step.shown(s->loginEmail(email, m_senha.trimmed(), *l));
        const std::optional<QString> mensagem = co_await login;
        if (mensagem) {
            setLoading(false);
            mostrarErro(traduzirErro(*mensagem, *l));
            co_return;
        }
        const std::optional<AuthUser> user = s->currentUser();
        // Three outcomes: no user goes on with the flag cleared, a verified user goes on with it
        // still set, and an unverified one falls through to the dialog.
        if (!user || user->emailVerified) {
            if (!user)
                setLoading(false);
            else
                step.keepBusy();
            auto entrada = entrar();
            co_await entrada;
            co_return;
        }
        // Not verified yet: sign out again and offer to send the link once more.
        setLoading(false);
        // Kept in a member because the resend runs later, when this user is already signed out and
        // the e-mail field may hold something else.
        m_emailPendente = user->email.isEmpty() ? email : user->email;
        auto saida = step.shown(s->logout());
        co_await saida;
        // A successful resend leaves this flag set. Without the reset, a dialog opened again would
        // look busy and executarReenvioVerificacao would return at once.
        setReenviando(false);
        auto dialogo = s->dialogs->open(moduleUrl(u"screens/login/ModalVerificacaoEmail.qml"),
                                              {{QStringLiteral("estado"), QVariant::fromValue<QObject *>(this)}},
                                              DialogHost::Modal, false);
        co_await dialogo;
    });
    co_await operacao;
}

QCoro::Task<> LoginTelaState::executarReenvioVerificacao(int dialogId)
{
    // A second press while a resend is under way is ignored.
    if (m_reenviando || !hasData())
        co_return;
    auto operacao = guarded(&LoginTelaState::setReenviando, [this, dialogId](Guard step) -> QCoro::Task<> {
        const AppLocalizations &l = catalogue();
        const std::shared_ptr<const AppServices> s = services();
        auto reenvio = step.shown(s->resendVerificationEmail(m_emailPendente));
        const std::optional<QString> erro = co_await reenvio;
        // The dialog was closed during the request, so neither success nor failure is reported;
        // the flag is reset before the dialog is next opened.
        if (!s->dialogs->isOpen(dialogId)) {
            step.keepBusy();
            co_return;
        }
        if (!erro) {
            // The dialog closes with the flag set; it is cleared when the dialog opens again.
            step.keepBusy();
            s->dialogs->close(dialogId);
            showSuccess(l.loginMsgResent());
        } else {
            // The dialog stays open after a failure, so the flag has to fall for the user to try
            // again.
            setReenviando(false);
            mostrarErro(QStringLiteral("Erro: ") + *erro);
        }
    });
    co_await operacao;
}

QCoro::Task<> LoginTelaState::executarLoginGoogle()
{
    if (!hasData())
        co_return;
    const AppLocalizations &l = catalogue();
    iniciarContagem();
    // A failure ends the countdown as well; the user reads it translated.
    const ErrorText falha = [this, l = &l](const std::exception &e) {
        pararContagem();
        return traduzirErro(QString::fromUtf8(e.what()), *l);
    };
    auto operacao = guarded(
        &LoginTelaState::setLoading,
        [this, l = &l](Guard step) -> QCoro::Task<> {
            const std::shared_ptr<const AppServices> s = services();
            auto google = s->loginGoogle(*l, pageId());
            auto limitado = step(withTimeout(*s->clock, std::move(google), LimiteGoogleMs));
            // Two levels of optional: the outer one is empty on a timeout, the inner one is empty
            // on success and otherwise holds the service's text.
            const std::optional<std::optional<QString>> resposta = co_await limitado;
            pararContagem();
            // Once the screen is gone the answer is dropped: no message and no navigation. The
            // countdown has been stopped before this check, so it ends either way.
            if (!stillShown()) {
                step.keepBusy();
                co_return;
            }
            // A timeout is turned into an ordinary failure text here, so an empty resultado below
            // can mean nothing but success.
            const std::optional<QString> resultado = resposta ? *resposta : std::optional<QString>(l->loginTimeout());
            // The marker has to be tested before the translation, which would treat it as an error
            // message. The sign-up form replaces this screen and starts with the values Google
            // supplied.
            if (resultado && resultado->startsWith(QStringLiteral("REDIRECT_TO_REGISTER"))) {
                setLoading(false);
                const DadosCadastro d = lerRedirecionamento(*resultado);
                s->navigator->replace(moduleUrl(u"screens/login/CadastroUsuarioTela.qml"),
                                      {{CadastroUsuarioTelaState::PropriedadeEmail, d.email},
                                       {CadastroUsuarioTelaState::PropriedadeNome, d.nome},
                                       {CadastroUsuarioTelaState::PropriedadeSobrenome, d.sobrenome},
                                       {CadastroUsuarioTelaState::PropriedadeGoogle, true}});
                co_return;
            }
            if (!resultado) {
                step.keepBusy();
                auto entrada = entrar();
                co_await entrada;
                co_return;
            }
            // A text that contains "cancel" after translation is not shown. The test is
            // case-sensitive and reads the catalogue's wording, so editing that wording can change
            // which results stay quiet.
            const QString traduzida = traduzirErro(*resultado, *l);
            if (!traduzida.contains(QStringLiteral("cancel")) && !traduzida.contains(QStringLiteral("cancelado")))
                mostrarErro(traduzida);
        },
        falha);
    co_await operacao;
}

QCoro::Task<> LoginTelaState::executarEsqueciMinhaSenha()
{
    const AppLocalizations &l = catalogue();
    if (m_email.isEmpty()) {
        mostrarErro(l.loginForgotTypeEmail());
        co_return;
    }
    if (!hasData())
        co_return;
    // No flag setter is passed, so the loading flag does not follow this request.
    auto operacao = guarded([this, l = &l](Guard step) -> QCoro::Task<> {
        const std::shared_ptr<const AppServices> s = services();
        auto recuperar = step.shown(s->recuperarSenha(m_email.trimmed(), *l));
        const std::optional<QString> mensagem = co_await recuperar;
        // A text means the request failed; the confirmation dialog opens just for an empty answer.
        if (mensagem) {
            mostrarErro(traduzirErro(*mensagem, *l));
            co_return;
        }
        auto dialogo = s->dialogs->open(moduleUrl(u"screens/login/ModalSenhaEnviada.qml"),
                                              {{QStringLiteral("email"), m_email}});
        co_await dialogo;
    });
    co_await operacao;
}

void LoginTelaState::mostrarModalReativacao()
{
    if (!services())
        return;
    // Nothing waits for the dialog's answer; the task ends when it is closed.
    services()->dialogs->open(moduleUrl(u"screens/login/ModalReativacaoInfo.qml"));
}

void LoginTelaState::abrirCadastro()
{
    if (services())
        services()->navigator->push(moduleUrl(u"screens/login/CadastroUsuarioTela.qml"));
}

} // namespace vindral

#include "moc_LoginTelaState.cpp"
