#pragma once
// A prepared SQLite statement, finalized when it goes out of scope, for the backend's small
// stores (accounts, file metadata). Internal to backend/: nothing above it sees SQLite.

#include <QByteArray>
#include <QString>

#include <sqlite3.h>

namespace vindral {

class SqliteStatement
{
public:
    // Reports an SQLite failure by throwing the store's own BackendError; never returns.
    using Fail = void (*)(sqlite3 *db, const char *what);

    SqliteStatement(sqlite3 *db, const char *sql, Fail fail)
        : m_db(db)
        , m_fail(fail)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK) {
            sqlite3_finalize(m_stmt);
            m_fail(db, "prepare");
        }
    }
    // A statement its store keeps prepared: reset and its parameters cleared when this goes out
    // of scope, for the next use.
    SqliteStatement(sqlite3 *db, sqlite3_stmt *kept, Fail fail)
        : m_db(db)
        , m_fail(fail)
        , m_stmt(kept)
        , m_kept(true)
    {
    }
    ~SqliteStatement()
    {
        if (!m_kept) {
            sqlite3_finalize(m_stmt);
            return;
        }
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    SqliteStatement &bind(int i, const QString &v)
    {
        const QByteArray utf8 = v.toUtf8();
        sqlite3_bind_text(m_stmt, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        return *this;
    }
    SqliteStatement &bind(int i, const QByteArray &v)
    {
        sqlite3_bind_blob(m_stmt, i, v.constData(), int(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    SqliteStatement &bindNullableText(int i, const QByteArray &v)
    {
        if (v.isEmpty())
            sqlite3_bind_null(m_stmt, i);
        else
            sqlite3_bind_text(m_stmt, i, v.constData(), int(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    SqliteStatement &bind(int i, qint64 v)
    {
        sqlite3_bind_int64(m_stmt, i, v);
        return *this;
    }

    // True while there is a row to read; false when done or when a constraint refused the write
    // (see constraintFailed()). Other failures go to the store's Fail.
    bool step()
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        m_lastError = rc;
        if ((rc & 0xff) == SQLITE_CONSTRAINT)
            return false;
        m_fail(m_db, "step");
        return false;
    }
    bool constraintFailed() const { return (m_lastError & 0xff) == SQLITE_CONSTRAINT; }

    QString text(int col) const
    {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, col)),
                                 sqlite3_column_bytes(m_stmt, col));
    }
    QByteArray bytes(int col) const
    {
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(m_stmt, col)), sqlite3_column_bytes(m_stmt, col));
    }
    qint64 integer(int col) const { return sqlite3_column_int64(m_stmt, col); }

private:
    sqlite3 *m_db;
    Fail m_fail;
    sqlite3_stmt *m_stmt = nullptr;
    bool m_kept = false;
    int m_lastError = SQLITE_OK;
};

} // namespace vindral
