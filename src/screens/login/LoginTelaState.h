#pragma once
// The state and actions of the sign-in screen (LoginTela.qml): the two fields, the shared
// loading flag with its 40-second countdown, sign-in with e-mail or Google, the password reset,
// the verification and reactivation dialogs, and the translation of error messages.

#include "widgets/ScreenState.h"

#include <QCoro/QCoroTask>

#include <QString>

namespace vindral {

class AppLocalizations;
class ClockTimer;

class LoginTelaState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
    Q_PROPERTY(QString senha READ senha WRITE setSenha NOTIFY senhaChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool senhaVisivel READ senhaVisivel WRITE setSenhaVisivel NOTIFY senhaVisivelChanged)
    // Seconds left of the Google sign-in's wait, shown in the waiting panel.
    Q_PROPERTY(int contagem READ contagem NOTIFY contagemChanged)
    // The verification dialog is sending the e-mail again.
    Q_PROPERTY(bool reenviando READ reenviando NOTIFY reenviandoChanged)

public:
    static constexpr int ContagemInicial = 40;
    static constexpr qint64 LimiteGoogleMs = 40000;

    // The sign-up values carried by a Google sign-in of an account without a profile.
    struct DadosCadastro
    {
        QString email;
        QString nome;
        QString sobrenome;
    };

    explicit LoginTelaState(QObject *parent = nullptr);
    ~LoginTelaState() override;

    QString email() const { return m_email; }
    void setEmail(const QString &email);
    QString senha() const { return m_senha; }
    void setSenha(const QString &senha);
    bool loading() const { return m_loading; }
    bool senhaVisivel() const { return m_senhaVisivel; }
    void setSenhaVisivel(bool visivel);
    int contagem() const { return m_contagem; }
    bool reenviando() const { return m_reenviando; }
    // The address the verification dialog sends to.
    QString emailPendente() const { return m_emailPendente; }

    // The actions of the screen's controls; each starts its task.
    Q_INVOKABLE void loginEmail() { executarLoginEmail(); }
    Q_INVOKABLE void loginGoogle() { executarLoginGoogle(); }
    Q_INVOKABLE void esqueciMinhaSenha() { executarEsqueciMinhaSenha(); }
    Q_INVOKABLE void reenviarVerificacao(int dialogId) { executarReenvioVerificacao(dialogId); }
    Q_INVOKABLE void mostrarModalReativacao();
    Q_INVOKABLE void cancelarLoginManual();
    // The sign-up form on top of this screen, without start values.
    Q_INVOKABLE void abrirCadastro();

    QCoro::Task<> executarLoginEmail();
    QCoro::Task<> executarLoginGoogle();
    QCoro::Task<> executarEsqueciMinhaSenha();
    QCoro::Task<> executarReenvioVerificacao(int dialogId);

    void iniciarContagem();
    void pararContagem();

    // The text shown for a failure message: known causes become the catalogue's sign-in texts,
    // anything else loses its bracketed parts and any "erro:".
    static QString traduzirErro(const QString &mensagem, const AppLocalizations &l);
    // Splits "REDIRECT_TO_REGISTER||e-mail||Full Name" into the e-mail and the two names.
    static DadosCadastro lerRedirecionamento(const QString &resultado);

Q_SIGNALS:
    void emailChanged();
    void senhaChanged();
    void loadingChanged();
    void senhaVisivelChanged();
    void contagemChanged();
    void reenviandoChanged();

private:
    void setLoading(bool loading);
    void setContagem(int contagem);
    void setReenviando(bool reenviando);
    void tique();
    // Hands a signed-in user on: the access gate, or the home when nobody is signed in after all.
    QCoro::Task<> entrar();

    QString m_email;
    QString m_senha;
    bool m_loading = false;
    bool m_senhaVisivel = false;
    int m_contagem = ContagemInicial;
    bool m_reenviando = false;
    QString m_emailPendente;
    ClockTimer *m_timer = nullptr;
};

} // namespace vindral
