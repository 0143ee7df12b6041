#pragma once
// Moves a team server's data from its data folder's SQLite files into an empty PostgreSQL
// database (vindral-server --import-sqlite DIR --database URL): every document, the change feed,
// the applied-batch keys, the store's version and identity (so that the applications' offline
// copies resume where they were), the accounts (with their sessions, action codes and sign-in
// counters) and the files' metadata, then checks each document and each of those rows by digest.
// The folder is left as it was: each file is read from a copy (brought to today's layout there
// when it is older). File bytes, the outbox, the signing key and the settings stay in the folder.

#include "backend/pg/Pq.h"

#include <QString>

namespace vindral {
class Clock;
}

namespace vindral::pq {

struct ImportReport
{
    qint64 documents = 0;
    qint64 changes = 0;
    qint64 clients = 0;
    qint64 accounts = 0;
    qint64 files = 0;
};

// Throws BackendError with a message for the operator when the folder has no store, the
// database is not empty or cannot be reached, or a document or row does not come out as it went
// in (nothing is then left in the database).
ImportReport importSqlite(const QString &dataDir, const Address &target, Clock &clock);

} // namespace vindral::pq
