#pragma once
// The signed-in user's active projects as the project pickers list them (the incidents' and the
// reminders'): id and name, sorted by name; the list model they show (roles docId, nome); and the
// one read both pickers make.

#include "domain/obras/ObraAtiva.h"
#include "widgets/TypedListModel.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>

namespace vindral {

struct AppServices;

class ObrasAtivasModel : public TypedListModel<ObraAtiva>
{
public:
    enum Role { NomeRole = FirstRole };

    using TypedListModel::TypedListModel;
    QHash<int, QByteArray> roleNames() const override { return {{DocIdRole, "docId"}, {NomeRole, "nome"}}; }

protected:
    QVariant value(const ObraAtiva &obra, int role) const override { return role == NomeRole ? QVariant(obra.nome) : QVariant(); }
};

// Where a picker reads the projects from; a test puts its own.
using FonteObrasAtivas = std::function<QCoro::Task<QList<ObraAtiva>>()>;

// The active projects of the signed-in user through `fonte` when one is given, else through the
// projects' repository; none without a session or a database. Throws what the read throws.
QCoro::Task<QList<ObraAtiva>> lerObrasAtivas(std::shared_ptr<const AppServices> servicos, FonteObrasAtivas fonte);

} // namespace vindral
