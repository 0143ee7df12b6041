#pragma once
// The state of the project hub in its first form: the project's document followed live, its
// stages with their planned values, and the edit of the project (the registration screen, for
// the owner and the managers only). The hub with its sections replaces it.

#include "backend/docdb/Database.h"
#include "screens/ControladorTela.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

namespace vindral {

class ObraHubStandInState : public ControladorTela
{
    Q_OBJECT
    QML_ELEMENT
    // Set by the page: the project and its document as the opener had it.
    Q_PROPERTY(QString obraId READ obraId WRITE setObraId NOTIFY obraChanged)
    Q_PROPERTY(QVariantMap dadosObra READ dadosObra WRITE setDadosObra NOTIFY obraChanged)
    Q_PROPERTY(QString nome READ nome NOTIFY obraChanged)
    // The stages: {nome, valor (the planned value as currency text of the interface language)}.
    Q_PROPERTY(QVariantList etapas READ etapas NOTIFY obraChanged)
    Q_PROPERTY(QString valorContrato READ valorContrato NOTIFY obraChanged)

public:
    explicit ObraHubStandInState(QObject *parent = nullptr);
    ~ObraHubStandInState() override;

    QString obraId() const { return m_obraId; }
    void setObraId(const QString &id);
    QVariantMap dadosObra() const { return m_dadosObra; }
    void setDadosObra(const QVariantMap &dados);
    QString nome() const;
    QVariantList etapas() const;
    QString valorContrato() const;

    // The owner and the managers may edit the project.
    bool podeEditar() const;
    // Opens the registration on this project for those who may edit it; anybody else is told
    // that the action is blocked.
    Q_INVOKABLE void editarObra() { executarEdicao(); }
    Q_INVOKABLE void voltar();
    QCoro::Task<> executarEdicao();

Q_SIGNALS:
    void obraChanged();

protected:
    void onStart() override;

private:
    void acompanhar();

    QString m_obraId;
    QVariantMap m_dadosObra;
    docdb::ListenerRegistration m_listener;
};

} // namespace vindral
