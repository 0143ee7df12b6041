#pragma once
// The state of the first verification screen (route "/"): decides where a user goes. 500 ms
// after the screen appears it arms a 7-second safety time-out and checks, in order: signed in
// (else sign-in), e-mail verified (else the verification screen), terms accepted (else the terms
// in acceptance mode), and hands everyone else to the access gate. Reads carry short time-outs
// and fall back to counting the user as offline or the document as missing. The decision flag
// makes sure only one hand-over happens, whether from the normal flow or the safety time-out.

#include "widgets/ScreenState.h"
#include "backend/auth/AuthUser.h"

#include <QtQml/qqmlregistration.h>

namespace vindral {

class PerfilUsuario;

class VerificacaoInicialState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool decidido READ decidido NOTIFY decididoChanged)

public:
    static constexpr qint64 kAtrasoInicialMs = 500;
    static constexpr qint64 kTimeoutSegurancaMs = 7000;
    static constexpr qint64 kTimeoutReloadMs = 2000;
    static constexpr qint64 kTimeoutLeituraMs = 2000;
    static constexpr qint64 kTimeoutCacheMs = 3000;

    explicit VerificacaoInicialState(QObject *parent = nullptr);
    explicit VerificacaoInicialState(AppServices services, QObject *parent = nullptr);

    bool decidido() const { return m_decidido; }

    // Starts the checks for the page that shows this screen; runs once.
    Q_INVOKABLE void iniciar(int pageId);

    // The value of the terms acceptance in a user document: `aceitou_termos`, else
    // `termos_aceitos`, counting only a boolean true.
    static bool termosAceitos(const PerfilUsuario &perfil);

protected:
    // The page is shown: iniciar() for it.
    void onStart() override { iniciar(pageId()); }

Q_SIGNALS:
    void decididoChanged();

private:
    QCoro::Task<> verificar();
    void timeoutSeguranca();
    // Sets the flag; false when it was already set (someone else handed over).
    bool decidir();
    void abrirVerificacaoEmail();
    void abrirTermos(const AuthUser &user);

    bool m_iniciado = false;
    bool m_decidido = false;
};

// The acceptance action the terms screen runs when the user agrees: records the acceptance (a
// profile that does not exist yet is logged and skipped) and continues with the access gate from
// the terms page. It lives as long as that page is on the navigator.
class AceiteTermosAction : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the first verification screen")

public:
    AceiteTermosAction(std::shared_ptr<const AppServices> deps, AuthUser user);

    // The terms page this action belongs to.
    void setPageId(int pageId);
    Q_INVOKABLE void executar();
    QCoro::Task<> aceitar();

private:
    std::shared_ptr<const AppServices> m_deps;
    AuthUser m_user;
    int m_pageId = 0;
};

} // namespace vindral
