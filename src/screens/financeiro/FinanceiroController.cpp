/*
 * Follows one project and its finance entries through two live subscriptions and derives from them
 * what the finance views show. Each entries snapshot is first reduced to m_itens, parallel to
 * m_entradas; recalcularTudo then applies the filters, stores the surviving positions in m_indices
 * and computes totals, stage bars and panel from them. Snapshots, filter setters and language
 * changes all go through recalcularTudo before dadosChanged is emitted. The list model holds only
 * a row count and asks linhaDe for each row's text. Dialogs, deletion and statements run as
 * coroutines wrapped in guarded.
 */
#include "screens/financeiro/FinanceiroController.h"

#include "domain/DocumentFields.h"
#include "backend/BackendError.h"
#include "core/ModuleFiles.h"
#include "domain/DataContext.h"
#include "domain/financeiro/LancamentosRepository.h"
#include "domain/financeiro/MetricasFinanceiras.h"
#include "domain/obras/ObrasRepository.h"
#include "l10n/AppLocalizations.h"
#include "models/Etapa.h"
#include "models/Obra.h"
#include "pdf/RelatorioObraPdfService.h"
#include "shell/PdfShell.h"
#include "shell/AppContext.h"
#include "shell/AppServices.h"
#include "shell/DialogHost.h"
#include "shell/MessageBarService.h"
#include "shell/Navigator.h"
#include "services/ErrorMessage.h"
#include "utils/CurrencyHelper.h"
#include "models/RecordListModel.h"

#include <QLoggingCategory>

#include <algorithm>

namespace vindral {

Q_LOGGING_CATEGORY(lcFinanceiro, "vindral.finance")

namespace {

// The day is that of the user's time zone, so an entry stored near midnight UTC can show the
// neighbouring date. A missing date gives an empty text.
QString dataDaLinha(const std::optional<QDateTime> &data)
{
    return data ? data->toLocalTime().toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

} // namespace

LinhasFinanceiro::LinhasFinanceiro(FinanceiroController &controller)
    : QAbstractListModel(&controller)
    , m_controller(controller)
{
}

int LinhasFinanceiro::rowCount(const QModelIndex &parent) const
{
    // A flat list: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : m_linhas;
}

QVariant LinhasFinanceiro::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_linhas)
        return {};
    // The whole row is built again for each role asked for; nothing is cached here, so the text
    // follows the controller's current entries and language.
    const LinhaFinanceiro l = m_controller.linhaDe(index.row());
    switch (role) {
    case LancamentoId:
        return l.lancamentoId;
    case Receita:
        return l.receita;
    case Descricao:
        return l.descricao;
    case Data:
        return l.data;
    case Etapa:
        return l.etapa;
    case TemEtapa:
        return l.temEtapa;
    case Valor:
        return l.valor;
    default:
        return {};
    }
}

QHash<int, QByteArray> LinhasFinanceiro::roleNames() const
{
    return {{LancamentoId, "lancamentoId"}, {Receita, "receita"}, {Descricao, "descricao"}, {Data, "data"},
            {Etapa, "etapa"},           {TemEtapa, "temEtapa"}, {Valor, "valor"}};
}

void LinhasFinanceiro::redefinir(int linhas)
{
    // A full reset even when the count is unchanged, because other filters can put different
    // entries under the same row numbers. The controller must have filled m_indices before this
    // call, since views read the rows back through linhaDe.
    beginResetModel();
    m_linhas = linhas;
    endResetModel();
    Q_EMIT countChanged();
}

FinanceiroController::FinanceiroController(QObject *parent)
    : ScreenState(parent)
    , m_linhas(new LinhasFinanceiro(*this))
    , m_gastos(RecordListModel::of<GastoEtapa>(this))
{
    // Stage labels, the no-stage bar and the formatted amounts are stored as finished text, so a
    // new language needs the whole calculation again, not just a signal.
    connect(this, &ScreenState::catalogueChanged, this, [this] {
        recalcularTudo();
        Q_EMIT dadosChanged();
    });
}

FinanceiroController::~FinanceiroController()
{
    // The listeners' callbacks write to this object's fields, so both are removed before the
    // members are destroyed.
    m_subObra.remove();
    m_subFinanceiro.remove();
}

void FinanceiroController::adoptApp()
{
    // The project id can be set before the application is there. init then finds no services and
    // starts nothing, and this is where the listeners start.
    if (!m_obraId.isEmpty())
        iniciarOuvintes();
}

