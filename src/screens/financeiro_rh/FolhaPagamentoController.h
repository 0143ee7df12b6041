#pragma once
// The state of the payroll screen (FolhaPagamentoScreen.qml): one project's payroll lines for a
// period, computed by FolhaPagamentoService, with the total of their net amounts; per line a
// bonus (added, refused below 0, removed), the advances deducted or not, and the mark that posts
// the bonus as an expense; the period picker; the general closing sheet; and the receipts flow
// (posting the marked bonuses after the duplicate test, then the receipts document).

#include "domain/equipe/FolhaPagamentoModel.h"
#include "widgets/ScreenState.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace vindral {

class RecordListModel;
class FolhaPagamentoService;

// One payroll card as the screen shows it: a line's figures as texts in the window's locale.
struct CartaoFolha
{
    Q_GADGET
    Q_PROPERTY(QString nome MEMBER nome)
    Q_PROPERTY(QString cargo MEMBER cargo)
    Q_PROPERTY(QString inicial MEMBER inicial)
    Q_PROPERTY(QString tipo MEMBER tipo)
    Q_PROPERTY(QString liquidoTexto MEMBER liquidoTexto)
    Q_PROPERTY(QString rotulo1 MEMBER rotulo1)
    Q_PROPERTY(QString rotulo2 MEMBER rotulo2)
    Q_PROPERTY(QString valor1 MEMBER valor1)
    Q_PROPERTY(QString valor2 MEMBER valor2)
    Q_PROPERTY(QString faltasTexto MEMBER faltasTexto)
    Q_PROPERTY(bool comFaltas MEMBER comFaltas)
    Q_PROPERTY(double adiantamentos MEMBER adiantamentos)
    Q_PROPERTY(QString adiantamentosTexto MEMBER adiantamentosTexto)
    Q_PROPERTY(bool descontarVale MEMBER descontarVale)
    Q_PROPERTY(double bonus MEMBER bonus)
    Q_PROPERTY(QString bonusTexto MEMBER bonusTexto)
    // The bonus dialog's pre-filled amount (empty without a bonus).
    Q_PROPERTY(QString bonusCampo MEMBER bonusCampo)
    Q_PROPERTY(QString motivoBonus MEMBER motivoBonus)
    Q_PROPERTY(bool lancarBonus MEMBER lancarBonus)

public:
    QString nome;
    QString cargo;
    QString inicial;
    QString tipo;
    QString liquidoTexto;
    QString rotulo1;
    QString rotulo2;
    QString valor1;
    QString valor2;
    QString faltasTexto;
    bool comFaltas = false;
    double adiantamentos = 0;
    QString adiantamentosTexto;
    bool descontarVale = false;
    double bonus = 0;
    QString bonusTexto;
    QString bonusCampo;
    QString motivoBonus;
    bool lancarBonus = false;
    bool operator==(const CartaoFolha &) const = default;
};

class FolhaPagamentoController : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString obraId READ obraId WRITE setObraId NOTIFY changed)
    // The project's name, for the receipts' file name (not shown).
    Q_PROPERTY(QString nomeObra MEMBER m_nomeObra NOTIFY changed)
    // The lines, one CartaoFolha a row, in the order of the lines.
    Q_PROPERTY(vindral::RecordListModel *folhas READ folhasParaTela CONSTANT)
    Q_PROPERTY(QString periodoTexto READ periodoTexto NOTIFY changed)
    Q_PROPERTY(double totalGeral READ totalGeral NOTIFY changed)
    Q_PROPERTY(QString totalTexto READ totalTexto NOTIFY changed)
    Q_PROPERTY(bool carregando READ carregando NOTIFY changed)
    Q_PROPERTY(bool processando READ processando NOTIFY changed)
    Q_PROPERTY(bool lancarFinanceiroAutomatico READ lancarFinanceiroAutomatico NOTIFY changed)
    Q_PROPERTY(bool temItensParaLancar READ temItensParaLancar NOTIFY changed)
    // The failure of the last computation, shown in place of the list; empty when it worked.
    Q_PROPERTY(QString erroCarga READ erroCarga NOTIFY changed)
    Q_PROPERTY(QString simboloMoeda READ simboloMoeda NOTIFY changed)

