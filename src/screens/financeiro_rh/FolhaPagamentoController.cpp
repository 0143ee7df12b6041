/*
 * Computes a project's payroll for a period, lets the user adjust each line and produces the
 * receipts. onStart sets the period and carregarDados fills m_folhas, the list that the other
 * methods work on. Adjustments change those lines in memory, then recalcularTotalGeral sums them
 * and atualizarModelo rebuilds the cards shown. executarRecibos closes the path: it first posts
 * the marked bonuses as expenses, if that is switched on, and then generates the PDF. Results that
 * arrive after a newer load has started are dropped.
 */
#include "screens/financeiro_rh/FolhaPagamentoController.h"

#include "core/Clock.h"
#include "core/ModuleFiles.h"
#include "domain/DataContext.h"
#include "l10n/AppLocalizations.h"
#include "pdf/RhPdfService.h"
#include "services/ErrorMessage.h"
#include "services/FolhaPagamentoService.h"
#include "shell/AppServices.h"
#include "shell/DialogHost.h"
#include "shell/MessageBarService.h"
#include "shell/PdfShell.h"
#include "utils/CurrencyHelper.h"
#include "models/RecordListModel.h"
#include "widgets/PeriodoEscolhido.h"

#include <QJSValue>
#include <QLoggingCategory>

#include <cmath>

Q_LOGGING_CATEGORY(lcFolhaTela, "vindral.financeiro_rh.folha")

