#pragma once
// The state of the project hub (ObraHubTela.qml): the user's role in the project, fixed when the
// hub opens; the section shown and the refusals of the sections and actions the role may not use;
// the project document re-read every 5 seconds and merged over the data the hub was opened with;
// the working list of stages, edited through the schedule's dialogs and saved with the progress
// and the automatic status (a progress regression asks for a reason, recorded in the daily
// reports); the amount paid per stage, kept in step with the finance entries every 5 seconds; and
// the project actions (edit, delete, client access, general report, status).

#include "widgets/ScreenState.h"
#include "screens/obra_hub/ObraHubRegras.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace vindral {

struct AppServices;
class DataContext;
class ClockTimer;
class ObraController;
class SafeStreamBuilder;

class ObraHubState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    // Set by the page: the project and its document as the opener had it.
    Q_PROPERTY(QString obraId READ obraId WRITE setObraId NOTIFY entradasChanged)
    Q_PROPERTY(QVariantMap dadosObra READ dadosObra WRITE setDadosObra NOTIFY entradasChanged)
    // The merged map: the opening data with the latest successful read put over it.
    Q_PROPERTY(QVariantMap obra READ obra NOTIFY obraChanged)
    // The project's name for the top bar ("Obra" without one).
    Q_PROPERTY(QString titulo READ titulo NOTIFY obraChanged)
    // The role, fixed at opening.
    Q_PROPERTY(bool isDono READ isDono NOTIFY papelChanged)
    Q_PROPERTY(bool isGestor READ isGestor NOTIFY papelChanged)
    Q_PROPERTY(bool isEquipe READ isEquipe NOTIFY papelChanged)
    Q_PROPERTY(bool isCliente READ isCliente NOTIFY papelChanged)
    Q_PROPERTY(bool isSuperAdmin READ isSuperAdmin NOTIFY papelChanged)
    // Files, gallery and supplies in their restricted form: all but the owner and the managers.
    Q_PROPERTY(bool vistaRestrita READ vistaRestrita NOTIFY papelChanged)
    Q_PROPERTY(int abaSelecionada READ abaSelecionada NOTIFY abaSelecionadaChanged)
    // What the section's body shows: {tipo: "vista" | "texto" | "cadeado" | "carregando",
    // texto (for a text or the lock panel), resumo (the finance summary view)}.
    Q_PROPERTY(QVariantMap corpo READ corpo NOTIFY corpoChanged)
    // The action bar: "nenhuma", "adicionar" or "adicionarESalvar".
    Q_PROPERTY(QString barra READ barra NOTIFY corpoChanged)
    Q_PROPERTY(bool temAlteracoes READ temAlteracoes NOTIFY temAlteracoesChanged)
    // A save of the stages is under way (its reason asked or its writes waiting): the save button
    // is busy and a second save does not start.
    Q_PROPERTY(bool salvando READ salvando NOTIFY salvandoChanged)
    // The working stages and what follows from them.
    Q_PROPERTY(QVariantList etapas READ etapas NOTIFY etapasChanged)
    Q_PROPERTY(QStringList nomesEtapas READ nomesEtapas NOTIFY etapasChanged)
    Q_PROPERTY(double valorContrato READ valorContrato NOTIFY etapasChanged)
    Q_PROPERTY(double progressoPercentual READ progressoPercentual NOTIFY etapasChanged)
    Q_PROPERTY(double saldoNaoLancado READ saldoNaoLancado NOTIFY etapasChanged)
    // The summary header's inputs (see ResumoHeaderWidget.qml).
    Q_PROPERTY(QVariantMap resumo READ resumo NOTIFY resumoChanged)
    // The owner's uid, for the project's tool store.
    Q_PROPERTY(QString donoUid READ donoUid NOTIFY obraChanged)
    // The side menu's user card.
    Q_PROPERTY(QString nomeUsuario READ nomeUsuario NOTIFY usuarioChanged)
    Q_PROPERTY(QString fotoUsuario READ fotoUsuario NOTIFY usuarioChanged)
    // The notes entry's "new" badge, following the what's-new switch.
    Q_PROPERTY(bool badgeNotas READ badgeNotas NOTIFY badgeNotasChanged)

