#pragma once
// The state of the hub's schedule section (CronogramaView.qml): the project document followed
// live, the header's figures (physical progress as a weighted mean of the stages' completions,
// expected progress by the contract time elapsed, the health verdict and its margin), what each
// stage card shows, and the measurement report of one stage (its finance entries read by the
// stored stage name, handed with copies of the stage and its sub-stages to the report builder).
// It writes nothing: the cards' changes go to the hub, which saves.

#include "domain/financeiro/Lancamento.h"
#include "domain/obras/Etapa.h"
#include "domain/obras/Obra.h"
#include "widgets/FollowedProject.h"
#include "models/RecordListModel.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace vindral {

class AppContext;
class AppLocalizations;
class DataContext;

// The schedule's header: the figures and their texts.
struct CabecalhoCronograma
{
    Q_GADGET
    QML_VALUE_TYPE(cabecalhoCronograma)
    Q_PROPERTY(double fisico MEMBER fisico)
    Q_PROPERTY(double esperado MEMBER esperado)
    Q_PROPERTY(double desvio MEMBER desvio)
    Q_PROPERTY(QString fisicoTexto MEMBER fisicoTexto)
    Q_PROPERTY(QString esperadoTexto MEMBER esperadoTexto)
    Q_PROPERTY(QString veredito MEMBER veredito)
    Q_PROPERTY(QString vereditoTexto MEMBER vereditoTexto)
    Q_PROPERTY(QString desvioTexto MEMBER desvioTexto)
    Q_PROPERTY(int concluidas MEMBER concluidas)
    Q_PROPERTY(int total MEMBER total)
    Q_PROPERTY(QString atividadeTexto MEMBER atividadeTexto)
    Q_PROPERTY(QString tooltipTempo MEMBER tooltipTempo)
    Q_PROPERTY(QString resumoTexto MEMBER resumoTexto)
    Q_PROPERTY(QString tempoTexto MEMBER tempoTexto)
public:
    double fisico = 0.0;
    double esperado = 0.0;
    double desvio = 0.0;
    QString fisicoTexto;
    QString esperadoTexto;
    // "atrasado", "adiantado" or "noPrazo".
    QString veredito;
    QString vereditoTexto;
    // "+10.0% vs. Plano".
    QString desvioTexto;
    int concluidas = 0;
    int total = 0;
    QString atividadeTexto;
    QString tooltipTempo;
    QString resumoTexto;
    QString tempoTexto;
};

// The margin dialog of the on-time band.
struct MargemPrazo
{
    bool negativo = false;
    // "5.00".
    QString magnitude;
    QString subtitulo;
    QString texto;
};

// One sub-stage row of a stage card; a sub-stage stored as plain text has only `ehMapa` false.
struct SubEtapaCartao
{
    Q_GADGET
    Q_PROPERTY(bool ehMapa MEMBER ehMapa)
    Q_PROPERTY(QString nome MEMBER nome)
    Q_PROPERTY(QString resumo MEMBER resumo)
    Q_PROPERTY(QString datasTexto MEMBER datasTexto)
    Q_PROPERTY(bool atrasada MEMBER atrasada)
    Q_PROPERTY(double concluido MEMBER concluido)
public:
    bool ehMapa = false;
    QString nome;
    QString resumo;
    QString datasTexto;
    bool atrasada = false;
    double concluido = 0.0;
};

// What a stage card shows; its sub-stage rows as a list for C++ and as a model for the card.
struct CartaoEtapa
{
    Q_GADGET
    Q_PROPERTY(QString nome MEMBER nome)
    Q_PROPERTY(bool temSubEtapas MEMBER temSubEtapas)
    Q_PROPERTY(bool micro MEMBER micro)
    Q_PROPERTY(double concluido MEMBER concluido)
    Q_PROPERTY(QString concluidoTexto MEMBER concluidoTexto)
    Q_PROPERTY(QString orcado MEMBER orcado)
    Q_PROPERTY(QString medido MEMBER medido)
    Q_PROPERTY(bool pagoAMais MEMBER pagoAMais)
    Q_PROPERTY(QString tagValor MEMBER tagValor)
    Q_PROPERTY(QString datasTexto MEMBER datasTexto)
    Q_PROPERTY(bool atrasada MEMBER atrasada)
    Q_PROPERTY(QString medicaoTexto MEMBER medicaoTexto)
    Q_PROPERTY(QString pesoTexto MEMBER pesoTexto)
    Q_PROPERTY(QObject *subEtapas MEMBER modeloSubEtapas)
public:
    QString nome;
    bool temSubEtapas = false;
    bool micro = false;
    double concluido = 0.0;
    QString concluidoTexto;
    // Money texts.
    QString orcado;
    QString medido;
    bool pagoAMais = false;
    QString tagValor;
    QString datasTexto;
    bool atrasada = false;
    QString medicaoTexto;
    QString pesoTexto;
    QList<SubEtapaCartao> subEtapas;
    QObject *modeloSubEtapas = nullptr;
};