void FinanceiroController::init(const QString &obraId)
{
    // The same id passes while it is still loading, so a repeated call can restart listeners that
    // have not delivered entries yet.
    if (obraId == m_obraId && !m_isLoading)
        return;
    m_obraId = obraId;
    m_isLoading = true;
    Q_EMIT dadosChanged();
    // The old project's listeners go even if iniciarOuvintes returns early, as it does for an
    // empty id; otherwise they would go on filling this object with the former project's data.
    m_subObra.remove();
    m_subFinanceiro.remove();
    iniciarOuvintes();
}

void FinanceiroController::iniciarOuvintes()
{
    const std::shared_ptr<const AppServices> s = services();
    // Without data services or an id this leaves quietly and isLoading stays as it was; init and
    // adoptApp both call it, so whichever comes last finds both.
    if (!s || !s->data || !s->data->available() || m_obraId.isEmpty())
        return;
    m_subObra.remove();
    m_subFinanceiro.remove();
    m_subObra = ObrasRepository(s->data).listen(
        m_obraId, this, [this](const std::optional<Obra> &dados, ReadInfo) {
            processarDadosObra(dados);
        },
        [](const BackendError &e) { qCWarning(lcFinanceiro).noquote() << "Erro stream obra: " << e.what(); });
    // The entries decide isLoading: their first snapshot or their error ends it. An error of the
    // project listener above is only logged and leaves the flag alone.
    m_subFinanceiro = LancamentosRepository(s->data).listen(
        m_obraId, this, [this](const QList<Lancamento> &entradas, ReadInfo) { processarLancamentos(entradas); },
        [this](const BackendError &e) {
            qCWarning(lcFinanceiro).noquote() << "Erro stream financeiro: " << e.what();
            m_isLoading = false;
            Q_EMIT dadosChanged();
        });
}

void FinanceiroController::processarDadosObra(const std::optional<Obra> &dados)
{
    m_obraRecebida = true;
    if (!dados) {
        // A project that does not exist: empty project data for the view; the controller's
        // own figures keep their last values.
        m_obra = Obra();
        recalcularTudo();
        Q_EMIT dadosChanged();
        return;
    }
    m_obra = *dados;
    // The fallback stands in only for a field with no valid value; the client's name below follows
    // the same rule.
    m_nomeObra = m_obra.valor(Obra::Chave::nome).isValid() ? m_obra.nome() : QStringLiteral("Obra Sem Nome");
    m_nomeCliente = m_obra.valor(Obra::Chave::cliente).isValid() ? m_obra.cliente()
                                                           : QStringLiteral("Cliente Não Informado");
    m_valorContrato = financeiro::contrato(m_obra);
    m_totalOrcado = financeiro::totalOrcado(m_obra);
    // The progress rule takes the contract value, so m_valorContrato has to be set first.
    m_progressoFisico = financeiro::progressoFisicoHub(m_obra, m_valorContrato);
    recalcularTudo();
    Q_EMIT dadosChanged();
}

void FinanceiroController::processarLancamentos(const QList<Lancamento> &entradas)
{
    // m_entradas, m_itens and later m_textosBusca share positions, so they are replaced together.
    // Clearing m_textosBusca also matters when the new snapshot has as many entries as the old
    // one: recalcularTudo rebuilds the search texts only when the sizes differ.
    m_entradas = entradas;
    m_itens.clear();
    m_itens.reserve(entradas.size());
    m_textosBusca.clear();
    m_nomesEtapas.clear();
    m_idsEtapas.clear();
    for (const Lancamento &e : entradas) {
        Item i;
        i.temEtapa = e.etapaVinculada.has_value();
        i.etapa = e.etapa();
        auto id = m_idsEtapas.constFind(i.etapa);
        if (id == m_idsEtapas.constEnd()) {
            // The id is the place the name is about to take, so it is read before the append.
            // Stage texts A, B, A give the ids 0, 1, 0 and the names A, B.
            id = m_idsEtapas.insert(i.etapa, int(m_nomesEtapas.size()));
            m_nomesEtapas.append(i.etapa);
        }
        i.etapaId = *id;
        const QString tipo = e.textoTipo();
        // Kept in its stored case in spite of the field's name; the filter that reads it compares
        // without regard to case.
        i.tipoMinusculo = tipo;
        i.valor = e.quantia();
        i.receitaExata = e.receitaExata();
        i.despesaExata = e.despesaExata();
        if (i.receitaExata || i.despesaExata) {
            // A type stored exactly as one of the four names is that side under every test (the
            // case of nearly every entry; the others are lower-cased and searched below).
            i.receitaControlador = i.contemReceita = i.receitaExata;
            i.despesaControlador = i.contemDespesa = i.despesaExata;
        } else {
            const auto contem = [&](const QString &nome) { return tipo.contains(nome, Qt::CaseInsensitive); };
            i.receitaControlador = e.receitaNoControlador();
            i.despesaControlador = e.despesaNoControlador();
            // The Controlador flags feed the totals and the contem flags feed the type filter.
            // Containment counts only if the controller does not already hold the type for the
            // other side, so an entry can pass the type filter and still add to neither total.
            i.contemReceita = i.receitaControlador
                              || (!i.despesaControlador && (contem(Lancamento::Receita) || contem(Lancamento::Entrada)));
            i.contemDespesa = i.despesaControlador
                              || (!i.receitaControlador && (contem(Lancamento::Despesa) || contem(Lancamento::Saida)));
        }
        m_itens.push_back(std::move(i));
    }
    recalcularTudo();
    m_isLoading = false;
    Q_EMIT dadosChanged();
}

