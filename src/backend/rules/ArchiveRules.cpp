// Who orders (and reads) the archives the backend builds for a project.

#include "backend/ArchiveAccess.h"
#include "backend/StoredValues.h"
#include "backend/rules/RuleHelpers.h"

namespace vindral::access {

using namespace detail;

namespace {

// A missing or non-text field comes back empty, so a comparison with a non-empty uid or email
// can't match it.
QString text(const docdb::Fields &m, const char *key)
{
    const QVariant v = m.value(QLatin1String(key));
    return isText(v) ? v.toString() : QString();
}

} // namespace

// The owner's uid is tried first. Otherwise the first `membros` entry with this email decides by
// its `funcao`, and later entries with the same email are not looked at.
bool runsReportExport(const docdb::Fields &obra, const QString &uid, const QString &email)
{
    if (!uid.isEmpty() && text(obra, "usuario_id") == uid)
        return true;
    if (email.isEmpty())
        return false;
    for (const QVariant &m : obra.value(QStringLiteral("membros")).toList()) {
        if (!docdb::Fields::holdsFields(m))
            continue;
        const docdb::Fields membro = docdb::Fields::fromValue(m);
        if (text(membro, "email") == email)
            return text(membro, "funcao") == kReportExportFunction;
    }
    return false;
}

bool exportsReports(const docdb::Fields &obra, const Identity &caller)
{
    if (!signedIn(caller))
        return false;
    // An unverified email goes in as empty, which leaves only the match by owner uid.
    return runsReportExport(obra, caller.uid, caller.emailVerified ? caller.email : QString());
}

double albumReleaseProgress(const docdb::Fields &obra)
{
    const QVariant v = obra.value(QStringLiteral("progresso"));
    double p = isNumber(v) ? v.toDouble() : 0.0;
    // Progress may be a fraction or a percentage: 70 becomes 0.7 and 0.7 stays as it is, while
    // exactly 1 counts as complete.
    if (p > 1)
        p /= 100.0;
    return p;
}

// Full progress releases the album whatever the email. From 0.7 up to 1 it takes a `grace_period`
// entry for this email, and below 0.7 nothing releases it.
bool albumReleased(const docdb::Fields &obra, const QString &email, const QDateTime &now)
{
    const double p = albumReleaseProgress(obra);
    if (p >= 1)
        return true;
    if (p < 0.7)
        return false;
    const QVariant membros = obra.value(QStringLiteral("membros"));
    if (email.isEmpty() || !membros.isValid() || membros.isNull())
        return false;
    for (const QVariant &m : membros.toList()) {
        const docdb::Fields entrada = docdb::Fields::fromValue(m);
        const QVariant inicio = entrada.value(QStringLiteral("data_inicio_carencia"));
        if (entrada.value(QStringLiteral("email")).toString() != email
            || entrada.value(QStringLiteral("status")).toString() != QLatin1String("grace_period") || !inicio.isValid()
            || inicio.isNull())
            continue;
        if (inicio.metaType().id() != QMetaType::QDateTime)
            return false;
        // Integer division drops the part day: 5 days and 23 hours count as 5.
        const qint64 dias = inicio.toDateTime().msecsTo(now) / (24LL * 3600 * 1000);
        return dias <= kAlbumGraceDays;
    }
    return false;
}

bool ordersAlbumArchive(const QString &obraId, const docdb::Fields &obra, const Identity &caller,
                        const DocumentLookup &lookup, const AccessPolicy &policy, const QDateTime &now)
{
    const ProjectRole role = roleIn(obraId, caller, lookup, obra, policy);
    if (projectroles::runsProject(role))
        return true;
    if (role != ProjectRole::Client || !projectroles::clientMayDownloadPhotos(obra))
        return false;
    // The grace entry is found by email, so the email must be verified; a client without that is
    // refused even at full progress.
    return caller.emailVerified && albumReleased(obra, caller.email, now);
}

} // namespace vindral::access
