#pragma once
// What the reminders screen uses of the payroll service: the signed-in user's active projects,
// each {"id", "nome"}, sorted by name.

#include "backend/auth/AuthUser.h"

#include <QCoro/QCoroTask>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace vindral {

class DataContext;

class FolhaPagamentoService
{
public:
    // Four queries of `obras`, one after the other: `uid`, `usuario_id` and `uid_proprietario`
    // equal to the user's uid, and `membros_emails` containing the account's address as it
    // stands. The documents are merged by id; those archived or completed ("arquivado",
    // "concluida", and the older "concluido") and those without a usable name ("", "Obra Sem
    // Nome") are left out. No user: an empty list. A failure (no database too) is logged and
    // gives an empty list.
    static QCoro::Task<QList<QVariantMap>> listarObrasAtivas(std::shared_ptr<const DataContext> data,
                                                             std::optional<AuthUser> user);

    // The filter and the order of the listing, on documents already read (id, data).
    static QList<QVariantMap> filtrarAtivas(const QList<QPair<QString, QVariantMap>> &documentos);
};

} // namespace vindral
