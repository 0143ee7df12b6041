// The access rules of a project's site incidents.

#include "backend/IncidentAccess.h"
#include "backend/rules/RuleHelpers.h"

namespace vindral::access::detail {

namespace {

const QString kAutorId = QStringLiteral("autor_id");
const QString kResponsaveis = QStringLiteral("responsaveis_notificados");
const QString kVisibilidade = QStringLiteral("visibilidade");
const QString kPublico = QStringLiteral("Publico");

// Those who work on the project: its owner, its managers and its team.
bool staff(ProjectRole role)
{
    return writesReports(role);
}

// A client reads the incidents they wrote, those naming their uid or their verified address, and
// those marked visible to the client.
bool clientSees(const docdb::Fields &ocorrencia, const Identity &caller)
{
    if (ocorrencia.value(kAutorId).toString() == caller.uid)
        return true;
    if (ocorrencia.value(kVisibilidade) == QVariant(kPublico))
        return true;
    const QString email = trustedEmail(caller);
    for (const QVariant &r : ocorrencia.value(kResponsaveis).toList()) {
        if (!isText(r))
            continue;
        if (r.toString() == caller.uid || (!email.isEmpty() && r.toString() == email))
            return true;
    }
    return false;
}

bool isNull(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

} // namespace

bool readsIncident(ProjectRole role, const docdb::Fields &ocorrencia, const Identity &caller, const AccessPolicy &policy)
{
    if (isSuperAdmin(caller, policy) || staff(role))
        return true;
    return role == ProjectRole::Client && clientSees(ocorrencia, caller);
}

bool clientCreatesIncidents(const docdb::Fields &project)
{
    const QVariant v = project.value(QStringLiteral("config_cliente_cria_ocorrencia"));
    return v.metaType().id() == QMetaType::Bool && v.toBool();
}

void installOcorrenciasRules(docdb::Rules &rules, const AccessPolicy &policy)
{
    // A project's incidents. Its owner, managers and team (and the super administrator) read them
    // all; its client reads those that concern them (clientSees). They are recorded by the staff,
    // and by the client only while the project's `config_cliente_cria_ocorrencia` is true, always
    // in the writer's own name (`autor_id`), under the project they belong to (`obra_id`) and
    // open, without a resolution. A resolution (the six resolution keys, `resolvido_por_id` the
    // caller) is written by the staff only; nothing else of an incident changes, and incidents
    // are deleted only with their project, by the backend.
    static const QSet<QString> resolucao{QStringLiteral("status"),           QStringLiteral("resolucao_descricao"),
                                         QStringLiteral("fotos_resolucao"),  QStringLiteral("data_resolucao"),
                                         QStringLiteral("resolvido_por_id"), QStringLiteral("resolvido_por_nome")};
    rules.add(
        QStringLiteral("obras/{obraId}/ocorrencias/{id}"),
        [policy](const RuleRequest &r) {
            if (!signedIn(r.caller) || !r.lookup)
                return false;
            const QString obraId = param(r, "obraId");
            const std::optional<docdb::Fields> project = r.lookup(QStringLiteral("obras/") + obraId);
            if (!project)
                return false;
            const ProjectRole role = roleIn(obraId, r.caller, r.lookup, project, policy);
            switch (r.operation) {
            case Operation::Get:
            case Operation::List:
                // A missing incident reads as missing to everyone with a role, so that an
                // incident the caller may not read looks the same.
                if (!r.existing)
                    return role != ProjectRole::None || isSuperAdmin(r.caller, policy);
                return readsIncident(role, *r.existing, r.caller, policy);
            case Operation::Create: {
                if (!r.incoming || r.existing)
                    return false;
                if (!staff(role) && !(role == ProjectRole::Client && clientCreatesIncidents(*project)))
                    return false;
                const docdb::Fields &nova = *r.incoming;
                if (nova.value(kAutorId) != QVariant(r.caller.uid) || nova.value(QStringLiteral("obra_id")) != QVariant(obraId))
                    return false;
                if (nova.value(QStringLiteral("status")) != QVariant(QStringLiteral("Aberta")))
                    return false;
                for (const QString &chave : resolucao)
                    if (chave != QLatin1String("status") && !isNull(nova.value(chave)))
                        return false;
                return true;
            }
            case Operation::Update: {
                if (!staff(role) || !r.existing || !r.incoming)
                    return false;
                if (!resolucao.contains(changedKeys(*r.existing, *r.incoming)))
                    return false;
                return r.incoming->value(QStringLiteral("resolvido_por_id")) == QVariant(r.caller.uid)
                       && r.incoming->value(QStringLiteral("status")) == QVariant(QStringLiteral("Resolvida"));
            }
            case Operation::Delete:
                return false;
            }
            return false;
        },
        [policy](const RuleRequest &r) {
            if (!signedIn(r.caller) || !r.lookup)
                return QueryAccess::Denied;
            const QString obraId = param(r, "obraId");
            const std::optional<docdb::Fields> project = r.lookup(QStringLiteral("obras/") + obraId);
            if (!project)
                return QueryAccess::Denied;
            const ProjectRole role = roleIn(obraId, r.caller, r.lookup, project, policy);
            if (isSuperAdmin(r.caller, policy) || staff(role))
                return QueryAccess::Allowed;
            if (role != ProjectRole::Client)
                return QueryAccess::Denied;
            // A client's listing names what they may read in every alternative.
            const QString email = trustedEmail(r.caller);
            return allowedOr(r.everyAlternative([&](const QueryConstraints &c) {
                return c.pins(kAutorId, r.caller.uid) || c.pins(kVisibilidade, kPublico) || c.contains(kResponsaveis, r.caller.uid)
                       || (!email.isEmpty() && c.contains(kResponsaveis, email));
            }));
        });
}

} // namespace vindral::access::detail

namespace vindral::access {

bool mayReadIncident(const QString &obraId, const docdb::Fields &ocorrencia, const Identity &caller,
                     const DocumentLookup &lookup, const AccessPolicy &policy)
{
    if (!detail::signedIn(caller) || !lookup)
        return false;
    const std::optional<docdb::Fields> project = lookup(QStringLiteral("obras/") + obraId);
    if (!project)
        return false;
    return detail::readsIncident(detail::roleIn(obraId, caller, lookup, project, policy), ocorrencia, caller, policy);
}

} // namespace vindral::access
