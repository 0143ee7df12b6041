/*
 * Works out a person's standing in a project from the fields of its document, with no state kept
 * between calls. roleIn() tests ownership first, then finds the person's entry through
 * memberEntry() and passes its label to roleOfFunction(). The label tests lower the case once and
 * look for fixed words inside the result. Fields of an unexpected type read as empty text, which
 * gives no role.
 */
#include "backend/ProjectRoles.h"

#include <QStringList>
#include <QVariantList>

namespace vindral::projectroles {

namespace {

QString text(const QVariant &value)
{
    // The type is checked first because toString() would also turn a number or a flag into text
    // that could then match a uid or a label.
    return value.metaType().id() == QMetaType::QString ? value.toString() : QString();
}

bool containsAny(const QString &lowered, const QStringList &words)
{
    // Words match anywhere in the label, so "engenheiros" counts as "engenheiro"; the lists must
    // be in small letters, as the label is.
    for (const QString &w : words)
        if (lowered.contains(w))
            return true;
    return false;
}

} // namespace

bool clientMayDownloadPhotos(const docdb::Fields &obra)
{
    for (const QString &chave : {QStringLiteral("permissao_download_fotos"), QStringLiteral("cliente_pode_baixar_fotos")}) {
        // Only an absent key passes the question on to the older one. With the first key null and
        // the second true, the answer is false.
        if (!obra.contains(chave))
            continue;
        const QVariant v = obra.value(chave);
        return v.metaType().id() == QMetaType::Bool && v.toBool();
    }
    return false;
}

QString ownerUid(const docdb::Fields &obra)
{
    const QString owner = text(obra.value(QStringLiteral("usuario_id")));
    if (!owner.isEmpty())
        return owner;
    return text(obra.value(QStringLiteral("uid_proprietario")));
}

bool namesManagement(const QString &funcao)
{
    static const QStringList management{
        QStringLiteral("engenheiro"), QStringLiteral("admin"),   QStringLiteral("sócio"), QStringLiteral("engineer"),
        QStringLiteral("ingeniero"),  QStringLiteral("partner"), QStringLiteral("socio"),
    };
    return containsAny(funcao.toLower(), management);
}

bool namesClient(const QString &funcao)
{
    static const QStringList client{
        QStringLiteral("cliente"), QStringLiteral("proprietário"), QStringLiteral("dono"),
        QStringLiteral("client"),  QStringLiteral("owner"),        QStringLiteral("propietario"),
    };
    return containsAny(funcao.toLower(), client);
}

ProjectRole roleOfFunction(const QString &funcao)
{
    static const QStringList team{
        QStringLiteral("equipe"), QStringLiteral("operacional"), QStringLiteral("rdo"),       QStringLiteral("team"),
        QStringLiteral("equipo"), QStringLiteral("operational"), QStringLiteral("operativo"),
    };
    // The order settles labels with words of two kinds: "Sócio proprietário" is a Manager here,
    // while grantRoleOf(), which asks for client words first, gives "cliente".
    if (namesManagement(funcao))
        return ProjectRole::Manager;
    if (containsAny(funcao.toLower(), team))
        return ProjectRole::Team;
    if (namesClient(funcao))
        return ProjectRole::Client;
    return ProjectRole::None;
}

QString grantRoleOf(const QString &funcao)
{
    if (namesClient(funcao))
        return QStringLiteral("cliente");
    if (namesManagement(funcao))
        return QStringLiteral("gestor");
    return QStringLiteral("colaborador");
}

std::optional<docdb::Fields> memberEntry(const docdb::Fields &obra, const QString &uid, const QString &email)
{
    const QString address = email.trimmed().toLower();
    // A missing or non-list `membros` gives an empty list, so the loop finds nobody.
    const QVariantList membros = obra.value(QStringLiteral("membros")).toList();
    for (const QVariant &item : membros) {
        if (!docdb::Fields::holdsFields(item))
            continue;
        const docdb::Fields entry = docdb::Fields::fromValue(item);
        const QString entryUid = text(entry.value(QStringLiteral("uid")));
        const QString entryEmail = text(entry.value(QStringLiteral("email"))).trimmed().toLower();
        // The empty checks stop an entry without uid or e-mail from matching a caller who lacks
        // the same. List order decides: an earlier match by e-mail wins over a later one by uid.
        if ((!uid.isEmpty() && entryUid == uid) || (!address.isEmpty() && entryEmail == address))
            return entry;
    }
    return std::nullopt;
}

ProjectRole roleIn(const docdb::Fields &obra, const QString &uid, const QString &email)
{
    const QString owner = ownerUid(obra);
    // A project without an owner yields an empty text, which would equal an empty uid without the
    // first test. Ownership comes before `membros`, so an owner also listed there as a client
    // stays Owner.
    if (!uid.isEmpty() && owner == uid)
        return ProjectRole::Owner;
    const std::optional<docdb::Fields> entry = memberEntry(obra, uid, email);
    if (!entry)
        return ProjectRole::None;
    return roleOfFunction(text(entry->value(QStringLiteral("funcao"))));
}

} // namespace vindral::projectroles
