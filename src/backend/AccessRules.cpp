#include "backend/AccessRules.h"

#include "backend/CarenciaMembro.h"
#include "backend/rules/RuleHelpers.h"

namespace vindral::access {

namespace detail {

namespace {

// The caller's entry in the project's `membros` is a grace period that has run out: the members
// section removes such an entry the next time it is shown, and until then it gives no role (the
// invitation in `membros_emails` still lets the project be read, as the listing queries do).
bool graceExpired(const docdb::Fields &project, const Identity &caller, const QString &email, const AccessPolicy &policy)
{
    const std::optional<docdb::Fields> entry = projectroles::memberEntry(project, caller.uid, email);
    return entry && carencia::expirada(*entry, ruleNow(policy));
}

bool invitedWithVerifiedEmail(const docdb::Fields &project, const Identity &caller)
{
    const QString email = trustedEmail(caller);
    if (email.isEmpty())
        return false;
    const QVariantList invited = project.value(QStringLiteral("membros_emails")).toList();
    for (const QVariant &e : invited)
        if (normalizedEmail(e) == email)
            return true;
    return false;
}

std::optional<docdb::Fields> projectOf(const QString &obraId, const DocumentLookup &lookup,
                                     const std::optional<docdb::Fields> &knownProject)
{
    if (knownProject)
        return knownProject;
    if (!lookup || obraId.isEmpty())
        return std::nullopt;
    return lookup(QStringLiteral("obras/") + obraId);
}

// The role an access grant (obras/{id}/membros/{uid}) gives, while the project still lists the
// grant's address (in `membros` or `membros_emails`): taking a member's address out of the project
// takes away every grant that names it. The role is the function of the member entry of that
// address when there is one (the owner's or a manager's words), else the grant's `papel`.
ProjectRole roleOfGrant(const docdb::Fields &project, const docdb::Fields &grant, const AccessPolicy &policy)
{
    const QVariant address = grant.value(QStringLiteral("email"));
    if (!grant.value(QStringLiteral("ativo"), true).toBool() || !isText(address))
        return ProjectRole::None;
    const QString email = normalizedEmail(address);
    if (email.isEmpty())
        return ProjectRole::None;
    if (const std::optional<docdb::Fields> entry = projectroles::memberEntry(project, QString(), email)) {
        if (carencia::expirada(*entry, ruleNow(policy)))
            return ProjectRole::None;
        const QVariant funcao = entry->value(QStringLiteral("funcao"));
        return projectroles::roleOfFunction(isText(funcao) ? funcao.toString() : QString());
    }
    bool listed = false;
    for (const QVariant &e : project.value(QStringLiteral("membros_emails")).toList())
        listed = listed || normalizedEmail(e) == email;
    if (!listed)
        return ProjectRole::None;
    const QString papel = grant.value(QStringLiteral("papel")).toString();
    if (papel == QLatin1String("gestor"))
        return ProjectRole::Manager;
    if (papel == QLatin1String("cliente"))
        return ProjectRole::Client;
    return ProjectRole::Team;
}

} // namespace

QDateTime ruleNow(const AccessPolicy &policy)
{
    if (const QDateTime *fixed = docdb::Rules::fixedTime())
        return *fixed;
    return policy.now ? policy.now() : QDateTime::currentDateTimeUtc();
}

ProjectRole roleIn(const QString &obraId, const Identity &caller, const DocumentLookup &lookup,
                   const std::optional<docdb::Fields> &knownProject, const AccessPolicy &policy)
{
    if (!signedIn(caller) || !lookup || obraId.isEmpty())
        return ProjectRole::None;
    const std::optional<docdb::Fields> project = projectOf(obraId, lookup, knownProject);
    if (!project)
        return ProjectRole::None;
    const QString email = trustedEmail(caller);
    if (graceExpired(*project, caller, email, policy))
        return ProjectRole::None;
    const ProjectRole role = projectroles::roleIn(*project, caller.uid, email);
    if (role != ProjectRole::None || projectroles::memberEntry(*project, caller.uid, email))
        return role;
    const std::optional<docdb::Fields> grant = lookup(QStringLiteral("obras/%1/membros/%2").arg(obraId, caller.uid));
    return grant ? roleOfGrant(*project, *grant, policy) : ProjectRole::None;
}

bool readsProject(const QString &obraId, const Identity &caller, const DocumentLookup &lookup,
                  const std::optional<docdb::Fields> &knownProject, const AccessPolicy &policy)
{
    const std::optional<docdb::Fields> project = projectOf(obraId, lookup, knownProject);
    if (!signedIn(caller) || !project)
        return false;
    return roleIn(obraId, caller, lookup, project, policy) != ProjectRole::None || invitedWithVerifiedEmail(*project, caller);
}

QSet<QString> changedKeys(const docdb::Fields &before, const docdb::Fields &after)
{
    QSet<QString> changed;
    for (auto it = after.begin(); it != after.end(); ++it)
        if (!before.contains(it.key()) || before.value(it.key()) != it.value())
            changed.insert(it.key());
    for (auto it = before.begin(); it != before.end(); ++it)
        if (!after.contains(it.key()))
            changed.insert(it.key());
    return changed;
}

} // namespace detail

using namespace detail;

ProjectRole projectRole(const QString &obraId, const Identity &caller, const DocumentLookup &lookup,
                        const AccessPolicy &policy)
{
    return roleIn(obraId, caller, lookup, std::nullopt, policy);
}

bool isSuperAdmin(const Identity &caller, const AccessPolicy &policy)
{
    const QString admin = policy.superAdminEmail.trimmed().toLower();
    return signedIn(caller) && !admin.isEmpty() && caller.emailVerified && normalizedEmail(caller.email) == admin;
}

void installCollectionRules(docdb::Rules &rules, const AccessPolicy &policy)
{
    // Each area's rules are in rules/<Area>Rules.cpp.
    installContaRules(rules, policy);
    installObrasRules(rules, policy);
    installDiariosRules(rules, policy);
    installFinanceiroRules(rules, policy);
    installAlbumRules(rules, policy);
    installArquivosRules(rules, policy);
    installEquipeRules(rules, policy);
    installAlmoxarifadoRules(rules, policy);
    installSuprimentosRules(rules, policy);
    installSuporteRules(rules, policy);
    installNotasRules(rules, policy);
    installOcorrenciasRules(rules, policy);
    installNotificacoesRules(rules, policy);
    installSistemaRules(rules, policy);
    installCubRules(rules, policy);
}

} // namespace vindral::access
