#pragma once
// The client's finance tab: the chosen project and its finance entries followed live (the two
// streams the client area gives: the project document, and the entries ordered by date, newest
// first), the choice between the detailed and the simple view, the figures computed from all
// entries, the filters of the list (search, date range, stage) and the statement export with its
// permission. Nothing is written.

#include "domain/DocumentRepository.h"
#include "domain/financeiro/Lancamento.h"
#include "domain/obras/Obra.h"
#include "widgets/ScreenState.h"

#include <QDate>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace vindral {

class ClienteController;
class RecordListModel;

// The figures of the tab's header and of the simple view, as shown.
struct FigurasFinanceiroCliente
{
    Q_GADGET
    QML_VALUE_TYPE(figurasFinanceiroCliente)
    // The physical progress in percent, as text, and as a fraction of the bar (0..1).
    Q_PROPERTY(double fisico MEMBER fisico)
    Q_PROPERTY(QString fisicoTexto MEMBER fisicoTexto)
    Q_PROPERTY(double fracaoFisica MEMBER fracaoFisica)
    Q_PROPERTY(QString contratoCabecalho MEMBER contratoCabecalho)
    Q_PROPERTY(QString contratoSimples MEMBER contratoSimples)
    Q_PROPERTY(double financeiroPct MEMBER financeiroPct)
    // "adiantado", "equilibrado" or "seguranca".
    Q_PROPERTY(QString eficiencia MEMBER eficiencia)
    Q_PROPERTY(QString etapasTexto MEMBER etapasTexto)
    // The incomes.
    Q_PROPERTY(QString totalPago MEMBER totalPago)
    Q_PROPERTY(QString totalGeral MEMBER totalGeral)
    Q_PROPERTY(QString totalAdm MEMBER totalAdm)
    Q_PROPERTY(QString custoM2 MEMBER custoM2)
    Q_PROPERTY(QString areaTexto MEMBER areaTexto)
    Q_PROPERTY(bool temArea MEMBER temArea)

public:
    double fisico = 0;
    QString fisicoTexto;
    double fracaoFisica = 0;
    QString contratoCabecalho;
    QString contratoSimples;
    double financeiroPct = 0;
    QString eficiencia;
    QString etapasTexto;
    QString totalPago;
    QString totalGeral;
    QString totalAdm;
    QString custoM2;
    QString areaTexto;
    bool temArea = false;
    bool operator==(const FigurasFinanceiroCliente &) const = default;
};

// A card of the list: one finance entry as shown.
struct CartaoLancamentoCliente
{
    Q_GADGET
    Q_PROPERTY(QString lancamentoId MEMBER lancamentoId)
    Q_PROPERTY(bool receita MEMBER receita)
    Q_PROPERTY(QString descricao MEMBER descricao)
    Q_PROPERTY(QString dataTexto MEMBER dataTexto)
    Q_PROPERTY(QString etapa MEMBER etapa)
    Q_PROPERTY(QString valor MEMBER valor)

public:
    QString lancamentoId;
    bool receita = false;
    QString descricao;
    QString dataTexto;
    QString etapa;
    QString valor;
    bool operator==(const CartaoLancamentoCliente &) const = default;
};

class ClienteFinanceiroState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    // The client home's controller: the project and its entries are followed through its streams.
    Q_PROPERTY(vindral::ClienteController *controller READ controller WRITE setController NOTIFY dadosChanged)
    Q_PROPERTY(bool obraRecebida READ obraRecebida NOTIFY dadosChanged)
    Q_PROPERTY(bool lancamentosRecebidos READ lancamentosRecebidos NOTIFY dadosChanged)
    Q_PROPERTY(bool detalhado READ detalhado NOTIFY dadosChanged)
    Q_PROPERTY(bool downloadPermitido READ downloadPermitido NOTIFY dadosChanged)
    Q_PROPERTY(bool eficienciaOferecida READ eficienciaOferecida NOTIFY dadosChanged)
    Q_PROPERTY(vindral::FigurasFinanceiroCliente figuras READ figuras NOTIFY dadosChanged)
    // The stage names the entries carry, distinct and sorted.
    Q_PROPERTY(QStringList nomesEtapas READ nomesEtapas NOTIFY dadosChanged)
    // The cards of the filtered entries, one CartaoLancamentoCliente a row.
    Q_PROPERTY(vindral::RecordListModel *cartoes READ cartoes CONSTANT)
    Q_PROPERTY(QString busca READ busca WRITE setBusca NOTIFY dadosChanged)
    Q_PROPERTY(QString etapa READ etapa WRITE setEtapa NOTIFY dadosChanged)
    Q_PROPERTY(bool temPeriodo READ temPeriodo NOTIFY dadosChanged)
    // The range in force as "dd/MM - dd/MM" ("MM/dd" in English), else the date filter's label.
    Q_PROPERTY(QString textoPeriodo READ textoPeriodo NOTIFY dadosChanged)

