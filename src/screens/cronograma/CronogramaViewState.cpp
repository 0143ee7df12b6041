/*
 * Computes what the schedule section shows and runs the measurement report of a stage. The inputs
 * (application, project id, stages, contract value, language) arrive through setters in any order,
 * and project snapshots through aplicarProjeto; these lead to recalcular, which rebuilds the
 * header and all cards together and does nothing until there is an application to give the time.
 * The figures come from static functions that take the time as an argument and touch no member.
 * The report is a coroutine: it opens a progress dialog, reads the stage's finance entries, closes
 * the dialog and hands copies to the builder.
 */
#include "screens/cronograma/CronogramaViewState.h"

#include "domain/DocumentFields.h"
#include "backend/BackendError.h"
#include "core/Clock.h"
#include "core/ModuleFiles.h"
#include "domain/DataContext.h"
#include "domain/FigureCompare.h"
#include "domain/obras/Etapa.h"
#include "domain/obras/Obra.h"
#include "domain/financeiro/LancamentosRepository.h"
#include "domain/obras/ObrasRepository.h"
#include "domain/obras/ProgressoCronograma.h"
#include "l10n/AppLocalizations.h"
#include "l10n/SupportedLocales.h"
#include "pdf/MedicaoPdfService.h"
#include "shell/PdfShell.h"
#include "shell/AppContext.h"
#include "shell/DialogHost.h"
#include "shell/MessageBarService.h"
#include "services/ErrorMessage.h"
#include "utils/CurrencyHelper.h"
#include "widgets/ShowDialog.h"

#include <QJSValue>
#include <QLocale>
#include <QLoggingCategory>

#include <cmath>

#include <stdexcept>