class CronogramaViewState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vindral::AppContext *app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(QString obraId READ obraId WRITE setObraId NOTIFY obraIdChanged)
    // The hub's working list and contract value.
    Q_PROPERTY(QList<vindral::Etapa> etapas READ etapas WRITE setEtapas NOTIFY entradasChanged)
    Q_PROPERTY(double valorContrato READ valorContrato WRITE setValorContrato NOTIFY entradasChanged)
    Q_PROPERTY(QString localeName READ localeName WRITE setLocaleName NOTIFY entradasChanged)
    Q_PROPERTY(vindral::CabecalhoCronograma cabecalho READ cabecalho NOTIFY figurasChanged)
    // The stage cards (CartaoEtapa), in the working list's order.
    Q_PROPERTY(vindral::RecordListModel *cartoes READ modeloCartoes CONSTANT)
    Q_PROPERTY(int quantidade READ quantidade NOTIFY quantidadeChanged)
    // The measurement report is being prepared (its progress dialog is open).
    Q_PROPERTY(bool gerando READ gerando NOTIFY gerandoChanged)

public:
    explicit CronogramaViewState(QObject *parent = nullptr);
    ~CronogramaViewState() override;

    AppContext *app() const;
    void setApp(AppContext *app);
    QString obraId() const { return m_projetoSeguido.obraId(); }
    void setObraId(const QString &id);
    const QList<Etapa> &etapas() const { return m_etapas; }
    void setEtapas(const QList<Etapa> &etapas);
    double valorContrato() const { return m_valorContrato; }
    void setValorContrato(double valor);
    QString localeName() const { return m_localeName; }
    void setLocaleName(const QString &nome);
    CabecalhoCronograma cabecalho() const { return m_cabecalho; }
    const QList<CartaoEtapa> &cartoes() const { return m_cartoes; }
    RecordListModel *modeloCartoes() const { return m_modeloCartoes; }
    int quantidade() const { return int(m_etapas.size()); }
    bool gerando() const { return m_gerando; }
    // The project of the last snapshot; none before the first and while it does not exist.
    std::optional<Obra> projeto() const { return m_projeto; }
    // A snapshot of the project (tests hand their own).
    void aplicarProjeto(const std::optional<Obra> &projeto);

    // ---- the figures (pure) ----
    // A weighted mean of the completions: each stage's weight is its `peso`, else its share of
    // the contract (the project's `valor_contrato`, else the hub's), else an equal share.
    static double calcularProgressoFisico(const std::optional<Obra> &projeto, const QList<Etapa> &etapas,
                                          double valorContratoHub);
    // Whole days of the contract period elapsed over its whole days, in percent (0..100); 0
    // without a project, a start, an end, or with a period under one day.
    static double calcularProgressoEsperado(const std::optional<Obra> &projeto, const QDateTime &agora);
    // "atrasado" below -5, "adiantado" above 5, else "noPrazo".
    static QString veredito(double desvio);
    // The header for these figures.
    static CabecalhoCronograma montarCabecalho(const std::optional<Obra> &projeto, const QList<Etapa> &etapas,
                                       double valorContratoHub, const QDateTime &agora, const AppLocalizations &textos);
    // The margin dialog of the on-time band.
    MargemPrazo margem(double desvio) const;
    // What a stage card shows (without the sub-stages' model).
    static CartaoEtapa cartao(const Etapa &etapa, double valorContrato, const QDate &hoje,
                              const AppLocalizations &textos);

    // ---- the measurement report ----
    // The finance entries whose `etapa_vinculada` equals the name; replaced by tests.
    using LeitorLancamentos = std::function<QCoro::Task<QList<Lancamento>>(QString obraId, QString nome)>;
    // The report builder: client, stage copy, project name, entries, sub-stage copies.
    using GeradorRelatorio = std::function<QCoro::Task<>(QString cliente, Etapa etapa, QString nomeObra,
                                                         QList<Lancamento> lancamentos, QList<SubEtapa> subEtapas)>;
    void setLeitorLancamentos(LeitorLancamentos f) { m_leitor = std::move(f); }
    void setGeradorRelatorio(GeradorRelatorio f) { m_gerador = std::move(f); }
    // The copies of a stage's weighted sub-stages (plain lines left out).
    static QList<SubEtapa> copiasSubEtapas(const Etapa &etapa);

    Q_INVOKABLE void relatorioMedicao(int indice) { gerarRelatorioMedicao(indice); }
    QCoro::Task<> gerarRelatorioMedicao(int indice);

    static QUrl modalProgressoUrl();
    static QUrl modalMargemUrl();
    Q_INVOKABLE void mostrarMargem();

Q_SIGNALS:
    void appChanged();
    void obraIdChanged();
    void entradasChanged();
    void figurasChanged();
    void quantidadeChanged();
    void gerandoChanged();

private:
    void recalcular();
    const AppLocalizations &textos() const;
    QDateTime agora() const;

    FollowedProject m_projetoSeguido;
    QList<Etapa> m_etapas;
    double m_valorContrato = 0.0;
    QString m_localeName = QStringLiteral("pt_BR");
    std::optional<Obra> m_projeto;
    CabecalhoCronograma m_cabecalho;
    QList<CartaoEtapa> m_cartoes;
    RecordListModel *m_modeloCartoes = nullptr;
    // The sub-stages' model of each card position, kept while the position is shown, so that a
    // card whose stage changes keeps its sliders.
    QList<RecordListModel *> m_modelosSubEtapas;
    bool m_gerando = false;
    LeitorLancamentos m_leitor;
    GeradorRelatorio m_gerador;
};

} // namespace vindral
