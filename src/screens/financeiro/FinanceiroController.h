#pragma once
// The finance section of a project's hub: the project document and its finance entries followed
// live, the three filters of the list (search text, type, stage), the totals over what the
// filters leave, the figures of the header (metrics, efficiency, stage bars) and of the summary
// layout, the deletion of an entry and the two statements of the filtered entries.
//
// Every change of data or filters ends with dadosChanged(); the view rebuilds from the fields.

#include "domain/DocumentRepository.h"
#include "domain/financeiro/Lancamento.h"
#include "domain/obras/Obra.h"
#include "widgets/ScreenState.h"

#include <QAbstractListModel>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace vindral {

class FinanceiroController;

// The rows of the finance list, made when a delegate asks for one (a project may hold thousands
// of entries; only the rows on screen are formatted). One role, "linha": {id, entrada (the map),
// receita, descricao, data, etapa, temEtapa, valor}.
class LinhasFinanceiro : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    explicit LinhasFinanceiro(FinanceiroController &controller);
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    // The row of the entry at `indice` of the filtered list.
    Q_INVOKABLE QVariantMap linha(int indice) const;
    void redefinir(int linhas);
Q_SIGNALS:
    void countChanged();

private:
    FinanceiroController &m_controller;
    int m_linhas = 0;
};

class FinanceiroController : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString obraId READ obraId WRITE init NOTIFY dadosChanged)
    Q_PROPERTY(QString nomeObra READ nomeObra NOTIFY dadosChanged)
    Q_PROPERTY(QString nomeCliente READ nomeCliente NOTIFY dadosChanged)
    Q_PROPERTY(double valorContrato READ valorContrato NOTIFY dadosChanged)
    Q_PROPERTY(double progressoFisico READ progressoFisico NOTIFY dadosChanged)
    Q_PROPERTY(double totalOrcado READ totalOrcado NOTIFY dadosChanged)
    Q_PROPERTY(double totalEntradas READ totalEntradas NOTIFY dadosChanged)
    Q_PROPERTY(double totalSaidas READ totalSaidas NOTIFY dadosChanged)
    Q_PROPERTY(double saldo READ saldo NOTIFY dadosChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY dadosChanged)
    Q_PROPERTY(bool gerandoPdf READ gerandoPdf NOTIFY dadosChanged)
    Q_PROPERTY(QString filtroTexto READ filtroTexto WRITE setFiltroTexto NOTIFY dadosChanged)
    Q_PROPERTY(QString filtroTipo READ filtroTipo WRITE setFiltroTipo NOTIFY dadosChanged)
    Q_PROPERTY(QString filtroEtapa READ filtroEtapa WRITE setFiltroEtapa NOTIFY dadosChanged)
    // The project document as last delivered (empty when it does not exist) and whether any
    // snapshot arrived yet (the section shows a spinner until then).
    Q_PROPERTY(vindral::Obra obra READ obra NOTIFY dadosChanged)
    Q_PROPERTY(bool obraRecebida READ obraRecebida NOTIFY dadosChanged)
    // The rows of the list: {id, entrada (the map), receita, descricao, data, etapa, valor}.
    Q_PROPERTY(vindral::LinhasFinanceiro *linhas READ linhas CONSTANT)
    // The figures of the header and of the summary layout, over the filtered entries: see painel().
    Q_PROPERTY(QVariantMap painel READ painel NOTIFY dadosChanged)

