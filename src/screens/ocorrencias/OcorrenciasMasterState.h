#pragma once
// The incident list (OcorrenciasMasterScreen.qml) for its three callers: the hub's section
// (embedded, a project given), the client area (client mode, a project given) and the manager's
// home (no project: the user picks one of their active projects first, and may change it). The
// incidents themselves are the application-wide controller's; this state keeps the chosen
// project, the project list of the pickers and the client lock, which follows the project live.

#include "domain/DocumentRepository.h"
#include "widgets/ObrasAtivas.h"
#include "widgets/ScreenState.h"

namespace vindral {

class OcorrenciaController;

class OcorrenciasMasterState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString obraId READ obraId WRITE setObraId NOTIFY changed)
    Q_PROPERTY(bool isCliente READ isCliente WRITE setIsCliente NOTIFY changed)
    Q_PROPERTY(vindral::OcorrenciaController *controller READ controller WRITE setController NOTIFY changed)
    Q_PROPERTY(QString obraSelecionadaId READ obraSelecionadaId NOTIFY changed)
    // A client whose project does not (yet) let them record incidents.
    Q_PROPERTY(bool travado READ travado NOTIFY changed)
    // The user's active projects, for both pickers.
    Q_PROPERTY(vindral::TypedListModelBase *obras READ obras CONSTANT)
    Q_PROPERTY(bool listando READ listando NOTIFY changed)
    Q_PROPERTY(bool erroListagem READ erroListagem NOTIFY changed)

public:
    explicit OcorrenciasMasterState(QObject *parent = nullptr);
    ~OcorrenciasMasterState() override;

    QString obraId() const { return m_obraId; }
    void setObraId(const QString &id);
    bool isCliente() const { return m_isCliente; }
    void setIsCliente(bool v);
    OcorrenciaController *controller() const;
    void setController(OcorrenciaController *c);
    QString obraSelecionadaId() const { return m_selecionada; }
    bool travado() const { return m_isCliente && !m_clienteCria; }
    ObrasAtivasModel *obras() const { return m_obras; }
    bool listando() const { return m_listando; }
    bool erroListagem() const { return m_erro; }
    // Tests stand in for the active projects' source.
    void setListagem(FonteObrasAtivas listagem) { m_listagem = std::move(listagem); }

    // Shows the incidents of the chosen project.
    Q_INVOKABLE void escolher(const QString &id);
    // The scroll reached within 200 px of the end.
    Q_INVOKABLE void pertoDoFim();
    Q_INVOKABLE void abrirNova();
    Q_INVOKABLE void abrirDetalhe(const QString &id);
    // The change-project sheet (the header's pill).
    Q_INVOKABLE void abrirSeletor();
    Q_INVOKABLE void voltar();
    Q_INVOKABLE void listar() { executarListagem(); }
    QCoro::Task<> executarListagem();

Q_SIGNALS:
    void changed();

protected:
    void onStart() override;

private:
    void seguirObra();

    QString m_obraId;
    bool m_isCliente = false;
    QPointer<QObject> m_controller;
    QString m_selecionada;
    bool m_clienteCria = false;
    ObrasAtivasModel *m_obras = nullptr;
    bool m_listando = false;
    bool m_erro = false;
    FonteObrasAtivas m_listagem;
    Subscription m_obra;
};

} // namespace vindral
