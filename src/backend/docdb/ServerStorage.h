#pragma once
// The document engine's tables in a database server (see Storage.h), the team server's
// PostgreSQL: the same tables with bytea sort keys and byte-ordered ("C") text. Several instances
// may write it: each write holds the store's version counter to its end, and a commit announces
// its version (NOTIFY on Engine::FeedChannel) to the others' followers. A COMMIT that returns is
// flushed in the database's log; one whose connection was lost has an unknown outcome. A
// connection lost or ended while idle is made again before the next statement outside a
// transaction; the database's own words go to the log, the caller hears a fixed text.

#include "backend/docdb/Storage.h"

namespace vindral::docdb {

class ServerStorage final : public Storage
{
public:
    explicit ServerStorage(std::unique_ptr<ServerDatabase> server);
    ~ServerStorage() override;

    QString name() const override;
    int exec(const std::string &sql) override;
    bool inTransaction() const override;
    bool reconnect() override;

    void makeTables() override;
    void makeFeedTables() override {}
    int makeCollection(const QString &collectionId) override;
    void addKeyColumn(const std::string &data, const std::string &column, const QString &field) override;
    const char *indexListing() const override;
    bool makeIndex(const std::string &name, const std::string &definition) override;
    bool hasIndex(const std::string &name, bool mayReconnect) override;
    QueryDialect queryDialect() const override { return {"true", "'\\x'::bytea", "parent = ", false}; }

    void beginWrite(bool versionsFollow) override;
    std::optional<HeldVersions> holdVersions(bool wait, bool &busy, const std::vector<ServerStatement *> &alongside,
                                             std::vector<int> *codes) override;
    bool sharedByWriters() const override { return true; }
    const char *versionReadForWrite() const override
    {
        return "SELECT value FROM docdb_meta WHERE key = 'version' FOR UPDATE";
    }
    const char *changeRowUpsert() const override
    {
        return "INSERT INTO docdb_changes(version, path, deleted) VALUES(?1, ?2, ?3) "
               "ON CONFLICT(version, path) DO UPDATE SET deleted = excluded.deleted";
    }
    bool returnsRowIds() const override { return true; }
    qint64 lastInsertedRow() const override { return 0; }
    void openSavepoint(const char *name) override;
    void releaseSavepoint(const char *name) override;
    int undoSavepoint(const char *name) override;
    void storeVersion(qint64 version) override;
    int commit(bool &unknown) override;
    void rollback() override;

    bool beginRead(const std::string &exported, bool withFirstStatement) override;
    ReadVersions readVersions() override;
    void endRead() override;
    bool holdsReadEnd() const override;
    void sendReadEnd() override;
    bool sharesReadSnapshots() const override { return true; }
    std::string exportSnapshot() override;
    std::function<std::unique_ptr<Storage>()> readerOpener() const override;

    void keepCommits() override;
    QString durability() override { return QString(); }
    QStringList weakenedDurability() override;
    ServerDatabase *server() const override { return m_server.get(); }
    std::function<std::unique_ptr<ServerDatabase>()> connector() const override;
    QString ownWords() const override;

protected:
    std::unique_ptr<EngineStatement> prepare(const std::string &sql) override;
    int errorCode() const override;
    QString errorMessage() const override;
    BackendError failure(const QString &code, const QString &what) override;

private:
    std::unique_ptr<ServerDatabase> m_server;
    // A read's versions (the catalog's, the store's and its mark), held back for the read's
    // first statement (m_versionsHeld) or read on their own.
    std::unique_ptr<ServerStatement> m_readVersions;
    bool m_versionsHeld = false;
};

} // namespace vindral::docdb
