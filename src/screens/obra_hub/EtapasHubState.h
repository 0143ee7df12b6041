#pragma once
// The project hub's schedule: the working list of stages, taken from the hub's project, edited
// through the schedule's dialogs (a new stage, an edit, a deletion, the completion and sub-stage
// sliders) and saved with the progress and the automatic status (a progress regression asks for a
// reason, recorded in the daily reports); and the amount paid per stage, kept in step with the
// finance entries every 5 seconds. It works on the hub's ObraHubState: its role, its project,
// its services, its messages and its guard.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include "domain/obras/Etapa.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <utility>

namespace vindral {

class ClockTimer;
class ObraController;
class ObraHubState;

class EtapasHubState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the project hub's ObraHubState")
    Q_PROPERTY(bool temAlteracoes READ temAlteracoes NOTIFY temAlteracoesChanged)
    // A save of the stages is under way (its reason asked or its writes waiting): the save button
    // is busy and a second save does not start.
    Q_PROPERTY(bool salvando READ salvando NOTIFY salvandoChanged)
    // The working stages and what follows from them.
    Q_PROPERTY(QList<vindral::Etapa> etapas READ etapas NOTIFY etapasChanged)
    Q_PROPERTY(QStringList nomesEtapas READ nomesEtapas NOTIFY etapasChanged)
    Q_PROPERTY(double valorContrato READ valorContrato NOTIFY etapasChanged)
    Q_PROPERTY(double progressoPercentual READ progressoPercentual NOTIFY etapasChanged)
    Q_PROPERTY(double saldoNaoLancado READ saldoNaoLancado NOTIFY etapasChanged)

public:
    explicit EtapasHubState(ObraHubState &hub);
    ~EtapasHubState() override;

    bool temAlteracoes() const { return m_temAlteracoes; }
    bool salvando() const { return m_salvando; }
    const QList<Etapa> &etapas() const { return m_etapas; }
    QStringList nomesEtapas() const;
    double valorContrato() const { return m_valorContrato; }
    double progressoOriginal() const { return m_progressoOriginal; }
    double progressoPercentual() const;
    double saldoNaoLancado() const;

    // Takes the stages of the hub's project as it has it now.
    void recarregar();
    // Forgets that there are unsaved edits; the hub then shows the stages as last read.
    void descartar() { setTemAlteracoes(false); }
    // The save's writer for the hub's project.
    void iniciar();
    // The finance pass at once and every 5 seconds, until parar().
    void iniciarFinanceiro();
    void parar();

    Q_INVOKABLE void salvar() { salvarAlteracoes({}); }
    // The save: direct when the progress is kept (within the tolerance), else through the
    // regression dialog; `aposSucesso` runs after a successful save. True when saved. One save at
    // a time: while one runs, another completes at once with false.
    QCoro::Task<bool> salvarAlteracoes(std::function<void()> aposSucesso);
    Q_INVOKABLE void novaEtapa() { abrirNovaEtapa(); }
    QCoro::Task<> abrirNovaEtapa();
    Q_INVOKABLE void editarEtapa(int indice) { abrirEditarEtapa(indice); }
    QCoro::Task<> abrirEditarEtapa(int indice);
    Q_INVOKABLE void excluirEtapa(int indice) { executarExclusaoEtapa(indice); }
    QCoro::Task<> executarExclusaoEtapa(int indice);
    Q_INVOKABLE void alterarConclusao(int indice, double valor);
    // A sub-stage slider of a micromanaged stage: the sub-stage's completion, then the stage's
    // weighted completion through alterarConclusao. A plain-line sub-stage changes nothing.
    Q_INVOKABLE void alterarSubEtapa(int indice, int posicao, double valor);
    Q_INVOKABLE void detalhesEtapa(int indice);
    // The stages renamed since they were last read or saved whose stored name no stage carries
    // any more: (stored name, new name). The save moves their finance entries.
    QList<std::pair<QString, QString>> renomeacoes() const;

    // The finance pass: the amount paid per stage from the finance entries, without an unsaved
    // mark (the amounts reach the database with the next save of the stages).
    QCoro::Task<> sincronizarFinanceiro();

    static QUrl modalRegressoUrl();

Q_SIGNALS:
    void temAlteracoesChanged();
    void salvandoChanged();
    void etapasChanged();
    // The content scrolls to its end (a new stage shows there).
    void rolarParaFinal();

private:
    void lembrarNomesArmazenados();
    void marcarAlteracoes();
    void setTemAlteracoes(bool valor);
    void setSalvando(bool valor);

    ObraHubState &m_hub;
    // Counts the edits, so that a save that ends after a later edit leaves it unsaved.
    quint64 m_revisao = 0;
    bool m_temAlteracoes = false;
    bool m_salvando = false;
    QList<Etapa> m_etapas;
    // The stored name of each working stage as last read or saved (none for a stage added since).
    QList<std::optional<QString>> m_nomesArmazenados;
    double m_valorContrato = 0.0;
    double m_progressoOriginal = 0.0;
    ObraController *m_controller = nullptr;
    ClockTimer *m_timerFinanceiro = nullptr;
};

} // namespace vindral
