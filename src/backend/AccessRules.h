#pragma once
// Who may read and write what: the table of collection rules of the document database and the
// ownership rules of the file store's paths. Every collection written today has an explicit entry;
// a collection or stored path that no entry names is closed to users (backend code passes
// everything). The entries are written by area in rules/<Area>Rules.cpp (the stored paths in
// rules/StorageRules.cpp) over the helpers of rules/RuleHelpers.h; the features that add
// collections or stored folders add their entries there, with a table test.
//
// The rules decide from the caller's identity, the request and documents read through a lookup,
// so the same table can run in a network server that verifies ID tokens.

#include "backend/Identity.h"
#include "backend/ProjectRoles.h"
#include "backend/docdb/Fields.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace vindral {

namespace docdb {
class Rules;
}

// Deployment facts the rules need.
struct AccessPolicy
{
    // The super administrator's address (lower case); empty: there is none.
    QString superAdminEmail;
    // The file store's bucket: download addresses of another bucket are nobody's.
    QString storageBucket;
    // The time the rules judge by (a member's grace period); the system clock when not given.
    std::function<QDateTime()> now = {};
};

// Reads a document as stored now ("obras/abc"); none when it does not exist.
using DocumentLookup = std::function<std::optional<docdb::Fields>(const QString &documentPath)>;
// The documents of a collection whose field equals a value, as stored now: id and data of each.
using DocumentQuery =
    std::function<QList<std::pair<QString, docdb::Fields>>(const QString &collectionPath, const QString &field,
                                                           const QVariant &value)>;

namespace access {

// The mark the backend leaves where a project was deleted ("obras_excluidas/{id}"): its id is
// never used again. Backend code alone reads and writes these.
inline const QString kDeletedProjects = QStringLiteral("obras_excluidas");
inline QString deletedProjectPath(const QString &obraId)
{
    return kDeletedProjects + QLatin1Char('/') + obraId;
}

// The caller is the deployment's super administrator (verified address equal to the setting).
bool isSuperAdmin(const Identity &caller, const AccessPolicy &policy);

// What the caller is to a project: the role the project document gives (ProjectRoles.h, the
// caller's address counting only once verified); for a caller the document's `membros` does not
// name, the role of their active access grant (`obras/{id}/membros/{uid}`, whose role only the
// owner or a manager chooses) while the project still lists the grant's address; else none.
// Being only invited (a verified address in `membros_emails`) is no role: it lets the caller read
// the project, nothing more.
// A member whose grace period has run out (CarenciaMembro.h) has no role, by the policy's clock.
ProjectRole projectRole(const QString &obraId, const Identity &caller, const DocumentLookup &lookup,
                        const AccessPolicy &policy = {});

// Stored files: reading (other than through a download address, which carries its own token),
// writing (an upload, new or over the object stored there) and deleting (at once, or queued for
// the deferred deletion) the object at `path`.
enum class StorageOperation { Read, Write, Delete };
// Whether an object is stored at a path now (the incident photos are written once).
using StoredObjectLookup = std::function<bool(const QString &path)>;
// `query` finds the projects of a tool store's owner (the movement proofs of members) and the
// incidents that name a photo; without it those proofs are the owner's alone, and the photos of
// incidents the staff's. Without `stored`, nothing is written where a photo may be written only
// once.
bool storageAllows(const Identity &caller, const QString &path, StorageOperation operation,
                   const DocumentLookup &lookup, const AccessPolicy &policy, const DocumentQuery &query = {},
                   const StoredObjectLookup &stored = {});

// The caller may edit the team of `owner` (usuarios/{owner}/equipe) as that owner's guest: their
// verified address is on the owner's `emails_permitidos_equipe` and they still work on one of the
// owner's projects (a client does not).
bool mayEditTeamAsGuest(const QString &owner, const Identity &caller, const DocumentLookup &lookup,
                        const DocumentQuery &query, const AccessPolicy &policy);

// Registers the collection rules on a document database.
void installCollectionRules(docdb::Rules &rules, const AccessPolicy &policy);

} // namespace access
} // namespace vindral
