#pragma once
// Bringing a database file written in an older layout up to today's (internal to the document
// database).
//
// The layout version is kept in the file (docdb_meta 'format'). An older file is migrated when it
// is opened, before anything else reads it: its write-ahead log is checkpointed, the file is
// copied whole with SQLite's backup API to "<file>.v<old>.bak" (owner-only), and the new layout is
// built in "<file>.new" beside it, synced, and renamed over the file. A failure at any step (a full
// disk, a killed process) leaves the old file as it was, usable by the build that wrote it, and
// the next open starts over. A file of a newer layout than this build knows is refused, untouched.
//
// The caller holds whatever keeps a second process off the file meanwhile (the application's and
// the team server's data-folder lock; the offline copies live inside the application's folder).

#include <QString>

namespace vindral::docdb::migration {

// The layout this build writes.
inline constexpr qint64 CurrentFormat = 3;

// Where the copy of a file of layout `format` is kept before it is migrated.
QString backupPath(const QString &file, qint64 format);

// Migrates the file when it is of an older layout; nothing when it is missing, new or current.
// Throws BackendError "failed-precondition" for a newer layout, "unavailable" when a step fails.
// True when a migration was made.
bool migrateIfNeeded(const QString &file);

// Tests: the next migration fails after its new file is built, before it replaces the old one.
bool &failAfterCopyForTest();

} // namespace vindral::docdb::migration