void FinanceiroController::setFiltroTexto(const QString &texto)
{
    // No check for an equal value: each call filters again, resets the list and emits
    // dadosChanged. The other two filter setters work the same way.
    m_filtroTexto = texto;
    recalcularTudo();
    Q_EMIT dadosChanged();
}

void FinanceiroController::setFiltroTipo(const QString &tipo)
{
    m_filtroTipo = tipo;
    recalcularTudo();
    Q_EMIT dadosChanged();
}

void FinanceiroController::setFiltroEtapa(const QString &etapa)
{
    m_filtroEtapa = etapa;
    recalcularTudo();
    Q_EMIT dadosChanged();
}

QString FinanceiroController::moeda(double valor) const
{
    return moeda(valor, catalogue().localeName());
}

QString FinanceiroController::moeda(double valor, const QString &localeName) const
{
    return CurrencyHelper::formatar(localeName, valor);
}

QString FinanceiroController::traduzirEtapa(const QString &nome) const
{
    return Etapa::traduzirNome(nome, catalogue());
}

QList<Lancamento> FinanceiroController::transacoesFiltradas() const
{
    QList<Lancamento> lista;
    lista.reserve(qsizetype(m_indices.size()));
    // m_indices rises, so the entries keep the order of the snapshot.
    for (int n : m_indices)
        lista.append(m_entradas.at(n));
    return lista;
}

LinhaFinanceiro FinanceiroController::linhaDe(int indice) const
{
    // An index outside the filtered rows gives an empty row instead of reading past m_indices.
    if (indice < 0 || indice >= int(m_indices.size()))
        return {};
    // The index counts filtered rows; m_indices turns it into the position shared by m_itens and
    // m_entradas. With m_indices 2, 5, 9, row 1 is entry 5.
    const Item &i = m_itens[m_indices[indice]];
    const Lancamento &e = m_entradas.at(m_indices[indice]);
    LinhaFinanceiro l;
    l.lancamentoId = e.id;
    l.receita = i.receitaExata;
    // The label replaces only a missing description; a stored empty one stays empty.
    l.descricao = e.descricao ? *e.descricao : catalogue().financeListNoDesc();
    l.data = dataDaLinha(e.data);
    l.etapa = i.temEtapa ? traduzirEtapa(i.etapa) : QString();
    l.temEtapa = i.temEtapa;
    l.valor = moeda(i.valor);
    return l;
}

