// Benchmark of the document database against raw SQLite doing the same work.
//
// Usage: bench_docdb [COUNT...] (default: 10000 100000). For each count, both sides are filled
// with the same COUNT documents in fresh files and every case is measured; the case names carry
// the count ("count@100k ratio=R"). A million documents is a separate, longer run
// (bench_docdb 1000000). Besides the timings, file_size_per_document compares the bytes each side
// needs per document once filled (after a checkpoint). Both sides size their page cache the same
// way, from the file's size, so the ratios measure the layout and the work, not the cache.
//
// Documents are made from their number, so that a million of them need not be held at once. The
// raw side is a plain table with one column per field (tags also in a side table) and the indexes
// each query needs; it binds the fields of the application's maps on the way in and builds a QVariantMap per row on the way out, since that is
// what code using SQLite directly would have to do too. Each case runs a few rounds on both
// sides and keeps the best time of each. Output: one line "NAME ratio=R" per case (ours divided
// by raw), then "worst ratio=R"; the times go to stderr.

#include "BenchSupport.h"
#include "backend/docdb/Database.h"
#include "device/Connectivity.h"
#include "core/Clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <functional>
#include <optional>

using namespace vindral;
using namespace vindral::docdb;

namespace {

// run() sets this before making any document. makeDocument() scales dates and amounts by it, so
// the same number i gives different fields under different counts.
int DocumentCount = 100000;
QString g_suffix;
// The fill loop runs count / BatchSize whole batches, so main() accepts nothing but multiples of
// this; a remainder would go unwritten while still being counted in DocumentCount.
constexpr int BatchSize = 500;
// Document i belongs to user i % Users, so a user owns count / 1000 documents: 10 at a count of
// 10000, which leaves a limit of 20 unfilled, and 100 at 100000.
constexpr int Users = 1000;
constexpr int Tags = 2000;
const char *const Statuses[] = {"a_iniciar", "em_andamento", "paralisada", "concluida"};
const QDateTime Epoch(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC);

struct Doc
{
    QString id;
    QVariantMap fields;
};

// Padding to four digits makes text order agree with numeric order: u0007 sorts before u0123.
QString userId(int u)
{
    return QStringLiteral("u%1").arg(u, 4, 10, QLatin1Char('0'));
}

QString tag(int t)
{
    return QStringLiteral("t%1").arg(t);
}

// One SplitMix64 step. The arithmetic wraps modulo 2^64 and each operation can be undone, so
// different inputs give different outputs and neighbouring numbers end up far apart.
quint64 mix(quint64 x)
{
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

// Document number i: a random-looking 20-character id and fields spread over users, statuses,
// dates, amounts and tags.
Doc makeDocument(int i)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    Doc d;
    quint64 h = mix(quint64(i) * 2 + 20260115);
    for (int c = 0; c < 20; ++c) {
        // Ten base-62 characters use up about 60 of the 64 bits, leaving h below 22. Without
        // mixing again, the characters after the eleventh would all be 'A'.
        if (c == 10)
            h = mix(h);
        d.id.append(QLatin1Char(alphabet[h % 62]));
        h /= 62;
    }
    // 7919 is prime, so unless the count is a multiple of it, this maps the numbers 0 to count - 1
    // onto themselves in shuffled order, and dates and amounts do not follow insertion order. At a
    // count of 10000, document 2 gives 15838 % 10000 = 5838: 5838 minutes after Epoch and an
    // amount of 583.8. The product is taken in 64 bits because it passes the range of int from
    // about i = 271000.
    const int scrambled = int((qint64(i) * 7919) % DocumentCount);
    // The multipliers 7 and 13 share no factor with 1000 and 2000, so responsavel and the second
    // tag are spread as evenly as the first ones. Document 1001 has user u0001, responsavel u0007
    // and tags t1001 and t1020. The two tag numbers differ by 12i + 7, which is odd, so with 2000
    // tags they can't coincide; usuario_id and responsavel do coincide when i is a multiple of
    // 500.
    d.fields = {
        {QStringLiteral("usuario_id"), userId(i % Users)},
        {QStringLiteral("responsavel"), userId(int((qint64(i) * 7) % Users))},
        {QStringLiteral("status"), QString::fromLatin1(Statuses[i % 4])},
        {QStringLiteral("data"), Epoch.addSecs(qint64(scrambled) * 60)},
        {QStringLiteral("valor"), scrambled / 10.0},
        {QStringLiteral("nome"), QStringLiteral("Documento %1").arg(i)},
        {QStringLiteral("n"), qint64(i)},
        {QStringLiteral("ativo"), i % 3 != 0},
        {QStringLiteral("tags"), QStringList{tag(i % Tags), tag(int((qint64(i) * 13 + 7) % Tags))}},
    };
    return d;
}

// The page cache both sides use: a quarter of the file, from 32 MiB up to 256 MiB.
qint64 cacheKiB(const QString &file)
{
    // Pages not yet checkpointed are in the -wal file, so it counts towards the size; a file that
    // does not exist adds 0.
    const qint64 bytes = QFileInfo(file).size() + QFileInfo(file + QStringLiteral("-wal")).size();
    // The result is in KiB, the unit of a negative cache_size. Files up to 128 MiB get the 32 MiB
    // floor, a 400 MiB file gets 102400 KiB, and from 1 GiB on the ceiling applies.
    return std::clamp<qint64>(bytes / 4 / 1024, 32 * 1024, 256 * 1024);
}

// ---- raw SQLite ------------------------------------------------------------------------------

class Raw
{
public:
    // Needs a fresh file: the CREATE statements have no IF NOT EXISTS, and exec() ends the process
    // if one fails.
    explicit Raw(const QString &file)
    {
        sqlite3_open(file.toUtf8().constData(), &db);
        exec("PRAGMA journal_mode=WAL");
        // In WAL mode this setting syncs at checkpoints and not at every commit.
        exec("PRAGMA synchronous=NORMAL");
        // A negative value is in KiB, so this is 32 MiB, the floor of cacheKiB(). run() sets it
        // again once the filled file's size is known.
        exec("PRAGMA cache_size=-32768");
        // With no INTEGER PRIMARY KEY the table keeps its implicit rowid, which tags.doc refers to
        // and the paging query uses to break ties. The tags column holds the whole list joined by
        // newlines, so a row can be read back without a join.
        exec("CREATE TABLE docs(id TEXT NOT NULL UNIQUE, usuario_id TEXT, responsavel TEXT, status TEXT, "
             "data INTEGER, valor REAL, nome TEXT, n INTEGER, ativo INTEGER, tags TEXT)");
        // The table is stored in (tag, doc) order, so the rowids for one tag lie next to each
        // other and no separate index is needed.
        exec("CREATE TABLE tags(tag TEXT NOT NULL, doc INTEGER NOT NULL, PRIMARY KEY(tag, doc)) WITHOUT ROWID");
        // Fits the equality query with its order: reading one user's entries backwards gives data
        // DESC, id DESC, so SQLite can stop at the limit without sorting.
        exec("CREATE INDEX docs_user_data ON docs(usuario_id, data, id)");
        exec("CREATE INDEX docs_responsavel ON docs(responsavel)");
        exec("CREATE INDEX docs_valor ON docs(valor, id)");
        exec("CREATE INDEX docs_status ON docs(status)");
        // SQLite ends each index entry with the rowid, so this index also supplies the (data,
        // rowid) order that paging relies on.
        exec("CREATE INDEX docs_data ON docs(data)");
    }
    ~Raw()
    {
        // Statements go before the connection, since sqlite3_close refuses to close while any are
        // still unfinalized.
        for (auto &[sql, s] : statements)
            sqlite3_finalize(s);
        sqlite3_close(db);
    }