public:
    explicit ObraHubState(QObject *parent = nullptr);
    ~ObraHubState() override;

    QString obraId() const { return m_obraId; }
    void setObraId(const QString &id);
    QVariantMap dadosObra() const { return m_dadosObra; }
    void setDadosObra(const QVariantMap &dados);
    QVariantMap obra() const { return m_obra; }
    QString titulo() const;
    const PapelHub &papel() const { return m_papel; }
    bool isDono() const { return m_papel.dono; }
    bool isGestor() const { return m_papel.gestor; }
    bool isEquipe() const { return m_papel.equipe; }
    bool isCliente() const { return m_papel.cliente; }
    bool isSuperAdmin() const { return m_papel.superAdmin; }
    bool vistaRestrita() const { return hubregras::vistaRestrita(m_papel); }
    int abaSelecionada() const { return m_aba; }
    QVariantMap corpo() const;
    QString barra() const;
    bool temAlteracoes() const { return m_temAlteracoes; }
    bool salvando() const { return m_salvando; }
    QVariantList etapas() const { return m_etapas; }
    QStringList nomesEtapas() const;
    double valorContrato() const { return m_valorContrato; }
    double progressoOriginal() const { return m_progressoOriginal; }
    double progressoPercentual() const;
    double saldoNaoLancado() const;
    QVariantMap resumo() const;
    QString donoUid() const;
    QString nomeUsuario() const { return m_nomeUsuario; }
    QString fotoUsuario() const { return m_fotoUsuario; }
    bool badgeNotas() const;

    // "dd/MM/yyyy" of a stored date (a timestamp or a date-time); a text unchanged; "N/D" otherwise.
    static QString formatarData(const QVariant &valor);
    // The header's delivery forecast: `previsao_entrega`, else `data_entrega`, through formatarData.
    static QString dataPrevisao(const QVariantMap &obra);

    // ---- the dialogs the hub opens (module files) ----
    static QUrl modalAlteracoesUrl();
    static QUrl modalRegressoUrl();
    static QUrl modalExclusaoUrl();
    static QUrl modalConfiguracaoClienteUrl();
    static QUrl modalStatusUrl();
    static QUrl cadastroObraUrl();
    static QUrl visualizarRdoUrl();
    // The daily-report screens belong to their own subsystem: opened by their routes.
    static QString rotaNovoRdo(const QString &obraId);

    // ---- section changes and leaving ----
    // The side menu's choice: with unsaved changes first the unsaved-changes dialog, then the
    // refusal checks.
    Q_INVOKABLE void selecionarSecao(int indice) { executarSelecao(indice); }
    QCoro::Task<> executarSelecao(int indice);
    // The back button and the system's back request: leaves at once without unsaved changes,
    // else asks (discard leaves, save leaves after a successful save).
    Q_INVOKABLE void voltar() { executarVolta(); }
    QCoro::Task<> executarVolta();

    // ---- stages ----
    Q_INVOKABLE void salvar() { salvarAlteracoes({}); }
    // The save: direct when the progress is kept (within the tolerance), else through the
    // regression dialog; `aposSucesso` runs after a successful save. True when saved. One save at
    // a time: while one runs, another completes at once with false.
    QCoro::Task<bool> salvarAlteracoes(std::function<void()> aposSucesso);
    Q_INVOKABLE void adicionar() { executarAdicao(); }
    QCoro::Task<> executarAdicao();
    Q_INVOKABLE void novaEtapa() { abrirNovaEtapa(); }
    QCoro::Task<> abrirNovaEtapa();
    Q_INVOKABLE void editarEtapa(int indice) { abrirEditarEtapa(indice); }
    QCoro::Task<> abrirEditarEtapa(int indice);
    Q_INVOKABLE void excluirEtapa(int indice) { executarExclusaoEtapa(indice); }
    QCoro::Task<> executarExclusaoEtapa(int indice);
    Q_INVOKABLE void alterarConclusao(int indice, double valor);
    // A sub-stage slider of a micromanaged stage: the sub-stage map's completion, then the stage's
    // weighted completion through alterarConclusao. A text sub-stage changes nothing.
    Q_INVOKABLE void alterarSubEtapa(int indice, int posicao, double valor);
    // The stages renamed since they were last read or saved whose stored name no stage carries
    // any more: (stored name, new name). The save moves their finance entries.
    QList<std::pair<QString, QString>> renomeacoes() const;
    Q_INVOKABLE void detalhesEtapa(int indice);

    // ---- project actions ----
    Q_INVOKABLE void editarObra();
    Q_INVOKABLE void excluirObra() { confirmarExclusao(); }
    QCoro::Task<> confirmarExclusao();
    Q_INVOKABLE void acessoCliente() { abrirConfiguracaoCliente(); }
    QCoro::Task<> abrirConfiguracaoCliente();
    Q_INVOKABLE void relatorioGeral() { exportarRelatorioGeral(); }
    QCoro::Task<> exportarRelatorioGeral();
    Q_INVOKABLE void alterarStatus() { abrirEditorStatus(); }
    QCoro::Task<> abrirEditorStatus();
    // The daily-report list's tap: the report's page with the project's figures and the route of
    // its edit screen.
    Q_INVOKABLE void abrirRelatorio(const QVariantMap &dados, const QString &id);

    // The general report's maker (the PDF service); replaced by tests. Given the client, the
    // address, the stages, the name, the progress in percent, the unallocated value and the
    // contract value.
    using GeradorRelatorio = std::function<QCoro::Task<>(QString cliente, QString endereco, QVariantList etapas,
                                                         QString nome, double progresso, double saldo, double contrato)>;
    void setGeradorRelatorio(GeradorRelatorio gerador) { m_geradorRelatorio = std::move(gerador); }

    // The finance pass and the re-read run on their own every 5 seconds; a test may run them.
    // A refusal of either (the user lost the project) closes the hub with a message and stops
    // both.
    QCoro::Task<> sincronizarFinanceiro();
    bool acessoPerdido() const { return m_acessoPerdido; }
    SafeStreamBuilder *leitura() const { return m_leitura; }

