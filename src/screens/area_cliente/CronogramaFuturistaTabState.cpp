/*
 * Turns the followed project, the controller's figures and the language into everything the
 * schedule page displays. Each of these inputs has an entry point that stores the new value and
 * then runs one recalculation, which rebuilds the mode, the panel texts, the forecast and both row
 * models before sending a single update signal. The text and date rules are static functions
 * without state, so the recalculation and the deadline dialog can share them. Until a controller
 * is set, the figures count as zero and the mode stays on the spinner.
 */
#include "screens/area_cliente/CronogramaFuturistaTabState.h"

#include "backend/ClientVisibility.h"

#include "core/ModuleFiles.h"
#include "domain/obras/Etapa.h"
#include "domain/obras/Obra.h"
#include "domain/obras/ProgressoCronograma.h"
#include "l10n/AppLocalizations.h"
#include "l10n/SupportedLocales.h"
#include "screens/area_cliente/ClienteCronogramaController.h"
#include "shell/AppContext.h"
#include "widgets/ShowDialog.h"
#include "shell/DialogHost.h"
#include "utils/CurrencyHelper.h"

#include <QLocale>
#include <QLoggingCategory>

#include <algorithm>
#include <cmath>

namespace vindral {

Q_LOGGING_CATEGORY(lcCronogramaCliente, "vindral.clientschedule.page")

namespace {

// The figures in the catalogue's language (its decimal mark).
QString duasCasas(double v, const AppLocalizations &t)
{
    // The sign is dropped because the sentence around the figure already tells ahead from behind:
    // -3.2 and 3.2 give the same digits.
    return CurrencyHelper::numero(t.localeName(), std::abs(v), 2);
}

QString umaCasa(double v, const AppLocalizations &t)
{
    return CurrencyHelper::numero(t.localeName(), v, 1);
}

} // namespace

CronogramaFuturistaTabState::CronogramaFuturistaTabState(QObject *parent)
    : QObject(parent)
    , m_projetoSeguido(this, &lcCronogramaCliente, [this](const std::optional<Obra> &p) {
        aplicarProjeto(p);
    })
    , m_modeloFases(RecordListModel::of<FaseCronograma>(this))
    , m_modeloTiles(RecordListModel::of<TileCronograma>(this))
{
    // Gives the texts and the forecast caption a value before any project or controller arrives.
    recalcular();
}

CronogramaFuturistaTabState::~CronogramaFuturistaTabState() = default;

AppContext *CronogramaFuturistaTabState::app() const
{
    return m_projetoSeguido.app();
}

void CronogramaFuturistaTabState::setApp(AppContext *app)
{
    if (!m_projetoSeguido.setApp(app))
        return;
    Q_EMIT appChanged();
    m_projetoSeguido.restart();
}

void CronogramaFuturistaTabState::setObraId(const QString &id)
{
    if (!m_projetoSeguido.setObraId(id))
        return;
    Q_EMIT obraIdChanged();
    m_projetoSeguido.restart();
}

void CronogramaFuturistaTabState::setLocaleName(const QString &nome)
{
    // An empty name keeps the language in use. No signal is sent here, since the recalculation
    // emits `atualizado`, which is also the notifier of `localeName`.
    if (nome.isEmpty() || nome == m_localeName)
        return;
    m_localeName = nome;
    recalcular();
}

ClienteCronogramaController *CronogramaFuturistaTabState::controller() const
{
    return m_controller;
}

void CronogramaFuturistaTabState::setController(ClienteCronogramaController *c)
{
    if (m_controller == c)
        return;
    // Without this the previous controller would go on triggering recalculations after being
    // replaced. The pointer is a `QPointer`, so a controller destroyed elsewhere reads as null and
    // the null branches below take over.
    if (m_conexao)
        disconnect(m_conexao);
    m_controller = c;
    if (c)
        m_conexao = connect(c, &ClienteCronogramaController::changed, this, &CronogramaFuturistaTabState::recalcular);
    Q_EMIT controllerChanged();
    recalcular();
}

const AppLocalizations &CronogramaFuturistaTabState::textos() const
{
    return SupportedLocales::catalogueFor(m_localeName);
}

void CronogramaFuturistaTabState::aplicarProjeto(const std::optional<Obra> &projeto)
{
    // A missing document counts as an answer too: the spinner may end, and the rules then work on
    // a default `Obra`.
    m_temSnapshot = true;
    m_projeto = projeto;
    recalcular();
}

// Everything is rebuilt from the stored inputs rather than patched, so the setters may be called
// in any order.
void CronogramaFuturistaTabState::recalcular()
{
    const AppLocalizations &t = textos();
    const Obra projeto = m_projeto.value_or(Obra());
    ClienteCronogramaController *c = m_controller;

    // The order of the tests matters: an empty stage list means "no schedule" only once the
    // controller has finished loading, otherwise the empty state would show during the load. With
    // stages present, a project without the display flag gets the detailed mode.
    if (!m_temSnapshot || !c || c->isLoading())
        m_modo = QStringLiteral("carregando");
    else if (c->etapas().isEmpty())
        m_modo = QStringLiteral("vazio");
    else
        m_modo = safeBool(projeto.valor(Obra::Chave::exibirCronogramaDetalhado), true) ? QStringLiteral("detalhado")
                                                                                     : QStringLiteral("resumido");

    const double fisico = c ? c->progressoFisico() : 0.0;
    const double esperado = c ? c->progressoEsperado() : 0.0;
    // "calculating" matches none of the known status codes and so ends in the analyzing text.
    const QString status = c ? c->statusSaude() : QStringLiteral("calculating");
    const QString statusTexto = traduzirStatusSaude(status, t);
    m_painel.statusTexto = statusTexto;
    m_painel.desempenhoTexto = traduzirResumoDesempenho(c ? c->resumoDesempenho() : QString(), c ? c->diferenca() : 0.0, t);
    m_painel.atividadeTexto = t.clientScheduleActivity(
        traduzirResumoAtividades(c ? c->resumoAtividades() : QString(), c ? c->etapasEmAndamento() : 0, t));
    m_painel.fisicoTexto = umaCasa(fisico, t) + QLatin1Char('%');
    m_painel.esperadoTexto = umaCasa(esperado, t) + QLatin1Char('%');
    m_painel.resumoTexto = t.clientScheduleSummary(statusTexto, umaCasa(fisico, t));
    m_painel.tempoTexto = t.clientScheduleTimeProg(umaCasa(esperado, t));
    m_painel.tooltipTempo = tooltipTempo(projeto, t);
    // Compares the code, not the translated text, so the info button does not depend on the
    // language.
    m_painel.mostraInfo = status == QLatin1String("on_time");

    const QList<Etapa> etapas = c ? c->etapas() : QList<Etapa>();
    const Entrega e = dataEntrega(projeto, etapas);
    m_entrega.temData = e.data.has_value();
    m_entrega.estimativa = e.estimativa;
    m_entrega.legenda = e.data && e.estimativa ? t.clientScheduleEstimateBase() : t.clientScheduleForecast();
    m_entrega.mes = e.data ? mesAno(e.data->date(), m_localeName) : QString();
    // Two decimals here against one in the panel: 57.25 reads "57,25%" in Portuguese.
    m_entrega.anelTexto = percentualResumo(fisico, m_localeName);

    m_fases.clear();
    m_tiles.clear();
    for (qsizetype i = 0; i < etapas.size(); ++i) {
        const Etapa &etapa = etapas.at(i);
        m_fases.append(fase(etapa, t));
        const double conc = etapa.concluido;
        // Both bounds are strict: a stage at 0 or at 100 is not in progress, one at 0.5 is. The
        // last tile is found by position, so it follows the order of the controller's list.
        m_tiles.append({etapa, conc > 0.0 && conc < 100.0, i == etapas.size() - 1});
    }
    m_modeloFases->setRecords(m_fases);
    m_modeloTiles->setRecords(m_tiles);
    // Sent last, so whoever reacts to it reads the mode, texts and rows of the same pass.
    Q_EMIT atualizado();
}

bool CronogramaFuturistaTabState::safeBool(const QVariant &valor, bool padrao)
{
    return clientview::switchOn(valor, padrao);
}

QString CronogramaFuturistaTabState::traduzirStatusSaude(const QString &codigo, const AppLocalizations &t)
{
    if (codigo == QLatin1String("completed"))
        return t.clientScheduleStatusCompleted();
    if (codigo == QLatin1String("in_progress"))
        return t.clientScheduleStatusInProgress();
    if (codigo == QLatin1String("ahead"))
        return t.clientScheduleStatusAhead();
    if (codigo == QLatin1String("delayed"))
        return t.clientScheduleStatusDelayed();
    if (codigo == QLatin1String("on_time"))
        return t.clientScheduleStatusOnTime();
    return t.clientScheduleAnalyzing();
}

// The difference is used only by the "ahead" and "delayed" sentences. An unknown code, or the
// empty one passed without a controller, gives an empty text.
QString CronogramaFuturistaTabState::traduzirResumoDesempenho(const QString &codigo, double diferenca,
                                                              const AppLocalizations &t)
{
    if (codigo == QLatin1String("no_dates"))
        return t.clientScheduleSummaryNoDates();
    if (codigo == QLatin1String("ahead"))
        return t.clientScheduleSummaryAhead(duasCasas(diferenca, t));
    if (codigo == QLatin1String("delayed"))
        return t.clientScheduleSummaryDelayed(duasCasas(diferenca, t));
    if (codigo == QLatin1String("on_time"))
        return t.clientScheduleSummaryOnTime();
    return {};
}

QString CronogramaFuturistaTabState::traduzirResumoAtividades(const QString &codigo, int emAndamento,
                                                              const AppLocalizations &t)
{
    if (codigo == QLatin1String("finished"))
        return t.clientScheduleActivityFinished();
    if (codigo == QLatin1String("break"))
        return t.clientScheduleActivityBreak();
    if (codigo == QLatin1String("start"))
        return t.clientScheduleActivityStart();
    if (codigo == QLatin1String("active_fronts"))
        return t.clientScheduleActivityActiveFronts(emAndamento);
    // Unlike the performance text, an unknown or empty code still gets a sentence here.
    return t.clientScheduleNoActivity();
}

CronogramaFuturistaTabState::Entrega CronogramaFuturistaTabState::dataEntrega(const Obra &projeto,
                                                                              const QList<Etapa> &etapas)
{
    Entrega e;
    // The project's own end date wins and leaves `estimativa` false; the stages are looked at only
    // without it.
    e.data = progresso::fimDoProjeto(projeto);
    if (e.data || etapas.isEmpty())
        return e;
    // The latest stage end; a stage without one counts as the first day of 2000.
    const QDateTime semData = QDate(2000, 1, 1).startOfDay();
    QDateTime ultima = semData;
    bool temUltima = false;
    for (const Etapa &etapa : etapas) {
        const std::optional<QDateTime> fim = etapa.dataFim.instante();
        const QDateTime d = fim.value_or(semData);
        // The first stage is taken whatever its date, and later ones replace it when they end at
        // the same instant or after. With ends of 10 March 2026, none, and 5 February 2026, the
        // result stays 10 March 2026.
        if (!temUltima || d >= ultima) {
            ultima = d;
            temUltima = true;
        }
    }
    if (ultima.date().year() > 2000) {
        e.data = ultima;
        e.estimativa = true;
    }
    return e;
}

QString CronogramaFuturistaTabState::mesAno(const QDate &data, const QString &localeName)
{
    const QLocale locale(localeName);
    const bool ingles = localeName.startsWith(QLatin1String("en"));
    // The quotes keep "de" as plain text; unquoted, its "d" would be read as the day of the month.
    // Languages other than English all use this pattern.
    return locale.toString(data, ingles ? QStringLiteral("MMMM yyyy") : QStringLiteral("MMMM 'de' yyyy")).toUpper();
}

QString CronogramaFuturistaTabState::percentualResumo(double valor, const QString &localeName)
{
    return CurrencyHelper::numero(localeName, valor, 2) + QLatin1Char('%');
}

QString CronogramaFuturistaTabState::tooltipTempo(const Obra &projeto, const AppLocalizations &t)
{
    const std::optional<QDateTime> inicio = progresso::inicioDoProjeto(projeto);
    const std::optional<QDateTime> fim = progresso::fimDoProjeto(projeto);
    // The sentence names both dates, so a project with just one of them gets the text for no
    // dates.
    if (!inicio || !fim)
        return t.clientScheduleTooltipTimeNoDate();
    return t.clientScheduleTooltipTime(inicio->toString(QStringLiteral("dd/MM/yyyy")),
                                       fim->toString(QStringLiteral("dd/MM/yyyy")));
}

FaseCronograma CronogramaFuturistaTabState::fase(const Etapa &etapa, const AppLocalizations &t)
{
    const double c = etapa.concluido;
    const bool feita = c >= 100.0;
    const bool andamento = c > 0.0 && c < 100.0;
    // The title comes first, then the stage's name, then the catalogue's default; only an empty
    // text moves on to the next.
    QString nome = etapa.titulo.value_or(QString());
    if (nome.isEmpty())
        nome = etapa.nomeOuVazio();
    if (nome.isEmpty())
        nome = t.clientScheduleUnnamedPhase();

    FaseCronograma f;
    if (etapa.microgerenciamento) {
        for (const SubEtapa &sub : etapa.subEtapas) {
            // Entries not stored as a map are left out of both lists. Adding a name and a
            // percentage in the same pass keeps the lists aligned by index.
            if (!sub.ehMapa)
                continue;
            const QString bruto = sub.nomeOuVazio();
            // Trimming serves only the test: a name of blanks gets the default, while any other is
            // shown with its spaces as stored.
            f.subNomes.append(bruto.trimmed().isEmpty() ? t.scheduleSubStepDefaultName() : bruto);
            f.subPercentuais.append(QString::number(qRound64(sub.concluido)) + QLatin1Char('%'));
        }
    }
    f.nome = nome;
    f.estado = feita ? QStringLiteral("feita") : andamento ? QStringLiteral("andamento") : QStringLiteral("pendente");
    // Cut, not rounded, so an unfinished stage never reads as complete: 99.7 gives "99%" with the
    // state "andamento". The sub-stages above are rounded, and there 99.7 gives "100%".
    f.badge = QString::number(qint64(std::trunc(c))) + QLatin1Char('%');
    return f;
}

InfoStatusCronograma CronogramaFuturistaTabState::infoStatus(double diferenca, const AppLocalizations &t)
{
    // A difference of exactly zero takes the texts for a schedule that is not behind.
    const bool negativo = diferenca < 0.0;
    InfoStatusCronograma i;
    i.negativo = negativo;
    i.magnitude = duasCasas(diferenca, t);
    i.subtitulo = negativo ? t.clientScheduleModalAlertTitle() : t.clientScheduleModalSafeTitle();
    i.texto = negativo ? t.clientScheduleModalAlertDesc(i.magnitude) : t.clientScheduleModalSafeDesc(i.magnitude);
    return i;
}

InfoStatusCronograma CronogramaFuturistaTabState::statusInfo() const
{
    // Without a controller the difference counts as zero, so the dialog still has texts to show.
    return infoStatus(m_controller ? m_controller->diferenca() : 0.0, textos());
}

void CronogramaFuturistaTabState::mostrarStatus()
{
    const InfoStatusCronograma i = statusInfo();
    // The dialog receives the values of this moment; a later recalculation does not pass new ones
    // to it.
    showDialog(m_projetoSeguido.app(), modalStatusUrl(),
               {{QStringLiteral("negativo"), i.negativo},
                {QStringLiteral("magnitude"), i.magnitude},
                {QStringLiteral("subtitulo"), i.subtitulo},
                {QStringLiteral("texto"), i.texto}});
}

QUrl CronogramaFuturistaTabState::modalStatusUrl()
{
    return moduleUrl(u"screens/area_cliente/ModalStatusPrazo.qml");
}

} // namespace vindral

#include "moc_CronogramaFuturistaTabState.cpp"
