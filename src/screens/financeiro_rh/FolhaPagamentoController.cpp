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
#include "widgets/FieldListModel.h"
#include "widgets/PeriodoEscolhido.h"

#include <QJSValue>
#include <QLoggingCategory>
#include <QPointer>

#include <cmath>

Q_LOGGING_CATEGORY(lcFolhaTela, "vindral.financeiro_rh.folha")

namespace vindral {

namespace {

QString textoDias(double v)
{
    if (std::isfinite(v) && v == std::floor(v))
        return QString::number(v, 'f', 0);
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

} // namespace

FolhaPagamentoController::FolhaPagamentoController(QObject *parent)
    : ScreenState(parent)
    , m_modelo(new FieldListModel(
          {QStringLiteral("nome"), QStringLiteral("cargo"), QStringLiteral("inicial"),
           QStringLiteral("liquidoTexto"), QStringLiteral("rotulo1"), QStringLiteral("rotulo2"),
           QStringLiteral("valor1"), QStringLiteral("valor2"), QStringLiteral("faltasTexto"),
           QStringLiteral("comFaltas"), QStringLiteral("adiantamentos"),
           QStringLiteral("adiantamentosTexto"), QStringLiteral("descontarVale"), QStringLiteral("bonus"),
           QStringLiteral("bonusTexto"), QStringLiteral("bonusCampo"), QStringLiteral("motivoBonus"),
           QStringLiteral("lancarBonus")},
          this))
{
}

FolhaPagamentoController::~FolhaPagamentoController() = default;

void FolhaPagamentoController::setObraId(const QString &id)
{
    if (m_obraId == id)
        return;
    m_obraId = id;
    Q_EMIT changed();
}

void FolhaPagamentoController::onStart()
{
    // The period: from local midnight of the month's first day to the opening moment.
    const QDateTime agora = services() && services()->data ? services()->data->clock().now() : QDateTime::currentDateTime();
    m_dataInicio = QDate(agora.date().year(), agora.date().month(), 1).startOfDay();
    m_dataFim = agora;
    Q_EMIT changed();
    carregarDados();
}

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
    const int geracao = ++m_geracao;
    m_carregando = true;
    Q_EMIT changed();
    QList<FolhaPagamentoModel> folhas;
    QString erro;
    auto operacao = guarded([this, &folhas, &erro](Guard step) -> QCoro::Task<> {
        try {
            // Through the computation of several projects, whose failure speaks the user's language.
            auto calculo = step(servico().calcularFolhaUnificada(m_dataInicio, m_dataFim, {m_obraId}, &catalogue()));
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
    m_folhas = folhas;
    m_erroCarga = erro;
    m_carregando = false;
    recalcularTotalGeral();
}

QDateTime FolhaPagamentoController::dataMinima()
{
    return QDate(2023, 1, 1).startOfDay();
}

QDateTime FolhaPagamentoController::dataMaxima() const
{
    const QDateTime agora = services() && services()->data ? services()->data->clock().now() : QDateTime::currentDateTime();
    return agora.addSecs(31536000);
}

QCoro::Task<> FolhaPagamentoController::executarAlterarDatas()
{
    const std::shared_ptr<const AppServices> s = services();
    if (!s || !s->dialogs)
        co_return;
    const QVariantMap propriedades{
        {QStringLiteral("dataMinima"), dataMinima()},
        {QStringLiteral("dataMaxima"), dataMaxima()},
        {QStringLiteral("inicio"), m_dataInicio},
        {QStringLiteral("fim"), m_dataFim},
        {QStringLiteral("localeName"), catalogue().localeName()},
    };
    auto operacao = guarded([this, s, propriedades](Guard step) -> QCoro::Task<> {
        auto dialogo = step.shown(s->dialogs->open(moduleUrl(u"widgets/ModalSeletorPeriodo.qml"), propriedades));
        if (const auto periodo = periodoEscolhido(co_await dialogo)) {
            auto carga = aplicarPeriodo(periodo->first, periodo->second);
            co_await carga;
        }
    });
    co_await operacao;
}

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
    if (!valido(index) || !(m_folhas.at(index).bonus > 0))
        return;
    m_folhas[index].lancarBonus = valor;
    atualizarModelo();
}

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

void FolhaPagamentoController::recalcularTotalGeral()
{
    double total = 0;
    for (const FolhaPagamentoModel &l : std::as_const(m_folhas))
        total += l.liquido();
    m_totalGeral = total;
    atualizarModelo();
}

void FolhaPagamentoController::atualizarModelo()
{
    const AppLocalizations &t = catalogue();
    const QString locale = t.localeName();
    QList<DocumentListModel::Row> linhas;
    for (int i = 0; i < m_folhas.size(); ++i) {
        const FolhaPagamentoModel &l = m_folhas.at(i);
        QString rotulo1 = t.payrollCardDaysWorked();
        QString rotulo2 = t.payrollCardDailyRate();
        if (l.tipo == QLatin1String("porHora")) {
            rotulo1 = t.payrollLabelHours();
            rotulo2 = QStringLiteral("Valor / Hora");
        } else if (l.tipo == QLatin1String("mensal")) {
            rotulo1 = t.payrollLabelMonth();
            rotulo2 = QStringLiteral("Salário Base");
        } else if (l.tipo == QLatin1String("empreitada")) {
            rotulo1 = t.payrollLabelTask();
            rotulo2 = QStringLiteral("Valor Fixo");
        }
        const QString nome = l.nome.trimmed();
        linhas.append({QString::number(i),
                       QVariantMap{
                           {QStringLiteral("index"), i},
                           {QStringLiteral("nome"), l.nome},
                           {QStringLiteral("cargo"), l.cargo},
                           {QStringLiteral("inicial"), nome.isEmpty() ? QStringLiteral("?") : nome.left(1).toUpper()},
                           {QStringLiteral("tipo"), l.tipo},
                           {QStringLiteral("liquidoTexto"), CurrencyHelper::formatar(locale, l.liquido())},
                           {QStringLiteral("rotulo1"), rotulo1},
                           {QStringLiteral("rotulo2"), rotulo2},
                           {QStringLiteral("valor1"), textoDias(l.diasTrabalhados)},
                           {QStringLiteral("valor2"), CurrencyHelper::formatar(locale, l.valorReferencia)},
                           {QStringLiteral("faltasTexto"), textoDias(l.faltas)},
                           {QStringLiteral("comFaltas"), l.faltas > 0},
                           {QStringLiteral("adiantamentos"), l.adiantamentos},
                           {QStringLiteral("adiantamentosTexto"), t.payrollCardDeductAdvances(CurrencyHelper::formatar(locale, l.adiantamentos))},
                           {QStringLiteral("descontarVale"), l.descontarVale},
                           {QStringLiteral("bonus"), l.bonus},
                           {QStringLiteral("bonusTexto"), l.bonus > 0 ? t.payrollCardBonusLabel(CurrencyHelper::formatar(locale, l.bonus))
                                                                       : t.payrollCardAddBonus()},
                           {QStringLiteral("bonusCampo"), l.bonus > 0 ? CurrencyHelper::textoValor(locale, l.bonus) : QString()},
                           {QStringLiteral("motivoBonus"), l.motivoBonus},
                           {QStringLiteral("lancarBonus"), l.lancarBonus},
                       }});
    }
    m_modelo->apply(linhas);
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

QCoro::Task<> FolhaPagamentoController::executarRecibos(bool economizarPapel, bool mostrarCabecalho)
{
    const std::shared_ptr<const AppServices> s = services();
    if (!s || m_processando)
        co_return;
    QPointer<FolhaPagamentoController> self(this);
    const AppLocalizations &t = catalogue();
    if (m_folhas.isEmpty()) {
        if (s->messages && stillShown())
            s->messages->showWarning(t.rhPayrollErrNoData());
        co_return;
    }
    auto fim = [self](bool processando) {
        if (!self)
            return;
        self->m_processando = processando;
        Q_EMIT self->changed();
    };
    fim(true);

    if (m_lancarFinanceiroAutomatico && temItensParaLancar()) {
        bool seguir = false;
        try {
            auto teste = servico().verificarLancamentosExistentes(m_obraId, m_dataInicio, m_dataFim,
                                                                 CurrencyHelper::getSymbol(t.localeName()), t);
            const QStringList duplicados = co_await teste;
            if (!self)
                co_return;
            if (!stillShown()) {
                fim(false);
                co_return;
            }
            if (duplicados.isEmpty()) {
                seguir = true;
            } else {
                fim(false);
                auto pergunta = confirmarDuplicidade(duplicados);
                seguir = co_await pergunta;
                if (!self)
                    co_return;
                if (!stillShown()) {
                    fim(false);
                    co_return;
                }
                if (seguir)
                    fim(true);
            }
        } catch (const std::exception &e) {
            if (!self)
                co_return;
            // The test's own text ("Erro na verificação: ...").
            if (stillShown() && s->messages)
                s->messages->show(MessageBarService::Error, errorMessage(e), 5000);
            fim(false);
            co_return;
        }
        if (!seguir) {
            fim(false);
            co_return;
        }
        try {
            auto lancamentos = processarLancamentosFinanceiros();
            co_await lancamentos;
        } catch (const std::exception &e) {
            if (!self)
                co_return;
            if (stillShown() && s->messages)
                s->messages->showError(t.commonErrorMessage(errorMessage(e)));
            fim(false);
            co_return;
        }
        if (!self)
            co_return;
    }

    if (stillShown()) {
        try {
            auto recibos = RhPdfService::gerarRecibos(pdfHost(*app()), economizarPapel, m_dataFim, m_dataInicio, m_folhas,
                                                      mostrarCabecalho);
            co_await recibos;
        } catch (const std::exception &e) {
            if (!self)
                co_return;
            if (stillShown() && s->messages)
                s->messages->showError(t.commonErrorMessage(errorMessage(e)));
        }
    }
    fim(false);
}

QCoro::Task<> FolhaPagamentoController::processarLancamentosFinanceiros()
{
    QPointer<FolhaPagamentoController> self(this);
    const std::shared_ptr<const AppServices> s = services();
    const AppLocalizations &t = catalogue();
    const FolhaPagamentoService servicoFolha = servico();
    const QString obraId = m_obraId;
    const QDateTime inicio = m_dataInicio;
    const QDateTime fimPeriodo = m_dataFim;
    int lancados = 0;
    for (int i = 0; self && i < m_folhas.size(); ++i) {
        const FolhaPagamentoModel l = m_folhas.at(i);
        if (!(l.bonus > 0 && l.lancarBonus))
            continue;
        auto lancamento = servicoFolha.lancarDespesaAutomatica(obraId, l.colaboradorId,
                                                               t.rhPayrollDescBonusAuto(l.motivoBonus, l.nome), l.bonus,
                                                               s->data->clock().now(), inicio, fimPeriodo, t);
        co_await lancamento;
        if (!self)
            co_return;
        ++lancados;
        if (i < m_folhas.size())
            m_folhas[i].lancarBonus = false;
        atualizarModelo();
    }
    if (self && lancados > 0 && stillShown() && s->messages)
        s->messages->showSuccess(t.rhPayrollSuccessAuto(lancados));
}

} // namespace vindral

#include "moc_FolhaPagamentoController.cpp"
