#pragma once
// The project's daily-report list (DiariosView.qml): the live first page of ten reports, newest
// first, further pages of ten fetched once at the end of the scroll, a date range (a new query),
// the search text and weather chip over the reports loaded, and whether the user may use the
// batch export. The hub restarts it after a new report.

#include "domain/PagedRecords.h"
#include "domain/diarios/DiariosRepository.h"
#include "models/RdoLista.h"
#include "models/RecordListModel.h"
#include "widgets/ScreenState.h"

#include <QDate>
#include <QUrl>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <qcorotask.h>

namespace vindral {

class AppContext;
class DataContext;

// A status chip of the filter panel: the stored value and its label.
struct OpcaoStatus
{
    Q_GADGET
    Q_PROPERTY(QString valor MEMBER valor)
    Q_PROPERTY(QString rotulo MEMBER rotulo)
public:
    QString valor;
    QString rotulo;
};

// A report of the list: the record (what a tap opens), its card and whether the batch export
// has it selected.
struct LinhaRdo
{
    Q_GADGET
    Q_PROPERTY(QString rdoId MEMBER rdoId)
    Q_PROPERTY(vindral::Rdo relatorio MEMBER relatorio)
    Q_PROPERTY(vindral::CartaoRdo cartao MEMBER cartao)
    Q_PROPERTY(bool selecionado MEMBER selecionado)
public:
    QString rdoId;
    Rdo relatorio;
    CartaoRdo cartao;
    bool selecionado = false;
    bool operator==(const LinhaRdo &) const = default;
};

class DiariosViewState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString obraId READ obraId WRITE setObraId NOTIFY obraIdChanged)
    // The reports that pass the local filters, in list order: one LinhaRdo a row.
    Q_PROPERTY(vindral::RecordListModel *relatorios READ relatorios CONSTANT)
    // How many reports are loaded, before the local filters.
    Q_PROPERTY(int carregados READ carregados NOTIFY relatoriosChanged)
    Q_PROPERTY(bool carregando READ carregando NOTIFY relatoriosChanged)
    Q_PROPERTY(bool temMais READ temMais NOTIFY relatoriosChanged)
    // The trailing item is a progress indicator (more pages and no local filter), else a space.
    Q_PROPERTY(bool mostraIndicadorFinal READ mostraIndicadorFinal NOTIFY relatoriosChanged)
    // Nothing loaded and nothing loading: the empty state.
    Q_PROPERTY(bool vazio READ vazio NOTIFY relatoriosChanged)
    // The list is on screen: only then does it follow the database.
    Q_PROPERTY(bool visivel READ visivel WRITE setVisivel NOTIFY visivelChanged)
    Q_PROPERTY(bool mostrarFiltros READ mostrarFiltros WRITE setMostrarFiltros NOTIFY filtrosChanged)
    Q_PROPERTY(QString termoBusca READ termoBusca NOTIFY filtrosChanged)
    Q_PROPERTY(QString filtroStatus READ filtroStatus NOTIFY filtrosChanged)
    // The chips (OpcaoStatus), labelled in the current language.
    Q_PROPERTY(vindral::RecordListModel *opcoesStatus READ modeloOpcoesStatus CONSTANT)
    Q_PROPERTY(bool temPeriodo READ temPeriodo NOTIFY filtrosChanged)
    Q_PROPERTY(QDate periodoInicio READ periodoInicio NOTIFY filtrosChanged)
    Q_PROPERTY(QDate periodoFim READ periodoFim NOTIFY filtrosChanged)
    // "dd/MM - dd/MM" while a range is set.
    Q_PROPERTY(QString periodoTexto READ periodoTexto NOTIFY filtrosChanged)
    // The range the picker opens with: the chosen one, else the last seven days.
    Q_PROPERTY(QDate periodoInicialInicio READ periodoInicialInicio NOTIFY filtrosChanged)
    Q_PROPERTY(QDate periodoInicialFim READ periodoInicialFim NOTIFY filtrosChanged)
    Q_PROPERTY(bool acessoRestrito READ acessoRestrito NOTIFY permissoesChanged)
    Q_PROPERTY(bool verificandoPermissoes READ verificandoPermissoes NOTIFY permissoesChanged)
    // The batch export: the selection mode, the ids chosen (in the order they were added), the
    // export button's label and whether it may run, and whether a request is on its way.
    Q_PROPERTY(bool modoSelecao READ modoSelecao NOTIFY selecaoChanged)
    Q_PROPERTY(QStringList selecionados READ selecionados NOTIFY selecaoChanged)
    Q_PROPERTY(QString rotuloSelecionados READ rotuloSelecionados NOTIFY selecaoChanged)
    Q_PROPERTY(QString rotuloExportar READ rotuloExportar NOTIFY selecaoChanged)
    Q_PROPERTY(bool podeExportar READ podeExportar NOTIFY selecaoChanged)
    Q_PROPERTY(bool exportando READ exportando NOTIFY selecaoChanged)

