#pragma once
// The notification preferences of the profile page: the push and e-mail switches, loaded once
// from the signed-in user's document and written back one key at a time as they change.

#include "widgets/ScreenState.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

namespace vindral {


class ConfiguracaoNotificacoesState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool push READ push NOTIFY changed)
    Q_PROPERTY(bool email READ email NOTIFY changed)
    Q_PROPERTY(bool carregando READ carregando NOTIFY changed)

public:
    static inline const QString ChavePush = QStringLiteral("notificacoes_push");
    static inline const QString ChaveEmail = QStringLiteral("notificacoes_email");

    explicit ConfiguracaoNotificacoesState(QObject *parent = nullptr);

    bool push() const { return m_push; }
    bool email() const { return m_email; }
    bool carregando() const { return m_carregando; }

    // A switch changed: shown at once, then merged into the document; a refused write reloads
    // both switches from the document, without a message.
    Q_INVOKABLE void atualizarPreferencia(const QString &chave, bool valor) { executarAtualizacao(chave, valor); }

    QCoro::Task<> carregarPreferencias();
    QCoro::Task<> executarAtualizacao(QString chave, bool valor);

Q_SIGNALS:
    void changed();

protected:
    // Set by the section (`app: App`): the user signed in at that moment is the one it serves,
    // and the preferences are loaded at once.
    void adoptApp() override;

private:

    QString m_uid;
    bool m_push = true;
    bool m_email = true;
    bool m_carregando = true;
};

} // namespace vindral
