#pragma once
// The state of the support request forms (ModalTicket.qml, ModalSugestao.qml): a technical or
// finance ticket (subject and description, at most 3000 characters) or a suggestion (a message
// of at most 2000), filed as one document of `tickets_suporte` in the signed-in user's name.

#include "widgets/ScreenState.h"

#include <QColor>

namespace vindral {

class TicketFormState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    // "tecnico", "financeiro" or "sugestao".
    Q_PROPERTY(QString tipo READ tipo WRITE setTipo NOTIFY formChanged)
    Q_PROPERTY(int dialogId READ dialogId WRITE setDialogId NOTIFY formChanged)
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY formChanged)
    Q_PROPERTY(QString assunto READ assunto WRITE setAssunto NOTIFY formChanged)
    Q_PROPERTY(QString descricao READ descricao WRITE setDescricao NOTIFY formChanged)
    Q_PROPERTY(bool enviando READ enviando NOTIFY formChanged)
    Q_PROPERTY(int limite READ limite NOTIFY formChanged)
    Q_PROPERTY(QString titulo READ titulo NOTIFY formChanged)
    Q_PROPERTY(QString icone READ icone NOTIFY formChanged)
    Q_PROPERTY(QColor cor READ cor NOTIFY formChanged)

public:
    explicit TicketFormState(QObject *parent = nullptr);

    QString tipo() const { return m_tipo; }
    void setTipo(const QString &t);
    int dialogId() const { return m_dialogId; }
    void setDialogId(int id);
    bool dark() const { return m_dark; }
    void setDark(bool d);
    QString assunto() const { return m_assunto; }
    void setAssunto(const QString &a);
    QString descricao() const { return m_descricao; }
    void setDescricao(const QString &d);
    bool enviando() const { return m_enviando; }
    bool sugestao() const;
    int limite() const;
    QString titulo() const;
    QString icone() const;
    QColor cor() const;

    Q_INVOKABLE void enviar() { executarEnvio(); }
    // Completes with true once the request is stored.
    QCoro::Task<bool> executarEnvio();

Q_SIGNALS:
    void formChanged();

private:
    void setEnviando(bool v);

    QString m_tipo = QStringLiteral("tecnico");
    int m_dialogId = 0;
    bool m_dark = false;
    QString m_assunto;
    QString m_descricao;
    bool m_enviando = false;
};

} // namespace vindral