public:
    explicit DiariosViewState(QObject *parent = nullptr);
    ~DiariosViewState() override;

    QString obraId() const { return m_obraId; }
    void setObraId(const QString &id);
    RecordListModel *relatorios() const { return m_visiveis; }
    int carregados() const { return int(m_lista.items.size()); }
    bool carregando() const { return m_carregando; }
    bool temMais() const { return m_lista.hasMore; }
    bool mostraIndicadorFinal() const;
    bool vazio() const { return m_lista.items.isEmpty() && !m_carregando; }
    bool visivel() const { return m_visivel; }
    void setVisivel(bool v);
    bool mostrarFiltros() const { return m_mostrarFiltros; }
    void setMostrarFiltros(bool v);
    QString termoBusca() const { return m_termoBusca; }
    QString filtroStatus() const { return m_filtroStatus; }
    QList<OpcaoStatus> opcoesStatus() const;
    RecordListModel *modeloOpcoesStatus() const { return m_opcoesStatus; }
    bool temPeriodo() const { return m_periodoInicio.isValid(); }
    QDate periodoInicio() const { return m_periodoInicio; }
    QDate periodoFim() const { return m_periodoFim; }
    QString periodoTexto() const;
    QDate periodoInicialInicio() const;
    QDate periodoInicialFim() const;
    bool acessoRestrito() const { return m_acessoRestrito; }
    bool verificandoPermissoes() const { return m_verificandoPermissoes; }

    bool modoSelecao() const { return m_modoSelecao; }
    QStringList selecionados() const { return m_selecionados; }
    QString rotuloSelecionados() const;
    QString rotuloExportar() const;
    bool podeExportar() const { return m_selecionados.size() >= 2 && !m_exportando; }
    bool exportando() const { return m_exportando; }

    // The batch request waits this long for the server's answer.
    static constexpr qint64 LimiteExportacaoMs = 30000;
    // What the application reads of the server's answer: the download address to open (empty:
    // none), or the failure's text ("Erro no servidor: Código N", the answer's error message,
    // "Erro processando dados"). Throws for a body that is not JSON.
    struct RespostaExportacao
    {
        QString url;
        QString erro;
    };
    static RespostaExportacao lerResposta(int status, const QByteArray &corpo);
    // The request's body: {"data": {obraId, nomeObra, rdosSelecionados, lang}}.
    static QByteArray corpoExportacao(const QString &obraId, const QString &nomeObra, const QStringList &ids, const QString &lang);
    // Where the request goes: the deployment setting, else this backend's own function.
    QUrl enderecoExportacao() const;
    // The whole export as the button runs it (see exportarEmMassa).
    QCoro::Task<> exportar();

    // The chosen period's bounds; none without one.
    std::optional<DiariosRepository::Periodo> periodo() const;

    // (Re)starts from the live first page; off screen it does nothing.
    Q_INVOKABLE void iniciarStream();
    // A scroll movement ended at `posicao` of `maximo`: near the end, fetches the next page.
    Q_INVOKABLE void aoFimDaRolagem(double posicao, double maximo);
    Q_INVOKABLE void carregarProximosRdos();
    Q_INVOKABLE void buscar(const QString &texto);
    Q_INVOKABLE void escolherStatus(const QString &valor);
    // A range from the picker: a different one restarts the list.
    Q_INVOKABLE void escolherPeriodo(const QDate &inicio, const QDate &fim);
    // Opens the range picker (2020 to 2030) with the initial range; a different range restarts
    // the list, a cancelled picker changes nothing.
    Q_INVOKABLE void selecionarData() { abrirSeletorPeriodo(); }
    // Clears the range and restarts the list, also when none was set.
    Q_INVOKABLE void limparPeriodo();
    // The header's batch-export button and the selection's close button: nothing while the
    // rights check runs; enters or leaves the mode (entering opens the filter panel), or shows
    // the restriction notice to a user who may not export.
    Q_INVOKABLE void toggleModoSelecao();
    // A card or its check box: adds the id, or removes it when it was selected.
    Q_INVOKABLE void alternarSelecao(const QString &id);
    // Sends the selected ids (two or more) to the batch-export endpoint.
    Q_INVOKABLE void exportarEmMassa() { exportar(); }

Q_SIGNALS:
    void obraIdChanged();
    void relatoriosChanged();
    void visivelChanged();
    void filtrosChanged();
    void permissoesChanged();
    void selecaoChanged();

protected:
    void adoptApp() override;

private:
    void setExportando(bool v);
    QCoro::Task<> verificarPermissoes();
    QCoro::Task<> buscarPagina();
    QCoro::Task<> abrirSeletorPeriodo();
    void iniciar();
    // Recomputes the shown reports from the loaded ones and the local filters.
    void atualizar();

    QString m_obraId;
    // The stored data while the application has a backend; null otherwise.
    std::shared_ptr<const DataContext> dados() const;
    mutable std::shared_ptr<const DataContext> m_dados;
    PagedRecords<Rdo> m_lista;
    RecordListModel *m_visiveis = nullptr;
    RecordListModel *m_opcoesStatus = nullptr;
    bool m_carregando = false;
    bool m_visivel = false;
    bool m_mostrarFiltros = false;
    QString m_termoBusca;
    QString m_filtroStatus = QStringLiteral("Todos");
    QDate m_periodoInicio;
    QDate m_periodoFim;
    bool m_acessoRestrito = false;
    bool m_verificandoPermissoes = true;
    bool m_permissoesPedidas = false;
    bool m_modoSelecao = false;
    QStringList m_selecionados;
    bool m_exportando = false;
    // Counts the snapshots of the first page: a page fetched across one is dropped, since its
    // cursor belongs to a list that no longer exists.
    quint64 m_geracao = 0;
    Subscription m_listener;
};

} // namespace vindral
