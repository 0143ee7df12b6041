#pragma once
// The state of the console's revenue ledger (FinanceView.qml): the purchase records followed
// live, newest first, filtered by status, by period and by the buyer found by e-mail; each row's
// buyer read once and kept while the view lives.

#include "domain/compras/HistoricoComprasRepository.h"
#include "domain/compras/RegistroCompra.h"
#include "domain/conta/PerfilUsuario.h"
#include "screens/admin/modules/finance/modals/ExportacaoFinanceiraState.h"
#include "widgets/ScreenState.h"

#include <QAbstractItemModel>
#include <QColor>
#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QUrl>

namespace vindral {

class RecordListModel;

// One ledger row as drawn, its texts in the interface's language.
struct LinhaFinanceira
{
    Q_GADGET
    QML_VALUE_TYPE(linhaFinanceira)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString uid MEMBER uid)
    Q_PROPERTY(QString nome MEMBER nome)
    Q_PROPERTY(QString email MEMBER email)
    Q_PROPERTY(QString item MEMBER item)
    Q_PROPERTY(QString dataTexto MEMBER dataTexto)
    Q_PROPERTY(QString valorTexto MEMBER valorTexto)
    Q_PROPERTY(QString rotuloStatus MEMBER rotuloStatus)
    Q_PROPERTY(bool reembolsado MEMBER reembolsado)
    Q_PROPERTY(bool recusado MEMBER recusado)
public:
    QString id;
    QString uid;
    // "..." and no e-mail while the buyer is being read.
    QString nome;
    QString email;
    // "Item: " and the product in capitals ("ADDON" when absent).
    QString item;
    // "Data: " and "dd/MM/yyyy HH:mm" (or "Data N/D").
    QString dataTexto;
    // "R$ " and the amount with two decimals and a point.
    QString valorTexto;
    QString rotuloStatus;
    bool reembolsado = false;
    bool recusado = false;

    bool operator==(const LinhaFinanceira &) const = default;
};

// What a buyer's row shows of the buyer's profile.
struct DadosComprador
{
    QString nome;
    QString email;
};

// The ledger's filters: the status kept ("Todos" keeps all, any other value only records whose
// stored status is exactly it) and the days of the period, both ends whole.
struct FiltroFinanceiro
{
    static inline const QString Todos = QStringLiteral("Todos");

    QString status = Todos;
    std::optional<QDate> inicio;
    std::optional<QDate> fim;

    // From the start day's first moment to the end day's last (before the next day's first),
    // local time.
    HistoricoComprasRepository::Periodo periodo() const;
    // The records one snapshot shows: a selected buyer's records (read unordered and whole) are
    // sorted newest first and cut to the period here; the status applies in both modes.
    QList<RegistroCompra> visiveis(QList<RegistroCompra> registros, bool comprador) const;
};

class FinanceViewState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QAbstractItemModel *linhas READ linhas CONSTANT)
    Q_PROPERTY(bool filtrosAbertos READ filtrosAbertos NOTIFY filtrosChanged)
    Q_PROPERTY(QString statusFiltro READ statusFiltro NOTIFY filtrosChanged)
    Q_PROPERTY(int indiceStatus READ indiceStatus NOTIFY filtrosChanged)
    Q_PROPERTY(QString textoInicio READ textoInicio NOTIFY filtrosChanged)
    Q_PROPERTY(QString textoFim READ textoFim NOTIFY filtrosChanged)
    Q_PROPERTY(QString textoEmail READ textoEmail WRITE setTextoEmail NOTIFY textoEmailChanged)
    // The e-mail search is reading, and it found no account.
    Q_PROPERTY(bool buscando READ buscando NOTIFY compradorChanged)
    Q_PROPERTY(bool semConta READ semConta NOTIFY compradorChanged)
    // The buyer found by e-mail and what the buyer card shows.
    Q_PROPERTY(bool compradorSelecionado READ compradorSelecionado NOTIFY compradorChanged)
    Q_PROPERTY(QString compradorNome READ compradorNome NOTIFY compradorChanged)
    Q_PROPERTY(QString compradorEmail READ compradorEmail NOTIFY compradorChanged)
    Q_PROPERTY(QString compradorPlano READ compradorPlano NOTIFY compradorChanged)
    // The live list: waiting for its first snapshot, failed, or empty (with the text to show).
    Q_PROPERTY(bool carregando READ carregando NOTIFY listaChanged)
    Q_PROPERTY(bool falhou READ falhou NOTIFY listaChanged)
    Q_PROPERTY(bool vazia READ vazia NOTIFY listaChanged)
    Q_PROPERTY(QString textoVazio READ textoVazio NOTIFY listaChanged)

