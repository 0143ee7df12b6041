#pragma once
// What the access rules of every area share: who the caller is, what they are to a project, which
// keys a write changes, and the shapes of a rule's answer. Each area's rules are in
// rules/<Area>Rules.cpp; installCollectionRules (AccessRules.cpp, which also defines the helpers
// that are not inline here) registers them.

#include "backend/AccessRules.h"
#include "backend/docdb/Rules.h"

#include <QSet>

namespace vindral::access::detail {

using docdb::QueryAccess;
using docdb::QueryConstraints;
using docdb::RuleRequest;
using Operation = RuleRequest::Operation;

inline QString normalizedEmail(const QVariant &value)
{
    return value.toString().trimmed().toLower();
}

inline bool isText(const QVariant &value)
{
    return value.metaType().id() == QMetaType::QString;
}

inline bool signedIn(const Identity &caller)
{
    return !caller.uid.isEmpty();
}

inline const QString kPermissaoAlmoxarifado = QStringLiteral("permissao_almoxarifado");

// The caller's address as the rules trust it: only once verified.
inline QString trustedEmail(const Identity &caller)
{
    return caller.emailVerified ? normalizedEmail(caller.email) : QString();
}

// What the caller is to project `obraId`, as projectRole says; `knownProject` is the project's
// document when the rule has read it already.
ProjectRole roleIn(const QString &obraId, const Identity &caller, const DocumentLookup &lookup,
                   const std::optional<docdb::Fields> &knownProject = std::nullopt, const AccessPolicy &policy = {});

// The caller may read the project: any role, or an invitation to their verified address.
bool readsProject(const QString &obraId, const Identity &caller, const DocumentLookup &lookup,
                  const std::optional<docdb::Fields> &knownProject = std::nullopt, const AccessPolicy &policy = {});

// Which keys differ between two versions of a document.
QSet<QString> changedKeys(const docdb::Fields &before, const docdb::Fields &after);

// Those who write a project's daily reports: its owner, its managers and its team members.
inline bool writesReports(ProjectRole role)
{
    return projectroles::runsProject(role) || role == ProjectRole::Team;
}

// The time the rules judge by: the thread's fixed time (Rules::FixedTime), else the policy's
// clock, else the system's.
QDateTime ruleNow(const AccessPolicy &policy);

inline QString param(const RuleRequest &r, const char *name)
{
    return r.params.value(QLatin1String(name));
}

inline QueryAccess allowedOr(bool allowed, QueryAccess otherwise = QueryAccess::EachResult)
{
    return allowed ? QueryAccess::Allowed : otherwise;
}

// A query of a collection nobody signed out reads: refused outright to a signed-out caller (from
// the caller alone), else Allowed when `allowed`, otherwise each result judged.
inline QueryAccess signedInQuery(const RuleRequest &r, bool allowed)
{
    return signedIn(r.caller) ? allowedOr(allowed) : QueryAccess::Denied;
}

// The rules shared by a project's sub-collections (obras/{obraId}/...):

// A document read by everyone with a role in the project and by the super administrator, written
// by the owner and the managers only.
inline auto membersReadManagersWrite(const AccessPolicy &policy)
{
    return [policy](const RuleRequest &r) {
        const ProjectRole role = roleIn(param(r, "obraId"), r.caller, r.lookup, std::nullopt, policy);
        if (!r.isRead())
            return projectroles::runsProject(role);
        return isSuperAdmin(r.caller, policy) || role != ProjectRole::None;
    };
}

// Queries by everyone with a role in the project and by the super administrator; anyone else's
// query is refused whole.
inline auto membersMayList(const AccessPolicy &policy)
{
    return [policy](const RuleRequest &r) {
        return allowedOr(signedIn(r.caller)
                             && (isSuperAdmin(r.caller, policy)
                                 || roleIn(param(r, "obraId"), r.caller, r.lookup, std::nullopt, policy) != ProjectRole::None),
                         QueryAccess::Denied);
    };
}

// Queries by everyone the project is shared with (readsProject) and by the super administrator;
// anyone else's query is refused whole.
inline auto readersMayList(const AccessPolicy &policy)
{
    return [policy](const RuleRequest &r) {
        return allowedOr(signedIn(r.caller)
                             && (isSuperAdmin(r.caller, policy) || readsProject(param(r, "obraId"), r.caller, r.lookup, std::nullopt, policy)),
                         QueryAccess::Denied);
    };
}

// ---- the tool store (AlmoxarifadoRules.cpp), whose right the stored files' rule asks too ----

// The caller holds the tool-store right at project `obraId` of the store `owner`: the project is
// the owner's, the caller still has a role in it and their grant carries the right as the boolean
// true.
bool almoxarifadoNaObra(const QString &owner, const QString &obraId, const Identity &caller, const DocumentLookup &lookup,
                        const AccessPolicy &policy);

// The caller holds the tool-store right at one of the projects of `owner`.
bool almoxarifadoEmAlgumaObra(const QString &owner, const Identity &caller, const DocumentLookup &lookup,
                              const DocumentQuery &query, const AccessPolicy &policy);

// ---- a manager's team (EquipeRules.cpp), whose right the stored photos' rule asks too ----

// The caller is a guest who may edit the team of `owner`: their verified address is on the
// owner's `emails_permitidos_equipe` and they still work (owner, manager or team member) on one
// of the owner's projects. The owner is no guest.
bool teamGuestMayEdit(const QString &owner, const Identity &caller, const DocumentLookup &lookup,
                      const DocumentQuery &query, const AccessPolicy &policy);

// ---- a project's incidents (OcorrenciasRules.cpp), whose setting the stored photos' rule asks too ----

// The project lets its client record incidents: `config_cliente_cria_ocorrencia` is the boolean
// true.
bool clientCreatesIncidents(const docdb::Fields &project);
// The caller, whose role in the incident's project is `role`, reads the incident: the staff and
// the super administrator all; the client those that concern them.
bool readsIncident(ProjectRole role, const docdb::Fields &ocorrencia, const Identity &caller, const AccessPolicy &policy);

// ---- the rules of each area, in the order installCollectionRules registers them ----

void installContaRules(docdb::Rules &rules, const AccessPolicy &policy);
void installObrasRules(docdb::Rules &rules, const AccessPolicy &policy);
void installDiariosRules(docdb::Rules &rules, const AccessPolicy &policy);
void installFinanceiroRules(docdb::Rules &rules, const AccessPolicy &policy);
void installAlbumRules(docdb::Rules &rules, const AccessPolicy &policy);
void installArquivosRules(docdb::Rules &rules, const AccessPolicy &policy);
void installEquipeRules(docdb::Rules &rules, const AccessPolicy &policy);
void installAlmoxarifadoRules(docdb::Rules &rules, const AccessPolicy &policy);
void installSuprimentosRules(docdb::Rules &rules, const AccessPolicy &policy);
void installSuporteRules(docdb::Rules &rules, const AccessPolicy &policy);
void installNotasRules(docdb::Rules &rules, const AccessPolicy &policy);
void installOcorrenciasRules(docdb::Rules &rules, const AccessPolicy &policy);
void installNotificacoesRules(docdb::Rules &rules, const AccessPolicy &policy);
void installSistemaRules(docdb::Rules &rules, const AccessPolicy &policy);
void installCubRules(docdb::Rules &rules, const AccessPolicy &policy);

} // namespace vindral::access::detail
