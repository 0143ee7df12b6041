#pragma once
// The state of the client's home for one project: its ClienteController, made for the project
// when the project id arrives, and the page shown of the four the home keeps (feed, finance,
// daily reports, schedule).

#include "widgets/ScreenState.h"

#include <QString>

namespace vindral {

class ClienteController;

class AreaClienteHomeState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString obraId READ obraId WRITE setObraId NOTIFY obraIdChanged)
    Q_PROPERTY(vindral::ClienteController *controller READ controller NOTIFY obraIdChanged)
    Q_PROPERTY(int aba READ aba WRITE setAba NOTIFY abaChanged)

public:
    enum Aba { Feed = 0, Financeiro = 1, Rdos = 2, Cronograma = 3 };
    Q_ENUM(Aba)

    explicit AreaClienteHomeState(QObject *parent = nullptr);
    ~AreaClienteHomeState() override;

    QString obraId() const { return m_obraId; }
    void setObraId(const QString &id);
    ClienteController *controller() const { return m_controller; }
    int aba() const { return m_aba; }
    // Another page; a number out of the four is ignored.
    void setAba(int aba);
    // The side menu's "galeria": the client's gallery of this project as a new page.
    Q_INVOKABLE void abrirGaleria();
    // The side menu's "ocorrencias": the project's incidents as the client sees them, as a new
    // page with its own header.
    Q_INVOKABLE void abrirOcorrencias(const QString &nomeObra);

Q_SIGNALS:
    void obraIdChanged();
    void abaChanged();

private:
    QString m_obraId;
    ClienteController *m_controller = nullptr;
    int m_aba = Feed;
};

} // namespace vindral