    // A failure ends the process with status 1, so callers have no result to check.
    void exec(const char *sql)
    {
        char *error = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            std::fprintf(stderr, "raw: %s: %s\n", sql, error);
            std::exit(1);
        }
    }

    // Statements are compiled once per SQL text and kept until the destructor, so repeated runs
    // leave compilation out of the timing. The returned statement is shared and belongs to Raw:
    // callers must leave it reset for the next user and must not finalize it.
    sqlite3_stmt *prepare(const char *sql)
    {
        auto it = statements.find(sql);
        if (it != statements.end())
            return it->second;
        sqlite3_stmt *s = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "raw: %s: %s\n", sql, sqlite3_errmsg(db));
            std::exit(1);
        }
        statements.emplace(sql, s);
        return s;
    }

    static void bindText(sqlite3_stmt *s, int i, const QVariant &v)
    {
        const QByteArray b = v.toString().toUtf8();
        // SQLITE_TRANSIENT makes SQLite take its own copy, which is needed because b is gone when
        // this function returns.
        sqlite3_bind_text(s, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }

    // Opens no transaction of its own. The caller wraps it in BEGIN and COMMIT, otherwise the
    // document row and each of its tag rows would be committed separately.
    void insert(const Doc &d)
    {
        sqlite3_stmt *s = prepare("INSERT INTO docs(id, usuario_id, responsavel, status, data, valor, nome, n, ativo, "
                                  "tags) VALUES(?,?,?,?,?,?,?,?,?,?)");
        const QVariantMap &f = d.fields;
        const QByteArray id = d.id.toUtf8();
        // SQLITE_STATIC skips the copy: id lives until after the step, and the next insert binds
        // every parameter again before stepping.
        sqlite3_bind_text(s, 1, id.constData(), int(id.size()), SQLITE_STATIC);
        bindText(s, 2, f.value(QStringLiteral("usuario_id")));
        bindText(s, 3, f.value(QStringLiteral("responsavel")));
        bindText(s, 4, f.value(QStringLiteral("status")));
        sqlite3_bind_int64(s, 5, f.value(QStringLiteral("data")).toDateTime().toMSecsSinceEpoch());
        sqlite3_bind_double(s, 6, f.value(QStringLiteral("valor")).toDouble());
        bindText(s, 7, f.value(QStringLiteral("nome")));
        sqlite3_bind_int64(s, 8, f.value(QStringLiteral("n")).toLongLong());
        sqlite3_bind_int(s, 9, f.value(QStringLiteral("ativo")).toBool());
        const QStringList tags = f.value(QStringLiteral("tags")).toStringList();
        const QByteArray joined = tags.join(QLatin1Char('\n')).toUtf8();
        sqlite3_bind_text(s, 10, joined.constData(), int(joined.size()), SQLITE_STATIC);
        sqlite3_step(s);
        sqlite3_reset(s);
        // Links the tag rows below to the document row just added.
        const qint64 rowid = sqlite3_last_insert_rowid(db);
        // The primary key allows one row per tag and document, so OR IGNORE lets a list that
        // repeats a tag go through with a single row.
        sqlite3_stmt *t = prepare("INSERT OR IGNORE INTO tags(tag, doc) VALUES(?, ?)");
        for (const QString &tg : tags) {
            const QByteArray b = tg.toUtf8();
            sqlite3_bind_text(t, 1, b.constData(), int(b.size()), SQLITE_STATIC);
            sqlite3_bind_int64(t, 2, rowid);
            sqlite3_step(t);
            sqlite3_reset(t);
        }
    }

    // The columns of a "SELECT rowid, <all> FROM docs" row as the application's map.
    static QVariantMap rowMap(sqlite3_stmt *s)
    {
        // Column numbers follow RAW_COLUMNS, where 0 is the rowid, 1 the id and the fields start
        // at 2. The text is copied into a QString, as SQLite's pointer is good only until the next
        // step or reset.
        auto text = [s](int i) {
            return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, i)), sqlite3_column_bytes(s, i));
        };
        // Built on the first call and then shared by all rows, so the maps do not allocate their
        // keys again for each one.
        static const QString kUser = QStringLiteral("usuario_id"), kResp = QStringLiteral("responsavel"),
                             kStatus = QStringLiteral("status"), kData = QStringLiteral("data"),
                             kValor = QStringLiteral("valor"), kNome = QStringLiteral("nome"), kN = QStringLiteral("n"),
                             kAtivo = QStringLiteral("ativo"), kTags = QStringLiteral("tags");
        QVariantMap m;
        m.insert(kUser, text(2));
        m.insert(kResp, text(3));
        m.insert(kStatus, text(4));
        m.insert(kData, QDateTime::fromMSecsSinceEpoch(sqlite3_column_int64(s, 5), Qt::UTC));
        m.insert(kValor, sqlite3_column_double(s, 6));
        m.insert(kNome, text(7));
        m.insert(kN, qint64(sqlite3_column_int64(s, 8)));
        m.insert(kAtivo, sqlite3_column_int(s, 9) != 0);
        // Splitting an empty string would give one empty tag and not an empty list; the documents
        // made here have two tags each.
        QVariantList tags;
        for (const QString &t : text(10).split(QLatin1Char('\n')))
            tags.append(t);
        m.insert(kTags, tags);
        return m;
    }

    // Runs a prepared query whose rows are "rowid, id, <fields>"; returns the documents read.
    struct Row
    {
        // Kept outside the fields as the paging case's position within equal dates.
        qint64 rowid;
        QString id;
        QVariantMap fields;
    };
    // Parameters must be bound anew before each call, because they are cleared at the end. Any
    // step result other than a row ends the loop, and no match gives an empty vector.
    static std::vector<Row> rows(sqlite3_stmt *s)
    {
        std::vector<Row> out;
        while (sqlite3_step(s) == SQLITE_ROW)
            out.push_back(Row{sqlite3_column_int64(s, 0),
                              QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 1)),
                                                sqlite3_column_bytes(s, 1)),
                              rowMap(s)});
        // The reset ends the read and makes the cached statement reusable. Clearing the bindings
        // then drops pointers to the caller's buffers, which were bound without a copy.
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        return out;
    }

    sqlite3 *db = nullptr;
    std::map<std::string, sqlite3_stmt *> statements;
};