namespace vindral {

namespace {

// Whole numbers print without decimals and others with as few digits as they need: 22.0 gives "22"
// and 12.5 gives "12.5". Infinity equals its own floor, hence the finite test first.
QString textoDias(double v)
{
    if (std::isfinite(v) && v == std::floor(v))
        return QString::number(v, 'f', 0);
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

} // namespace

FolhaPagamentoController::FolhaPagamentoController(QObject *parent)
    : ScreenState(parent)
    , m_modelo(RecordListModel::of<CartaoFolha>(this))
{
}

FolhaPagamentoController::~FolhaPagamentoController() = default;

void FolhaPagamentoController::setObraId(const QString &id)
{
    // Only stores the id; the lines stay as they are until carregarDados runs and reads it.
    if (m_obraId == id)
        return;
    m_obraId = id;
    Q_EMIT changed();
}

void FolhaPagamentoController::onStart()
{
    // The period: from local midnight of the month's first day to the opening moment.
    const QDateTime agora = ScreenState::agora();
    // Opened on 17 May at 14:30, the period runs from 1 May 00:00 to 17 May 14:30.
    m_dataInicio = QDate(agora.date().year(), agora.date().month(), 1).startOfDay();
    m_dataFim = agora;
    Q_EMIT changed();
    // The task is not awaited: it starts at once, and onStart returns while the computation is
    // still going on.
    carregarDados();
}

// Builds a service for one use. It reads s->data directly, so callers need the services to be
// there. The lambda holds its own shared pointer, which keeps them alive as long as the service
// can ask for the user.
FolhaPagamentoService FolhaPagamentoController::servico() const
{
    const std::shared_ptr<const AppServices> s = services();
    return FolhaPagamentoService(s->data, [s]() -> std::optional<AuthUser> {
        return s && s->currentUser ? s->currentUser() : std::nullopt;
    });
}

QString FolhaPagamentoController::periodoTexto() const
{
    if (!m_dataInicio.isValid())
        return {};
    return RhPdfService::textoPeriodo(m_dataInicio, m_dataFim);
}

QString FolhaPagamentoController::totalTexto() const
{
    return CurrencyHelper::formatar(catalogue().localeName(), m_totalGeral);
}

QString FolhaPagamentoController::simboloMoeda() const
{
    return CurrencyHelper::getSymbol(catalogue().localeName());
}

// Uses the same condition as the loop in processarLancamentosFinanceiros; the two have to agree,
// or the duplicate check would run with nothing to post, or be skipped when there is something.
bool FolhaPagamentoController::temItensParaLancar() const
{
    return std::any_of(m_folhas.cbegin(), m_folhas.cend(), [](const FolhaPagamentoModel &l) { return l.bonus > 0 && l.lancarBonus; });
}

QCoro::Task<> FolhaPagamentoController::carregarDados()
{
    const std::shared_ptr<const AppServices> s = services();
    // Nothing to compute before a project and a signed-in user (the screen then lists nothing).
    if (!s || !s->data || m_obraId.isEmpty() || !s->currentUser || !s->currentUser())
        co_return;
    // Each load takes a number and compares it when its answer arrives. If load 4 answers after
    // load 5 has started, 4 no longer equals m_geracao and its lines are discarded, leaving the
    // loading flag to load 5.
    const int geracao = ++m_geracao;
    m_carregando = true;
    Q_EMIT changed();
    QList<FolhaPagamentoModel> folhas;
    QString erro;
    auto operacao = guarded([this, &folhas, &erro](Guard step) -> QCoro::Task<> {
        // The failure is caught inside the guarded block, so the code after it still runs: it
        // stores the message and clears the loading flag.
        try {
            // Through the computation of several projects, whose failure speaks the user's language.
            auto calculo = step(servico().calcularFolhaUnificada(m_dataInicio, m_dataFim, {m_obraId}, &catalogue()));
            // The answer is grouped by project. One id was asked for, so the first group is the
            // one wanted; with no group the list stays empty.
            const QList<QPair<QString, QList<FolhaPagamentoModel>>> porObra = co_await calculo;
            if (!porObra.isEmpty())
                folhas = porObra.first().second;
        } catch (const std::exception &e) {
            qCWarning(lcFolhaTela).noquote() << "Erro:" << errorMessage(e);
            erro = catalogue().commonErrorMessage(errorMessage(e));
        }
    });
    // Not done: the screen went meanwhile.
    if (!co_await operacao || geracao != m_geracao)
        co_return;
    // Replaces the whole list, so bonuses and marks entered on the previous lines go with it.
    // After a failure the list is empty and the total becomes 0.
    m_folhas = folhas;
    m_erroCarga = erro;
    m_carregando = false;
    // Also emits changed, through atualizarModelo, so the error and the loading flag reach the
    // screen together with the new cards.
    recalcularTotalGeral();
}

QDateTime FolhaPagamentoController::dataMinima()
{
    return QDate(2023, 1, 1).startOfDay();
}

QDateTime FolhaPagamentoController::dataMaxima() const
{
    const QDateTime agora = ScreenState::agora();
    // 31536000 seconds are 365 days of 86400 seconds, counted from the current moment.
    return agora.addSecs(31536000);
}

QCoro::Task<> FolhaPagamentoController::executarAlterarDatas()
{
    const std::shared_ptr<const AppServices> s = services();
    if (!s || !s->dialogs)
        co_return;
    auto operacao = guarded([this, s](Guard step) -> QCoro::Task<> {
        auto dialogo = step.shown(s->dialogs->open(moduleUrl(u"widgets/ModalSeletorPeriodo.qml"),
                                                   {{QStringLiteral("dataMinima"), dataMinima()},
                                                    {QStringLiteral("dataMaxima"), dataMaxima()},
                                                    {QStringLiteral("inicio"), m_dataInicio},
                                                    {QStringLiteral("fim"), m_dataFim},
                                                    {QStringLiteral("localeName"), catalogue().localeName()}}));
        // A dialog closed without a period skips the block, and the current period and lines stay.
        if (const auto periodo = periodoEscolhido(co_await dialogo)) {
            auto carga = aplicarPeriodo(periodo->first, periodo->second);
            co_await carga;
        }
    });
    co_await operacao;
}

// Both dates become the start of their day in local time. They are stored before the load because
// carregarDados takes the period from the fields.
QCoro::Task<> FolhaPagamentoController::aplicarPeriodo(QDate inicio, QDate fim)
{
    m_dataInicio = inicio.startOfDay();
    m_dataFim = fim.startOfDay();
    Q_EMIT changed();
    auto carga = carregarDados();
    co_await carga;
}

void FolhaPagamentoController::toggleLancarBonus(int index, bool valor)
{
    // A line without a bonus has nothing to post, so its mark cannot be changed.
    if (!valido(index) || !(m_folhas.at(index).bonus > 0))
        return;
    m_folhas[index].lancarBonus = valor;
    // Rebuilds the cards only: the mark decides whether the bonus is posted as an expense, and the
    // total is left as it was.
    atualizarModelo();
}

// Returns the text of the error to show, or an empty string when the amount was read.
QString FolhaPagamentoController::salvarBonus(int index, const QString &motivo, const QString &valorTexto)
{
    // An empty amount clears the bonus and keeps the reason; anything else must read exactly as
    // an amount in the window's locale, or the dialog stays open with nothing changed.
    const std::optional<double> valor = valorTexto.trimmed().isEmpty()
        ? std::optional<double>(0.0)
        : CurrencyHelper::lerValor(catalogue().localeName(), valorTexto);
    if (!valor)
        return catalogue().adminInvalidValue();
    adicionarBonus(index, motivo, *valor);
    return {};
}

void FolhaPagamentoController::adicionarBonus(int index, const QString &motivo, double valor)
{
    if (!valido(index) || valor < 0)
        return;
    FolhaPagamentoModel &l = m_folhas[index];
    l.bonus = valor;
    l.motivoBonus = motivo;
    // A cleared bonus also loses its mark, so a line is never left marked for posting with nothing
    // to post. The reason is kept, unlike in removerBonus.
    if (!(valor > 0))
        l.lancarBonus = false;
    recalcularTotalGeral();
}

void FolhaPagamentoController::removerBonus(int index)
{
    if (!valido(index))
        return;
    FolhaPagamentoModel &l = m_folhas[index];
    l.bonus = 0;
    l.motivoBonus.clear();
    l.lancarBonus = false;
    recalcularTotalGeral();
}

// Whether the advance is deducted changes the line's net pay, so the total is summed again.
void FolhaPagamentoController::toggleDescontoVale(int index, bool valor)
{
    if (!valido(index))
        return;
    m_folhas[index].descontarVale = valor;
    recalcularTotalGeral();
}

void FolhaPagamentoController::toggleLancarFinanceiroAutomatico(bool valor)
{
    m_lancarFinanceiroAutomatico = valor;
    Q_EMIT changed();
}

// Sums the net pay from scratch instead of adding differences, so repeated edits cannot make the
// total drift. Methods that change an amount end here, and the cards are rebuilt with it.
void FolhaPagamentoController::recalcularTotalGeral()
{
    double total = 0;
    for (const FolhaPagamentoModel &l : std::as_const(m_folhas))
        total += l.liquido();
    m_totalGeral = total;
    atualizarModelo();
}

// Turns each payroll line into a card with its texts already formatted for the window's locale,
// then hands the cards to the model and emits changed.
void FolhaPagamentoController::atualizarModelo()
{
    const AppLocalizations &t = catalogue();
    const QString locale = t.localeName();
    QList<CartaoFolha> cartoes;
    for (const FolhaPagamentoModel &l : std::as_const(m_folhas)) {
        CartaoFolha c;
        // The labels for days and daily rate are the default; a line whose type is none of the
        // three below keeps them.
        c.rotulo1 = t.payrollCardDaysWorked();
        c.rotulo2 = t.payrollCardDailyRate();
        if (l.tipo == QLatin1String("porHora")) {
            c.rotulo1 = t.payrollLabelHours();
            c.rotulo2 = QStringLiteral("Valor / Hora");
        } else if (l.tipo == QLatin1String("mensal")) {
            c.rotulo1 = t.payrollLabelMonth();
            c.rotulo2 = QStringLiteral("Salário Base");
        } else if (l.tipo == QLatin1String("empreitada")) {
            c.rotulo1 = t.payrollLabelTask();
            c.rotulo2 = QStringLiteral("Valor Fixo");
        }
        const QString nome = l.nome.trimmed();
        c.nome = l.nome;
        c.cargo = l.cargo;
        // The initial comes from the trimmed name, so " ana" gives "A" and a blank name gives "?".
        // The name shown is not trimmed.
        c.inicial = nome.isEmpty() ? QStringLiteral("?") : nome.left(1).toUpper();
        c.tipo = l.tipo;
        c.liquidoTexto = CurrencyHelper::formatar(locale, l.liquido());
        c.valor1 = textoDias(l.diasTrabalhados);
        c.valor2 = CurrencyHelper::formatar(locale, l.valorReferencia);
        c.faltasTexto = textoDias(l.faltas);
        c.comFaltas = l.faltas > 0;
        c.adiantamentos = l.adiantamentos;
        c.adiantamentosTexto = t.payrollCardDeductAdvances(CurrencyHelper::formatar(locale, l.adiantamentos));
        c.descontarVale = l.descontarVale;
        c.bonus = l.bonus;
        c.bonusTexto = l.bonus > 0 ? t.payrollCardBonusLabel(CurrencyHelper::formatar(locale, l.bonus)) : t.payrollCardAddBonus();
        // The edit field starts empty when there is no bonus, rather than showing a zero to be
        // erased.
        c.bonusCampo = l.bonus > 0 ? CurrencyHelper::textoValor(locale, l.bonus) : QString();
        c.motivoBonus = l.motivoBonus;
        c.lancarBonus = l.lancarBonus;
        cartoes.append(c);
    }
    // A card is told apart by its place: the lines keep their order between computations.
    int linha = 0;
    // The key function counts its own calls, so it has to be called once per card and in order:
    // the first card gets "0", the second "1".
    m_modelo->apply(cartoes, [&linha](const CartaoFolha &) { return QString::number(linha++); });
    Q_EMIT changed();
}

void FolhaPagamentoController::abrirModalRelatorioGeral()
{
    const std::shared_ptr<const AppServices> s = services();
    if (!s || !s->dialogs)
        return;
    auto dialogo = s->dialogs->open(moduleUrl(u"screens/financeiro_rh/ModalSelecaoObras.qml"), {{QStringLiteral("pageId"), pageId()}},
                                    DialogHost::BottomSheet);
    Q_UNUSED(dialogo)
}

// The lines are taken by value because a coroutine outlives the call that started it, and a
// reference could dangle once it suspends. No dialog host counts as a no.
QCoro::Task<bool> FolhaPagamentoController::confirmarDuplicidade(QStringList linhas)
{
    const std::shared_ptr<const AppServices> s = services();
    if (!s || !s->dialogs)
        co_return false;
    auto dialogo = s->dialogs->open(moduleUrl(u"screens/financeiro_rh/ModalDuplicidade.qml"),
                                    {{QStringLiteral("linhas"), linhas}}, DialogHost::Modal, false);
    const QVariant resposta = co_await dialogo;
    co_return resposta.toBool();
}

// Runs the duplicate check, the posting and the receipts in that order, and a step that fails or
// is refused stops the ones after it. m_processando turns away a second run, except while the
// question about duplicates is open.
QCoro::Task<> FolhaPagamentoController::executarRecibos(bool economizarPapel, bool mostrarCabecalho)
{
    const std::shared_ptr<const AppServices> s = services();
    if (!s || m_processando)
        co_return;
    if (m_folhas.isEmpty()) {
        if (s->messages && stillShown())
            s->messages->showWarning(catalogue().rhPayrollErrNoData());
        co_return;
    }
    auto operacao = guarded(&FolhaPagamentoController::setProcessando, [this, s, economizarPapel, mostrarCabecalho](Guard step) -> QCoro::Task<> {
        if (m_lancarFinanceiroAutomatico && temItensParaLancar()) {
            const AppLocalizations &t = catalogue();
            QStringList duplicados;
            try {
                auto teste = step(servico().verificarLancamentosExistentes(m_obraId, m_dataInicio, m_dataFim,
                                                                          CurrencyHelper::getSymbol(t.localeName()), t));
                duplicados = co_await teste;
            } catch (const std::exception &e) {
                // The test's own text ("Erro na verificação: ...").
                if (stillShown() && s->messages)
                    s->messages->show(MessageBarService::Error, errorMessage(e), 5000);
                // A failed check ends the run: nothing is posted and no receipts are made.
                co_return;
            }
            if (!stillShown())
                co_return;
            if (!duplicados.isEmpty()) {
                // The question is the user's to answer: the screen is not busy meanwhile.
                setProcessando(false);
                auto pergunta = step(confirmarDuplicidade(duplicados));
                const bool seguir = co_await pergunta;
                // A no gives up the receipts as well as the posting.
                if (!seguir || !stillShown())
                    co_return;
                // The screen is busy again before the first expense is written.
                setProcessando(true);
            }
            auto lancamentos = processarLancamentosFinanceiros(step);
            co_await lancamentos;
        }
        // The screen may have gone during the posting. The expenses are already written by then,
        // but the receipts are made only for a screen still shown.
        if (stillShown()) {
            auto recibos = step(RhPdfService::gerarRecibos(pdfHost(*app()), economizarPapel, m_dataFim, m_dataInicio, m_folhas,
                                                           mostrarCabecalho, m_nomeObra));
            co_await recibos;
        }
    });
    co_await operacao;
}

void FolhaPagamentoController::setProcessando(bool processando)
{
    m_processando = processando;
    Q_EMIT changed();
}

QCoro::Task<> FolhaPagamentoController::processarLancamentosFinanceiros(Guard step)
{
    const std::shared_ptr<const AppServices> s = services();
    const AppLocalizations &t = catalogue();
    const FolhaPagamentoService servicoFolha = servico();
    // The project and period are copied so that all the expenses of one run carry the same ones,
    // even if the fields change while a write is awaited.
    const QString obraId = m_obraId;
    const QDateTime inicio = m_dataInicio;
    const QDateTime fimPeriodo = m_dataFim;
    int lancados = 0;
    for (int i = 0; i < m_folhas.size(); ++i) {
        // A copy, not a reference: the list can be replaced while the write below is awaited.
        const FolhaPagamentoModel l = m_folhas.at(i);
        if (!(l.bonus > 0 && l.lancarBonus))
            continue;
        auto lancamento = step(servicoFolha.lancarDespesaAutomatica(obraId, l.colaboradorId,
                                                                    t.rhPayrollDescBonusAuto(l.motivoBonus, l.nome), l.bonus,
                                                                    s->data->clock().now(), inicio, fimPeriodo, t));
        co_await lancamento;
        // Each mark is cleared as soon as its expense is written. If the third of three postings
        // fails, the first two are already unmarked, and the next run posts only the third.
        ++lancados;
        // The list may have become shorter during the wait, so the index is tested again.
        if (i < m_folhas.size())
            m_folhas[i].lancarBonus = false;
        atualizarModelo();
    }
    // Reached only when no posting failed; the message gives the number of expenses written in
    // this run.
    if (lancados > 0)
        showSuccess(t.rhPayrollSuccessAuto(lancados));
}

} // namespace vindral

#include "moc_FolhaPagamentoController.cpp"
