#pragma once
// What protects the account on the manager's profile page: the new password with live checks of
// its strength and confirmation (SecaoSeguranca), and the account's deletion scheduled 30 days
// ahead with the sign-out that follows (BotaoExcluirConta). It works on the page's
// PerfilController: its user, its busy flag and its messages.

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

namespace vindral {

class PerfilController;

class SecaoSegurancaState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the profile page's PerfilController")
    Q_PROPERTY(QString novaSenha READ novaSenha WRITE setNovaSenha NOTIFY novaSenhaChanged)
    Q_PROPERTY(QString confirmacaoSenha READ confirmacaoSenha WRITE setConfirmacaoSenha NOTIFY confirmacaoSenhaChanged)
    Q_PROPERTY(bool senhaForte READ senhaForte NOTIFY verificacaoChanged)
    Q_PROPERTY(bool senhasCoincidem READ senhasCoincidem NOTIFY verificacaoChanged)

public:
    static constexpr qint64 PrazoExclusaoSegundos = 2592000; // 30 days
    static QUrl modalExclusaoUrl();

    explicit SecaoSegurancaState(PerfilController &perfil);

    QString novaSenha() const { return m_novaSenha; }
    void setNovaSenha(const QString &v);
    QString confirmacaoSenha() const { return m_confirmacaoSenha; }
    void setConfirmacaoSenha(const QString &v);
    bool senhaForte() const { return m_senhaForte; }
    bool senhasCoincidem() const { return m_senhasCoincidem; }

    Q_INVOKABLE void verificarSenhaEmTempoReal(const QString &texto);
    Q_INVOKABLE void verificarConfirmacaoSenha(const QString &texto);
    Q_INVOKABLE void alterarSenha() { executarAlteracaoSenha(); }
    Q_INVOKABLE void excluirContaPermanentemente() { executarExclusao(); }

    QCoro::Task<> executarAlteracaoSenha();
    QCoro::Task<> executarExclusao();

Q_SIGNALS:
    void novaSenhaChanged();
    void confirmacaoSenhaChanged();
    void verificacaoChanged();

private:
    // Schedules the account's deletion once confirmed, then signs out.
    QCoro::Task<> agendarExclusao(QString uid);

    PerfilController &m_perfil;
    QString m_novaSenha;
    QString m_confirmacaoSenha;
    bool m_senhaForte = false;
    bool m_senhasCoincidem = false;
};

} // namespace vindral
