// The access rules of projects and their members' access grants.

#include "backend/rules/RuleHelpers.h"

namespace vindral::access::detail {

namespace {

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

// A member's own grant as the invitation sync writes it from the project's member list: the
// entry of the caller's verified address exists, and the grant is in the caller's name and
// address, with that entry's function and the role the function gives, active. Nothing else
// changes (the date of entry may).
bool ownGrantAsListed(const docdb::Fields &project, const Identity &caller, const std::optional<docdb::Fields> &existing,
                      const std::optional<docdb::Fields> &incoming)
{
    const QString email = trustedEmail(caller);
    if (email.isEmpty() || !incoming)
        return false;
    const std::optional<docdb::Fields> entry = projectroles::memberEntry(project, QString(), email);
    if (!entry)
        return false;
    const QVariant funcao = entry->value(QStringLiteral("funcao"));
    const QString label = isText(funcao) ? funcao.toString() : QString();
    static const QSet<QString> written{
        QStringLiteral("uid"),             QStringLiteral("email"),        QStringLiteral("papel"), QStringLiteral("funcao_exibicao"),
        QStringLiteral("data_entrada"),    QStringLiteral("ativo"),        kPermissaoAlmoxarifado,
    };
    if (!written.contains(changedKeys(existing.value_or(docdb::Fields()), *incoming)))
        return false;
    const docdb::Fields &grant = *incoming;
    const QVariant address = grant.value(QStringLiteral("email"));
    return grant.value(QStringLiteral("uid")) == QVariant(caller.uid) && isText(address) && normalizedEmail(address) == email
           && grant.value(QStringLiteral("papel")) == QVariant(projectroles::grantRoleOf(label))
           && grant.value(QStringLiteral("funcao_exibicao")) == QVariant(label) && grant.value(QStringLiteral("ativo")) == QVariant(true)
           && !(existing && existing->value(QStringLiteral("ativo")) == QVariant(false));
}

} // namespace

void installObrasRules(docdb::Rules &rules, const AccessPolicy &policy)
{
    // Projects: read by their owner, members and invited (verified) addresses; created in the
    // creator's own name, under an id no project held before (a deleted project's id never
    // returns, so nothing left under it is ever anyone's again); written (basic data, stages,
    // status) by the owner and its managers, who cannot hand the project to someone else. A
    // project is deleted only by the backend's function, which removes what is under it first;
    // no user deletes the document itself. The features that write other keys of a project
    // refine this.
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
                if (!r.incoming || !r.lookup || r.lookup(deletedProjectPath(obraId)))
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
                return false;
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
            const std::optional<docdb::Fields> project = r.lookup(QStringLiteral("obras/") + obraId);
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
}

} // namespace vindral::access::detail