namespace vindral {

Q_LOGGING_CATEGORY(lcCronograma, "vindral.schedule")

namespace {

constexpr qint64 kEsperaRelatorioMs = 150;

// A figure with one decimal in the catalogue's language (its decimal mark).
QString umaCasa(double v, const AppLocalizations &t)
{
    return CurrencyHelper::numero(t.localeName(), v, 1);
}

// "dd MMM" in the locale, "--" without a date; empty when both are missing.
QString textoDatas(const std::optional<QDateTime> &a, const std::optional<QDateTime> &b, const QLocale &locale,
                   const AppLocalizations &t)
{
    if (!a && !b)
        return {};
    const auto dia = [&locale](const std::optional<QDateTime> &d) {
        return d ? locale.toString(d->date(), QStringLiteral("dd MMM")) : QStringLiteral("--");
    };
    return dia(a) + QStringLiteral("  ") + t.scheduleUntil() + QStringLiteral("  ") + dia(b);
}

} // namespace

CronogramaViewState::CronogramaViewState(QObject *parent)
    : QObject(parent)
    , m_projetoSeguido(this, &lcCronograma, [this](const std::optional<Obra> &p) {
        aplicarProjeto(p);
    })
    , m_modeloCartoes(RecordListModel::of<CartaoEtapa>(this))
{
}

CronogramaViewState::~CronogramaViewState() = default;

AppContext *CronogramaViewState::app() const
{
    return m_projetoSeguido.app();
}

void CronogramaViewState::setApp(AppContext *app)
{
    if (!m_projetoSeguido.setApp(app))
        return;
    Q_EMIT appChanged();
    m_projetoSeguido.restart();
    // Stages, contract value or language set before the application were stored but not computed,
    // because recalcular returned early; this catches up with them.
    recalcular();
}

void CronogramaViewState::setObraId(const QString &id)
{
    if (!m_projetoSeguido.setObraId(id))
        return;
    Q_EMIT obraIdChanged();
    // Nothing is recomputed here: the new project's figures come when the follower hands its
    // snapshot to aplicarProjeto.
    m_projetoSeguido.restart();
}

void CronogramaViewState::setEtapas(const QList<Etapa> &etapas)
{
    if (etapas == m_etapas)
        return;
    // Compared before the list is replaced. The count has its own signal, so an edit inside a
    // stage does not announce a new quantity.
    const bool contagem = etapas.size() != m_etapas.size();
    m_etapas = etapas;
    // The cards are rebuilt before entradasChanged goes out, so a listener that reads them finds
    // cards that match the new list.
    recalcular();
    Q_EMIT entradasChanged();
    if (contagem)
        Q_EMIT quantidadeChanged();
}

void CronogramaViewState::setValorContrato(double valor)
{
    if (m_valorContrato == valor)
        return;
    m_valorContrato = valor;
    Q_EMIT entradasChanged();
    recalcular();
}

void CronogramaViewState::setLocaleName(const QString &nome)
{
    // An empty name is ignored, so the previous language stays, at first pt_BR.
    if (nome.isEmpty() || m_localeName == nome)
        return;
    m_localeName = nome;
    Q_EMIT entradasChanged();
    recalcular();
}

const AppLocalizations &CronogramaViewState::textos() const
{
    return SupportedLocales::catalogueFor(m_localeName);
}

QDateTime CronogramaViewState::agora() const
{
    const AppContext *app = m_projetoSeguido.app();
    // recalcular checks for the application before it asks the time, so this throw marks a call
    // made out of order.
    if (!app)
        throw std::logic_error("the schedule was asked the time before it had its application");
    return app->clock().now();
}

void CronogramaViewState::aplicarProjeto(const std::optional<Obra> &projeto)
{
    m_projeto = projeto;
    recalcular();
}

void CronogramaViewState::recalcular()
{
    // The figures depend on the day: none are drawn before the application (and its clock) is given.
    if (!m_projetoSeguido.app())
        return;
    const AppLocalizations &t = textos();
    m_cabecalho = montarCabecalho(m_projeto, m_etapas, m_valorContrato, agora(), t);
    // Lateness is judged by the calendar day in local time, and one day serves all the cards of a
    // pass.
    const QDate hoje = agora().toLocalTime().date();
    m_cartoes.clear();
    for (const Etapa &e : m_etapas)
        m_cartoes.append(cartao(e, m_valorContrato, hoje, t));
    // cartao leaves modeloSubEtapas null, although that is the member QML reads as subEtapas. This
    // call receives the plain rows, that member and the models kept from earlier passes, so
    // m_modelosSubEtapas must not be cleared along with m_cartoes.
    m_modeloCartoes->setRecordsWithLists(m_cartoes, &CartaoEtapa::subEtapas, &CartaoEtapa::modeloSubEtapas, m_modelosSubEtapas);
    Q_EMIT figurasChanged();
}

double CronogramaViewState::calcularProgressoFisico(const std::optional<Obra> &projeto,
                                                    const QList<Etapa> &etapas, double valorContratoHub)
{
    if (etapas.isEmpty())
        return 0.0;
    double contrato = valorContratoHub;
    if (projeto) {
        // A contract value stored in the project wins over the hub's; the hub's serves only when
        // the field is missing or null.
        const QVariant v = projeto->valor(Obra::Chave::valorContrato);
        if (v.isValid() && !v.isNull())
            contrato = Etapa::numero(v);
    }
    return progresso::fisicoDoCronograma(etapas, contrato);
}

double CronogramaViewState::calcularProgressoEsperado(const std::optional<Obra> &projeto, const QDateTime &agora)
{
    if (!projeto)
        return 0.0;
    const std::optional<QDateTime> inicio = progresso::inicioDoProjeto(*projeto);
    const std::optional<QDateTime> fim = progresso::fimDoProjeto(*projeto);
    // Without both dates the expected progress is 0, so the deviation equals the physical
    // progress: a project at 30 % with no end date reads as "adiantado".
    if (!inicio || !fim)
        return 0.0;
    return progresso::esperadoHub(*inicio, *fim, agora);
}

QString CronogramaViewState::veredito(double desvio)
{
    // More than 5 points apart: exactly 5 is on time, whatever noise the sums leave.
    if (figures::below(desvio, -5.0))
        return QStringLiteral("atrasado");
    if (figures::above(desvio, 5.0))
        return QStringLiteral("adiantado");
    return QStringLiteral("noPrazo");
}

CabecalhoCronograma CronogramaViewState::montarCabecalho(const std::optional<Obra> &projeto, const QList<Etapa> &etapas,
                                                 double valorContratoHub, const QDateTime &agora,
                                                 const AppLocalizations &t)
{
    const double fisico = calcularProgressoFisico(projeto, etapas, valorContratoHub);
    const double esperado = calcularProgressoEsperado(projeto, agora);
    // In percentage points, negative when behind: 42 done against 50 expected gives -8, which is
    // "atrasado".
    const double desvio = fisico - esperado;
    const QString v = veredito(desvio);
    // The verdict key stays the same in every language; only this text comes from the catalogue.
    const QString vereditoTexto = v == QLatin1String("atrasado")    ? t.cronogramaHealthLate()
                                  : v == QLatin1String("adiantado") ? t.cronogramaHealthEarly()
                                                                    : t.cronogramaHealthOnTime();
    int concluidas = 0;
    for (const Etapa &e : etapas) {
        // A stage at 99.9 is not finished, even though it may be written almost as 100.
        if (e.concluido >= 100.0)
            ++concluidas;
    }
    QString tooltip = t.cronogramaTooltipTimeNoData();
    if (projeto) {
        const std::optional<QDateTime> inicio = progresso::inicioDoProjeto(*projeto);
        const std::optional<QDateTime> fim = progresso::fimDoProjeto(*projeto);
        // One date alone is not enough: the tooltip then keeps its "no data" text.
        if (inicio && fim)
            tooltip = t.cronogramaTooltipTimeStart(inicio->toString(QStringLiteral("dd/MM/yyyy")),
                                                   fim->toString(QStringLiteral("dd/MM/yyyy")));
    }
    // Only a positive deviation needs a sign added: 10 is written with "+", 0 with none.
    const QString desvioTexto = (desvio > 0 ? QStringLiteral("+") : QString()) + umaCasa(desvio, t);
    CabecalhoCronograma c;
    c.fisico = fisico;
    c.esperado = esperado;
    c.desvio = desvio;
    c.fisicoTexto = umaCasa(fisico, t);
    c.esperadoTexto = umaCasa(esperado, t);
    c.veredito = v;
    c.vereditoTexto = vereditoTexto;
    c.desvioTexto = t.cronogramaVsPlan(desvioTexto);
    c.concluidas = concluidas;
    c.total = int(etapas.size());
    c.atividadeTexto = t.cronogramaCompletedActivities(concluidas, int(etapas.size()));
    c.tooltipTempo = tooltip;
    c.resumoTexto = t.clientScheduleSummary(vereditoTexto, umaCasa(fisico, t));
    c.tempoTexto = t.clientScheduleTimeProg(umaCasa(esperado, t));
    return c;
}


MargemPrazo CronogramaViewState::margem(double desvio) const
{
    const AppLocalizations &t = textos();
    MargemPrazo m;
    // A deviation of exactly 0 takes the positive texts. The magnitude has no sign because the
    // chosen sentence tells the direction: -3.25 gives negativo and 3.25.
    m.negativo = desvio < 0;
    m.magnitude = CurrencyHelper::numero(t.localeName(), std::abs(desvio), 2);
    m.subtitulo = m.negativo ? t.clientScheduleModalAlertTitle() : t.clientScheduleModalSafeTitle();
    m.texto = m.negativo ? t.cronogramaModalStatusNegativeDesc(m.magnitude) : t.cronogramaModalStatusPositiveDesc(m.magnitude);
    return m;
}


CartaoEtapa CronogramaViewState::cartao(const Etapa &etapa, double valorContrato, const QDate &hoje,
                                        const AppLocalizations &t)
{
    const QLocale locale(t.localeName());
    const auto moeda = [&t](double v) { return CurrencyHelper::formatarComLocale(t.localeName(), v); };
    const QString nome = etapa.nome ? Etapa::traduzirNome(*etapa.nome, t) : t.etapaCardNoName();
    const double concluido = etapa.concluido;
    const double orcado = etapa.valorOrcado;
    const double pago = etapa.valorPago;
    // The money earned by the work done: 40 % of a 10000 budget is 4000. With 4500 paid the stage
    // is overpaid and the tag shows 500; with 3000 paid it shows the 1000 still due. The 0.1
    // margin keeps differences of a few cents from counting as overpayment.
    const double medido = concluido / 100.0 * orcado;
    const bool pagoAMais = pago > medido + 0.1;
    QString medicao;
    if (etapa.dataUltimaMedicao) {
        const QDateTime d = etapa.dataUltimaMedicao->toLocalTime();
        medicao = locale.toString(d.date(), QLocale::ShortFormat) + QLatin1Char(' ')
                  + locale.toString(d.time(), QLocale::ShortFormat);
    }
    CartaoEtapa c;
    for (const SubEtapa &sub : etapa.subEtapas) {
        // A plain-text sub-stage still gets a row, blank and with ehMapa false, so a row's
        // position on the card equals its position in etapa.subEtapas.
        SubEtapaCartao linha;
        if (sub.ehMapa) {
            const QString nomeSub = sub.nomeOuVazio().trimmed();
            linha.ehMapa = true;
            linha.nome = nomeSub.isEmpty() ? t.scheduleSubStepDefaultName() : nomeSub;
            linha.concluido = sub.concluido;
            linha.resumo = QString::number(linha.concluido, 'f', 0) + QStringLiteral("% (") + t.scheduleSubWeight()
                           + QLatin1Char(' ') + Etapa::numeroCurto(sub.peso) + QStringLiteral("%)");
            linha.datasTexto = textoDatas(sub.dataInicio.valor, sub.dataFim.valor, locale, t);
            // Each sub-stage is judged by its own end date and completion, apart from the stage's.
            linha.atrasada = Etapa::atrasada(sub.dataFim.valor, linha.concluido, hoje);
        }
        c.subEtapas.append(linha);
    }
    c.nome = nome;
    c.temSubEtapas = !etapa.subEtapas.isEmpty();
    c.micro = etapa.microgerenciamento;
    c.concluido = concluido;
    c.concluidoTexto = umaCasa(concluido, t) + QLatin1Char('%');
    c.orcado = moeda(orcado);
    c.medido = moeda(medido);
    c.pagoAMais = pagoAMais;
    c.tagValor = moeda(pagoAMais ? pago - medido : medido - pago);
    c.datasTexto = textoDatas(etapa.dataInicio.valor, etapa.dataFim.valor, locale, t);
    c.atrasada = Etapa::atrasada(etapa.dataFim.valor, concluido, hoje);
    c.medicaoTexto = medicao;
    // The stage's share of the contract value passed in, not its stored weight: 25000 of 100000
    // gives 25. Without a positive contract value it is 0, which avoids dividing by zero.
    c.pesoTexto = umaCasa(valorContrato > 0 ? orcado / valorContrato * 100.0 : 0.0, t);
    return c;
}


QList<SubEtapa> CronogramaViewState::copiasSubEtapas(const Etapa &etapa)
{
    QList<SubEtapa> copias;
    for (const SubEtapa &sub : etapa.subEtapas) {
        // Unlike the rows of a card, this list skips plain-text sub-stages, so its positions may
        // differ from those in the stage.
        if (sub.ehMapa)
            copias.append(sub);
    }
    return copias;
}

QCoro::Task<> CronogramaViewState::gerarRelatorioMedicao(int indice)
{
    // The section or the application may be destroyed while the coroutine is suspended. These
    // pointers turn null then, so they must be tested after a co_await before any member is used.
    QPointer<CronogramaViewState> self(this);
    QPointer<AppContext> app = m_projetoSeguido.app();
    // A second request is dropped while one is being prepared, so two progress dialogs never
    // overlap.
    if (!app || m_gerando || indice < 0 || indice >= m_etapas.size())
        co_return;
    DialogHost *dialogs = app->dialogs();
    // Project and id are copied before the first wait, so a project change meanwhile cannot mix
    // two projects in one report.
    const std::optional<Obra> projeto = m_projeto;
    const QString obraId = m_projetoSeguido.obraId();
    m_gerando = true;
    Q_EMIT gerandoChanged();
    int progresso = 0;
    // Captures the coroutine's own locals by reference, which is valid because it is called only
    // inside this coroutine. An id of 0 means no dialog to close.
    auto fecharProgresso = [&] {
        if (app && progresso)
            app->dialogs()->close(progresso);
        progresso = 0;
    };
    if (dialogs) {
        // The dialog's own task is not awaited: it ends when the flow closes it.
        auto aberto = std::make_shared<int>(0);
        // The handler needs its own connection to disconnect after the first signal; otherwise a
        // dialog opened later would overwrite the id.
        auto conexao = std::make_shared<QMetaObject::Connection>();
        *conexao = connect(dialogs, &DialogHost::opened, this, [aberto, conexao](int id) {
            *aberto = id;
            disconnect(*conexao);
        });
        // The lambda captures nothing and takes the host as a parameter: a parameter is copied
        // into the coroutine's frame, whereas captures would vanish with this temporary lambda
        // while the task is still suspended.
        [](DialogHost *d) -> QCoro::Task<> {
            auto t = d->open(modalProgressoUrl(), {}, DialogHost::Modal, false);
            co_await t;
        }(dialogs);
        // Read straight after the call, so the host has to emit opened before its task first
        // suspends for the id to be known here.
        progresso = *aberto;
    }

    Etapa etapa;
    QList<Lancamento> lancamentos;
    try {
        co_await sleepFor(app->clock(), kEsperaRelatorioMs);
        if (!self || !app)
            co_return;
        // The stage is taken from the list as it is after the pause. Should the list have become
        // shorter, value() gives a default Etapa instead of reading past the end.
        etapa = m_etapas.value(indice);
        const QString nomeArmazenado = etapa.nomeOuVazio();
        LeitorLancamentos leitor = m_leitor;
        if (!leitor) {
            // The lambda is itself a coroutine and reads its captured data while it runs; keeping
            // it in the local leitor holds that capture alive until the await below ends. A reader
            // set from outside takes its place.
            leitor = [data = m_projetoSeguido.data()](QString id, QString n) -> QCoro::Task<QList<Lancamento>> {
                if (!data)
                    throw BackendError(QStringLiteral("unavailable"), QStringLiteral("backend indisponível"));
                const LancamentosRepository lancamentos(data);
                auto leitura = lancamentos.linkedTo(id, n);
                co_return co_await leitura;
            };
        }
        auto leitura = leitor(obraId, nomeArmazenado);
        lancamentos = co_await leitura;
    } catch (const std::exception &e) {
        // With the section gone, no member may be touched, and the failure is not reported.
        if (!self)
            co_return;
        fecharProgresso();
        m_gerando = false;
        Q_EMIT gerandoChanged();
        if (app && app->messages())
            app->messages()->showError(textos().pdfErrGenerateReport(errorMessage(e)));
        co_return;
    }
    if (!self)
        co_return;
    // From here a new report can be requested: gerando covers the reading of the entries, not the
    // work of the builder.
    fecharProgresso();
    m_gerando = false;
    Q_EMIT gerandoChanged();

    // These fallbacks go into the report as they are, in Portuguese whatever the interface
    // language.
    const QString cliente = projeto && !projeto->texto(Obra::Chave::proprietario).isEmpty()
                                ? projeto->texto(Obra::Chave::proprietario)
                                : QStringLiteral("Cliente não informado");
    const QString nomeObra = projeto && !projeto->nome().isEmpty() ? projeto->nome() : QStringLiteral("Projeto sem nome");
    GeradorRelatorio gerador = m_gerador;
    if (!gerador) {
        gerador = [app](QString c, Etapa e, QString n, QList<Lancamento> l, QList<SubEtapa> s) -> QCoro::Task<> {
            if (!app)
                co_return;
            auto geracao = MedicaoPdfService::gerarRelatorioMedicao(pdfHost(*app), c, e, n, l, s);
            co_await geracao;
        };
    }
    // The builder receives copies, so later edits to the schedule do not reach a report in
    // progress. Nothing after this await uses a member, so no further check of self is needed.
    auto geracao = gerador(cliente, etapa, nomeObra, lancamentos, copiasSubEtapas(etapa));
    co_await geracao;
}

void CronogramaViewState::mostrarMargem()
{
    // Uses the deviation of the last recalculation. The texts are fixed when the dialog opens and
    // do not follow later changes.
    const MargemPrazo m = margem(m_cabecalho.desvio);
    showDialog(m_projetoSeguido.app(), modalMargemUrl(),
               {{QStringLiteral("negativo"), m.negativo},
                {QStringLiteral("magnitude"), m.magnitude},
                {QStringLiteral("subtitulo"), m.subtitulo},
                {QStringLiteral("texto"), m.texto}});
}

QUrl CronogramaViewState::modalProgressoUrl()
{
    return moduleUrl(u"screens/cronograma/ModalProgressoRelatorio.qml");
}

QUrl CronogramaViewState::modalMargemUrl()
{
    return moduleUrl(u"screens/cronograma/ModalMargemPrazo.qml");
}

} // namespace vindral

#include "moc_CronogramaViewState.cpp"