void FinanceiroController::recalcularTudo()
{
    const AppLocalizations &t = catalogue();

    // The filters.
    const QString busca = m_filtroTexto.toLower();
    // The search texts are built on the first search after a snapshot and reused for later
    // keystrokes; without a search they cost nothing.
    if (!busca.isEmpty() && m_textosBusca.size() != qsizetype(m_itens.size())) {
        // Description, category and stage, lower-cased, apart by a character no search holds.
        m_textosBusca.clear();
        m_textosBusca.reserve(m_itens.size());
        for (qsizetype n = 0; n < m_entradas.size(); ++n) {
            const Lancamento &e = m_entradas.at(n);
            // The separator keeps a match inside one field: "ab" does not hit a description ending
            // in "a" followed by a category starting with "b".
            m_textosBusca.append((e.descricao.value_or(QString()) + QChar(0) + e.categoria + QChar(0) + m_itens[n].etapa).toLower());
        }
    }
    const bool porEtapa = m_filtroEtapa != QLatin1String("todas");
    const bool todosOsTipos = m_filtroTipo == QLatin1String("todos");
    const QString tipoFiltro = m_filtroTipo.toLower();
    // The two known sides use the flags worked out per snapshot; another filter value is searched
    // for as plain text inside the stored type.
    const auto passaTipo = [&](const Item &i) {
        if (todosOsTipos)
            return true;
        if (m_filtroTipo == Lancamento::Receita)
            return i.contemReceita;
        if (m_filtroTipo == Lancamento::Despesa)
            return i.contemDespesa;
        return i.tipoMinusculo.contains(tipoFiltro, Qt::CaseInsensitive);
    };
    m_indices.clear();
    m_indices.reserve(m_itens.size());
    m_totalEntradas = 0;
    m_totalSaidas = 0;
    for (int n = 0; n < int(m_itens.size()); ++n) {
        const Item &i = m_itens[n];
        if (!busca.isEmpty() && !m_textosBusca.at(n).contains(busca))
            continue;
        if (!passaTipo(i))
            continue;
        if (porEtapa && i.etapa != m_filtroEtapa)
            continue;
        m_indices.push_back(n);
        // The totals follow the filters.
        if (i.receitaControlador)
            m_totalEntradas += i.valor;
        else if (i.despesaControlador)
            m_totalSaidas += i.valor;
    }
    // The rows can be announced now because m_indices is complete; linhaDe needs nothing from the
    // panel figures computed below.
    m_linhas->redefinir(int(m_indices.size()));

    // One pass over the filtered entries for the figures of the header and of the summary layout
    // (with the hub's progress rule) and for the stage bars: the filtered expenses linked to a
    // stage, summed per stage text, in arrays by the stage's place (the last place: no stage).
    financeiro::Metricas somas;
    const qsizetype semEtapaId = m_nomesEtapas.size();
    // The spending array has one place more than the paid array. With stages A and B, semEtapaId
    // is 2; expenses of 100 on B, 50 without a stage and 30 on B give gastoPorId 0, 130, 50 and
    // ordemIds 1, 2.
    std::vector<double> pagoPorEtapa(size_t(semEtapaId), 0.0);
    std::vector<double> gastoPorId(size_t(semEtapaId) + 1, 0.0);
    std::vector<char> tocado(size_t(semEtapaId) + 1, 0);
    std::vector<qsizetype> ordemIds; // in the order each is first met
    double receitas = 0, despesas = 0;
    for (int n : m_indices) {
        const Item &i = m_itens[n];
        const double v = i.valor;
        // The split here rests on the exact expense type alone, and everything else adds to
        // receitas. These chart sums can therefore differ from m_totalEntradas and m_totalSaidas,
        // which use the Controlador flags.
        if (!i.despesaExata) {
            receitas += v;
            continue;
        }
        despesas += v;
        somas.somarDespesa(v, !i.etapa.isEmpty());
        if (!i.etapa.isEmpty())
            pagoPorEtapa[size_t(i.etapaId)] += v;
        // A stage that is present but empty keeps its own place here, apart from the entries
        // without one, though the paid sums above leave it out.
        const qsizetype balde = i.temEtapa ? i.etapaId : semEtapaId;
        if (!tocado[size_t(balde)]) {
            tocado[size_t(balde)] = 1;
            ordemIds.push_back(balde);
        }
        gastoPorId[size_t(balde)] += v;
    }
    const financeiro::Resumo resumo = financeiro::resumo(m_obra, somas, m_progressoFisico, t.financeViewNoSteps(),
                                                         t.financeViewStepsNotNamed());
    const double contrato = resumo.contrato;

    // The bars by the text they show: a stage named as the no-stage label shares its bar.
    const QString semEtapa = t.financeViewResumoNoStep();
    QStringList ordemGastos;
    QHash<QString, double> gastos;
    for (const qsizetype id : ordemIds) {
        // Two places can lead to the same text, so the sums are added under the text and the bar
        // keeps the position of its first appearance.
        const QString &chave = id == semEtapaId ? semEtapa : m_nomesEtapas.at(id);
        auto g = gastos.find(chave);
        if (g == gastos.end()) {
            ordemGastos.append(chave);
            g = gastos.insert(chave, 0.0);
        }
        *g += gastoPorId[size_t(id)];
    }
    PainelFinanceiro painel;
    for (const Etapa &etapa : m_obra.etapas()) {
        EtapaPaga paga;
        paga.nome = etapa.titulo ? *etapa.titulo : etapa.nomeOuVazio();
        paga.previsto = etapa.valorOrcado;
        const auto id = m_idsEtapas.constFind(paga.nome);
        // Stages are matched by exact text, the title first and the name when there is no title. A
        // stage that no entry names, or one without a name, gets 0.
        paga.pago = id == m_idsEtapas.constEnd() || paga.nome.isEmpty() ? 0.0 : pagoPorEtapa[size_t(*id)];
        painel.previsto += paga.previsto;
        // Only expenses matched to a stage of the project count here, so painel.pago can be lower
        // than the despesas of the chart.
        painel.pago += paga.pago;
        painel.etapas.append(paga);
    }
    // Largest first; the stable sort leaves equal sums in the order in which the entries brought
    // them up.
    std::stable_sort(ordemGastos.begin(), ordemGastos.end(),
                     [&](const QString &a, const QString &b) { return gastos.value(a) > gastos.value(b); });
    QList<GastoEtapa> gastosPorEtapa;
    for (const QString &nome : std::as_const(ordemGastos))
        gastosPorEtapa.append({nome, gastos.value(nome), CurrencyHelper::formatarComLocale(t.localeName(), gastos.value(nome))});
    // The stage text serves as the row's key, which works because the merging above leaves each
    // text once.
    m_gastos->apply(gastosPorEtapa, [](const GastoEtapa &g) { return g.nome; });

    painel.totalGeral = resumo.metricas.totalGeral;
    painel.totalVinculado = resumo.metricas.totalVinculado;
    painel.totalAdm = resumo.metricas.totalAdm;
    painel.custoM2 = resumo.metricas.custoM2;
    painel.area = resumo.metricas.area;
    painel.contrato = contrato;
    painel.financeiroPct = resumo.financeiroPct;
    painel.eficiencia = financeiro::nomeEficiencia(resumo.eficiencia);
    painel.etapasTexto = resumo.etapasTexto;
    // A percentage of the budget: 750 paid of 1000 planned gives 75. With no budget the divisor is
    // 1, which avoids a division by zero but makes the result the paid amount times 100.
    painel.eficienciaGasto = painel.pago / (painel.previsto > 0 ? painel.previsto : 1.0) * 100.0;
    painel.saldoContrato = contrato - painel.pago;
    painel.receitasGrafico = receitas;
    painel.despesasGrafico = despesas;
    // Held between 0 and 1 for the chart: expenses of 1250 against receipts of 1000 give 1, not
    // 1.25. Without receipts it is 0, whatever was spent.
    painel.fracaoUsada = receitas > 0 ? std::clamp(despesas / receitas, 0.0, 1.0) : 0.0;
    m_painel = painel;
}

