#pragma once
// The data folder holds password hashes, session tokens, reset links and the SMTP password: its
// folders are the owner's alone (0700) and so are its files (0600).

#include <QString>

class QLockFile;

namespace vindral::privatefiles {

// Creates the folder (and its parents) when missing; the folder itself ends up owner-only.
bool makeDir(const QString &dir);
// Creates an empty owner-only file when missing, in an existing folder (so that a database opened
// on it, and the journal files it makes beside it, are owner-only too); narrows an existing file
// to the owner. False when the file cannot be made.
bool prepareFile(const QString &file);
// Narrows an existing file to the owner.
void restrict(const QString &file);
// Replaces `file` with `content`, owner-only, whole or not at all: written to a new file beside
// it, each byte checked, synced, then renamed over it. A full disk leaves the old file as it was.
// (Checked at each step: a short write is an error here, which Qt's buffered files may not
// report.) False with `error` set when it failed.
bool writeAtomically(const QString &file, const QByteArray &content, QString *error);
// Makes `file` with `content`, owner-only, whole and synced, unless it exists already (another
// process made it first: it is left as it is): written to a new file beside it, then linked to its
// name. False with `error` set when it could not be made.
bool createAtomically(const QString &file, const QByteArray &content, QString *error);
// Makes the names in a folder (files made, renamed or removed there) reach the disk.
void syncFolder(const QString &dir);
// Syncs a file's bytes to the disk; false when it cannot be opened or synced.
bool syncFile(const QString &file);
// Takes the lock at once (no waiting), its file created owner-only: it names the process holding
// the folder and its host.
bool tryLock(QLockFile &lock);

} // namespace vindral::privatefiles
