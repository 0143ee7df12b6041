#pragma once
// The document engine's tables in a SQLite file of the data folder (see Storage.h): one writer at
// a time (BEGIN IMMEDIATE; other processes wait, their commits seen through PRAGMA data_version),
// the write-ahead log, and what a commit that returns promises (in the log: it survives the
// process; with the engine's own syncs, a power cut too).

#include "backend/docdb/Storage.h"

namespace vindral::docdb {

class SqliteStorage final : public Storage
{
public:
    // Opens (making it when missing) the file at `filePath` (":memory:": a database that lives
    // and dies with this object) for reading and writing, brought up to the current layout
    // first; throws "unavailable" when it cannot be opened, "failed-precondition" for a file of a
    // newer layout.
    explicit SqliteStorage(const QString &filePath);
    // The same file opened for reading only (a read connection beside its writer).
    struct ReadOnly
    {
    };
    SqliteStorage(ReadOnly, const QString &filePath);
    ~SqliteStorage() override;

    QString name() const override { return m_filePath; }
    int exec(const std::string &sql) override;
    bool inTransaction() const override;

    void makeTables() override;
    void makeFeedTables() override;
    int makeCollection(const QString &collectionId) override;
    void addKeyColumn(const std::string &data, const std::string &column, const QString &field) override;
    const char *indexListing() const override;
    bool makeIndex(const std::string &name, const std::string &definition) override;
    bool hasIndex(const std::string &, bool) override { return false; }
    QueryDialect queryDialect() const override { return {"1", "x''", "+parent = ", true}; }

    void beginWrite(bool versionsFollow) override;
    std::optional<HeldVersions> holdVersions(bool, bool &, const std::vector<ServerStatement *> &, std::vector<int> *) override
    {
        return std::nullopt;
    }
    bool sharedByWriters() const override { return false; }
    const char *versionReadForWrite() const override { return "SELECT value FROM docdb_meta WHERE key = 'version'"; }
    const char *changeRowUpsert() const override
    {
        return "INSERT OR REPLACE INTO docdb_changes(version, path, deleted) VALUES(?1, ?2, ?3)";
    }
    bool returnsRowIds() const override { return false; }
    qint64 lastInsertedRow() const override;
    void openSavepoint(const char *name) override;
    void releaseSavepoint(const char *name) override;
    int undoSavepoint(const char *name) override;
    void storeVersion(qint64 version) override;
    int commit(bool &unknown) override;
    void rollback() override;

    bool beginRead(const std::string &exported, bool withFirstStatement) override;
    ReadVersions readVersions() override;
    void endRead() override;
    std::function<std::unique_ptr<Storage>()> readerOpener() const override;

    QString logFile() const override;
    void keepCommits() override;
    QString durability() override;
    QStringList weakenedDurability() override { return {}; }
    void sizeCache() override;
    bool polledForOthers() const override { return true; }
    std::optional<qint64> dataVersion() override;
    sqlite3 *file() const override { return m_db; }

protected:
    std::unique_ptr<EngineStatement> prepare(const std::string &sql) override;
    int errorCode() const override;
    QString errorMessage() const override;
    BackendError failure(const QString &code, const QString &what) override;

private:
    void runSavepoint(const std::string &sql);

    QString m_filePath;
    sqlite3 *m_db = nullptr;
    qint64 m_cacheKiB = 0;
};

} // namespace vindral::docdb
