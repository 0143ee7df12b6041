#pragma once
// The client's help screen: one message filed as a suggestion ticket in the client's own name,
// for the support desk. A message of blanks sends nothing; a failed write keeps the message.

#include "widgets/ScreenState.h"

#include <QUrl>

namespace vindral {

class ClienteSuporteState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    // The message as typed, cut at 5000 characters.
    Q_PROPERTY(QString mensagem READ mensagem WRITE setMensagem NOTIFY mensagemChanged)
    Q_PROPERTY(bool enviando READ enviando NOTIFY enviandoChanged)
    Q_PROPERTY(int limite READ limite CONSTANT)

public:
    explicit ClienteSuporteState(QObject *parent = nullptr);

    // The screen's file, for the client home to open.
    static QUrl url();

    QString mensagem() const { return m_mensagem; }
    void setMensagem(const QString &texto);
    bool enviando() const { return m_enviando; }
    int limite() const;

    Q_INVOKABLE void enviar();
    Q_INVOKABLE void voltar();
    // The send as a task: true when the ticket was written.
    QCoro::Task<bool> executarEnvio();

Q_SIGNALS:
    void mensagemChanged();
    void enviandoChanged();

private:
    void setEnviando(bool v);

    QString m_mensagem;
    bool m_enviando = false;
};

} // namespace vindral
