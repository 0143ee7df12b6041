#pragma once
// Payroll: the lines of a period computed from the daily reports' attendance and the finance
// entries' advances of each project (FolhaPagamentoModel, never stored), the bonus posted as an
// automatic expense tagged with the period, the test for bonuses already posted for a period, and
// the signed-in user's active projects, each its id and name, sorted by name (the one list every
// project picker uses).

#include "backend/auth/AuthUser.h"
#include "domain/equipe/FolhaPagamentoModel.h"
#include "domain/obras/ObraAtiva.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace vindral {

class AppLocalizations;
class DataContext;
class Obra;

class FolhaPagamentoService
{
public:
    // Over a data context, with the signed-in user as `usuario` tells (none: nobody).
    FolhaPagamentoService(std::shared_ptr<const DataContext> data, std::function<std::optional<AuthUser>()> usuario);

    // The lines of each project, in the order of the ids given, each list sorted by name. Each
    // project is priced with its owner's team (the signed-in user's when the project names no
    // owner). Any failure is logged ("❌ Erro ao calcular folha unificada: ") and throws
    // std::runtime_error with `payrollErrProcessReports` of `loc`, or "Payroll report processing
    // failed." without it.
    QCoro::Task<QList<QPair<QString, QList<FolhaPagamentoModel>>>> calcularFolhaUnificada(
        QDateTime inicio, QDateTime fim, QStringList obraIds, const AppLocalizations *loc = nullptr) const;
    // One project's lines.
    QCoro::Task<QList<FolhaPagamentoModel>> calcularFolha(QDateTime inicio, QDateTime fim, QString obraId) const;

    // Adds the bonus expense {descricao, valor, tipo "despesa", data, colaborador_id,
    // gerado_automaticamente true, tag_periodo_folha}. A failed write is logged ("Erro ao lançar
    // despesa auto: ") and throws std::runtime_error with `payrollErrPostFinance`.
    QCoro::Task<> lancarDespesaAutomatica(QString obraId, QString colaboradorId, QString descricao, double valor,
                                          QDateTime data, QDateTime inicio, QDateTime fim,
                                          AppLocalizations loc) const;

    // One line per automatic entry already posted for the period (`rhPayrollDuplicateItem`).
    // A failed test is logged ("Erro ao verificar duplicidade: ") and throws std::runtime_error
    // with `rhPayrollErrCheck`, so the screen does not take it for "no duplicate".
    QCoro::Task<QStringList> verificarLancamentosExistentes(QString obraId, QDateTime inicio, QDateTime fim,
                                                            QString simbolo, AppLocalizations loc) const;

    // "yyyyMMdd_yyyyMMdd" of the period's two calendar days.
    static QString gerarTagPeriodo(const QDateTime &inicio, const QDateTime &fim);

    // Four queries of `obras`, one after the other: `uid`, `usuario_id` and `uid_proprietario`
    // equal to the user's uid, and `membros_emails` containing the account's address as it
    // stands. The documents are merged by id; those archived or completed ("arquivado",
    // "concluida", and the older "concluido") and those without a usable name ("", "Obra Sem
    // Nome") are left out. No user: an empty list. A failure (no database too) is logged and
    // gives an empty list.
    static QCoro::Task<QList<ObraAtiva>> listarObrasAtivas(std::shared_ptr<const DataContext> data,
                                                           std::optional<AuthUser> user);
    QCoro::Task<QList<ObraAtiva>> listarObrasAtivas() const;

    // The filter and the order of the listing, on projects already read.
    static QList<ObraAtiva> filtrarAtivas(const QList<Obra> &obras);

private:
    std::shared_ptr<const DataContext> m_data;
    std::function<std::optional<AuthUser>()> m_usuario;
};

} // namespace vindral
