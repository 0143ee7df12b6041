#pragma once
// The project's stages as the hub works on them: the weights derived from the planned values
// (or the planned values from the weights), the physical progress, the value not yet given to
// any stage, the amount paid per stage from the finance entries, and the save of the stages with
// the progress and the automatic status, with the automatic daily-report entry that records why
// the progress went back.
//
// The computations are pure functions of a list of stage records; absent numbers count as 0. The
// save writes through the screen's AppServices.

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include "domain/obras/Etapa.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>
#include <utility>

namespace vindral {

struct Lancamento;

struct AppServices;

class ObraController : public QObject
{
    Q_OBJECT

public:
    // A save may lower the stored progress by this much without asking for a reason.
    static constexpr double ToleranciaRegresso = 0.001;
    // A stage's amount paid follows the finance entries when it differs from their sum by more.
    static constexpr double ToleranciaPagamento = 0.01;

    explicit ObraController(const QString &obraId, QObject *parent = nullptr);
    ~ObraController() override;

    QString obraId() const { return m_obraId; }
    void setServices(std::shared_ptr<const AppServices> services) { m_services = std::move(services); }

    // With a contract value above 0: each stage with a planned value gets the weight (its share of
    // the contract in percent); a stage without one but with a weight gets the planned value; a
    // micromanaged stage gets the weighted completion of its sub-stage maps (0 to 100). Weights are
    // not normalised. Nothing changes otherwise.
    static void recalcularPesos(QList<Etapa> &etapas, double valorContrato);
    // The sum of weight times completion over the stages, divided by 100 (it may pass 100).
    static double getProgressoPercentual(const QList<Etapa> &etapas);
    // The contract value minus the stages' planned values; never below 0.
    static double getSaldoNaoLancado(const QList<Etapa> &etapas, double valorContrato);

    // The amount paid per stage: the sum of `valor` of the entries of `tipo` "despesa" linked to
    // the stage's name by a non-empty `etapa_vinculada`. A stage whose `valor_pago` differs from
    // its sum by more than ToleranciaPagamento gets the sum. True when a stage changed.
    static bool sincronizarValoresPagos(QList<Etapa> &etapas, const QList<Lancamento> &lancamentos);

    // The status the save writes: the automatic status rule applied to the stored status (absent:
    // "a_iniciar") and the progress, taken as at most 1 (weights over 100 give a progress above 1,
    // which the rule would read as a percentage).
    static QString statusAutomatico(const QString &statusArmazenado, double progresso);

    // Writes `etapas`, `progresso` and the automatic status to the project, then, with a reason,
    // the regression entry; completes when the database has accepted both and throws the first
    // failure. The status is computed from the stored status as read now; when that read fails,
    // from `statusConhecido` (the status of the hub's last read; absent: "a_iniciar"), so that a
    // failed read never replaces a status set by hand. The operation uses nothing of the
    // controller after its first wait, so the controller may go while it runs.
    // `renomeacoes` (stored name, new name): the finance entries whose `etapa_vinculada` equals a
    // stored name exactly move to the new name in the same batch as the stages, so that a renamed
    // stage keeps its payments.
    QCoro::Task<> salvarAlteracoes(QList<Etapa> etapas, double progresso, std::optional<QString> justificativaRegresso,
                                   QString statusConhecido, QList<std::pair<QString, QString>> renomeacoes = {});

private:
    QString m_obraId;
    std::shared_ptr<const AppServices> m_services;
};

} // namespace vindral
