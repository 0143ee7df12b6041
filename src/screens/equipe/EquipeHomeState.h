#pragma once
// The state of the team screen in its first form (EquipeHomeScreen.qml): the collaborators of an
// owner (the signed-in user's own when none is given), followed live, and the form that adds one
// with the collaborator's keys. The full team screen (cards, search, guests, export) replaces it.

#include "domain/DocumentRepository.h"
#include "domain/equipe/Colaborador.h"
#include "widgets/ScreenState.h"

namespace vindral {

class DocumentListModel;

class EquipeHomeState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString uid READ uid WRITE setUid NOTIFY uidChanged)
    // One row per collaborator, ordered by name, its `dados`: id, nome, cargo, tipo (the pay
    // basis's stored name), ativo.
    Q_PROPERTY(vindral::DocumentListModel *colaboradores READ colaboradoresParaTela CONSTANT)
    Q_PROPERTY(bool salvando READ salvando NOTIFY changed)
    // The currency symbol of the interface's locale, for the base rate's label.
    Q_PROPERTY(QString moeda READ moeda NOTIFY changed)

public:
    explicit EquipeHomeState(QObject *parent = nullptr);

    QString uid() const { return m_uid; }
    void setUid(const QString &uid);
    const QList<Colaborador> &colaboradores() const { return m_colaboradores; }
    DocumentListModel *colaboradoresParaTela() const { return m_modelo; }
    bool salvando() const { return m_salvando; }
    QString moeda() const;

    // Adds a collaborator: name and role required, pay basis by its index (0 per day, 1 monthly,
    // 2 per task, 3 per hour), base rate as typed (comma or point). True when it was stored.
    Q_INVOKABLE void adicionar(const QString &nome, const QString &cargo, int tipo, const QString &valor)
    {
        executarAdicao(nome, cargo, tipo, valor);
    }
    QCoro::Task<bool> executarAdicao(QString nome, QString cargo, int tipo, QString valor);

Q_SIGNALS:
    void changed();
    void uidChanged();
    void adicionado();

protected:
    void onStart() override;

private:
    void setSalvando(bool v);
    void seguir();
    // The owner of the team shown: the one given, else the signed-in user.
    QString dono() const;

    QString m_uid;
    QList<Colaborador> m_colaboradores;
    bool m_salvando = false;
    DocumentListModel *m_modelo;
    Subscription m_registro;
    QObject *m_contexto = nullptr;
};

} // namespace vindral