QCoro::Task<bool> FinanceiroController::executarConfirmacao(QString id)
{
    const std::shared_ptr<const AppServices> s = services();
    if (!s || !s->dialogs)
        co_return false;
    bool excluido = false;
    // excluido is captured by reference and lives in this coroutine's frame, so operacao has to be
    // awaited here before the result is read.
    auto operacao = guarded([this, s, id, &excluido](Guard step) -> QCoro::Task<> {
        auto dialogo = step(s->dialogs->open(moduleUrl(u"screens/financeiro/ConfirmarExclusaoLancamento.qml")));
        // A dialog closed without an answer gives an invalid variant, which converts to false, so
        // only an explicit yes deletes.
        if ((co_await dialogo).toBool() != true)
            co_return;
        auto exclusao = executarExclusao(id);
        excluido = co_await exclusao;
    });
    co_await operacao;
    co_return excluido;
}

QCoro::Task<bool> FinanceiroController::executarExclusao(QString id)
{
    const std::shared_ptr<const AppServices> s = services();
    if (m_obraId.isEmpty() || !s || !s->data)
        co_return false;
    bool removido = false;
    auto operacao = guarded([this, s, id, &removido](Guard step) -> QCoro::Task<> {
        // The deletion goes on when the screen goes.
        try {
            // The removal is awaited without step, unlike the dialogs and the statements. The
            // entry is not taken out of m_entradas here; the list changes with the next snapshot.
            auto remocao = LancamentosRepository(s->data).remove(m_obraId, id);
            co_await remocao;
        } catch (const std::exception &e) {
            qCWarning(lcFinanceiro).noquote() << "Erro ao deletar: " << errorMessage(e);
            // The check stands after the log line and before the message, so the failure is logged
            // whatever the check finds. removido stays false on this path.
            step.check();
            mostrarErro(catalogue().financeModalDeleteErr());
            co_return;
        }
        removido = true;
    });
    co_await operacao;
    co_return removido;
}

