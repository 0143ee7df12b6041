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
#include <QtQml/qqmlregistration.h>

namespace vindral {

class FinanceiroController;
class RecordListModel;

// One row of the finance list as shown.
struct LinhaFinanceiro
{
    QString lancamentoId;
    bool receita = false;
    QString descricao;
    QString data;
    // The stage as shown (empty without one).
    QString etapa;
    bool temEtapa = false;
    QString valor;
};

// The expenses of one stage in the summary layout (the entries without a stage under the
// catalogue's label).
struct GastoEtapa
{
    Q_GADGET
    Q_PROPERTY(QString nome MEMBER nome)
    Q_PROPERTY(double valor MEMBER valor)
    Q_PROPERTY(QString texto MEMBER texto)

public:
    QString nome;
    double valor = 0;
    QString texto;
    bool operator==(const GastoEtapa &) const = default;
};

// A stage of the project with what the filtered expenses paid into it.
struct EtapaPaga
{
    QString nome;
    double previsto = 0;
    double pago = 0;
};

// The figures of the header and of the summary layout, over the filtered entries.
struct PainelFinanceiro
{
    Q_GADGET
    QML_VALUE_TYPE(painelFinanceiro)
    // The sums of the filtered expenses: all, those linked to a stage, the administration's, the
    // cost per square metre of the project's area.
    Q_PROPERTY(double totalGeral MEMBER totalGeral)
    Q_PROPERTY(double totalVinculado MEMBER totalVinculado)
    Q_PROPERTY(double totalAdm MEMBER totalAdm)
    Q_PROPERTY(double custoM2 MEMBER custoM2)
    Q_PROPERTY(double area MEMBER area)
    // The header's contract (1 when missing).
    Q_PROPERTY(double contrato MEMBER contrato)
    Q_PROPERTY(double financeiroPct MEMBER financeiroPct)
    // "adiantado", "equilibrado" or "seguranca".
    Q_PROPERTY(QString eficiencia MEMBER eficiencia)
    Q_PROPERTY(QString etapasTexto MEMBER etapasTexto)
    Q_PROPERTY(double previsto MEMBER previsto)
    Q_PROPERTY(double pago MEMBER pago)
    Q_PROPERTY(double eficienciaGasto MEMBER eficienciaGasto)
    Q_PROPERTY(double saldoContrato MEMBER saldoContrato)
    Q_PROPERTY(double receitasGrafico MEMBER receitasGrafico)
    Q_PROPERTY(double despesasGrafico MEMBER despesasGrafico)
    Q_PROPERTY(double fracaoUsada MEMBER fracaoUsada)

public:
    double totalGeral = 0;
    double totalVinculado = 0;
    double totalAdm = 0;
    double custoM2 = 0;
    double area = 0;
    double contrato = 1;
    double financeiroPct = 0;
    QString eficiencia;
    QString etapasTexto;
    // The project's stages with their paid sums, in the project's order.
    QList<EtapaPaga> etapas;
    double previsto = 0;
    double pago = 0;
    double eficienciaGasto = 0;
    double saldoContrato = 0;
    double receitasGrafico = 0;
    double despesasGrafico = 0;
    double fracaoUsada = 0;
};

// The rows of the finance list, made when a delegate asks for one (a project may hold thousands
// of entries; only the rows on screen are formatted). Roles: lancamentoId, receita, descricao,
// data, etapa, temEtapa, valor (LinhaFinanceiro).
class LinhasFinanceiro : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Papel { LancamentoId = Qt::UserRole + 1, Receita, Descricao, Data, Etapa, TemEtapa, Valor };
    explicit LinhasFinanceiro(FinanceiroController &controller);
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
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
    // The rows of the list.
    Q_PROPERTY(vindral::LinhasFinanceiro *linhas READ linhas CONSTANT)
    // The figures of the header and of the summary layout, over the filtered entries.
    Q_PROPERTY(vindral::PainelFinanceiro painel READ painel NOTIFY dadosChanged)
    // The summary layout's expenses per stage, largest first (one GastoEtapa a row).
    Q_PROPERTY(vindral::RecordListModel *gastosPorEtapa READ gastosPorEtapa CONSTANT)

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
    LinhaFinanceiro linhaDe(int indice) const;

    PainelFinanceiro painel() const { return m_painel; }
    RecordListModel *gastosPorEtapa() const { return m_gastos; }

    Q_INVOKABLE void setFiltroTexto(const QString &texto);
    Q_INVOKABLE void setFiltroTipo(const QString &tipo);
    Q_INVOKABLE void setFiltroEtapa(const QString &etapa);

    // Money in the interface language's currency format. QML passes `L10n.localeName`, so that a
    // text bound to it is written again when the language's catalogue arrives or changes.
    QString moeda(double valor) const;
    Q_INVOKABLE QString moeda(double valor, const QString &localeName) const;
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

    // Opens the entry form for a new entry (an empty id) or for the listed entry of that id.
    Q_INVOKABLE void abrirModal(const QString &lancamentoId = {});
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
        int etapaId = 0;       // its place in m_nomesEtapas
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
    // The distinct stage texts of the items, so that the sums per stage add into an array.
    QStringList m_nomesEtapas;
    QHash<QString, int> m_idsEtapas;
    // The lower-cased description, category and stage of each item, made on the first search.
    mutable QStringList m_textosBusca;
    std::vector<int> m_indices; // the filtered items
    LinhasFinanceiro *m_linhas = nullptr;
    PainelFinanceiro m_painel;
    RecordListModel *m_gastos = nullptr;
    Subscription m_subObra;
    Subscription m_subFinanceiro;
};

} // namespace vindral
