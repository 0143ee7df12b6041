#pragma once
// The state of the e-mail verification screen: while shown it re-checks the address every
// 3 seconds and returns to "/" once it is verified; it resends the verification e-mail and signs
// the user out.

#include "widgets/ScreenState.h"

#include <QtQml/qqmlregistration.h>

namespace vindral {

class ClockTimer;

class TelaVerificacaoEmailState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool enviando READ enviando NOTIFY enviandoChanged)

public:
    static constexpr qint64 kIntervaloVerificacaoMs = 3000;

    explicit TelaVerificacaoEmailState(QObject *parent = nullptr);
    explicit TelaVerificacaoEmailState(AppServices services, QObject *parent = nullptr);

    bool enviando() const { return m_enviando; }

    // Starts the periodic check for the page that shows this screen; runs once.
    Q_INVOKABLE void iniciar(int pageId);
    Q_INVOKABLE void reenviarEmail();
    Q_INVOKABLE void sair();

    QCoro::Task<> verificarAgora();
    QCoro::Task<> reenviar();
    QCoro::Task<> logout();

protected:
    // The page is shown: iniciar() for it.
    void onStart() override { iniciar(pageId()); }

Q_SIGNALS:
    void enviandoChanged();

private:
    void setEnviando(bool enviando);

    ClockTimer *m_timer = nullptr;
    bool m_enviando = false;
};

} // namespace vindral