void FinanceiroController::setGerandoPdf(bool v)
{
    m_gerandoPdf = v;
    Q_EMIT dadosChanged();
}

QCoro::Task<> FinanceiroController::gerarExtrato(bool completo)
{
    // The test is on the filtered entries, so a project with entries still gets this message when
    // the filters leave none.
    if (m_indices.empty()) {
        mostrarErro(catalogue().financeCtrlErrNoTransactions());
        co_return;
    }
    AppContext *a = app();
    if (!a)
        co_return;
    // setGerandoPdf is handed to guarded as the setter of the busy flag, which views read as
    // gerandoPdf.
    auto operacao = guarded(&FinanceiroController::setGerandoPdf, [this, a, completo](Guard step) -> QCoro::Task<> {
        if (!stillShown())
            co_return;
        if (completo) {
            // Both statements take the filtered entries as they are at this moment. The budget
            // total goes only to the full one.
            auto extrato = step(RelatorioObraPdfService::gerarExtratoFinanceiro(
                pdfHost(*a), m_nomeCliente, m_nomeObra, transacoesFiltradas(), m_progressoFisico, m_totalOrcado, m_valorContrato));
            co_await extrato;
        } else {
            auto extrato = step(RelatorioObraPdfService::gerarExtratoResumido(pdfHost(*a), m_nomeCliente, m_nomeObra, transacoesFiltradas(),
                                                                              m_progressoFisico, m_valorContrato));
            co_await extrato;
        }
    });
    co_await operacao;
}

QCoro::Task<> FinanceiroController::executarEscolhaExtrato()
{
    const std::shared_ptr<const AppServices> s = services();
    if (!s || !s->dialogs)
        co_return;
    auto operacao = guarded([this, s](Guard step) -> QCoro::Task<> {
        auto folha = step(s->dialogs->open(moduleUrl(u"screens/financeiro/OpcoesExtrato.qml"), {}, DialogHost::BottomSheet));
        const QString escolha = (co_await folha).toString();
        // A sheet closed without a choice gives an empty text and ends here. Any text other than
        // "completo" leads to the summary statement.
        if (escolha.isEmpty())
            co_return;
        auto extrato = gerarExtrato(escolha == QLatin1String("completo"));
        co_await extrato;
    });
    co_await operacao;
}

void FinanceiroController::abrirModal(const QString &lancamentoId)
{
    const std::shared_ptr<const AppServices> s = services();
    if (!s || !s->dialogs)
        return;
    QStringList nomes;
    for (const Etapa &e : m_obra.etapas())
        nomes.append(e.nomeOuVazio());
    // An edit hands the form the entry as its list read it.
    const auto entrada = std::find_if(m_entradas.cbegin(), m_entradas.cend(), [&lancamentoId](const Lancamento &e) {
        return !lancamentoId.isEmpty() && e.id == lancamentoId;
    });
    // The dialog's initial properties.
    QVariantMap props{{QStringLiteral("obraId"), m_obraId}, {QStringLiteral("nomesEtapas"), nomes},
                      {QStringLiteral("pageId"), pageId()}};
    // Without a match the property is left out altogether, so an unknown id opens the form just as
    // a new entry does.
    if (entrada != m_entradas.cend())
        props.insert(QStringLiteral("lancamento"), QVariant::fromValue(*entrada));
    s->dialogs->open(moduleUrl(u"screens/financeiro/ModalLancamento.qml"), props, DialogHost::BottomSheet);
}

void FinanceiroController::abrirFolha()
{
    const std::shared_ptr<const AppServices> s = services();
    if (!s || !s->navigator)
        return;
    // The name goes along with the id as last read; it is still empty if no project snapshot has
    // arrived.
    s->navigator->push(moduleUrl(u"screens/financeiro_rh/FolhaPagamentoScreen.qml"),
                       {{QStringLiteral("obraId"), m_obraId}, {QStringLiteral("nomeObra"), m_nomeObra}});
}

} // namespace vindral

#include "moc_FinanceiroController.cpp"
