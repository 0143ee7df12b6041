#pragma once
// The file layer the writing connection of a store opens its file through (internal to the
// document database): SQLite's own for every file, except that the pieces SQLite writes into the
// write-ahead log one after the other go to the log in one write per commit.
//
// SQLite writes each page of a commit to the log as two writes (a 24-byte frame header, then the
// page), so a commit of ten pages made twenty system calls, each costly on the serving thread. The
// log's writes are gathered in memory while they follow one another and written out together:
// - once the page of the commit's own frame is in (its header, and only a commit's, holds the
//   database's size after it, see the log's format), before SQLite publishes the commit to the
//   other connections, so that every reader finds in the file each frame a commit it sees holds;
// - before anything else touches the log (a read, a sync, its size, a truncation, a lock, a file
//   control, closing it) and before a write that does not follow the ones gathered.
// A commit that fails to write its frames fails as it would have at its first write; frames of a
// transaction that never wrote its commit frame are never part of the database (SQLite ignores a
// log's frames past its last valid commit), so a process that ends with some still in memory
// loses only a commit that had not returned.

namespace vindral::docdb {

// The name to open a connection with (sqlite3_open_v2's zVfs); registered at the first call.
const char *bufferedLogVfs();

} // namespace vindral::docdb