Q_SIGNALS:
    void entradasChanged();
    void obraChanged();
    void papelChanged();
    void abaSelecionadaChanged();
    void corpoChanged();
    void temAlteracoesChanged();
    void salvandoChanged();
    void etapasChanged();
    void resumoChanged();
    void usuarioChanged();
    void badgeNotasChanged();
    // The content scrolls to its end (a new stage shows there).
    void rolarParaFinal();
    // A report was saved: the daily-report list reads its first page again.
    void reiniciarDiarios();

protected:
    void adoptApp() override;
    void onStart() override;

private:
    void montar();
    void perderAcesso();
    static QCoro::Task<QVariant> lerObra(std::shared_ptr<const DataContext> data, QString obraId,
                                         QPointer<ObraHubState> self);
    void aplicarLeitura();
    void recarregarEtapas();
    void lembrarNomesArmazenados();
    void mudarAba(int indice);
    void processarMudancaMenu(int indice);
    void bloquear(const QString &chave) const;
    bool recusar(hubregras::Acao acao) const;
    void marcarAlteracoes();
    void setTemAlteracoes(bool valor);
    void setSalvando(bool valor);
    QString texto(const QString &chave) const;
    QCoro::Task<> carregarDadosUsuario();
    // The unsaved-changes dialog: "descartar", "salvar", or none.
    QCoro::Task<QString> perguntarAlteracoes();
    QCoro::Task<bool> gravar(std::optional<QString> justificativa, double progresso);

    QString m_obraId;
    QVariantMap m_dadosObra;
    std::optional<QVariantMap> m_ultimaLeitura;
    QVariantMap m_obra;
    PapelHub m_papel;
    bool m_iniciado = false;
    bool m_acessoPerdido = false;
    int m_aba = 0;
    bool m_temAlteracoes = false;
    bool m_salvando = false;
    // Counts the edits, so that a save that ends after a later edit leaves it unsaved.
    quint64 m_revisao = 0;
    QVariantList m_etapas;
    // The stored name of each working stage as last read or saved (none for a stage added since).
    QList<std::optional<QString>> m_nomesArmazenados;
    double m_valorContrato = 0.0;
    double m_progressoOriginal = 0.0;
    QString m_nomeUsuario;
    QString m_fotoUsuario;
    ObraController *m_controller = nullptr;
    SafeStreamBuilder *m_leitura = nullptr;
    ClockTimer *m_timerFinanceiro = nullptr;
    GeradorRelatorio m_geradorRelatorio;
    QMetaObject::Connection m_novidades;
};

} // namespace vindral
