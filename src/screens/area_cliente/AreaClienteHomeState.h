#pragma once
// The state of the client's home for one project: its ClienteController, made for the project
// when the project id arrives; the project read once when the home opens (not followed: a later
// change shows when the home is opened again); the notice of the client's grace period; the page
// shown of the four the home keeps (feed, finance, daily reports, schedule); and the routing of
// the side menu's choices.

#include "domain/obras/Obra.h"
#include "widgets/ScreenState.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace vindral {

class ClienteController;

class AreaClienteHomeState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString obraId READ obraId WRITE setObraId NOTIFY obraIdChanged)
    Q_PROPERTY(QString nomeObra READ nomeObra WRITE setNomeObra NOTIFY nomeObraChanged)
    Q_PROPERTY(vindral::ClienteController *controller READ controller NOTIFY obraIdChanged)
    Q_PROPERTY(int aba READ aba WRITE setAba NOTIFY abaChanged)
    // The project as read when the home opened; an empty project (no id) until then, or when the
    // read failed or found nothing.
    Q_PROPERTY(vindral::Obra obra READ obra NOTIFY obraChanged)
    // The notice that the client's access runs out, and its days left.
    Q_PROPERTY(bool avisoCarencia READ avisoCarencia NOTIFY obraChanged)
    Q_PROPERTY(int diasCarencia READ diasCarencia NOTIFY obraChanged)

public:
    enum Aba { Feed = 0, Financeiro = 1, Rdos = 2, Cronograma = 3 };
    Q_ENUM(Aba)

    explicit AreaClienteHomeState(QObject *parent = nullptr);
    ~AreaClienteHomeState() override;

    QString obraId() const { return m_obraId; }
    void setObraId(const QString &id);
    QString nomeObra() const { return m_nomeObra; }
    void setNomeObra(const QString &nome);
    ClienteController *controller() const { return m_controller; }
    int aba() const { return m_aba; }
    // Another page; a number out of the four is ignored.
    void setAba(int aba);
    Obra obra() const { return m_obra; }
    bool avisoCarencia() const { return m_diasCarencia.has_value(); }
    int diasCarencia() const { return m_diasCarencia.value_or(0); }

    // The days left of the client's grace period in the project's `membros`, none when no notice
    // is due. The first entry (a map) whose `email`, trimmed and in small letters, is the
    // client's decides: in "grace_period" it gives the whole days from `agora` to 15 days after
    // its `data_inicio_carencia`, cut toward zero and never below 0, or 0 without a start.
    static std::optional<int> diasDeCarencia(const Obra &obra, const QString &email, const QDateTime &agora);

    // A choice of the side menu: "galeria" and "ocorrencias" open those screens, "rdos" and
    // "financeiro" select their pages, "suporte" opens the help centre; anything else is ignored.
    Q_INVOKABLE void onSidebarNavigate(const QString &nome);
    // The client's gallery of this project as a new page.
    Q_INVOKABLE void abrirGaleria();
    // The project's incidents as the client sees them, as a new page with its own header.
    Q_INVOKABLE void abrirOcorrencias();

    // For tests: the project as the read found it.
    void aplicarObra(const std::optional<Obra> &obra);

Q_SIGNALS:
    void obraIdChanged();
    void nomeObraChanged();
    void abaChanged();
    void obraChanged();

protected:
    void onStart() override;

private:
    QCoro::Task<> carregarDadosObra();

    QString m_obraId;
    QString m_nomeObra;
    ClienteController *m_controller = nullptr;
    int m_aba = Feed;
    QString m_email;
    Obra m_obra;
    std::optional<int> m_diasCarencia;
};

} // namespace vindral
