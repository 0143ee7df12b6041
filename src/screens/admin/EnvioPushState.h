#pragma once
// The state of the console's message dialog (ModalEnvioPush.qml): sends the typed text as a
// direct in-app message to one user and waits for the write. The dialog closes and the green bar
// shows only once the message is stored; a failure shows the red bar and keeps the dialog open
// with the text, so that nothing typed is lost. An empty text sends nothing.

#include "widgets/ScreenState.h"

namespace vindral {

class EnvioPushState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString uid READ uid WRITE setUid NOTIFY uidChanged)
    // The message's title; the support title when none is given.
    Q_PROPERTY(QString titulo READ titulo WRITE setTitulo NOTIFY tituloChanged)
    Q_PROPERTY(int dialogId READ dialogId WRITE setDialogId NOTIFY dialogIdChanged)
    Q_PROPERTY(bool enviando READ enviando NOTIFY enviandoChanged)

public:
    // The title of a message sent from the user list, the same in every language.
    static inline const QString TituloPadrao = QStringLiteral("Mensagem do Suporte");
    static constexpr int LimiteTexto = 5000;

    explicit EnvioPushState(QObject *parent = nullptr);

    QString uid() const { return m_uid; }
    void setUid(const QString &uid);
    QString titulo() const { return m_titulo.isEmpty() ? TituloPadrao : m_titulo; }
    void setTitulo(const QString &titulo);
    int dialogId() const { return m_dialogId; }
    void setDialogId(int id);
    bool enviando() const { return m_enviando; }

    Q_INVOKABLE void enviar(const QString &texto) { executarEnvio(texto); }
    // The operation itself: true once the message is stored.
    QCoro::Task<bool> executarEnvio(QString texto);

Q_SIGNALS:
    void uidChanged();
    void tituloChanged();
    void dialogIdChanged();
    void enviandoChanged();

private:
    void setEnviando(bool v);

    QString m_uid;
    QString m_titulo;
    int m_dialogId = 0;
    bool m_enviando = false;
};

} // namespace vindral