// The order is fixed: rows() and rowMap() read by position, so a column added or moved here must
// be changed there too. As a literal it joins with the SQL text around it.
#define RAW_COLUMNS "rowid, id, usuario_id, responsavel, status, data, valor, nome, n, ativo, tags"

// ---- timing ----------------------------------------------------------------------------------

struct Result
{
    QString name;
    double ratio;
};

// Collects the cases of all counts, for main() to pick the worst from.
std::vector<Result> g_results;
qint64 g_sink = 0; // printed at the end, so that no work is optimised away

// Times are in nanoseconds. Ours at 3 ms against 2 ms raw prints 1.50, so above 1 we are slower. A
// raw time of 0 is taken as 1 to avoid dividing by zero.
void report(const QString &name, qint64 ours, qint64 raw)
{
    const double ratio = double(ours) / double(std::max<qint64>(raw, 1));
    g_results.push_back({name + g_suffix, ratio});
    std::printf("%s%s ratio=%.2f\n", qPrintable(name), qPrintable(g_suffix), ratio);
    // Makes each ratio appear as soon as its case ends, even when stdout is a pipe and would be
    // buffered.
    std::fflush(stdout);
    std::fprintf(stderr, "  %-28s ours %9.2f ms   raw %9.2f ms\n", qPrintable(name), ours / 1e6, raw / 1e6);
}

