/*
 * Turns each snapshot of one project into the figures of the schedule page. Setting the
 * application or the project id restarts the followed read, whose callback leads through
 * aplicarSnapshot to processarDados. That method works in a fixed order (progress, dates, stages,
 * expected progress, verdict), because the later steps read members the earlier ones set.
 * Malformed data is raised as an exception that ends the processing at that step; members already
 * written keep their new values, and the page is notified all the same.
 */
#include "screens/area_cliente/ClienteCronogramaController.h"

#include "core/Clock.h"
#include "domain/DocumentFields.h"
#include "domain/FigureCompare.h"
#include "domain/obras/Etapa.h"
#include "domain/obras/Obra.h"
#include "domain/obras/ProgressoCronograma.h"
#include "shell/AppContext.h"

#include <QLoggingCategory>

#include <algorithm>
#include <stdexcept>

namespace vindral {

Q_LOGGING_CATEGORY(lcClienteCronograma, "vindral.clientschedule")

namespace {

// The order is the precedence: processarDados stops at the first key the project holds. With
// `percentual` null and `progresso` 40 the progress is 0, not 40.
const QStringList &chavesProgresso()
{
    static const QStringList chaves{QStringLiteral("percentual"),       QStringLiteral("percentual_fisico"),
                                    QStringLiteral("progresso"),        QStringLiteral("progresso_fisico"),
                                    QStringLiteral("andamento"),        QStringLiteral("percentual_concluido")};
    return chaves;
}

// Covers both an absent field (an invalid QVariant) and a stored null. The dates treat the two
// alike; the progress keys do not, so they test isValid() themselves.
bool nulo(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

// A stored number; absent or null counts 0; anything else is an error of the snapshot.
double numeroEstrito(const QVariant &v, const char *oQue)
{
    if (nulo(v))
        return 0.0;
    if (!isNumber(v))
        throw std::runtime_error(std::string(oQue) + " is not a number");
    return v.toDouble();
}

// A stored timestamp as a local date-time; anything else is an error of the snapshot.
QDateTime timestamp(const QVariant &v, const char *oQue)
{
    // The type is checked before the value, because QVariant would also convert an ISO date string
    // to a date-time, and here a string has to count as an error.
    if (v.metaType().id() != QMetaType::QDateTime || !v.toDateTime().isValid())
        throw std::runtime_error(std::string(oQue) + " is not a timestamp");
    return v.toDateTime().toLocalTime();
}

// A stage stored as a map whose completion is a number, null or absent.
double concluidoDe(const Etapa &etapa)
{
    // Both flags are checked before the number is used, so a malformed stage raises an error
    // instead of entering a mean or a count.
    if (!etapa.ehMapa)
        throw std::runtime_error("a stage is not a map");
    if (!etapa.concluidoNumerico)
        throw std::runtime_error("concluido is not a number");
    return etapa.concluido;
}

} // namespace

ClienteCronogramaController::ClienteCronogramaController(QObject *parent)
    : QObject(parent)
    , m_projetoSeguido(this, &lcClienteCronograma, [this](const std::optional<Obra> &p) {
        aplicarSnapshot(p);
    })
{
}

ClienteCronogramaController::~ClienteCronogramaController()
{
    // m_projetoSeguido is declared first and so destroyed last; stopping the read here keeps a
    // snapshot from reaching members that are already gone.
    liberar();
}

AppContext *ClienteCronogramaController::app() const
{
    return m_projetoSeguido.app();
}

void ClienteCronogramaController::setApp(AppContext *app)
{
    if (!m_projetoSeguido.setApp(app))
        return;
    Q_EMIT appChanged();
    m_projetoSeguido.restart();
}

void ClienteCronogramaController::setObraId(const QString &id)
{
    if (!m_projetoSeguido.setObraId(id))
        return;
    Q_EMIT obraIdChanged();
    m_projetoSeguido.restart();
}

void ClienteCronogramaController::liberar()
{
    m_projetoSeguido.stop();
}

QColor ClienteCronogramaController::corDe(const QString &status)
{
    // Any status not named here, such as the initial "calculating", falls through to the grey that
    // m_corSaude also starts with.
    if (status == QLatin1String("completed") || status == QLatin1String("ahead"))
        return QColor(0xFF00E676);
    if (status == QLatin1String("in_progress") || status == QLatin1String("on_time"))
        return QColor(0xFF00E5FF);
    if (status == QLatin1String("delayed"))
        return QColor(0xFFFF5252);
    return QColor(0xFF9E9E9E);
}

QDateTime ClienteCronogramaController::agora() const
{
    const AppContext *app = m_projetoSeguido.app();
    // Reached only when both dates are known, so a snapshot without them can be processed with no
    // application set. Within processarDados this exception is caught like a data error, and the
    // verdict is then left as it was.
    if (!app)
        throw std::logic_error("the client schedule was asked the time before it had its application");
    return app->clock().now().toLocalTime();
}

void ClienteCronogramaController::aplicarSnapshot(const std::optional<Obra> &dados)
{
    // isLoading is not touched either, so the controller stays in its loading state until a first
    // project arrives.
    if (!dados)
        return;
    processarDados(*dados);
}

void ClienteCronogramaController::processarDados(const Obra &dados)
{
    try {
        // 1. The first progress key present wins, even when null; a fraction becomes percent.
        bool achou = false;
        for (const QString &chave : chavesProgresso()) {
            if (!dados.valor(chave).isValid())
                continue;
            achou = true;
            const double v = numeroEstrito(dados.valor(chave), "progress");
            // 0.45 becomes 45 and 1 becomes 100, so a stored 1 means complete, not one percent.
            // 1.5 stays 1.5, and zero or a negative number passes unchanged.
            m_progressoFisico = (v > 0.0 && v <= 1.0) ? v * 100.0 : v;
            break;
        }
        const QList<Etapa> lidas = dados.etapas();
        if (!achou)
            calcularMediaSimples(lidas);

        // 2. and 3. The dates keep their previous values when the snapshot has none.
        const QVariant inicio = dados.valor(Obra::Chave::dataInicio);
        if (!nulo(inicio))
            m_dataInicio = timestamp(inicio, "data_inicio");
        // The first of the three that is not null wins. Unlike the progress keys, a null here
        // passes the choice on to the next key.
        for (const QString &chave : {Obra::Chave::dataEntrega, Obra::Chave::dataFim, Obra::Chave::previsaoEntrega}) {
            const QVariant v = dados.valor(chave);
            if (nulo(v))
                continue;
            m_dataFim = timestamp(v, "end date");
            break;
        }

        // 4. The stages, sorted by `ordem` when the first one carries it.
        QList<Etapa> etapas = lidas;
        // The stages are checked before m_etapas is assigned, so a bad one leaves the previous
        // list in place, although the progress and dates of this snapshot are already stored.
        for (const Etapa &e : std::as_const(etapas)) {
            if (!e.ehMapa)
                throw std::runtime_error("a stage is not a map");
        }
        // Only the first stage decides: if it has no `ordem`, the stored order is kept even when
        // later stages carry one. The sort is stable, so stages with equal `ordem` also keep their
        // stored order.
        if (!etapas.isEmpty() && etapas.first().temOrdem) {
            for (const Etapa &e : std::as_const(etapas)) {
                if (!e.ordemNumerica)
                    throw std::runtime_error("ordem is not a number");
            }
            std::stable_sort(etapas.begin(), etapas.end(), [](const Etapa &a, const Etapa &b) { return a.ordem < b.ordem; });
        }
        m_etapas = etapas;

        calcularProgressoEsperado();
        analisarSaudeGeral();
    } catch (const std::exception &e) {
        qCDebug(lcClienteCronograma).noquote() << QStringLiteral("Erro ao processar cronograma: ") + QString::fromUtf8(e.what());
    }
    // Runs after a failure too; otherwise one malformed snapshot would leave the page loading for
    // good.
    m_isLoading = false;
    Q_EMIT changed();
}

void ClienteCronogramaController::calcularMediaSimples(const QList<Etapa> &etapas)
{
    // No stages means no progress, and the return avoids a division by zero.
    if (etapas.isEmpty()) {
        m_progressoFisico = 0.0;
        return;
    }
    double soma = 0.0;
    for (const Etapa &e : etapas)
        soma += concluidoDe(e);
    // Unweighted: stages at 100, 50 and 0 give 50. The completions are taken as percentages
    // already, without the scaling of fractions that the project's own key gets.
    m_progressoFisico = soma / double(etapas.size());
}

void ClienteCronogramaController::calcularProgressoEsperado()
{
    // The 0 given while a date is unknown is a placeholder: analisarSaudeGeral does not compare
    // against it in that case.
    m_progressoEsperado = m_dataInicio && m_dataFim ? progresso::esperadoCliente(*m_dataInicio, *m_dataFim, agora()) : 0.0;
}

void ClienteCronogramaController::analisarSaudeGeral()
{
    int emAndamento = 0;
    for (const Etapa &e : std::as_const(m_etapas)) {
        // When the progress came from the project's own key, this is the first check of the
        // completions. The count is kept in a local, so a bad stage leaves the previous total
        // untouched. A stage at exactly 0 or 100 is not in progress.
        const double c = concluidoDe(e);
        if (c > 0.0 && c < 100.0)
            ++emAndamento;
    }
    m_etapasEmAndamento = emAndamento;

    if (!m_dataInicio || !m_dataFim) {
        m_statusSaude = m_progressoFisico >= 100.0 ? QStringLiteral("completed") : QStringLiteral("in_progress");
        m_resumoDesempenho = QStringLiteral("no_dates");
    } else {
        // Positive when the work is ahead of the contract time. With 50 expected, 56 is ahead, 55
        // and 45 are on time, and 44 is delayed.
        m_diferenca = m_progressoFisico - m_progressoEsperado;
        // More than 5 points apart: exactly 5 is on time, whatever noise the sums leave.
        if (figures::above(m_progressoFisico, m_progressoEsperado + 5.0))
            m_statusSaude = QStringLiteral("ahead");
        else if (figures::below(m_progressoFisico, m_progressoEsperado - 5.0))
            m_statusSaude = QStringLiteral("delayed");
        else
            m_statusSaude = QStringLiteral("on_time");
        m_resumoDesempenho = m_statusSaude;
    }
    m_corSaude = corDe(m_statusSaude);

    // The order of the tests matters: at 100 the project is finished even if some stage is still
    // partial. A progress of 30 with no partial stage gives "break", and 0 with none gives
    // "start".
    if (m_progressoFisico >= 100.0)
        m_resumoAtividades = QStringLiteral("finished");
    else if (m_etapasEmAndamento > 0)
        m_resumoAtividades = QStringLiteral("active_fronts");
    else if (m_progressoFisico > 0.0)
        m_resumoAtividades = QStringLiteral("break");
    else
        m_resumoAtividades = QStringLiteral("start");
}

} // namespace vindral

#include "moc_ClienteCronogramaController.cpp"
