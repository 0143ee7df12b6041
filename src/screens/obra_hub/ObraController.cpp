/*
 * Does the hub's arithmetic on stage lists and writes the result to the project. The list
 * functions are static and keep nothing between calls: two change the caller's list in place, the
 * others return a number or a status. The save is a coroutine that reads the stored status,
 * derives the new one from it, writes stages, progress and status together, and then adds the
 * regression entry when a reason was given. Each step waits for the one before it.
 */
#include "screens/obra_hub/ObraController.h"

#include "domain/DocumentFields.h"
#include "backend/BackendError.h"
#include "core/Clock.h"
#include "domain/obras/Obra.h"
#include "domain/obras/ObraStatusManager.h"
#include "domain/obras/ObrasRepository.h"
#include "domain/obras/Etapa.h"
#include "domain/financeiro/Lancamento.h"
#include "shell/AppServices.h"

#include <QHash>
#include <QLoggingCategory>

#include <algorithm>
#include <cmath>

namespace vindral {

Q_LOGGING_CATEGORY(lcObraController, "vindral.projects.hub.stages")

ObraController::ObraController(const QString &obraId, QObject *parent)
    : QObject(parent)
    , m_obraId(obraId)
{
}

ObraController::~ObraController() = default;

void ObraController::recalcularPesos(QList<Etapa> &etapas, double valorContrato)
{
    Etapa::recalcularPesos(etapas, valorContrato);
}

double ObraController::getProgressoPercentual(const QList<Etapa> &etapas)
{
    return Etapa::progressoPercentual(etapas);
}

double ObraController::getSaldoNaoLancado(const QList<Etapa> &etapas, double valorContrato)
{
    return Etapa::saldoNaoLancado(etapas, valorContrato);
}

bool ObraController::sincronizarValoresPagos(QList<Etapa> &etapas, const QList<Lancamento> &lancamentos)
{
    // Summed by stage name, so two stages that share a name each receive the full sum of that
    // name.
    QHash<QString, double> somas;
    for (const Lancamento &l : lancamentos) {
        const QString etapa = l.etapa();
        if (l.textoTipo() != Lancamento::Despesa || etapa.isEmpty())
            continue;
        somas[etapa] += l.quantia();
    }
    bool mudou = false;
    for (Etapa &etapa : etapas) {
        if (!etapa.ehMapa)
            continue;
        // A stage without entries reads 0: with 500 stored and no entry left, the difference
        // passes the tolerance and the amount becomes 0. A rounding difference such as 0.004
        // neither changes the stage nor reports a change.
        const double soma = somas.value(etapa.nomeOuVazio(), 0.0);
        if (std::abs(soma - etapa.valorPago) > ToleranciaPagamento) {
            etapa.valorPago = soma;
            mudou = true;
        }
    }
    return mudou;
}

QString ObraController::statusAutomatico(const QString &statusArmazenado, double progresso)
{
    const QString atual = statusArmazenado.isEmpty() ? ObraStatusManager::aIniciar : statusArmazenado;
    return ObraStatusManager::calcularStatusAutomatico(atual, std::min(progresso, 1.0));
}

QCoro::Task<> ObraController::salvarAlteracoes(QList<Etapa> etapas, double progresso,
                                               std::optional<QString> justificativaRegresso, QString statusConhecido,
                                               QList<std::pair<QString, QString>> renomeacoes)
{
    // These local copies are what lets the controller go during a wait; reading a member after a
    // co_await would break that.
    const std::shared_ptr<const AppServices> s = m_services;
    const QString obraId = m_obraId;
    if (!s || !s->data)
        throw BackendError(QStringLiteral("unavailable"), QStringLiteral("backend indisponível"));
    const ObrasRepository obras(s->data);

    QString status;
    // Only a throwing read falls back to the last known status. A project that is not found gives
    // an empty stored status instead, which counts as "a_iniciar".
    try {
        auto leitura = obras.read(obraId);
        const std::optional<Obra> doc = co_await leitura;
        status = statusAutomatico(doc ? doc->statusArmazenado() : QString(), progresso);
    } catch (const std::exception &e) {
        qCDebug(lcObraController) << "stored status not read, the last known one is kept:" << e.what();
        status = statusAutomatico(statusConhecido, progresso);
    }

    // The entries of renamed stages move in the same write set as the stages.
    auto escrita = obras.saveStages(obraId, ObraPatch::salvamentoEtapas(etapas, progresso, status), renomeacoes);
    // A throw here leaves before the regression entry, so no reason is recorded for progress that
    // was not saved. If the entry itself fails, the caller gets the exception although the stages
    // are already stored.
    co_await escrita;

    if (justificativaRegresso) {
        const QDateTime agora = s->agora();
        auto entrada = obras.addRegressionEntry(obraId, RegistroRegresso{agora, *justificativaRegresso});
        co_await entrada;
    }
}

} // namespace vindral

#include "moc_ObraController.cpp"
