// The write path: a commit's writes and their rules, the commits of the team server's clients
// applied together (each in a savepoint of its own), and the versions they take.

#include "backend/docdb/EngineParts.h"
#include "backend/docdb/Encoding.h"
#include "backend/docdb/Storage.h"
#include "backend/docdb/Writes.h"
#include "core/Clock.h"

#include <QTimer>

#include <algorithm>
#include <coroutine>
#include <exception>

namespace vindral::docdb {

using namespace engine;

void Engine::arrayChanges(const TableInfo &table, const WriteOp &op, const std::optional<QByteArray> &existing,
                          const std::string &blob, ArrayKeys &removedKeys, ArrayKeys &addedKeys)
{
    const TableInfo *t = &table;
    for (const QString &field : t->arrayFields) {
        const std::string path = utf8(field);
        // An array stored in the same bytes before and after has the same elements (or both are
        // missing): a write to other fields of a document with a long list compares it only.
        if (existing && op.kind != WriteOp::Kind::Delete
            && detail::storedFieldBytes(existing->constData(), existing->size(), path)
                   == detail::storedFieldBytes(blob.data(), qsizetype(blob.size()), path))
            continue;
        std::vector<std::string> before, after;
        if (existing)
            detail::storedArrayKeys(existing->constData(), existing->size(), path, before);
        if (op.kind != WriteOp::Kind::Delete)
            detail::storedArrayKeys(blob.data(), qsizetype(blob.size()), path, after);
        // Both sorted (storedArrayKeys()): the elements gone and those come in one pass.
        size_t b = 0, a = 0;
        while (b < before.size() || a < after.size()) {
            if (a == after.size() || (b < before.size() && before[b] < after[a]))
                removedKeys.emplace_back(path, std::move(before[b++]));
            else if (b == before.size() || after[a] < before[b])
                addedKeys.emplace_back(path, std::move(after[a++]));
            else
                ++b, ++a;
        }
    }
}

void Engine::storeRow(const TableInfo *t, const WriteOp &op, const QString &parentKey, bool needExisting,
                      const std::optional<QByteArray> &existing, const std::string &blob, qint64 &rid)
{
    const QByteArray parentUtf8 = parentKey.toUtf8();
    const QByteArray idUtf8 = op.id.toUtf8();
    if (op.kind == WriteOp::Kind::Delete) {
        if (needExisting) {
            if (existing) {
                Stmt s = statement("DELETE FROM " + t->data + " WHERE rid = ?1");
                StatementReset reset{s};
                s.bindInt(1, rid);
                if (s.stepLater() != SQLITE_DONE)
                    fail(QStringLiteral("internal"), QStringLiteral("Cannot delete"));
            }
        } else {
            Stmt s = statement("DELETE FROM " + t->data + " WHERE parent = ?1 AND id = ?2");
            StatementReset reset{s};
            s.bindText(1, parentUtf8.constData(), int(parentUtf8.size()));
            s.bindText(2, idUtf8.constData(), int(idUtf8.size()));
            const int rc = s.stepLater();
            if (rc != SQLITE_DONE)
                fail(codeFor(rc), QStringLiteral("Cannot delete"));
        }
    } else {
        // The sort keys of the fields the table keeps columns for, from the new document.
        std::vector<std::optional<std::string>> keys;
        keys.reserve(t->keyColumns.size());
        for (const auto &[field, column] : t->keyColumns) {
            std::string key;
            if (detail::storedFieldKey(blob.data(), qsizetype(blob.size()), utf8(field), key))
                keys.emplace_back(std::move(key));
            else
                keys.emplace_back();
        }
        auto bindKeys = [&](Stmt &s, int first) {
            for (size_t i = 0; i < keys.size(); ++i) {
                if (keys[i])
                    s.bindBlob(first + int(i), keys[i]->data(), int(keys[i]->size()));
                else
                    s.bindNull(first + int(i));
            }
        };
        if (needExisting && existing) {
            std::string sql = "UPDATE " + t->data + " SET data = ?2";
            for (size_t i = 0; i < t->keyColumns.size(); ++i)
                sql += ", " + t->keyColumns[i].second + " = ?" + std::to_string(i + 3);
            Stmt s = statement(sql + " WHERE rid = ?1");
            StatementReset reset{s};
            s.bindInt(1, rid);
            s.bindBlob(2, blob.data(), int(blob.size()));
            bindKeys(s, 3);
            const int rc = s.stepLater();
            if (rc != SQLITE_DONE)
                fail(codeFor(rc), QStringLiteral("Cannot write"));
        } else {
            std::string columns = "parent, id, data", values = "?1, ?2, ?3", updates = "data = excluded.data";
            for (size_t i = 0; i < t->keyColumns.size(); ++i) {
                const std::string &column = t->keyColumns[i].second;
                columns += ", " + column;
                values += ", ?" + std::to_string(i + 4);
                updates += ", " + column + " = excluded." + column;
            }
            std::string sql = "INSERT INTO " + t->data + "(" + columns + ") VALUES(" + values + ")";
            if (!needExisting)
                sql += " ON CONFLICT(parent, id) DO UPDATE SET " + updates;
            Stmt s = statement(sql);
            StatementReset reset{s};
            s.bindText(1, parentUtf8.constData(), int(parentUtf8.size()));
            s.bindText(2, idUtf8.constData(), int(idUtf8.size()));
            s.bindBlob(3, blob.data(), int(blob.size()));
            bindKeys(s, 4);
            if (const int rc = s.stepLater(); rc != SQLITE_DONE)
                fail(codeFor(rc), QStringLiteral("Cannot write"));
            // A database server says the row's number only when asked, which would cost the
            // insert a round trip of its own: the array index's rows of a new document find it by
            // its path instead (storeArrayKeys()).
            rid = m_storage->returnsRowIds() ? 0 : m_storage->lastInsertedRow();
        }
    }
}

void Engine::storeArrayKeys(const TableInfo &table, qint64 rid, const QString &parentKey, const QString &id,
                            const ArrayKeys &removedKeys, const ArrayKeys &addedKeys)
{
    const TableInfo *t = &table;
    if (!removedKeys.empty()) {
        Stmt s = statement("DELETE FROM " + t->arrays + " WHERE field = ?1 AND elem = ?2 AND rid = ?3");
        for (const auto &[field, elem] : removedKeys) {
            StatementReset reset{s};
            s.bindText(1, field.data(), int(field.size()));
            s.bindBlob(2, elem.data(), int(elem.size()));
            s.bindInt(3, rid);
            if (s.stepLater() != SQLITE_DONE)
                fail(QStringLiteral("internal"), QStringLiteral("Cannot unindex array"));
        }
    }
    if (!addedKeys.empty()) {
        // (0: a new row on a database server, which its path finds.)
        const bool byPath = rid == 0 && m_storage->returnsRowIds();
        Stmt s = statement(byPath ? "INSERT OR IGNORE INTO " + t->arrays + "(field, elem, rid) SELECT ?1, ?2, rid FROM "
                                        + t->data + " WHERE parent = ?3 AND id = ?4"
                                  : "INSERT OR IGNORE INTO " + t->arrays + "(field, elem, rid) VALUES(?1, ?2, ?3)");
        const QByteArray parentUtf8 = byPath ? parentKey.toUtf8() : QByteArray();
        const QByteArray idUtf8 = byPath ? id.toUtf8() : QByteArray();
        for (const auto &[field, elem] : addedKeys) {
            StatementReset reset{s};
            s.bindText(1, field.data(), int(field.size()));
            s.bindBlob(2, elem.data(), int(elem.size()));
            if (byPath) {
                s.bindText(3, parentUtf8.constData(), int(parentUtf8.size()));
                s.bindText(4, idUtf8.constData(), int(idUtf8.size()));
            } else {
                s.bindInt(3, rid);
            }
            if (s.stepLater() != SQLITE_DONE)
                fail(QStringLiteral("internal"), QStringLiteral("Cannot index array"));
        }
    }
}

void Engine::applyWrite(const WriteOp &op, const Identity &caller, const QDateTime &now, std::vector<Change> &changes)
{
    const QString collectionId = path::lastSegment(op.collectionPath);
    const QString parentKey = path::key(op.collectionPath);
    const bool ruled = !caller.isAdmin;
    TableInfo *t = table(collectionId, false);
    if (!t) {
        if (op.kind == WriteOp::Kind::Update)
            throw refusalAsIfMissing(op, caller, now);
        if (op.kind == WriteOp::Kind::Delete) {
            if (ruled) {
                RuleRequest r;
                r.operation = RuleRequest::Operation::Delete;
                r.path = op.collectionPath + QLatin1Char('/') + op.id;
                r.caller = caller;
                equipRequest(r);
                if (!m_rules.allows(r))
                    throw denied();
            }
            return;
        }
        if (m_lookingAhead)
            return;
        t = &createTable(collectionId);
    }
    const bool arrays = !t->arrayFields.empty();
    const bool needExisting = ruled || arrays || op.kind == WriteOp::Kind::Merge || op.kind == WriteOp::Kind::Update;

    qint64 rid = 0;
    std::optional<QByteArray> existing;
    if (needExisting)
        existing = readBlob(*t, parentKey, op.id, &rid);
    // What is kept of it is no longer what a read gives once it is written below.
    if (m_keepingReads && !m_lookingAhead)
        m_keptReads.erase(keptDocument(*t, parentKey.toUtf8(), op.id.toUtf8()));

    // The new stored document.
    std::string &blob = m_buffer;
    blob.clear();
    std::optional<Fields> incoming;
    // The written document as the rules had it (decoded from what is stored).
    std::optional<Fields> decoded;
    // The existing document decoded, once, for a merge or an update and for the rules.
    std::optional<Fields> before;
    switch (op.kind) {
    case WriteOp::Kind::Set:
        if (detail::containsSentinel(op.data)) {
            incoming = detail::resolveSet(op.data, now);
            detail::encodeDocument(blob, *incoming);
        } else {
            detail::encodeDocument(blob, op.data);
        }
        break;
    case WriteOp::Kind::Merge: {
        if (existing)
            before = detail::decodeDocument(*existing);
        // (A copy shares the decoded values until the merge changes them.)
        Fields doc = before ? *before : Fields();
        detail::applyMerge(doc, op.data, now);
        detail::encodeDocument(blob, doc);
        break;
    }
    case WriteOp::Kind::Update: {
        if (!existing)
            throw refusalAsIfMissing(op, caller, now);
        before = detail::decodeDocument(*existing);
        Fields doc = *before;
        detail::applyUpdate(doc, op.data, now);
        detail::encodeDocument(blob, doc);
        break;
    }
    case WriteOp::Kind::Delete:
        break;
    }

    // A caller's new document of a collection whose fields the backend vouches for gets them
    // from the backend, before the rules judge it.
    if (ruled && !existing && op.kind != WriteOp::Kind::Delete && m_rules.fillsServerFields(collectionId)) {
        RuleRequest f;
        f.operation = RuleRequest::Operation::Create;
        f.path = op.collectionPath + QLatin1Char('/') + op.id;
        f.caller = caller;
        Fields filled = detail::decodeDocument(blob.data(), qsizetype(blob.size()));
        if (m_rules.fillServerFields(f, now, filled)) {
            blob.clear();
            detail::encodeDocument(blob, filled);
        }
    }

    if (ruled) {
        RuleRequest r;
        r.operation = op.kind == WriteOp::Kind::Delete ? RuleRequest::Operation::Delete
                      : existing                      ? RuleRequest::Operation::Update
                                                      : RuleRequest::Operation::Create;
        r.path = op.collectionPath + QLatin1Char('/') + op.id;
        r.caller = caller;
        equipRequest(r);
        if (existing)
            r.existing = before ? std::move(*before) : detail::decodeDocument(*existing);
        if (op.kind != WriteOp::Kind::Delete)
            r.incoming = detail::decodeDocument(blob.data(), qsizetype(blob.size()));
        if (!m_rules.allows(r)) {
            // A document the caller may not read is answered for as if it were missing.
            if (existing && sight(caller, r.path, existing) != Sight::Shown)
                throw refusalAsIfMissing(op, caller, now);
            throw denied();
        }
        decoded = std::move(r.incoming);
    }
    // (Looking ahead: what the write reads is known.)
    if (m_lookingAhead)
        return;

    // Array memberships before and after.
    ArrayKeys removedKeys, addedKeys;
    if (arrays)
        arrayChanges(*t, op, existing, blob, removedKeys, addedKeys);

    storeRow(t, op, parentKey, needExisting, existing, blob, rid);

    storeArrayKeys(*t, rid, parentKey, op.id, removedKeys, addedKeys);

    if (m_recording) {
        Written written;
        if (op.kind != WriteOp::Kind::Delete) {
            written.blob = QByteArray(blob.data(), qsizetype(blob.size()));
            written.decoded = std::move(decoded);
        }
        m_recording->emplace_back(op.collectionPath + QLatin1Char('/') + op.id, std::move(written));
    }
    if (!m_listeners.empty())
        changes.push_back(Change{collectionId, parentKey, op.id});
}

void Engine::keepWritten(WrittenDocs &written)
{
    for (auto &[documentPath, doc] : written)
        m_lastWritten.insert(documentPath, std::move(doc));
    written.clear();
}

qint64 Engine::commit(const ClientState &client, const std::vector<WriteOp> &ops,
                      const std::vector<TransactionRead> *reads)
{
    return commit(client, ops, reads, nullptr).version;
}

void Engine::ReadsAhead::ask(std::string key, const std::function<std::unique_ptr<ServerStatement>()> &statement)
{
    // (Within what one round trip carries; the rest is read when asked for.)
    constexpr size_t MostTogether = 1000;
    missing->push_back(key);
    if (statements.size() < MostTogether && asked.insert(key).second) {
        statements.push_back(statement());
        keys.push_back(std::move(key));
    }
}

void Engine::lookAhead(const CommitsAhead &commits, const std::vector<bool> &which, ReadsAhead &reads)
{
    const QDateTime now = m_clock.now().toUTC();
    std::vector<Change> none;
    reads.missed.assign(commits.size(), {});
    m_lookingAhead = &reads;
    const auto looked = qScopeGuard([this] { m_lookingAhead = nullptr; });
    for (size_t i = 0; i < commits.size(); ++i) {
        const CommitAhead &commit = commits[i];
        if (!which[i] || commit.ops->size() > size_t(WriteBatch::MaxWrites))
            continue;
        reads.missing = &reads.missed[i];
        if (const MutationKey *mutation = commit.mutation) {
            const QByteArray uid = mutation->uid.toUtf8();
            const QByteArray client = mutation->clientId.toUtf8();
            std::string key = keptBatch(uid, client);
            if (!m_keptReads.count(key)) {
                reads.ask(std::move(key), [&] {
                    auto s = m_server->prepare("SELECT mutation, version FROM docdb_clients WHERE uid = ?1 AND client = ?2");
                    s->bindText(1, std::string_view(uid.constData(), size_t(uid.size())));
                    s->bindText(2, std::string_view(client.constData(), size_t(client.size())));
                    return s;
                });
            }
        }
        for (const WriteOp &op : *commit.ops) {
            try {
                applyWrite(op, *commit.caller, now, none);
            } catch (...) {
                // Refused (or not to be made): the commit goes no further.
                break;
            }
        }
    }
}

std::vector<bool> Engine::keepAhead(ReadsAhead &reads, const std::vector<int> &codes)
{
    for (size_t i = 0; i < reads.statements.size(); ++i) {
        // (A failed read fails the write, which forgets what it kept.)
        const int rc = i < codes.size() ? codes[i] : SQLITE_ERROR;
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            fail(codeFor(rc), QStringLiteral("Cannot read a document"));
        KeptRead &kept = m_keptReads[reads.keys[i]];
        kept = KeptRead();
        if (rc != SQLITE_ROW)
            continue;
        const ServerStatement &row = *reads.statements[i];
        kept.found = true;
        if (reads.keys[i].front() == '\1') {
            kept.mutation = row.integer(0);
            kept.version = row.integer(1);
        } else {
            kept.rid = row.integer(0);
            const std::string_view data = row.bytes(1);
            kept.blob = QByteArray(data.data(), qsizetype(data.size()));
        }
    }
    std::vector<bool> again(reads.missed.size(), false);
    for (size_t c = 0; c < reads.missed.size(); ++c) {
        for (const std::string &key : reads.missed[c]) {
            const auto kept = m_keptReads.find(key);
            if (key.front() != '\1' && kept != m_keptReads.end() && kept->second.found)
                again[c] = true;
        }
    }
    return again;
}

void Engine::keepReads(const CommitsAhead &commits)
{
    // (Kept only while the transaction holds the version counter, which every writer takes.)
    if (!m_server || !m_lockedVersion)
        return;
    m_keepingReads = true;
    // Looked at with the lock, or not at all yet.
    std::vector<bool> look = std::exchange(m_readAgain, {});
    if (look.size() != commits.size())
        look.assign(commits.size(), true);
    // (A few times at most: each look finds what the lookups of the one before named.)
    for (int round = 0; round < 3 && std::find(look.begin(), look.end(), true) != look.end(); ++round) {
        ReadsAhead reads;
        lookAhead(commits, look, reads);
        if (reads.statements.empty())
            return;
        std::vector<ServerStatement *> together;
        together.reserve(reads.statements.size());
        for (const std::unique_ptr<ServerStatement> &statement : reads.statements)
            together.push_back(statement.get());
        look = keepAhead(reads, m_server->stepTogether(together));
    }
}

CommitResult Engine::applyCommit(const Identity &caller, const std::vector<WriteOp> &ops,
                                 const std::vector<TransactionRead> *reads, const MutationKey *mutation,
                                 const QDateTime &now, std::vector<Change> &changes)
{
    if (mutation) {
        const auto kept = m_keepingReads ? m_keptReads.find(keptBatch(mutation->uid.toUtf8(), mutation->clientId.toUtf8()))
                                         : m_keptReads.end();
        if (kept != m_keptReads.end()) {
            if (kept->second.found && kept->second.mutation >= mutation->mutationId)
                return CommitResult{kept->second.version, true};
        } else {
            Stmt s = statement("SELECT mutation, version FROM docdb_clients WHERE uid = ?1 AND client = ?2");
            StatementReset reset{s};
            s.bindUtf8(1, mutation->uid.toUtf8());
            s.bindUtf8(2, mutation->clientId.toUtf8());
            const int rc = s.step();
            if (rc == SQLITE_ROW && s.integer(0) >= mutation->mutationId)
                return CommitResult{s.integer(1), true};
            if (rc != SQLITE_ROW && rc != SQLITE_DONE)
                fail(codeFor(rc), QStringLiteral("Cannot read the batch's number"));
        }
    }
    if (reads) {
        for (const TransactionRead &read : *reads) {
            TableInfo *t = table(path::lastSegment(read.collectionPath), false);
            std::optional<QByteArray> current = t ? readBlob(*t, path::key(read.collectionPath), read.id) : std::nullopt;
            // As the caller read it: a document hidden from them was read as missing.
            readAs(caller, read.collectionPath + QLatin1Char('/') + read.id, current);
            if (read.isRevision && current)
                current = revisionOf(*current);
            if (current != read.blob)
                throw TransactionConflict{};
        }
    }
    for (const WriteOp &op : ops)
        applyWrite(op, caller, now, changes);
    const qint64 version = recordChanges(ops);
    if (mutation) {
        Stmt s = statement("INSERT INTO docdb_clients(uid, client, mutation, version) VALUES(?1, ?2, ?3, ?4) "
                                  "ON CONFLICT(uid, client) DO UPDATE SET mutation = excluded.mutation, "
                                  "version = excluded.version");
        StatementReset reset{s};
        s.bindUtf8(1, mutation->uid.toUtf8());
        s.bindUtf8(2, mutation->clientId.toUtf8());
        s.bindInt(3, mutation->mutationId);
        s.bindInt(4, version);
        if (s.stepLater() != SQLITE_DONE)
            fail(QStringLiteral("internal"), QStringLiteral("Cannot record the batch's number"));
        if (m_keepingReads)
            m_keptReads.erase(keptBatch(mutation->uid.toUtf8(), mutation->clientId.toUtf8()));
    }
    return CommitResult{version, false};
}

CommitResult Engine::commit(const ClientState &client, const std::vector<WriteOp> &ops,
                            const std::vector<TransactionRead> *reads, const MutationKey *mutation)
{
    settleCommits();
    if (reads)
        requireServer(client);
    return commitAs(client.caller(), ops, reads, mutation);
}

BackendError Engine::outcomeUnknown()
{
    return BackendError(QStringLiteral("deadline-exceeded"),
                        QStringLiteral("O banco de dados do servidor não confirmou a gravação: ela pode ter sido feita ou não."));
}

CommitResult Engine::commitAs(const Identity &caller, const std::vector<WriteOp> &ops,
                              const std::vector<TransactionRead> *reads, const MutationKey *mutation)
{
    for (bool again = false;; again = true) {
        connectionLost();
        m_commitUnknown = false;
        try {
            return commitOnce(caller, ops, reads, mutation);
        } catch (const BackendError &) {
            // The connection went: the database restarted since the last operation, or went
            // away during this one. Nothing of the write is stored unless its COMMIT may have
            // run; then only a batch with an applied-batch key goes again (it is recognised if it
            // was stored).
            if (std::exchange(m_commitUnknown, false) && !mutation)
                throw outcomeUnknown();
            if (!connectionLost() || again)
                throw;
            if (!m_storage->reconnect())
                throw Storage::unreachable();
        }
    }
}

CommitResult Engine::commitOnce(const Identity &caller, const std::vector<WriteOp> &ops,
                                const std::vector<TransactionRead> *reads, const MutationKey *mutation)
{
    trimStatements();
    if (ops.size() > size_t(WriteBatch::MaxWrites))
        throw invalid(QStringLiteral("At most %1 writes can be committed together").arg(WriteBatch::MaxWrites));
    const QDateTime now = m_clock.now().toUTC();
    std::vector<Change> changes;
    WrittenDocs written;
    const CommitsAhead ahead{{&caller, &ops, mutation}};
    beginWrite(true, &ahead);
    try {
        // The team server answers with the documents written: kept as they are written.
        m_recording = m_groupCommits ? &written : nullptr;
        keepReads(ahead);
        const CommitResult result = applyCommit(caller, ops, reads, mutation, now, changes);
        m_recording = nullptr;
        if (result.duplicate) {
            rollbackWrite();
            return result;
        }
        commitWrite();
        if (m_changeFeed) {
            noteOwnVersions(result.version);
            committed();
        }
    } catch (...) {
        m_recording = nullptr;
        rollbackWrite();
        throw;
    }
    keepWritten(written);
    m_writesSinceSizing += int(ops.size());
    if (m_writesSinceSizing >= 20000) {
        m_writesSinceSizing = 0;
        m_storage->sizeCache();
    }
    notifyLocal(changes);
    return CommitResult{m_changeFeed ? m_version : 0, false};
}

struct Engine::QueuedCommit
{
    // Who asked, as they were when they asked (a request after it may change the connection's
    // caller before the group is applied).
    Identity caller;
    std::vector<WriteOp> ops;
    std::optional<MutationKey> mutation;
    CommitResult result;
    std::exception_ptr error;
    bool done = false;
    std::coroutine_handle<> waiting;
};

Engine::CommitsAhead Engine::aheadOf(const std::vector<std::shared_ptr<QueuedCommit>> &group)
{
    CommitsAhead ahead;
    ahead.reserve(group.size());
    for (const std::shared_ptr<QueuedCommit> &queued : group)
        ahead.push_back({&queued->caller, &queued->ops, queued->mutation ? &*queued->mutation : nullptr});
    return ahead;
}

QCoro::Task<> Engine::write(std::shared_ptr<const ClientState> client, std::vector<WriteOp> ops)
{
    commit(*client, ops);
    co_return;
}

QCoro::Task<> Engine::transactionCommit(std::shared_ptr<const ClientState> client, std::vector<WriteOp> ops,
                                        std::vector<TransactionRead> reads)
{
    commit(*client, ops, &reads);
    co_return;
}

namespace {

// Waits for a queued commit's turn; gives its result or throws its error.
template<typename Queued>
struct CommitApplied
{
    std::shared_ptr<Queued> queued;
    bool await_ready() const noexcept { return queued->done; }
    void await_suspend(std::coroutine_handle<> h) noexcept { queued->waiting = h; }
    CommitResult await_resume() const
    {
        if (queued->error)
            std::rethrow_exception(queued->error);
        return queued->result;
    }
};

} // namespace

QCoro::Task<CommitResult> Engine::commitQueued(std::shared_ptr<const ClientState> client, std::vector<WriteOp> ops,
                                               std::optional<MutationKey> mutation, bool othersWaiting)
{
    if (!m_groupCommits)
        co_return commit(*client, ops, nullptr, mutation ? &*mutation : nullptr);
    auto queued = std::make_shared<QueuedCommit>();
    queued->caller = client->caller();
    queued->ops = std::move(ops);
    queued->mutation = std::move(mutation);
    m_queuedCommits.push_back(queued);
    if (m_durable && !m_syncer && m_queuedCommits.size() < m_expectedGroup) {
        // Each group costs a sync of the log: the callers of the last group were answered
        // together and send their next commits together, so the group waits for them (a moment
        // at most: see gather()).
        if (!m_gatherTimer->isActive())
            m_gatherTimer->start();
    } else if (m_syncer && m_syncAsked > m_syncedVersion && m_queuedCommits.size() < m_syncCohort) {
        // A sync is under way: this commit is answered after the next one whenever it goes in,
        // so it waits for the others of its callers' cohort, or for the sync to end
        // (logSynced()), and they all go into one transaction, its pages written to the log once.
    } else if (!othersWaiting) {
        // Nothing behind it to wait for: the group closes now, without a turn's delay. The
        // listeners look at it once this caller was answered too (its request does that).
        applyQueuedCommits(true);
    } else if (m_flushPostedFor != m_groupsTaken) {
        // After the messages already waiting: those that came in the same turn join the group.
        const quint64 group = m_groupsTaken;
        m_flushPostedFor = group;
        QMetaObject::invokeMethod(
            this,
            [this, group] {
                if (m_groupsTaken == group)
                    flushCommits(true);
            },
            Qt::QueuedConnection);
    }
    CommitApplied<QueuedCommit> applied{queued};
    co_return co_await applied;
}

void Engine::gather()
{
    // The commits expected did not all come: the group closes with those that did, and the
    // next one expects as many.
    m_expectedGroup = std::max<size_t>(1, m_queuedCommits.size());
    flushCommits(true);
}

void Engine::flushCommits(bool mayWait)
{
    if (applyQueuedCommits(mayWait))
        deliverPending();
}

bool Engine::applyQueuedCommits(bool mayWait)
{
    if (m_queuedCommits.empty() || m_applyingGroup)
        return false;
    if (mayWait) {
        if (writerBusy())
            return false;
    } else {
        // Applied now, waiting on the database if need be: a retry planned has nothing to do.
        if (m_writerRetry)
            m_writerRetry->stop();
        m_writerWaitSince.invalidate();
    }
    const std::vector<std::shared_ptr<QueuedCommit>> group = std::exchange(m_queuedCommits, {});
    ++m_groupsTaken;
    m_commitsApplied += group.size();
    if (m_durable) {
        m_gatherTimer->stop();
        m_expectedGroup = group.size();
    }
    m_applyingGroup = true;
    {
        // Cleared however the group ends: left set, every later commit would wait behind it
        // for good.
        const auto applied = qScopeGuard([this] {
            m_applyingGroup = false;
            // A write begun for the group that none of its commits took (each was refused before
            // its transaction began) leaves the version counter to the other writers.
            if (std::exchange(m_writeBegun, false))
                rollbackWrite();
        });
        applyGroup(group);
    }
    // Every result is known (and stored) before the first caller hears of its own, and every
    // caller is answered before the listeners look at what the group changed.
    m_answeringGroup = true;
    for (const std::shared_ptr<QueuedCommit> &queued : group) {
        queued->done = true;
        if (queued->waiting)
            std::exchange(queued->waiting, {}).resume();
    }
    m_answeringGroup = false;
    // What they wrote is kept until the commit that closed the group (when it did, it is
    // answered after this) has made its answer too: see deliverPending().
    return true;
}

void Engine::applyGroup(const std::vector<std::shared_ptr<QueuedCommit>> &group)
{
    auto alone = [this](QueuedCommit &queued) {
        try {
            queued.result = commitAs(queued.caller, queued.ops, nullptr, queued.mutation ? &*queued.mutation : nullptr);
            queued.error = nullptr;
        } catch (...) {
            queued.error = std::current_exception();
        }
    };
    if (group.size() == 1) {
        alone(*group.front());
        return;
    }
    trimStatements();
    const QDateTime now = m_clock.now().toUTC();
    const CommitsAhead ahead = aheadOf(group);
    try {
        beginWrite(true, &ahead);
    } catch (...) {
        for (const std::shared_ptr<QueuedCommit> &queued : group)
            queued->error = std::current_exception();
        return;
    }
    std::vector<Change> changes;
    std::optional<qint64> lastVersion;
    int written = 0;
    bool lost = false;
    try {
        keepReads(ahead);
    } catch (...) {
        lost = true;
    }
    // The documents the commits that are stored wrote, in their order.
    WrittenDocs writtenDocs, ownDocs;
    for (const std::shared_ptr<QueuedCommit> &queued : group) {
        if (lost)
            break;
        if (queued->ops.size() > size_t(WriteBatch::MaxWrites)) {
            queued->error = std::make_exception_ptr(
                invalid(QStringLiteral("At most %1 writes can be committed together").arg(WriteBatch::MaxWrites)));
            continue;
        }
        const size_t changesBefore = changes.size();
        const quint64 schemaBefore = m_schemaChanges;
        const std::optional<qint64> versionBefore = m_writeVersion;
        try {
            m_storage->openSavepoint("queued_commit");
            ownDocs.clear();
            m_recording = &ownDocs;
            queued->result = applyCommit(queued->caller, queued->ops, nullptr,
                                         queued->mutation ? &*queued->mutation : nullptr, now, changes);
            m_recording = nullptr;
            m_storage->releaseSavepoint("queued_commit");
            std::move(ownDocs.begin(), ownDocs.end(), std::back_inserter(writtenDocs));
            if (!queued->result.duplicate) {
                // A commit without writes takes no number of its own: it stands at the latest.
                if (lastVersion && queued->result.version < *lastVersion)
                    queued->result.version = *lastVersion;
                lastVersion = queued->result.version;
                written += int(queued->ops.size());
            }
        } catch (...) {
            m_recording = nullptr;
            queued->error = std::current_exception();
            changes.resize(changesBefore);
            // Its number is the next commit's (the savepoint's rollback takes back its rows).
            m_writeVersion = versionBefore;
            // What the savepoint read and wrote is undone: what was kept may be of it.
            m_keptReads.clear();
            // Some failures (a full disk, an I/O error) end the whole transaction in SQLite.
            if (!inTransaction()) {
                lost = true;
                break;
            }
            try {
                if (m_storage->undoSavepoint("queued_commit") != SQLITE_OK)
                    fail(QStringLiteral("internal"), QStringLiteral("Cannot undo a refused commit"));
                if (m_schemaChanges != schemaBefore) {
                    // Its tables, columns or indexes are gone again.
                    loadCatalog();
                    m_catalogDirty = true;
                }
            } catch (...) {
                lost = true;
                break;
            }
        }
    }
    bool unknown = false;
    if (!lost) {
        m_commitUnknown = false;
        try {
            commitWrite();
        } catch (...) {
            lost = true;
            unknown = std::exchange(m_commitUnknown, false);
        }
    }
    if (lost) {
        // Nothing of the group is stored: each commit runs again on its own, as it would have
        // without the others. When the database's connection went during the COMMIT, the group
        // may be stored: only the commits with an applied-batch key go again (a stored one is
        // recognised by it); the others are answered that their outcome is unknown.
        try {
            rollbackWrite();
        } catch (...) {
            // The transaction is gone, but the catalog the group changed could not be read
            // again (the connection lost once more): it stays stale, so the next write reads it
            // first (beginWrite()), and each commit below meets that or the failure itself.
        }
        for (const std::shared_ptr<QueuedCommit> &queued : group) {
            queued->result = CommitResult();
            if (unknown && !queued->mutation) {
                queued->error = std::make_exception_ptr(outcomeUnknown());
                continue;
            }
            alone(*queued);
        }
        return;
    }
    if (m_changeFeed && lastVersion) {
        noteOwnVersions(*lastVersion);
        committed();
    }
    keepWritten(writtenDocs);
    m_writesSinceSizing += written;
    if (m_writesSinceSizing >= 20000) {
        m_writesSinceSizing = 0;
        m_storage->sizeCache();
    }
    notifyLocal(changes);
}

} // namespace vindral::docdb