// Best of `rounds` alternating runs of each side.
void compare(const QString &name, int rounds, const std::function<void()> &ours, const std::function<void()> &raw)
{
    // Both start at the largest value so that the first round replaces it. Taking the minimum
    // drops rounds slowed by a cold cache or other load, but it means both functions must be able
    // to run repeatedly.
    qint64 bestOurs = std::numeric_limits<qint64>::max(), bestRaw = std::numeric_limits<qint64>::max();
    for (int r = 0; r < rounds; ++r) {
        bestRaw = std::min(bestRaw, timeNs(raw));
        bestOurs = std::min(bestOurs, timeNs(ours));
    }
    report(name, bestOurs, bestRaw);
}

// Calls data() on every document, as the raw side builds a field map for every row it reads.
qint64 touch(const QuerySnapshot &snap)
{
    qint64 n = 0;
    for (const DocumentSnapshot &d : snap.docs())
        n += d.data().size();
    return n;
}

void run(int count)
{
    DocumentCount = count;
    // Millions are tested first because they also divide by 1000: 2000000 gives @2M, 100000 gives
    // @100k and 1500 gives @1500.
    g_suffix = count % 1000000 == 0 ? QStringLiteral("@%1M").arg(count / 1000000)
               : count % 1000 == 0  ? QStringLiteral("@%1k").arg(count / 1000)
                                    : QStringLiteral("@%1").arg(count);
    std::fprintf(stderr, "%d documents\n", count);
    // Declared before the store and the raw database, so it is destroyed after them and the
    // directory is removed once both are gone.
    QTemporaryDir dir;
    Connectivity connectivity;
    DocumentStore store(dir.filePath(QStringLiteral("docdb.db")), Clock::system(), connectivity);
    // The benchmark's user reads and writes its collection: the rules run, with nothing to refuse.
    store.rules().add(QStringLiteral("obras/{id}"), [](const RuleRequest &r) { return !r.caller.uid.isEmpty(); },
                      [](const RuleRequest &) { return QueryAccess::Allowed; });
    const Identity user = Identity::user(QStringLiteral("bench"), QStringLiteral("bench@vindral.app"));
    // The lambda holds user by reference, so user has to outlive db.
    Database db = store.client([&user] { return user; });
    Raw raw(dir.filePath(QStringLiteral("raw.db")));

    const CollectionReference coll = db.collection(QStringLiteral("obras"));

    const QString kUser = QStringLiteral("usuario_id"), kResp = QStringLiteral("responsavel"),
                  kStatus = QStringLiteral("status"), kData = QStringLiteral("data"), kValor = QStringLiteral("valor"),
                  kTags = QStringLiteral("tags");
    // These builders serve both the warm-up below and the timed cases, which keeps the query
    // shapes the same. A change to one has to be matched in the raw SQL of its case.
    auto eqOrder = [&](const QString &u) { return coll.where(kUser, Op::Equal, u).orderBy(kData, Direction::Descending).limit(20); };
    auto range = [&](double lo) {
        // Half open, like the raw side's >= and <, so an amount of exactly lo + 50 is left out.
        return coll.where(kValor, Op::GreaterOrEqual, lo).where(kValor, Op::Less, lo + 50).orderBy(kValor);
    };
    auto contains = [&](const QString &t) { return coll.where(kTags, Op::ArrayContains, t); };
    auto either = [&](const QString &a, const QString &b) {
        return coll.where(Filter::or_({Filter(kUser, Op::Equal, a), Filter(kResp, Op::Equal, b)}));
    };
    auto byStatus = [&](const QString &s) { return coll.where(kStatus, Op::Equal, s); };
    const Query paged = coll.orderBy(kData).limit(100);

    // The first query of each shape sets up its index (on an existing collection); the raw side
    // declared its indexes up front. Both sides then maintain all their indexes during the fill.
    await(coll.doc(QStringLiteral("seed")).set(makeDocument(0).fields));
    await(eqOrder(userId(0)).get());
    await(range(0).get());
    await(contains(tag(0)).get());
    await(either(userId(0), userId(1)).get());
    await(byStatus(QStringLiteral("em_andamento")).count());
    await(paged.get());
    // The seed carries the fields of document 0 and would otherwise turn up beside it in the
    // results and counts.
    await(coll.doc(QStringLiteral("seed")).remove());

    // Bulk insert, batches of 500 (each batch made before either side's clock runs).
    {
        // Sums over all batches, so this case compares total fill times and not the best of
        // several rounds.
        qint64 rawNs = 0, oursNs = 0;
        std::vector<Doc> batchDocs;
        for (int b = 0; b < DocumentCount / BatchSize; ++b) {
            batchDocs.clear();
            for (int i = b * BatchSize; i < (b + 1) * BatchSize; ++i)
                batchDocs.push_back(makeDocument(i));
            // One transaction per batch, the counterpart of the single WriteBatch commit below.
            rawNs += timeNs([&] {
                raw.exec("BEGIN");
                for (const Doc &d : batchDocs)
                    raw.insert(d);
                raw.exec("COMMIT");
            });
            oursNs += timeNs([&] {
                // Filling the batch is timed as well, because the raw side's time includes binding
                // its values.
                WriteBatch batch = db.batch();
                for (const Doc &d : batchDocs)
                    batch.set(coll.doc(d.id), d.fields);
                await(batch.commit());
            });
        }
        report(QStringLiteral("bulk_insert_500"), oursNs, rawNs);
    }

    // File size per document once filled, both files checkpointed into their main file.
    {
        const QString oursFile = dir.filePath(QStringLiteral("docdb.db")), rawFile = dir.filePath(QStringLiteral("raw.db"));
        sqlite3 *probe = nullptr;
        // A short-lived second connection is enough to checkpoint the store's file while the store
        // stays open. TRUNCATE moves the pages out of the WAL and cuts it to zero length; without
        // this the main file's size would miss them.
        sqlite3_open(oursFile.toUtf8().constData(), &probe);
        sqlite3_exec(probe, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
        sqlite3_close(probe);
        raw.exec("PRAGMA wal_checkpoint(TRUNCATE)");
        const double oursBytes = double(QFileInfo(oursFile).size()) / DocumentCount;
        const double rawBytes = double(QFileInfo(rawFile).size()) / DocumentCount;
        // Printed directly and not through report(), so it does not count towards the worst ratio.
        std::printf("file_size_per_document%s ratio=%.2f\n", qPrintable(g_suffix), oursBytes / rawBytes);
        std::fprintf(stderr, "  %-28s ours %9.1f B    raw %9.1f B\n", "file_size_per_document", oursBytes, rawBytes);
        // Has to come after the fill, when the file has its full size, and before the query cases,
        // which then run with this cache.
        const std::string pragma = "PRAGMA cache_size=-" + std::to_string(cacheKiB(rawFile));
        raw.exec(pragma.c_str());
    }

    // The fixed seed gives the same picks on every run, and both sides use the same list. With
    // 2000 picks among 1000 users, some users repeat.
    QRandomGenerator rng(7);
    std::vector<int> picks(2000);
    for (int &p : picks)
        p = rng.bounded(Users);

    // Each round runs 2000 queries per side, each returning at most 20 documents.
    compare(QStringLiteral("equality_order_limit20"), 5,
            [&] {
                for (int p : picks)
                    g_sink += touch(await(eqOrder(userId(p)).get()));
            },
            [&] {
                sqlite3_stmt *s = raw.prepare("SELECT " RAW_COLUMNS " FROM docs WHERE usuario_id = ? "
                                              "ORDER BY data DESC, id DESC LIMIT 20");
                for (int p : picks) {
                    const QByteArray u = userId(p).toUtf8();
                    sqlite3_bind_text(s, 1, u.constData(), int(u.size()), SQLITE_STATIC);
                    g_sink += qint64(Raw::rows(s).size());
                }
            });

    // Amounts run from 0 to a tenth of the count: each range of 50 holds about 500 documents.
    const double rangeStep = DocumentCount / 10.0 / Users * 0.9;
    compare(QStringLiteral("range_order"), 5,
            [&] {
                for (int i = 0; i < 200; ++i)
                    g_sink += touch(await(range(picks[size_t(i)] * rangeStep).get()));
            },
            [&] {
                sqlite3_stmt *s = raw.prepare("SELECT " RAW_COLUMNS " FROM docs WHERE valor >= ? AND valor < ? "
                                              "ORDER BY valor, id");
                for (int i = 0; i < 200; ++i) {
                    sqlite3_bind_double(s, 1, picks[size_t(i)] * rangeStep);
                    sqlite3_bind_double(s, 2, picks[size_t(i)] * rangeStep + 50);
                    g_sink += qint64(Raw::rows(s).size());
                }
            });

    // Doubling picks of 0 to 999 reaches the even tags from t0 to t1998. A tag is the first one of
    // count / 2000 documents and the second one of as many others, so a query finds about 100
    // documents at 100000.
    compare(QStringLiteral("array_contains"), 5,
            [&] {
                for (int i = 0; i < 500; ++i)
                    g_sink += touch(await(contains(tag(picks[size_t(i)] * 2)).get()));
            },
            [&] {
                sqlite3_stmt *s = raw.prepare("SELECT " RAW_COLUMNS " FROM docs WHERE rowid IN "
                                              "(SELECT doc FROM tags WHERE tag = ?) ORDER BY id");
                for (int i = 0; i < 500; ++i) {
                    const QByteArray t = tag(picks[size_t(i)] * 2).toUtf8();
                    sqlite3_bind_text(s, 1, t.constData(), int(t.size()), SQLITE_STATIC);
                    g_sink += qint64(Raw::rows(s).size());
                }
            });

    // Pairs each pick with the next one, which reads up to index 500 of the 2000. Two neighbours
    // may be the same user. A document matching both conditions appears once in the raw result.
    compare(QStringLiteral("or_two_equalities"), 5,
            [&] {
                for (int i = 0; i < 500; ++i)
                    g_sink += touch(await(either(userId(picks[size_t(i)]), userId(picks[size_t(i) + 1])).get()));
            },
            [&] {
                sqlite3_stmt *s = raw.prepare("SELECT " RAW_COLUMNS " FROM docs WHERE usuario_id = ? OR "
                                              "responsavel = ? ORDER BY id");
                for (int i = 0; i < 500; ++i) {
                    const QByteArray a = userId(picks[size_t(i)]).toUtf8(), b = userId(picks[size_t(i) + 1]).toUtf8();
                    sqlite3_bind_text(s, 1, a.constData(), int(a.size()), SQLITE_STATIC);
                    sqlite3_bind_text(s, 2, b.constData(), int(b.size()), SQLITE_STATIC);
                    g_sink += qint64(Raw::rows(s).size());
                }
            });

    // Twenty queries use each status five times. A status covers a quarter of the documents, so
    // the raw side goes through 25000 index entries per query at 100000.
    compare(QStringLiteral("count"), 5,
            [&] {
                for (int i = 0; i < 20; ++i)
                    g_sink += await(byStatus(QString::fromLatin1(Statuses[i % 4])).count());
            },
            [&] {
                sqlite3_stmt *s = raw.prepare("SELECT count(*) FROM docs WHERE status = ?");
                for (int i = 0; i < 20; ++i) {
                    sqlite3_bind_text(s, 1, Statuses[i % 4], -1, SQLITE_STATIC);
                    sqlite3_step(s);
                    g_sink += sqlite3_column_int64(s, 0);
                    sqlite3_reset(s);
                }
            });

    compare(QStringLiteral("start_after_paging"), 3,
            [&] {
                std::optional<DocumentSnapshot> last;
                for (;;) {
                    const QuerySnapshot page = await((last ? paged.startAfter(*last) : paged).get());
                    g_sink += touch(page);
                    // A short page marks the end. Counts are multiples of 500, so the last full
                    // page is followed by an empty one: 10000 documents take 100 full pages and
                    // one empty. Past this check the page holds 100 documents, so last() is valid.
                    if (page.size() < 100)
                        break;
                    last = page.docs().last();
                }
            },
            [&] {
                sqlite3_stmt *first = raw.prepare("SELECT " RAW_COLUMNS " FROM docs ORDER BY data, rowid LIMIT 100");
                // Comparing (data, rowid) as a pair resumes right after the last row read, even
                // among equal dates, and avoids the growing cost of skipping rows with OFFSET.
                sqlite3_stmt *next = raw.prepare("SELECT " RAW_COLUMNS " FROM docs WHERE (data, rowid) > (?, ?) "
                                                 "ORDER BY data, rowid LIMIT 100");
                std::vector<Raw::Row> page = Raw::rows(first);
                while (true) {
                    g_sink += qint64(page.size());
                    if (page.size() < 100)
                        break;
                    sqlite3_bind_int64(next, 1, page.back().fields.value(QStringLiteral("data")).toDateTime().toMSecsSinceEpoch());
                    sqlite3_bind_int64(next, 2, page.back().rowid);
                    page = Raw::rows(next);
                }
            });

    // A live query and a write that changes its result: time until the new result is in hand.
    {
        const QString watched = userId(123);
        QObject context;
        int deliveries = 0;
        ListenerRegistration reg = eqOrder(watched).addSnapshotListener(&context, [&](const QuerySnapshot &s) {
            ++deliveries;
            g_sink += touch(s);
        });
        // Waits for the initial result, so that it is not mistaken for the answer to the first
        // timed write.
        while (deliveries == 0)
            QCoreApplication::processEvents();
        // Filled documents end at minute count - 1, and this number keeps rising across both sides
        // and all rounds. Each write is therefore the newest for the watched user and enters at
        // the top of the 20. A write that left the result alone could keep the wait below from
        // ending.
        int stamp = DocumentCount;
        constexpr int Writes = 300;
        Doc extra = makeDocument(0);
        extra.fields.insert(kUser, watched);
        compare(QStringLiteral("live_query_after_write"), 3,
                [&] {
                    for (int i = 0; i < Writes; ++i) {
                        extra.fields.insert(kData, Epoch.addSecs(qint64(++stamp) * 60));
                        // Read before the write, because the delivery may already arrive while the
                        // write is awaited.
                        const int before = deliveries;
                        // Later rounds write the same 300 ids again, now with newer dates.
                        await(coll.doc(QStringLiteral("live%1").arg(i)).set(extra.fields));
                        while (deliveries == before)
                            QCoreApplication::processEvents();
                    }
                },
                [&] {
                    sqlite3_stmt *s = raw.prepare("SELECT " RAW_COLUMNS " FROM docs WHERE usuario_id = ? "
                                                  "ORDER BY data DESC, id DESC LIMIT 20");
                    const QByteArray u = watched.toUtf8();
                    for (int i = 0; i < Writes; ++i) {
                        extra.fields.insert(kData, Epoch.addSecs(qint64(++stamp) * 60));
                        // The raw side does a plain INSERT and docs.id is unique, so the stamp
                        // makes a new id for every write in every round.
                        extra.id = QStringLiteral("live%1-%2").arg(i).arg(stamp);
                        raw.exec("BEGIN");
                        raw.insert(extra);
                        raw.exec("COMMIT");
                        sqlite3_bind_text(s, 1, u.constData(), int(u.size()), SQLITE_STATIC);
                        g_sink += qint64(Raw::rows(s).size());
                    }
                });
        // The listener refers to deliveries by reference, so it is removed before that variable
        // goes out of scope.
        reg.remove();
    }

}

} // namespace

// Checks all arguments before measuring, so a bad one returns 2 without a partial run. The exit
// status does not depend on the ratios.
int main(int argc, char **argv)
{
    // Must exist before run(), which processes events to receive live query results.
    QCoreApplication app(argc, argv);
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) {
        bool ok = false;
        const int n = QString::fromLocal8Bit(argv[i]).toInt(&ok);
        if (!ok || n < BatchSize || n % BatchSize != 0) {
            std::fprintf(stderr, "usage: bench_docdb [COUNT...]  (each a multiple of %d)\n", BatchSize);
            return 2;
        }
        counts.push_back(n);
    }
    if (counts.empty())
        counts = {10000, 100000};
    for (int n : counts)
        run(n);
    double worst = 0;
    for (const Result &r : g_results)
        worst = std::max(worst, r.ratio);
    std::printf("worst ratio=%.2f\n", worst);
    std::fprintf(stderr, "  (checksum %lld)\n", static_cast<long long>(g_sink));
    return 0;
}
