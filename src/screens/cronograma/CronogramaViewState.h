#pragma once
// The state of the hub's schedule section (CronogramaView.qml): the project document followed
// live, the header's figures (physical progress as a weighted mean of the stages' completions,
// expected progress by the contract time elapsed, the health verdict and its margin), what each
// stage card shows, and the measurement report of one stage (its finance entries read by the
// stored stage name, handed with copies of the stage and its sub-stages to the report builder).
// It writes nothing: the cards' changes go to the hub, which saves.

#include "widgets/FollowedProject.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace vindral {

class AppContext;
class AppLocalizations;
class DataContext;

class CronogramaViewState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vindral::AppContext *app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(QString obraId READ obraId WRITE setObraId NOTIFY obraIdChanged)
    // The hub's working list and contract value.
    Q_PROPERTY(QVariant etapas READ etapasVariant WRITE setEtapasVariant NOTIFY entradasChanged)
    Q_PROPERTY(double valorContrato READ valorContrato WRITE setValorContrato NOTIFY entradasChanged)
    Q_PROPERTY(QString localeName READ localeName WRITE setLocaleName NOTIFY entradasChanged)
    // The header: {fisico, esperado, desvio (numbers), fisicoTexto, esperadoTexto ("42.5"),
    // veredito ("atrasado" | "adiantado" | "noPrazo"), vereditoTexto, desvioTexto ("+10.0% vs.
    // Plano"), concluidas, total, atividadeTexto, tooltipTempo, resumoTexto, tempoTexto}.
    Q_PROPERTY(QVariantMap cabecalho READ cabecalho NOTIFY figurasChanged)
    // One map per stage: see cartao().
    Q_PROPERTY(QVariantList cartoes READ cartoes NOTIFY figurasChanged)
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
    QVariantList etapas() const { return m_etapas; }
    void setEtapas(const QVariantList &etapas);
    // For QML: a list as a JavaScript array or a list.
    QVariant etapasVariant() const { return m_etapas; }
    void setEtapasVariant(const QVariant &etapas);
    double valorContrato() const { return m_valorContrato; }
    void setValorContrato(double valor);
    QString localeName() const { return m_localeName; }
    void setLocaleName(const QString &nome);
    QVariantMap cabecalho() const { return m_cabecalho; }
    QVariantList cartoes() const { return m_cartoes; }
    int quantidade() const { return int(m_etapas.size()); }
    bool gerando() const { return m_gerando; }
    // The project map of the last snapshot; none before the first and while it does not exist.
    std::optional<QVariantMap> projeto() const { return m_projeto; }
    // A snapshot of the project (tests hand their own).
    void aplicarProjeto(const std::optional<QVariantMap> &projeto);

    // ---- the figures (pure) ----
    // A weighted mean of the completions: each stage's weight is its `peso`, else its share of
    // the contract (the project's `valor_contrato`, else the hub's), else an equal share.
    static double calcularProgressoFisico(const std::optional<QVariantMap> &projeto, const QVariantList &etapas,
                                          double valorContratoHub);
    // Whole days of the contract period elapsed over its whole days, in percent (0..100); 0
    // without a project, a start, an end, or with a period under one day.
    static double calcularProgressoEsperado(const std::optional<QVariantMap> &projeto, const QDateTime &agora);
    // "atrasado" below -5, "adiantado" above 5, else "noPrazo".
    static QString veredito(double desvio);
    // The header for these figures.
    static QVariantMap montarCabecalho(const std::optional<QVariantMap> &projeto, const QVariantList &etapas,
                                       double valorContratoHub, const QDateTime &agora, const AppLocalizations &textos);
    // The margin dialog of the on-time band: {negativo, magnitude ("5.00"), subtitulo, texto}.
    Q_INVOKABLE QVariantMap margem(double desvio) const;
    // What a stage card shows: {nome, numero, temSubEtapas, micro, concluido, concluidoTexto,
    // orcado, medido, pagoAMais, tagValor (money), datasTexto, atrasada, medicaoTexto, pesoTexto,
    // subEtapas: [{ehMapa, nome, resumo, datasTexto, atrasada, concluido}]}.
    static QVariantMap cartao(const QVariantMap &etapa, double valorContrato, const QDate &hoje,
                              const AppLocalizations &textos);

    // ---- the measurement report ----
    // The finance entries whose `etapa_vinculada` equals the name; replaced by tests.
    using LeitorLancamentos = std::function<QCoro::Task<QVariantList>(QString obraId, QString nome)>;
    // The report builder: client, stage copy, project name, entries, sub-stage copies.
    using GeradorRelatorio = std::function<QCoro::Task<>(QString cliente, QVariantMap etapa, QString nomeObra,
                                                         QVariantList lancamentos, QVariantList subEtapas)>;
    void setLeitorLancamentos(LeitorLancamentos f) { m_leitor = std::move(f); }
    void setGeradorRelatorio(GeradorRelatorio f) { m_gerador = std::move(f); }
    // The copies of a stage's sub-stage maps (texts left out).
    static QVariantList copiasSubEtapas(const QVariantMap &etapa);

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
    QVariantList m_etapas;
    double m_valorContrato = 0.0;
    QString m_localeName = QStringLiteral("pt_BR");
    std::optional<QVariantMap> m_projeto;
    QVariantMap m_cabecalho;
    QVariantList m_cartoes;
    bool m_gerando = false;
    LeitorLancamentos m_leitor;
    GeradorRelatorio m_gerador;
};

} // namespace vindral