public:
    explicit FolhaPagamentoController(QObject *parent = nullptr);
    ~FolhaPagamentoController() override;

    QString obraId() const { return m_obraId; }
    void setObraId(const QString &id);
    RecordListModel *folhasParaTela() const { return m_modelo; }
    const QList<FolhaPagamentoModel> &folhas() const { return m_folhas; }
    QDateTime dataInicio() const { return m_dataInicio; }
    QDateTime dataFim() const { return m_dataFim; }
    QString periodoTexto() const;
    double totalGeral() const { return m_totalGeral; }
    QString totalTexto() const;
    bool carregando() const { return m_carregando; }
    bool processando() const { return m_processando; }
    bool lancarFinanceiroAutomatico() const { return m_lancarFinanceiroAutomatico; }
    bool temItensParaLancar() const;
    QString erroCarga() const { return m_erroCarga; }
    QString simboloMoeda() const;

    Q_INVOKABLE void carregar() { carregarDados(); }
    QCoro::Task<> carregarDados();
    // The period picker; a chosen period replaces the current one and reloads.
    Q_INVOKABLE void alterarDatas() { executarAlterarDatas(); }
    QCoro::Task<> executarAlterarDatas();
    // A new period, reloaded (what the picker's answer does).
    QCoro::Task<> aplicarPeriodo(QDate inicio, QDate fim);
    // The picker's limits: 1 January 2023, and one year from now.
    static QDateTime dataMinima();
    QDateTime dataMaxima() const;

    Q_INVOKABLE void toggleLancarBonus(int index, bool valor);
    // The bonus dialog's answer: the amount as typed, read in the window's locale (empty: 0).
    // An amount that does not read exactly (letters, a sign, the other convention's marks) is
    // refused: answers the message to show and changes nothing; else "".
    Q_INVOKABLE QString salvarBonus(int index, const QString &motivo, const QString &valorTexto);
    void adicionarBonus(int index, const QString &motivo, double valor);
    Q_INVOKABLE void removerBonus(int index);
    Q_INVOKABLE void toggleDescontoVale(int index, bool valor);
    Q_INVOKABLE void toggleLancarFinanceiroAutomatico(bool valor);

    Q_INVOKABLE void abrirModalRelatorioGeral();
    Q_INVOKABLE void gerarRecibosPdf(bool economizarPapel, bool mostrarCabecalho)
    {
        executarRecibos(economizarPapel, mostrarCabecalho);
    }
    QCoro::Task<> executarRecibos(bool economizarPapel, bool mostrarCabecalho);

Q_SIGNALS:
    void changed();

protected:
    void onStart() override;

private:
    FolhaPagamentoService servico() const;
    // Posts each marked bonus as an expense, unmarking it once posted.
    QCoro::Task<> processarLancamentosFinanceiros(Guard step);
    void setProcessando(bool processando);
    QCoro::Task<bool> confirmarDuplicidade(QStringList linhas);
    void recalcularTotalGeral();
    void atualizarModelo();
    bool valido(int index) const { return index >= 0 && index < m_folhas.size(); }

    QString m_obraId;
    QString m_nomeObra;
    QDateTime m_dataInicio;
    QDateTime m_dataFim;
    QList<FolhaPagamentoModel> m_folhas;
    double m_totalGeral = 0;
    bool m_carregando = false;
    bool m_processando = false;
    bool m_lancarFinanceiroAutomatico = false;
    QString m_erroCarga;
    RecordListModel *m_modelo;
    // Each computation's number: an older one that ends late is dropped.
    int m_geracao = 0;
};

} // namespace vindral