public:
    explicit FinanceiroController(QObject *parent = nullptr);
    ~FinanceiroController() override;

    // Starts following a project; nothing happens for the same id once it has loaded.
    void init(const QString &obraId);

    QString obraId() const { return m_obraId; }
    QString nomeObra() const { return m_nomeObra; }
    QString nomeCliente() const { return m_nomeCliente; }
    double valorContrato() const { return m_valorContrato; }
    double progressoFisico() const { return m_progressoFisico; }
    double totalOrcado() const { return m_totalOrcado; }
    // Every entry, newest first, and those the filters leave, in the same order.
    QList<Lancamento> transacoes() const { return m_entradas; }
    QList<Lancamento> transacoesFiltradas() const;
    double totalEntradas() const { return m_totalEntradas; }
    double totalSaidas() const { return m_totalSaidas; }
    double saldo() const { return m_totalEntradas - m_totalSaidas; }
    bool isLoading() const { return m_isLoading; }
    bool gerandoPdf() const { return m_gerandoPdf; }
    QString filtroTexto() const { return m_filtroTexto; }
    QString filtroTipo() const { return m_filtroTipo; }
    QString filtroEtapa() const { return m_filtroEtapa; }
    Obra obra() const { return m_obra; }
    bool obraRecebida() const { return m_obraRecebida; }
    LinhasFinanceiro *linhas() const { return m_linhas; }
    // The display row of one filtered entry.
    QVariantMap linhaDe(int indice) const;

    // {metricas, contrato (the header's: 1 when missing), financeiroPct, eficiencia ("adiantado",
    //  "equilibrado", "seguranca"), etapasTexto, etapasGrafico (the stages with "valor_pago" from
    //  the filtered expenses), previsto, pago, eficienciaGasto, saldoContrato, gastosPorEtapa
    //  ([{nome, valor}] largest first), receitasGrafico, despesasGrafico, fracaoUsada}
    QVariantMap painel() const { return m_painel; }

    Q_INVOKABLE void setFiltroTexto(const QString &texto);
    Q_INVOKABLE void setFiltroTipo(const QString &tipo);
    Q_INVOKABLE void setFiltroEtapa(const QString &etapa);

    // Money in the interface language's currency format.
    Q_INVOKABLE QString moeda(double valor) const;
    // The stage name as shown (the standard phases in the user's language); stored names stay.
    Q_INVOKABLE QString traduzirEtapa(const QString &nome) const;

    // Asks for the confirmation, then deletes the entry; true when it was deleted. A failed
    // delete keeps the entry in the list and shows financeModalDeleteErr.
    Q_INVOKABLE void confirmarExclusao(const QString &id) { executarConfirmacao(id); }
    QCoro::Task<bool> executarConfirmacao(QString id);
    Q_INVOKABLE void deletarTransacao(const QString &id) { executarExclusao(id); }
    QCoro::Task<bool> executarExclusao(QString id);

    // The statements of the filtered entries (full and summary).
    Q_INVOKABLE void gerarExtratoPdf() { gerarExtrato(true); }
    Q_INVOKABLE void gerarExtratoResumidoPdf() { gerarExtrato(false); }
    QCoro::Task<> gerarExtrato(bool completo);

    // The statement options sheet: the full or the summary statement; closing it starts none.
    Q_INVOKABLE void escolherExtrato() { executarEscolhaExtrato(); }
    QCoro::Task<> executarEscolhaExtrato();

    // Opens the entry form for a new entry (an empty map) or for the given one.
    Q_INVOKABLE void abrirModal(const QVariantMap &entrada = {});
    // Opens the payroll of the project.
    Q_INVOKABLE void abrirFolha();

    // For tests: the snapshots as the live queries deliver them.
    void processarDadosObra(const std::optional<Obra> &dados);
    void processarLancamentos(const QList<Lancamento> &entradas);

Q_SIGNALS:
    void dadosChanged();

protected:
    void adoptApp() override;

private:
    void iniciarOuvintes();
    void recalcularTudo();
    void setGerandoPdf(bool v);

    QString m_obraId;
    QString m_nomeObra;
    QString m_nomeCliente;
    double m_valorContrato = 0;
    double m_progressoFisico = 0;
    double m_totalOrcado = 0;
    double m_totalEntradas = 0;
    double m_totalSaidas = 0;
    bool m_isLoading = true;
    bool m_gerandoPdf = false;
    QString m_filtroTexto;
    QString m_filtroTipo = QStringLiteral("todos");
    QString m_filtroEtapa = QStringLiteral("todas");
    Obra m_obra;
    bool m_obraRecebida = false;
    // Each entry as read, and beside it (same position) what the filters and sums look at, taken
    // out once per snapshot.
    QList<Lancamento> m_entradas;
    struct Item
    {
        QString etapa;        // "etapa_vinculada" as text
        bool temEtapa = false; // the key is present and not null
        QString tipoMinusculo; // only for a type filter other than the three known ones
        bool receitaControlador = false; // lower-cased "receita" or "entrada"
        bool despesaControlador = false; // lower-cased "despesa" or "saida"
        bool contemReceita = false;      // the type filter's containment tests
        bool contemDespesa = false;
        double valor = 0;
        bool receitaExata = false;
        bool despesaExata = false;
    };
    std::vector<Item> m_itens;
    // The lower-cased description, category and stage of each item, made on the first search.
    mutable QStringList m_textosBusca;
    std::vector<int> m_indices; // the filtered items
    LinhasFinanceiro *m_linhas = nullptr;
    QVariantMap m_painel;
    Subscription m_subObra;
    Subscription m_subFinanceiro;
};

} // namespace vindral
