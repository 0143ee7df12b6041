#pragma once
// The state and actions of the reactivation screen (ReativacaoContaScreen.qml) of an account
// scheduled for deletion: the days left, reactivating the account, deleting it at once after a
// final warning, or signing out with the schedule kept.

#include "domain/conta/PerfilUsuario.h"
#include "widgets/ScreenState.h"

#include <QCoro/QCoroTask>

#include <QDateTime>

namespace vindral {

class ReativacaoContaScreenState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    // The profile as the access gate read it.
    Q_PROPERTY(vindral::PerfilUsuario dadosUsuario READ dadosUsuario WRITE setDadosUsuario NOTIFY dadosUsuarioChanged)
    Q_PROPERTY(bool ocupado READ ocupado NOTIFY ocupadoChanged)
    // calcularDiasRestantes() at the time the property is read.
    Q_PROPERTY(int diasRestantes READ calcularDiasRestantes NOTIFY dadosUsuarioChanged)

public:
    explicit ReativacaoContaScreenState(QObject *parent = nullptr);

    PerfilUsuario dadosUsuario() const { return m_dados; }
    void setDadosUsuario(const PerfilUsuario &dados);
    bool ocupado() const { return m_ocupado; }

    // Whole days from now until `data_exclusao_final`, truncated; 0 when it is missing, not a
    // timestamp, or not ahead. Read at every build, from the current time.
    Q_INVOKABLE int calcularDiasRestantes() const;
    static int calcularDiasRestantes(const PerfilUsuario &dados, const QDateTime &agora);

    Q_INVOKABLE void reativarConta() { executarReativacao(); }
    Q_INVOKABLE void excluirImediatamente() { executarExclusao(); }
    Q_INVOKABLE void sair() { executarSaida(); }
    QCoro::Task<> executarReativacao();
    QCoro::Task<> executarExclusao();
    QCoro::Task<> executarSaida();

Q_SIGNALS:
    void dadosUsuarioChanged();
    void ocupadoChanged();

private:
    void setOcupado(bool ocupado);
    void irPara(const QString &rota);
    // Deletes the profile and the account once the user confirmed.
    QCoro::Task<> excluirConta();

    PerfilUsuario m_dados;
    bool m_ocupado = false;
};

} // namespace vindral