public:
    // Records of all buyers the database answers at most.
    static constexpr int LimiteRecentes = 200;

    explicit FinanceViewState(QObject *parent = nullptr);
    ~FinanceViewState() override;

    QAbstractItemModel *linhas() const;
    bool filtrosAbertos() const { return m_filtrosAbertos; }
    const FiltroFinanceiro &filtro() const { return m_filtro; }
    QString statusFiltro() const { return m_filtro.status; }
    int indiceStatus() const;
    QString textoInicio() const;
    QString textoFim() const;
    QString textoEmail() const { return m_textoEmail; }
    void setTextoEmail(const QString &texto);
    bool buscando() const { return m_buscando; }
    bool semConta() const { return m_semConta; }
    bool compradorSelecionado() const { return m_comprador.has_value(); }
    QString compradorUid() const { return m_comprador ? m_comprador->id : QString(); }
    QString compradorNome() const;
    QString compradorEmail() const;
    QString compradorPlano() const;
    bool carregando() const { return !m_lido; }
    bool falhou() const { return m_falhou; }
    bool vazia() const { return m_lido && !m_falhou && m_visiveis.isEmpty(); }
    QString textoVazio() const;
    const QList<RegistroCompra> &visiveis() const { return m_visiveis; }

    // The status filter's choices, in the drop-down's order.
    static QStringList statusPossiveis();
    // A row of a record, given its buyer when already read (else "..." and no e-mail).
    static LinhaFinanceira linha(const RegistroCompra &r, const std::optional<DadosComprador> &comprador, const AppLocalizations &l);
    // What a row shows of a buyer's profile; none when the profile is gone or unreadable.
    static DadosComprador dadosDe(const std::optional<PerfilUsuario> &perfil, const AppLocalizations &l);
    // The console's accent colour and the refund amber, by theme.
    Q_INVOKABLE static QColor corDestaque(bool dark) { return QColor::fromRgba(dark ? 0xFF00E5FF : 0xFF1565C0); }
    Q_INVOKABLE static QColor corAmbar(bool dark) { return QColor::fromRgba(dark ? 0xFFFFC107 : 0xFFFFA000); }

    Q_INVOKABLE void alternarFiltros();
    Q_INVOKABLE void escolherStatus(int indice);
    Q_INVOKABLE void escolherData(bool inicio) { executarEscolhaData(inicio); }
    // The dates as a picker would set them (also used by tests).
    void definirDatas(std::optional<QDate> inicio, std::optional<QDate> fim);
    Q_INVOKABLE void aplicarFiltroEmail() { executarBuscaEmail(); }
    QCoro::Task<> executarBuscaEmail();
    Q_INVOKABLE void limparFiltros();
    // The audit dialog of a row's buyer (by row index) or of the selected buyer.
    Q_INVOKABLE void abrirAuditoriaDaLinha(int indice);
    Q_INVOKABLE void abrirAuditoriaDoComprador();
    // The statement export dialog, then the statement it asks for.
    Q_INVOKABLE void exportar() { executarExportacao(); }
    QCoro::Task<> executarExportacao();
    // Reads the records the request asks for (at most the statement's limit, newest first),
    // builds the statement and offers to save it, reporting in the message bar: a progress bar
    // while it works, then the count saved or the failure. Nothing is stored.
    QCoro::Task<> processarExportacao(PedidoExtrato pedido);
    static QUrl exportacaoUrl();

Q_SIGNALS:
    void filtrosChanged();
    void textoEmailChanged();
    void compradorChanged();
    void listaChanged();

protected:
    void onStart() override;

private:
    QCoro::Task<> executarEscolhaData(bool inicio);
    QCoro::Task<> lerComprador(QString uid);
    void atualizarConsulta();
    void atualizarLinhas();
    void abrirAuditoria(const QString &uid, const QString &nome);

    bool m_filtrosAbertos = false;
    FiltroFinanceiro m_filtro;
    QString m_textoEmail;
    bool m_buscando = false;
    bool m_semConta = false;
    struct Comprador
    {
        QString id;
        PerfilUsuario perfil;
    };
    std::optional<Comprador> m_comprador;
    Subscription m_consulta;
    // Raised by each new query, so that a snapshot of an older one is ignored.
    int m_geracao = 0;
    bool m_lido = false;
    bool m_falhou = false;
    QList<RegistroCompra> m_registros;
    QList<RegistroCompra> m_visiveis;
    QHash<QString, DadosComprador> m_compradores;
    QSet<QString> m_lendo;
    RecordListModel *m_linhas = nullptr;
};

} // namespace vindral
