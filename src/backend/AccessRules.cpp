#include "backend/AccessRules.h"

#include "backend/CarenciaMembro.h"
#include "backend/docdb/Rules.h"
#include "backend/storage/FileStore.h"

#include <QSet>

namespace vindral::access {

namespace {

using docdb::QueryAccess;
using docdb::QueryConstraints;
using docdb::RuleRequest;
using Operation = RuleRequest::Operation;

QString normalizedEmail(const QVariant &value)
{
    return value.toString().trimmed().toLower();
}

bool isText(const QVariant &value)
{
    return value.metaType().id() == QMetaType::QString;
}

bool signedIn(const Identity &caller)
{
    return !caller.uid.isEmpty();
}

const QString kPermissaoAlmoxarifado = QStringLiteral("permissao_almoxarifado");

// The keys that name a project's owner: nobody changes them after creation.
const char *const kOwnerKeys[] = {"usuario_id", "uid_proprietario", "uid"};

// The client access settings of a project: set by its owner alone.
const QSet<QString> &clientAccessKeys()
{
    static const QSet<QString> keys{
        QStringLiteral("permissao_download_fotos"),    QStringLiteral("cliente_pode_baixar_fotos"),
        QStringLiteral("permissao_download_rdo"),      QStringLiteral("cliente_pode_baixar_pdfs"),
        QStringLiteral("exibir_efetivo_rdo"),          QStringLiteral("exibir_grafico_eficiencia"),
        QStringLiteral("exibir_cronograma_detalhado"), QStringLiteral("permissao_financeiro_cliente"),
        QStringLiteral("config_cliente_financeiro_completo"), QStringLiteral("config_cliente_cria_ocorrencia"),
    };
    return keys;
}

// The caller's address as the rules trust it: only once verified.
QString trustedEmail(const Identity &caller)
{
    return caller.emailVerified ? normalizedEmail(caller.email) : QString();
}

QDateTime nowOf(const AccessPolicy &policy)
{
    return policy.now ? policy.now() : QDateTime::currentDateTimeUtc();
}

// The caller's entry in the project's `membros` is a grace period that has run out: the members
// section removes such an entry the next time it is shown, and until then it gives no role (the
// invitation in `membros_emails` still lets the project be read, as the listing queries do).
bool graceExpired(const QVariantMap &project, const Identity &caller, const QString &email, const AccessPolicy &policy)
{
    const std::optional<QVariantMap> entry = projectroles::memberEntry(project, caller.uid, email);
    return entry && carencia::expirada(*entry, nowOf(policy));
}

bool invitedWithVerifiedEmail(const QVariantMap &project, const Identity &caller)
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

std::optional<QVariantMap> projectOf(const QString &obraId, const DocumentLookup &lookup,
                                     const std::optional<QVariantMap> &knownProject)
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
ProjectRole roleOfGrant(const QVariantMap &project, const QVariantMap &grant, const AccessPolicy &policy)
{
    const QVariant address = grant.value(QStringLiteral("email"));
    if (!grant.value(QStringLiteral("ativo"), true).toBool() || !isText(address))
        return ProjectRole::None;
    const QString email = normalizedEmail(address);
    if (email.isEmpty())
        return ProjectRole::None;
    if (const std::optional<QVariantMap> entry = projectroles::memberEntry(project, QString(), email)) {
        if (carencia::expirada(*entry, nowOf(policy)))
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

ProjectRole roleIn(const QString &obraId, const Identity &caller, const DocumentLookup &lookup,
                   const std::optional<QVariantMap> &knownProject = std::nullopt, const AccessPolicy &policy = {})
{
    if (!signedIn(caller) || !lookup || obraId.isEmpty())
        return ProjectRole::None;
    const std::optional<QVariantMap> project = projectOf(obraId, lookup, knownProject);
    if (!project)
        return ProjectRole::None;
    const QString email = trustedEmail(caller);
    if (graceExpired(*project, caller, email, policy))
        return ProjectRole::None;
    const ProjectRole role = projectroles::roleIn(*project, caller.uid, email);
    if (role != ProjectRole::None || projectroles::memberEntry(*project, caller.uid, email))
        return role;
    const std::optional<QVariantMap> grant = lookup(QStringLiteral("obras/%1/membros/%2").arg(obraId, caller.uid));
    return grant ? roleOfGrant(*project, *grant, policy) : ProjectRole::None;
}

// The caller may read the project: any role, or an invitation to their verified address.
bool readsProject(const QString &obraId, const Identity &caller, const DocumentLookup &lookup,
                  const std::optional<QVariantMap> &knownProject = std::nullopt, const AccessPolicy &policy = {})
{
    const std::optional<QVariantMap> project = projectOf(obraId, lookup, knownProject);
    if (!signedIn(caller) || !project)
        return false;
    return roleIn(obraId, caller, lookup, project, policy) != ProjectRole::None || invitedWithVerifiedEmail(*project, caller);
}

// Which keys differ between two versions of a document.
QSet<QString> changedKeys(const QVariantMap &before, const QVariantMap &after)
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

// Those who write a project's daily reports: its owner, its managers and its team members.
bool writesReports(ProjectRole role)
{
    return projectroles::runsProject(role) || role == ProjectRole::Team;
}

// The caller writes daily reports on one of the projects `owner` owns.
bool writesReportsForOwner(const QString &owner, const RuleRequest &r)
{
    if (owner.isEmpty() || !r.documentsWhere || !r.lookup)
        return false;
    QSet<QString> seen;
    for (const char *key : {"usuario_id", "uid_proprietario"}) {
        for (const auto &[obraId, obra] : r.documentsWhere(QStringLiteral("obras"), QLatin1String(key), owner)) {
            if (seen.contains(obraId) || projectroles::ownerUid(obra) != owner)
                continue;
            seen.insert(obraId);
            if (writesReports(roleIn(obraId, r.caller, r.lookup, obra)))
                return true;
        }
    }
    return false;
}

// A member's own grant as the invitation sync writes it from the project's member list: the
// entry of the caller's verified address exists, and the grant is in the caller's name and
// address, with that entry's function and the role the function gives, active. Nothing else
// changes (the date of entry may).
bool ownGrantAsListed(const QVariantMap &project, const Identity &caller, const std::optional<QVariantMap> &existing,
                      const std::optional<QVariantMap> &incoming)
{
    const QString email = trustedEmail(caller);
    if (email.isEmpty() || !incoming)
        return false;
    const std::optional<QVariantMap> entry = projectroles::memberEntry(project, QString(), email);
    if (!entry)
        return false;
    const QVariant funcao = entry->value(QStringLiteral("funcao"));
    const QString label = isText(funcao) ? funcao.toString() : QString();
    static const QSet<QString> written{
        QStringLiteral("uid"),             QStringLiteral("email"),        QStringLiteral("papel"), QStringLiteral("funcao_exibicao"),
        QStringLiteral("data_entrada"),    QStringLiteral("ativo"),        kPermissaoAlmoxarifado,
    };
    if (!written.contains(changedKeys(existing.value_or(QVariantMap()), *incoming)))
        return false;
    const QVariantMap &grant = *incoming;
    const QVariant address = grant.value(QStringLiteral("email"));
    return grant.value(QStringLiteral("uid")) == QVariant(caller.uid) && isText(address) && normalizedEmail(address) == email
           && grant.value(QStringLiteral("papel")) == QVariant(projectroles::grantRoleOf(label))
           && grant.value(QStringLiteral("funcao_exibicao")) == QVariant(label) && grant.value(QStringLiteral("ativo")) == QVariant(true)
           && !(existing && existing->value(QStringLiteral("ativo")) == QVariant(false));
}

QString param(const RuleRequest &r, const char *name)
{
    return r.params.value(QLatin1String(name));
}

QueryAccess allowedOr(bool allowed, QueryAccess otherwise = QueryAccess::EachResult)
{
    return allowed ? QueryAccess::Allowed : otherwise;
}

// A query of a collection nobody signed out reads: refused outright to a signed-out caller (from
// the caller alone), else Allowed when `allowed`, otherwise each result judged.
QueryAccess signedInQuery(const RuleRequest &r, bool allowed)
{
    return signedIn(r.caller) ? allowedOr(allowed) : QueryAccess::Denied;
}


// ---- the tool store ----

// The caller holds the tool-store right at project `obraId` of the store `owner`: the project is
// the owner's, the caller still has a role in it and their grant carries the right as the boolean
// true.
bool almoxarifadoNaObra(const QString &owner, const QString &obraId, const Identity &caller, const DocumentLookup &lookup,
                        const AccessPolicy &policy)
{
    if (!signedIn(caller) || owner.isEmpty() || obraId.isEmpty() || !lookup)
        return false;
    const std::optional<QVariantMap> project = lookup(QStringLiteral("obras/") + obraId);
    if (!project || projectroles::ownerUid(*project) != owner)
        return false;
    if (roleIn(obraId, caller, lookup, project, policy) == ProjectRole::None)
        return false;
    const std::optional<QVariantMap> grant = lookup(QStringLiteral("obras/%1/membros/%2").arg(obraId, caller.uid));
    if (!grant)
        return false;
    const QVariant right = grant->value(kPermissaoAlmoxarifado);
    return right.metaType().id() == QMetaType::Bool && right.toBool();
}

// The projects a tool is at: its `obra_id` and the projects with units of it.
QStringList obrasDaFerramenta(const QVariantMap &tool)
{
    QStringList obras;
    const QVariant obra = tool.value(QStringLiteral("obra_id"));
    if (isText(obra) && !obra.toString().isEmpty())
        obras.append(obra.toString());
    const QVariantMap alocacoes = tool.value(QStringLiteral("alocacoes")).toMap();
    for (auto it = alocacoes.cbegin(); it != alocacoes.cend(); ++it)
        if (it.value().toDouble() > 0 && !obras.contains(it.key()))
            obras.append(it.key());
    return obras;
}

// A movement at project `obraId` by a member: only the keys a movement writes change, the tool
// stays at that project or returns to the central store, and the units of other projects stay.
bool movimentoDeMembro(const QVariantMap &before, const QVariantMap &after, const QString &obraId)
{
    static const QSet<QString> movementKeys{
        QStringLiteral("status"),  QStringLiteral("local_atual"),      QStringLiteral("obra_id"),      QStringLiteral("responsavel"),
        QStringLiteral("alocacoes"), QStringLiteral("quantidade_total"), QStringLiteral("atualizado_em"),
    };
    if (!movementKeys.contains(changedKeys(before, after)))
        return false;
    const QVariant obra = after.value(QStringLiteral("obra_id"));
    if (obra != before.value(QStringLiteral("obra_id")) && !(obra.isValid() && obra.isNull()))
        return false;
    const QVariantMap antes = before.value(QStringLiteral("alocacoes")).toMap();
    const QVariantMap depois = after.value(QStringLiteral("alocacoes")).toMap();
    QSet<QString> chaves;
    for (auto it = antes.cbegin(); it != antes.cend(); ++it)
        chaves.insert(it.key());
    for (auto it = depois.cbegin(); it != depois.cend(); ++it)
        chaves.insert(it.key());
    for (const QString &k : std::as_const(chaves))
        if (k != obraId && antes.value(k) != depois.value(k))
            return false;
    return true;
}

// The caller holds the tool-store right at one of the projects of `owner`.
bool almoxarifadoEmAlgumaObra(const QString &owner, const Identity &caller, const DocumentLookup &lookup,
                              const DocumentQuery &query, const AccessPolicy &policy)
{
    if (!query || owner.isEmpty())
        return false;
    QSet<QString> seen;
    for (const char *key : {"usuario_id", "uid_proprietario"}) {
        for (const auto &[obraId, obra] : query(QStringLiteral("obras"), QLatin1String(key), owner)) {
            if (seen.contains(obraId))
                continue;
            seen.insert(obraId);
            if (almoxarifadoNaObra(owner, obraId, caller, lookup, policy))
                return true;
        }
    }
    return false;
}
} // namespace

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

bool storageAllows(const Identity &caller, const QString &path, StorageOperation operation,
                   const DocumentLookup &lookup, const AccessPolicy &policy, const DocumentQuery &query)
{
    if (caller.isAdmin)
        return true;
    if (!signedIn(caller))
        return false;
    const QStringList segments = path.split(QLatin1Char('/'));
    if (segments.size() < 3 || segments.contains(QString()))
        return false;
    const QString &top = segments.at(0);
    // A user's own folders: only that user writes them ("uploads/{uid}/perfil/..." holds the
    // profile photo).
    if (top == QLatin1String("usuarios") || top == QLatin1String("uploads")) {
        if (segments.at(1) == caller.uid)
            return true;
        return operation == StorageOperation::Read && isSuperAdmin(caller, policy);
    }
    // A project's folder: written by those who work on the project, read by everyone it is
    // shared with.
    if (top == QLatin1String("obras")) {
        if (operation == StorageOperation::Write) {
            const ProjectRole role = roleIn(segments.at(1), caller, lookup, std::nullopt, policy);
            // The cover ("obras/{id}/capa/...") is the project's face on every card: only those
            // who run the project change it.
            if (segments.at(2) == QLatin1String("capa"))
                return projectroles::runsProject(role);
            // Project files ("obras/{id}/arquivos/...") are kept by those who run the project; the
            // purchase vouchers inside ("arquivos/suprimentos/...") are added by its team as well.
            if (segments.at(2) == QLatin1String("arquivos"))
                return segments.size() > 4 && segments.at(3) == QLatin1String("suprimentos") ? writesReports(role)
                                                                                             : projectroles::runsProject(role);
            // The daily reports' photos (rdos/) and signatures (assinaturas/) follow the
            // reports' rule, as do the project's other folders.
            return writesReports(role);
        }
        return readsProject(segments.at(1), caller, lookup, std::nullopt, policy) || isSuperAdmin(caller, policy);
    }
    // A tool store's photos ("almoxarifado/{owner}/..."): its owner's; the movement proofs
    // ("almoxarifado/{owner}/cautelas/...") also of the members who move the owner's tools.
    if (top == QLatin1String("almoxarifado")) {
        const QString &owner = segments.at(1);
        if (owner == caller.uid)
            return true;
        return segments.size() > 3 && segments.at(2) == QLatin1String("cautelas")
               && almoxarifadoEmAlgumaObra(owner, caller, lookup, query, policy);
    }
    return false;
}

void installCollectionRules(docdb::Rules &rules, const AccessPolicy &policy)
{
    // A profile belongs to its user; the super administrator reads and writes any. Others find a
    // user by e-mail through a backend function, never by reading profiles.
    rules.add(
        QStringLiteral("usuarios/{uid}"),
        [policy](const RuleRequest &r) {
            return signedIn(r.caller) && (r.caller.uid == param(r, "uid") || isSuperAdmin(r.caller, policy));
        },
        [policy](const RuleRequest &r) { return signedInQuery(r, isSuperAdmin(r.caller, policy)); });

    // Projects: read by their owner, members and invited (verified) addresses; created in the
    // creator's own name; written (basic data, stages, status) by the owner and its managers, who
    // cannot hand the project to someone else; deleted by the owner. The features that write
    // other keys of a project refine this.
    rules.add(
        QStringLiteral("obras/{obraId}"),
        [policy](const RuleRequest &r) {
            if (!signedIn(r.caller))
                return false;
            const QString obraId = param(r, "obraId");
            switch (r.operation) {
            case Operation::Get:
            case Operation::List:
                return isSuperAdmin(r.caller, policy) || (r.existing && readsProject(obraId, r.caller, r.lookup, r.existing, policy));
            case Operation::Create: {
                // A project is created in the creator's own name: `usuario_id` and its copy `uid`
                // both name the caller.
                if (!r.incoming)
                    return false;
                for (const char *key : {"usuario_id", "uid"}) {
                    const QVariant v = r.incoming->value(QLatin1String(key));
                    if (!isText(v) || v.toString() != r.caller.uid)
                        return false;
                }
                // The older owner key names the creator too, or nobody: another user's uid there
                // would put the project into that user's lists.
                for (const char *key : kOwnerKeys) {
                    const QVariant v = r.incoming->value(QLatin1String(key));
                    if (v.isValid() && !v.isNull() && v != QVariant(r.caller.uid))
                        return false;
                }
                return true;
            }
            case Operation::Update: {
                if (!r.existing || !r.incoming)
                    return false;
                const ProjectRole role = roleIn(obraId, r.caller, r.lookup, r.existing, policy);
                if (!projectroles::runsProject(role))
                    return false;
                for (const char *key : kOwnerKeys)
                    if (r.existing->value(QLatin1String(key)) != r.incoming->value(QLatin1String(key)))
                        return false;
                // What the client sees is the owner's decision alone.
                if (role != ProjectRole::Owner && changedKeys(*r.existing, *r.incoming).intersects(clientAccessKeys()))
                    return false;
                return true;
            }
            case Operation::Delete:
                return r.existing && projectroles::ownerUid(*r.existing) == r.caller.uid;
            }
            return false;
        },
        [policy](const RuleRequest &r) {
            if (!signedIn(r.caller))
                return QueryAccess::Denied;
            const QString email = normalizedEmail(r.caller.email);
            const bool verified = r.caller.emailVerified && !email.isEmpty();
            return allowedOr(isSuperAdmin(r.caller, policy) || r.everyAlternative([&](const QueryConstraints &c) {
                                 return c.pins(QStringLiteral("usuario_id"), r.caller.uid)
                                        || c.pins(QStringLiteral("uid_proprietario"), r.caller.uid)
                                        || (verified && c.contains(QStringLiteral("membros_emails"), email));
                             }));
        });

    // Access grants of a project's members: read by those who read the project, by the super
    // administrator, and by each user (their own). The project's owner and its managers write
    // anyone's. A member writes only their own grant, as the invitation sync after sign-in copies
    // it from the project's member list (ownGrantAsListed: the role is the one the owner's entry
    // gives, never one of the member's choosing), and may give it up. A grant counts for the role
    // only while the project lists its address (roleOfGrant).
    rules.add(
        QStringLiteral("obras/{obraId}/membros/{uid}"),
        [policy](const RuleRequest &r) {
            if (!signedIn(r.caller))
                return false;
            const QString obraId = param(r, "obraId");
            const bool own = param(r, "uid") == r.caller.uid;
            if (r.isRead())
                return own || isSuperAdmin(r.caller, policy) || readsProject(obraId, r.caller, r.lookup, std::nullopt, policy);
            // Giving up one's own grant takes nothing more (and tells nothing of the project).
            if (own && r.operation == Operation::Delete)
                return true;
            if (!r.lookup)
                return false;
            const std::optional<QVariantMap> project = r.lookup(QStringLiteral("obras/") + obraId);
            if (!project)
                return false;
            // The tool-store right is the project owner's to give or take.
            if (r.operation != Operation::Delete
                && (r.existing ? r.existing->value(kPermissaoAlmoxarifado) : QVariant())
                       != (r.incoming ? r.incoming->value(kPermissaoAlmoxarifado) : QVariant())
                && projectroles::ownerUid(*project) != r.caller.uid)
                return false;
            if (projectroles::runsProject(roleIn(obraId, r.caller, r.lookup, project, policy)))
                return true;
            return own && r.operation != Operation::Delete && ownGrantAsListed(*project, r.caller, r.existing, r.incoming);
        },
        [policy](const RuleRequest &r) {
            if (!signedIn(r.caller))
                return QueryAccess::Denied;
            // Across projects (a collection-group query), each grant is judged by its own project.
            return allowedOr(isSuperAdmin(r.caller, policy)
                             || (!r.collectionGroup && readsProject(param(r, "obraId"), r.caller, r.lookup, std::nullopt, policy)));
        });

    // A project's daily reports: read by everyone the project is shared with, clients included
    // (the home counts them on each project's card and keeps the owner's for offline use);
    // written (created, corrected, deleted) by those who work on the project: its owner, its
    // managers and its team members (new reports, their corrections, the hub's automatic entry
    // of a progress regression).
    rules.add(
        QStringLiteral("obras/{obraId}/diarios/{id}"),
        [policy](const RuleRequest &r) {
            const QString obraId = param(r, "obraId");
            if (r.isRead())
                return isSuperAdmin(r.caller, policy) || readsProject(obraId, r.caller, r.lookup, std::nullopt, policy);
            return writesReports(roleIn(obraId, r.caller, r.lookup, std::nullopt, policy));
        },
        [policy](const RuleRequest &r) {
            return allowedOr(signedIn(r.caller)
                                 && (isSuperAdmin(r.caller, policy) || readsProject(param(r, "obraId"), r.caller, r.lookup, std::nullopt, policy)),
                             QueryAccess::Denied);
        });

    // A project's finance entries: read by every member of the project (the client's finance tab
    // reads them in both its views, the hub's pass over the paid amounts runs for every role) and
    // by the super administrator; added, changed and deleted by the owner and its managers only
    // (the hub's save also moves the entries of a renamed stage to the new name).
    rules.add(
        QStringLiteral("obras/{obraId}/financeiro/{id}"),
        [policy](const RuleRequest &r) {
            const QString obraId = param(r, "obraId");
            const ProjectRole role = roleIn(obraId, r.caller, r.lookup, std::nullopt, policy);
            if (!r.isRead())
                return projectroles::runsProject(role);
            return isSuperAdmin(r.caller, policy) || role != ProjectRole::None;
        },
        [policy](const RuleRequest &r) {
            return allowedOr(signedIn(r.caller)
                                 && (isSuperAdmin(r.caller, policy)
                                     || roleIn(param(r, "obraId"), r.caller, r.lookup, std::nullopt, policy)
                                            != ProjectRole::None),
                             QueryAccess::Denied);
        });

    // A project's album (the photos published for the client): read by everyone the project is
    // shared with and by the super administrator; photos are added by those who work on the
    // project (owner, managers, team) and deleted by the owner and the managers; nobody changes
    // one.
    rules.add(
        QStringLiteral("obras/{obraId}/album/{id}"),
        [policy](const RuleRequest &r) {
            const QString obraId = param(r, "obraId");
            switch (r.operation) {
            case Operation::Get:
            case Operation::List:
                return isSuperAdmin(r.caller, policy) || readsProject(obraId, r.caller, r.lookup, std::nullopt, policy);
            case Operation::Create:
                return writesReports(roleIn(obraId, r.caller, r.lookup, std::nullopt, policy));
            case Operation::Delete:
                return projectroles::runsProject(roleIn(obraId, r.caller, r.lookup, std::nullopt, policy));
            case Operation::Update:
                return false;
            }
            return false;
        },
        [policy](const RuleRequest &r) {
            return allowedOr(signedIn(r.caller)
                                 && (isSuperAdmin(r.caller, policy) || readsProject(param(r, "obraId"), r.caller, r.lookup, std::nullopt, policy)),
                             QueryAccess::Denied);
        });

    // A project's file records: read by the project's members; added, moved (their folder) and
    // deleted by the owner and the managers.
    rules.add(
        QStringLiteral("obras/{obraId}/arquivos/{id}"),
        [policy](const RuleRequest &r) {
            const ProjectRole role = roleIn(param(r, "obraId"), r.caller, r.lookup, std::nullopt, policy);
            if (!r.isRead())
                return projectroles::runsProject(role);
            return isSuperAdmin(r.caller, policy) || role != ProjectRole::None;
        },
        [policy](const RuleRequest &r) {
            return allowedOr(signedIn(r.caller)
                                 && (isSuperAdmin(r.caller, policy)
                                     || roleIn(param(r, "obraId"), r.caller, r.lookup, std::nullopt, policy) != ProjectRole::None),
                             QueryAccess::Denied);
        });

    // A project's stored reports, filled by the backend: read by everyone the project is shared
    // with and by the super administrator (the reports section counts them).
    rules.add(
        QStringLiteral("obras/{obraId}/relatorios/{id}"),
        [policy](const RuleRequest &r) {
            return r.isRead() && (isSuperAdmin(r.caller, policy) || readsProject(param(r, "obraId"), r.caller, r.lookup, std::nullopt, policy));
        },
        [policy](const RuleRequest &r) {
            return allowedOr(signedIn(r.caller)
                                 && (isSuperAdmin(r.caller, policy) || readsProject(param(r, "obraId"), r.caller, r.lookup, std::nullopt, policy)),
                             QueryAccess::Denied);
        });

    // A manager's collaborators: read by that manager (the home refreshes their offline copy) and
    // by those who write daily reports on one of the manager's projects (its managers and team
    // members take the attendance from the owner's team). The team feature adds their writers.
    rules.add(
        QStringLiteral("usuarios/{uid}/equipe/{id}"),
        [](const RuleRequest &r) {
            if (!signedIn(r.caller))
                return false;
            const QString owner = param(r, "uid");
            if (r.caller.uid == owner)
                return true;
            return r.isRead() && writesReportsForOwner(owner, r);
        },
        [](const RuleRequest &r) {
            if (!signedIn(r.caller))
                return QueryAccess::Denied;
            const QString owner = param(r, "uid");
            return allowedOr(r.caller.uid == owner || writesReportsForOwner(owner, r), QueryAccess::Denied);
        });

    // A manager's tool store: the owner reads and writes all of it. A member holding the store
    // right at one of the owner's projects reads and moves the tools at that project (a unit tool
    // whose `obra_id` is the project, a batch with units there); a movement changes only the keys
    // movements write and leaves other projects' units alone. Listing takes filters that keep to
    // such tools (the project tab asks by `obra_id` and by the project's allocation).
    rules.add(
        QStringLiteral("usuarios/{uid}/almoxarifado/{id}"),
        [policy](const RuleRequest &r) {
            if (!signedIn(r.caller))
                return false;
            const QString owner = param(r, "uid");
            if (r.caller.uid == owner)
                return true;
            if (!r.existing)
                return false;
            for (const QString &obraId : obrasDaFerramenta(*r.existing)) {
                if (!almoxarifadoNaObra(owner, obraId, r.caller, r.lookup, policy))
                    continue;
                if (r.isRead())
                    return true;
                if (r.operation == Operation::Update && r.incoming && movimentoDeMembro(*r.existing, *r.incoming, obraId))
                    return true;
            }
            return false;
        },
        [](const RuleRequest &r) {
            if (!signedIn(r.caller))
                return QueryAccess::Denied;
            return allowedOr(r.caller.uid == param(r, "uid"));
        });

    // A tool store's movement log, written one entry per movement and never changed: the owner
    // reads and writes it; a member with the store right at one of the owner's projects reads and
    // adds the entries of that project.
    rules.add(
        QStringLiteral("usuarios/{uid}/movimentacoes_almoxarifado/{id}"),
        [policy](const RuleRequest &r) {
            if (!signedIn(r.caller))
                return false;
            const QString owner = param(r, "uid");
            if (r.caller.uid == owner)
                return true;
            const QString obra = QStringLiteral("obra_id");
            if (r.isRead())
                return r.existing && isText(r.existing->value(obra))
                       && almoxarifadoNaObra(owner, r.existing->value(obra).toString(), r.caller, r.lookup, policy);
            return r.operation == Operation::Create && r.incoming && !r.existing && isText(r.incoming->value(obra))
                   && almoxarifadoNaObra(owner, r.incoming->value(obra).toString(), r.caller, r.lookup, policy);
        },
        [policy](const RuleRequest &r) {
            if (!signedIn(r.caller))
                return QueryAccess::Denied;
            const QString owner = param(r, "uid");
            if (r.caller.uid == owner)
                return QueryAccess::Allowed;
            return allowedOr(r.everyAlternative([&](const QueryConstraints &c) {
                const QVariant obra = c.equal.value(QStringLiteral("obra_id"));
                return isText(obra) && almoxarifadoNaObra(owner, obra.toString(), r.caller, r.lookup, policy);
            }));
        });

    // A project's purchases: read by everyone with a role in the project (the hub shows the
    // section to every role) and by the super administrator; recorded by those who work on the
    // project (owner, managers, team), never changed, deleted by the owner and the managers.
    rules.add(
        QStringLiteral("obras/{obraId}/suprimentos/{id}"),
        [policy](const RuleRequest &r) {
            const QString obraId = param(r, "obraId");
            const ProjectRole role = roleIn(obraId, r.caller, r.lookup, std::nullopt, policy);
            switch (r.operation) {
            case Operation::Get:
            case Operation::List:
                return isSuperAdmin(r.caller, policy) || role != ProjectRole::None;
            case Operation::Create:
                return !r.existing && writesReports(role);
            case Operation::Update:
                return false;
            case Operation::Delete:
                return projectroles::runsProject(role);
            }
            return false;
        },
        [policy](const RuleRequest &r) {
            return allowedOr(signedIn(r.caller)
                                 && (isSuperAdmin(r.caller, policy)
                                     || roleIn(param(r, "obraId"), r.caller, r.lookup, std::nullopt, policy)
                                            != ProjectRole::None),
                             QueryAccess::Denied);
        });

    // Support messages (filled by the backend): the super administrator's support bell follows
    // the unread ones.
    rules.add(
        QStringLiteral("suporte_mensagens/{id}"), [policy](const RuleRequest &r) { return r.isRead() && isSuperAdmin(r.caller, policy); },
        [policy](const RuleRequest &r) { return allowedOr(isSuperAdmin(r.caller, policy), QueryAccess::Denied); });

    // Support requests: filed by a signed-in user in their own name (all three author keys), as
    // an open request of a known type; read by their author and by the super administrator, who
    // alone switches their status (open or resolved) and nothing else. Nobody deletes one.
    rules.add(
        QStringLiteral("tickets_suporte/{id}"),
        [policy](const RuleRequest &r) {
            if (!signedIn(r.caller))
                return false;
            const QString autor = QStringLiteral("id_usuario");
            switch (r.operation) {
            case Operation::Get:
            case Operation::List:
                return isSuperAdmin(r.caller, policy) || (r.existing && r.existing->value(autor).toString() == r.caller.uid);
            case Operation::Create: {
                if (!r.incoming)
                    return false;
                for (const char *key : {"id_usuario", "uid", "usuarioId"}) {
                    const QVariant v = r.incoming->value(QLatin1String(key));
                    if (!isText(v) || v.toString() != r.caller.uid)
                        return false;
                }
                static const QSet<QString> tipos{QStringLiteral("tecnico"), QStringLiteral("financeiro"), QStringLiteral("sugestao")};
                return r.incoming->value(QStringLiteral("status")) == QVariant(QStringLiteral("aberto"))
                       && tipos.contains(r.incoming->value(QStringLiteral("tipo")).toString());
            }
            case Operation::Update: {
                if (!isSuperAdmin(r.caller, policy) || !r.existing || !r.incoming)
                    return false;
                static const QSet<QString> statusKey{QStringLiteral("status")};
                const QString status = r.incoming->value(QStringLiteral("status")).toString();
                return statusKey.contains(changedKeys(*r.existing, *r.incoming))
                       && (status == QLatin1String("aberto") || status == QLatin1String("resolvido"));
            }
            case Operation::Delete:
                return false;
            }
            return false;
        },
        [policy](const RuleRequest &r) {
            if (!signedIn(r.caller))
                return QueryAccess::Denied;
            return allowedOr(isSuperAdmin(r.caller, policy) || r.everyAlternative([&](const QueryConstraints &c) {
                                 return c.pins(QStringLiteral("id_usuario"), r.caller.uid);
                             }));
        });

    // Tutorials are written outside the application: signed-in users only read them.
    rules.add(
        QStringLiteral("tutoriais/{id}"), [](const RuleRequest &r) { return r.isRead() && signedIn(r.caller); },
        [](const RuleRequest &r) { return signedIn(r.caller) ? QueryAccess::Allowed : QueryAccess::Denied; });

    // A project's notes: everyone the project is shared with (and the super administrator, as for
    // the project) reads the notes for the whole team (an empty `emails_permitidos`); a restricted
    // note only the project's owner and the addresses in its list read. Writing takes reading the
    // project, and changing or deleting a note takes reading it. A listing that may meet restricted
    // notes asks for the public ones and those naming the caller; the owner lists them all.
    const auto notaVisivel = [](const QVariantMap &nota, const Identity &caller, const std::optional<QVariantMap> &project) {
        const QVariantList permitidos = nota.value(QStringLiteral("emails_permitidos")).toList();
        if (permitidos.isEmpty())
            return true;
        if (project && projectroles::ownerUid(*project) == caller.uid)
            return true;
        const QString email = trustedEmail(caller);
        if (email.isEmpty())
            return false;
        for (const QVariant &e : permitidos)
            if (normalizedEmail(e) == email)
                return true;
        return false;
    };
    rules.add(
        QStringLiteral("obras/{obraId}/notas/{id}"),
        [policy, notaVisivel](const RuleRequest &r) {
            if (!signedIn(r.caller) || !r.lookup)
                return false;
            const QString obraId = param(r, "obraId");
            const std::optional<QVariantMap> project = r.lookup(QStringLiteral("obras/") + obraId);
            if (!project)
                return false;
            const bool leProjeto = readsProject(obraId, r.caller, r.lookup, project, policy);
            if (r.isRead())
                return (leProjeto || isSuperAdmin(r.caller, policy)) && r.existing && notaVisivel(*r.existing, r.caller, project);
            if (!leProjeto)
                return false;
            if (r.existing && !notaVisivel(*r.existing, r.caller, project))
                return false;
            if (r.operation == Operation::Delete)
                return true;
            // The note stays readable by whoever writes it: a restricted list must name them.
            return r.incoming && notaVisivel(*r.incoming, r.caller, project);
        },
        [policy](const RuleRequest &r) {
            if (!signedIn(r.caller) || !r.lookup)
                return QueryAccess::Denied;
            const QString obraId = param(r, "obraId");
            const std::optional<QVariantMap> project = r.lookup(QStringLiteral("obras/") + obraId);
            if (!project || !(readsProject(obraId, r.caller, r.lookup, project, policy) || isSuperAdmin(r.caller, policy)))
                return QueryAccess::Denied;
            if (projectroles::ownerUid(*project) == r.caller.uid)
                return QueryAccess::Allowed;
            const QString email = trustedEmail(r.caller);
            const QString campo = QStringLiteral("emails_permitidos");
            return allowedOr(r.everyAlternative([&](const QueryConstraints &c) {
                return c.pins(campo, QVariantList{}) || (!email.isEmpty() && c.contains(campo, email));
            }));
        });

    // In-app notifications: read and marked (read, download used) only by their recipient. A user
    // writes notices to themselves; to someone else only about a project both belong to
    // (`obra_id`: the sender has a role in it, the recipient is its owner or a member), in their
    // own name (`enviado_por`) and without a link (`link_acao` is placed by the backend). The super
    // administrator writes to anyone. A sender, when named, is the caller and stays so.
    rules.add(
        QStringLiteral("notificacoes/{id}"),
        [policy](const RuleRequest &r) {
            if (!signedIn(r.caller))
                return false;
            const QString recipient = QStringLiteral("usuario_id");
            switch (r.operation) {
            case Operation::Get:
            case Operation::List:
                return r.existing && r.existing->value(recipient).toString() == r.caller.uid;
            case Operation::Create: {
                if (!r.incoming)
                    return false;
                const QVariant to = r.incoming->value(recipient);
                const QVariant sender = r.incoming->value(QStringLiteral("enviado_por"));
                const bool senderNamed = sender.isValid() && !sender.isNull();
                if (!isText(to) || to.toString().isEmpty() || (senderNamed && sender != QVariant(r.caller.uid)))
                    return false;
                if (to.toString() == r.caller.uid || isSuperAdmin(r.caller, policy))
                    return true;
                const QVariant obra = r.incoming->value(QStringLiteral("obra_id"));
                if (!senderNamed || r.incoming->contains(QStringLiteral("link_acao")) || !isText(obra) || obra.toString().isEmpty()
                    || !r.lookup)
                    return false;
                const QString obraId = obra.toString();
                const std::optional<QVariantMap> project = r.lookup(QStringLiteral("obras/") + obraId);
                return project && roleIn(obraId, r.caller, r.lookup, project, policy) != ProjectRole::None
                       && roleIn(obraId, Identity::user(to.toString(), QString(), false), r.lookup, project, policy) != ProjectRole::None;
            }
            case Operation::Update: {
                if (!r.existing || !r.incoming || r.existing->value(recipient).toString() != r.caller.uid)
                    return false;
                static const QSet<QString> marks{QStringLiteral("lida"), QStringLiteral("download_usado")};
                return marks.contains(changedKeys(*r.existing, *r.incoming));
            }
            case Operation::Delete:
                return false;
            }
            return false;
        },
        [](const RuleRequest &r) {
            return signedInQuery(r, r.everyAlternative([&](const QueryConstraints &c) {
                                     return c.pins(QStringLiteral("usuario_id"), r.caller.uid);
                                 }));
        });

    // A project's notifications as the client area's bell lists them: read by their recipient and
    // by the project's members; marked (read, download used) by their recipient; otherwise written
    // by the backend only.
    rules.add(
        QStringLiteral("notificacoes_obra/{id}"),
        [policy](const RuleRequest &r) {
            if (!signedIn(r.caller) || !r.existing)
                return false;
            if (r.operation == Operation::Update) {
                static const QSet<QString> marks{QStringLiteral("lida"), QStringLiteral("download_usado")};
                return r.incoming && r.existing->value(QStringLiteral("usuario_id")).toString() == r.caller.uid
                       && marks.contains(changedKeys(*r.existing, *r.incoming));
            }
            if (!r.isRead())
                return false;
            if (r.existing->value(QStringLiteral("usuario_id")).toString() == r.caller.uid)
                return true;
            return roleIn(r.existing->value(QStringLiteral("obra_id")).toString(), r.caller, r.lookup, std::nullopt, policy)
                   != ProjectRole::None;
        },
        [](const RuleRequest &r) {
            return signedInQuery(r, r.everyAlternative([&](const QueryConstraints &c) {
                                     return c.pins(QStringLiteral("usuario_id"), r.caller.uid);
                                 }));
        });

    // Outgoing e-mails hold other people's links: only the backend queues, reads and sends them.
    rules.add(
        QStringLiteral("mail/{id}"), [](const RuleRequest &) { return false; },
        [](const RuleRequest &) { return QueryAccess::Denied; });

    // The deferred-deletion queue: a user adds only addresses of stored files they may delete;
    // the sweep runs as the backend.
    rules.add(
        QStringLiteral("sistema_lixeira/{id}"),
        [policy](const RuleRequest &r) {
            if (!signedIn(r.caller) || r.operation != Operation::Create || !r.incoming)
                return false;
            const QVariant urls = r.incoming->value(QStringLiteral("urls"));
            if (urls.metaType().id() != QMetaType::QVariantList)
                return false;
            for (const QVariant &item : urls.toList()) {
                // The sweep skips anything that is not an address: harmless. A scheme in any case
                // ("HTTP://") is an address the sweep follows, so it is checked here too.
                if (!isText(item) || !item.toString().startsWith(QLatin1String("http"), Qt::CaseInsensitive))
                    continue;
                const std::optional<StorageRef> ref = FileStore::parseDownloadUrl(item.toString());
                if (!ref || ref->bucket != policy.storageBucket
                    || !storageAllows(r.caller, ref->fullPath, StorageOperation::Write, r.lookup, policy, r.documentsWhere))
                    return false;
            }
            return true;
        },
        [](const RuleRequest &) { return QueryAccess::Denied; });

    // Deployment switches and contacts: anyone reads them (the version gate runs before
    // sign-in); only the backend writes them.
    for (const char *pattern : {"app_settings/{id}", "configuracoes/{id}"}) {
        rules.add(
            QLatin1String(pattern), [](const RuleRequest &r) { return r.operation == Operation::Get; },
            [](const RuleRequest &) { return QueryAccess::Allowed; });
    }

    // Audit records name the user who acted: written in that user's own name, never changed or
    // removed, read by that user and the super administrator.
    rules.add(
        QStringLiteral("logs_consumo_digital/{id}"),
        [policy](const RuleRequest &r) {
            if (!signedIn(r.caller))
                return false;
            const QString actor = QStringLiteral("usuario_uid");
            switch (r.operation) {
            case Operation::Get:
            case Operation::List:
                return isSuperAdmin(r.caller, policy) || (r.existing && r.existing->value(actor).toString() == r.caller.uid);
            case Operation::Create:
                return r.incoming && isText(r.incoming->value(actor)) && r.incoming->value(actor).toString() == r.caller.uid;
            case Operation::Update:
            case Operation::Delete:
                return false;
            }
            return false;
        },
        [policy](const RuleRequest &r) {
            return signedInQuery(r, isSuperAdmin(r.caller, policy) || r.everyAlternative([&](const QueryConstraints &c) {
                                     return c.pins(QStringLiteral("usuario_uid"), r.caller.uid);
                                 }));
        });
}

} // namespace vindral::access