public:
    static inline const QDate PrimeiroDia = QDate(2020, 1, 1);
    static inline const QDate UltimoDia = QDate(2030, 1, 1);

    explicit ClienteFinanceiroState(QObject *parent = nullptr);
    ~ClienteFinanceiroState() override;

    ClienteController *controller() const { return m_controller; }
    void setController(ClienteController *controller);
    void setObraId(const QString &id);
    bool obraRecebida() const { return m_obraRecebida; }
    bool lancamentosRecebidos() const { return m_lancamentosRecebidos; }
    bool detalhado() const;
    bool downloadPermitido() const;
    bool eficienciaOferecida() const;
    FigurasFinanceiroCliente figuras() const { return m_figuras; }
    QStringList nomesEtapas() const { return m_nomesEtapas; }
    RecordListModel *cartoes() const { return m_cartoes; }
    QString busca() const { return m_busca; }
    void setBusca(const QString &b);
    QString etapa() const { return m_etapa.value_or(QString()); }
    void setEtapa(const QString &e); // empty: no stage
    bool temPeriodo() const { return m_inicio.has_value(); }
    QString textoPeriodo() const;
    QList<Lancamento> filtradas() const { return m_filtradas; }

    // The date range from its first to its last day, both whole; none clears it.
    void setPeriodo(std::optional<QDate> inicio, std::optional<QDate> fim);
    // Reads the two days typed in the range dialog ("dd/MM/yyyy", "MM/dd/yyyy" in English) and
    // applies them; empty when they are taken, otherwise why not (a date that does not exist or
    // is not whole, or one outside 1 January 2020 .. 1 January 2030), and nothing changes.
    Q_INVOKABLE QString definirPeriodo(const QString &inicio, const QString &fim);
    // The order of the typed dates as the dialog's hint and messages show it.
    QString padraoDigitado() const;
    Q_INVOKABLE void escolherPeriodo() { executarEscolhaPeriodo(); }
    QCoro::Task<> executarEscolhaPeriodo();
    // The clear button: range, stage and search, in this order.
    Q_INVOKABLE void limparFiltros();

    // The export button of the detailed view (the filtered entries) or of the simple view (all).
    Q_INVOKABLE void exportar(bool simples) { executarExportacao(simples); }
    QCoro::Task<> executarExportacao(bool simples);

    // For tests: the snapshots as the streams deliver them.
    void processarObra(const std::optional<Obra> &dados);
    void processarLancamentos(const QList<Lancamento> &entradas);

Q_SIGNALS:
    void dadosChanged();

protected:
    void adoptApp() override;

private:
    void iniciar();
    void recalcular();
    bool superAdmin() const;

    QPointer<ClienteController> m_controller;
    bool m_obraRecebida = false;
    bool m_lancamentosRecebidos = false;
    std::optional<Obra> m_obra;
    QList<Lancamento> m_lancamentos;
    QList<Lancamento> m_filtradas;
    RecordListModel *m_cartoes = nullptr;
    QStringList m_nomesEtapas;
    FigurasFinanceiroCliente m_figuras;
    QString m_busca;
    std::optional<QString> m_etapa;
    std::optional<QDate> m_inicio;
    std::optional<QDate> m_fim;
    Subscription m_subObra;
    Subscription m_subLancamentos;
};

} // namespace vindral
