// Stored data stays readable across a change of the database's layout: a data folder written by
// an earlier build (committed under fixtures/docdb_v2: the embedded store, the team server's
// store with its change feed, and a client's offline copy with a queued write) is migrated on
// open, once, and reads back exactly what was written.
//
// The fixture was made with VINDRAL_WRITE_DOCDB_FIXTURE=<folder> tst_docdb_migration on the
// build of that layout; writeFixture() is kept as the record of what it holds, and the checks
// replay the same writes into a fresh store of today's layout to compare against.

#include "backend/docdb/Database.h"
#include "backend/docdb/Engine.h"
#include "backend/docdb/Internal.h"
#include "backend/docdb/LocalCache.h"
#include "backend/docdb/Migration.h"
#include "core/VirtualClock.h"
#include "device/Connectivity.h"
#include "tst_docdb_support.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <cmath>
#include <limits>

using namespace vindral;
using namespace vindral::docdb;
using vindral::test::await;

namespace {

// Fixed instant, with milliseconds and in UTC, from which the documents' dates are derived. The
// checks compare the migrated file with documents built anew from it, so changing it makes them
// disagree with the stored fixture.
const QDateTime T0(QDate(2025, 3, 9), QTime(14, 30, 15, 250), Qt::UTC);

// Every value type the database keeps, at the top and nested.
QVariantMap allTypes(int n)
{
    // The nested map goes two levels down and mixes strings, whole numbers and fractions, so that
    // types have to survive inside maps too: for n = 1, lat is -23.51.
    QVariantMap endereco{{QStringLiteral("rua"), QStringLiteral("Rua %1").arg(n)},
                         {QStringLiteral("numero"), qint64(100 + n)},
                         {QStringLiteral("geo"), QVariantMap{{QStringLiteral("lat"), -23.5 - n / 100.0},
                                                             {QStringLiteral("lng"), -46.6}}}};
    // Several values are picked to show a lossy round trip. "grande" starts at 2^53 + 1, so for an
    // even n it is odd (9007199254740995 for n = 2) and would change if it went through a double.
    // "valor" is 6001.0 for n = 4, a whole amount that must still come back as a double. "bytes"
    // gives its length because the literal begins with a zero byte, where a plain C string would
    // end. The last key holds a space and a dot inside a single field name.
    QVariantMap doc{
        {QStringLiteral("nome"), QStringLiteral("Obra %1 ção 🏗").arg(n)},
        {QStringLiteral("n"), qint64(n)},
        {QStringLiteral("grande"), qint64(9007199254740993LL) + n},
        {QStringLiteral("valor"), 1500.25 * n},
        {QStringLiteral("ativo"), n % 2 == 0},
        {QStringLiteral("nada"), QVariant::fromValue(nullptr)},
        {QStringLiteral("quando"), T0.addSecs(3600 * n)},
        {QStringLiteral("bytes"), QByteArray("\x00\x01\xfe", 3) + QByteArray::number(n)},
        {QStringLiteral("status"), n % 3 == 0 ? QStringLiteral("concluida") : QStringLiteral("em_andamento")},
        {QStringLiteral("tags"), QVariantList{QStringLiteral("t%1").arg(n % 3), QStringLiteral("comum")}},
        {QStringLiteral("misto"), QVariantList{qint64(1), 2.5, QStringLiteral("x"), QVariant::fromValue(nullptr), true,
                                               T0, QByteArray("b"), QVariantMap{{QStringLiteral("k"), qint64(n)}}}},
        {QStringLiteral("endereco"), endereco},
        {QStringLiteral("vazio"), QString()},
        {QStringLiteral("lista_vazia"), QVariantList()},
        {QStringLiteral("mapa_vazio"), QVariantMap()},
        {QStringLiteral("campo com espaço.e ponto"), qint64(n)},
    };
    // Only o3 carries the doubles that ordinary equality cannot check: NaN differs from itself and
    // -0.0 equals 0.0. sameValue() has its own case for doubles because of these.
    if (n == 3) {
        doc.insert(QStringLiteral("nan"), std::numeric_limits<double>::quiet_NaN());
        doc.insert(QStringLiteral("infinito"), std::numeric_limits<double>::infinity());
        doc.insert(QStringLiteral("zero_negativo"), -0.0);
    }
    return doc;
}

// The documents of the embedded store and of the team server's store, by path.
std::vector<std::pair<QString, QVariantMap>> storeDocuments()
{
    // Fifteen documents, written by fill() in this order: six projects, three reports under each
    // of two of them, one photo and two members. The counts in the tests (6, then 7 once o7 is
    // added) rest on the six projects.
    std::vector<std::pair<QString, QVariantMap>> docs;
    for (int n = 1; n <= 6; ++n)
        docs.emplace_back(QStringLiteral("obras/o%1").arg(n), allTypes(n));
    // Sub-collections under two parents, with the same ids under each, and one level deeper.
    for (const char *obra : {"o1", "o2"})
        for (int d = 1; d <= 3; ++d)
            docs.emplace_back(QStringLiteral("obras/%1/diarios/d%2").arg(QLatin1String(obra)).arg(d),
                              QVariantMap{{QStringLiteral("data"), T0.addDays(d)},
                                          {QStringLiteral("clima"), d % 2 ? QStringLiteral("sol") : QStringLiteral("chuva")},
                                          {QStringLiteral("efetivo"), qint64(d * 3)}});
    // Three collections deep, under a report that is itself under a project.
    docs.emplace_back(QStringLiteral("obras/o1/diarios/d1/fotos/f1"),
                      QVariantMap{{QStringLiteral("url"), QStringLiteral("arquivo://f1")}, {QStringLiteral("ordem"), qint64(1)}});
    // One collection id both at the top and under a project.
    docs.emplace_back(QStringLiteral("membros/m1"), QVariantMap{{QStringLiteral("papel"), QStringLiteral("gestor")}});
    // Same id as the member at the top, so only the whole path tells the two apart in the
    // "membros" group query.
    docs.emplace_back(QStringLiteral("obras/o1/membros/m1"), QVariantMap{{QStringLiteral("papel"), QStringLiteral("cliente")}});
    return docs;
}

// Queries whose first run gave the stored files their key columns, indexes and array tables.
std::vector<Query> fixtureQueries(const Database &db)
{
    // The list is built once for each store and the results are compared position by position, so
    // the order here matters only in being the same for both. A query added here also runs against
    // the stored fixture, whose documents must be able to answer it.
    const auto obras = db.collection(QStringLiteral("obras"));
    // Some answers to check by hand: the cursor query gives o3, o4 and o5; "efetivo" of at least 6
    // gives d2 and d3, whose values are 6 and 9; "sol" gives d1 and d3 under both parents, four
    // reports. The group ordered by "data" has ties, since d1 of o1 and d1 of o2 share a date, so
    // both stores must break them alike.
    return {
        obras.where(QStringLiteral("ativo"), Op::Equal, true).orderBy(QStringLiteral("valor"), Direction::Descending),
        obras.where(QStringLiteral("tags"), Op::ArrayContains, QStringLiteral("t1")),
        obras.where(QStringLiteral("status"), Op::Equal, QStringLiteral("em_andamento")).orderBy(QStringLiteral("quando")),
        obras.orderBy(QStringLiteral("n")).startAfter({qint64(2)}).limit(3),
        db.collectionGroup(QStringLiteral("diarios")).orderBy(QStringLiteral("data")),
        db.collectionGroup(QStringLiteral("diarios")).where(QStringLiteral("clima"), Op::Equal, QStringLiteral("sol")),
        db.collection(QStringLiteral("obras/o1/diarios")).where(QStringLiteral("efetivo"), Op::GreaterOrEqual, qint64(6)),
        db.collectionGroup(QStringLiteral("membros")),
    };
}

// Shared by the fixture writer and the fresh store used for comparison, so both hold the same
// documents and have run the same queries. Each write is awaited before the next, which keeps
// their order the same from run to run.
void fill(DocumentStore &store)
{
    Database db = store.admin();
    for (const auto &[path, data] : storeDocuments())
        await(db.doc(path).set(data));
    for (const Query &q : fixtureQueries(db))
        await(q.get());
    // A count with a filter on "status" alone, a shape the list above lacks; it matches o3 and o6,
    // where n divides by 3.
    await(db.collection(QStringLiteral("obras")).where(QStringLiteral("status"), Op::Equal, QStringLiteral("concluida")).count());
}

// The client's copy: server copies of two projects, then a queued batch that changes one and
// adds a report.
void fillCache(LocalCache &cache)
{
    // Both server copies go in as one transaction, with versions 7 and 8. The version of o2, which
    // the queued batch leaves alone, is checked after the migration.
    cache.begin();
    cache.putServer(QStringLiteral("obras/o1"), allTypes(1), 7);
    cache.putServer(QStringLiteral("obras/o2"), allTypes(2), 8);
    cache.commit();
    std::vector<WriteOp> ops(2);
    // Changes a top-level field and, by a dotted path, one inside a map, on a document the cache
    // already holds from the server.
    ops[0].kind = WriteOp::Kind::Update;
    ops[0].collectionPath = QStringLiteral("obras");
    ops[0].id = QStringLiteral("o1");
    ops[0].data = {{QStringLiteral("nome"), QStringLiteral("Obra renomeada offline")},
                   {QStringLiteral("endereco.numero"), qint64(999)}};
    // Creates a document with no server copy beneath it, so refusing the batch must make it vanish
    // rather than revert.
    ops[1].kind = WriteOp::Kind::Set;
    ops[1].collectionPath = QStringLiteral("obras/o1/diarios");
    ops[1].id = QStringLiteral("novo");
    ops[1].data = {{QStringLiteral("data"), T0.addDays(10)}, {QStringLiteral("clima"), QStringLiteral("sol")}};
    cache.addBatch(std::move(ops), T0.addDays(10));
}

// Used both to write the fixture and to find the file in its copy, so it has to match the name of
// the committed file.
const QString CacheName = QStringLiteral("0123456789abcdef0123456789abcdef.db");

// Moves what is still in the write-ahead log into the main file and leaves WAL mode, so that the
// single .db file holds everything. SQLite can leave WAL mode only when no other connection has
// the file open, so the store must be closed first.
void checkpointAndClose(const QString &file)
{
    sqlite3 *db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE); PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// What the fixture holds, written with the engine of the build that runs this.
void writeFixture(const QString &folder)
{
    // Each store lives in a block of its own, so it is closed before the files are checkpointed at
    // the end.
    VirtualClock clock;
    Connectivity network;
    // SQLite creates a missing file but not a missing folder; making the subfolders also makes the
    // fixture folder itself.
    QDir().mkpath(folder + QStringLiteral("/server"));
    QDir().mkpath(folder + QStringLiteral("/cache"));
    {
        DocumentStore store(folder + QStringLiteral("/vindral.db"), clock, network);
        fill(store);
    }
    {
        DocumentStore store(folder + QStringLiteral("/server/vindral.db"), clock, network);
        // Turned on before the documents are written, so that the writes happen with the feed in
        // place and the stored file has a version above zero to carry over.
        store.enableChangeFeed();
        fill(store);
    }
    {
        LocalCache cache(folder + QStringLiteral("/cache/") + CacheName, clock, network);
        fillCache(cache);
    }
    for (const QString &file : {QStringLiteral("/vindral.db"), QStringLiteral("/server/vindral.db"), QStringLiteral("/cache/") + CacheName})
        checkpointAndClose(folder + file);
}

// The stored layout version of a file.
qint64 formatOf(const QString &file)
{
    // Opened read-only and without the flag to create, so that looking at a file neither changes
    // it nor makes one that was missing. The result stays -1 when the file, the table or the row
    // is not there, which matches no layout the tests expect. It is also called while a store has
    // the same file open, through a connection of its own.
    sqlite3 *db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *s = nullptr;
    qint64 v = -1;
    if (sqlite3_prepare_v2(db, "SELECT value FROM docdb_meta WHERE key = 'format'", -1, &s, nullptr) == SQLITE_OK
        && sqlite3_step(s) == SQLITE_ROW)
        v = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    sqlite3_close(db);
    return v;
}

// Changes only the recorded number and leaves the tables as they are, which is enough to make a
// file pass for one of another layout.
void setFormat(const QString &file, qint64 format)
{
    sqlite3 *db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    const std::string sql = "UPDATE docdb_meta SET value = " + std::to_string(format) + " WHERE key = 'format'";
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// Sorted, so that two listings compare equal whatever order the file system gives. Subfolders are
// left out, but journal or backup files lying beside the database are listed.
QStringList filesIn(const QString &folder)
{
    QStringList names;
    for (const QFileInfo &fi : QDir(folder).entryInfoList(QDir::Files))
        names << fi.fileName();
    names.sort();
    return names;
}

// Documents compare as stored values; NaN equals NaN here.
bool sameValue(const QVariant &a, const QVariant &b)
{
    // Type comes before value: a whole number 4 and a double 4.0 count as different here, so a
    // migration that turned one into the other would be caught.
    if (a.metaType() != b.metaType())
        return false;
    if (a.metaType().id() == QMetaType::Double) {
        // The sign is compared as well, because -0.0 == 0.0 holds; without it a lost minus sign
        // would pass.
        const double x = a.toDouble(), y = b.toDouble();
        return (std::isnan(x) && std::isnan(y)) || (x == y && std::signbit(x) == std::signbit(y));
    }
    if (a.metaType().id() == QMetaType::QVariantMap) {
        const QVariantMap m = a.toMap(), n = b.toMap();
        // Map keys are kept sorted, so equal key lists mean the same fields whatever order they
        // were inserted in. The values are then compared by this same function, so that NaN and
        // types are judged by the same rules at any depth.
        if (m.keys() != n.keys())
            return false;
        for (auto it = m.cbegin(); it != m.cend(); ++it)
            if (!sameValue(it.value(), n.value(it.key())))
                return false;
        return true;
    }
    if (a.metaType().id() == QMetaType::QVariantList) {
        const QVariantList l = a.toList(), r = b.toList();
        // Also keeps r[i] within range in the loop below.
        if (l.size() != r.size())
            return false;
        for (qsizetype i = 0; i < l.size(); ++i)
            if (!sameValue(l[i], r[i]))
                return false;
        return true;
    }
    return a == b;
}

// Keeps the order of the results, so comparing two lists checks sorting as well as membership.
// Paths are used instead of ids because a group query can return d1 from two parents.
QStringList pathsOf(const QuerySnapshot &snap)
{
    QStringList paths;
    for (const DocumentSnapshot &d : snap.docs())
        paths << d.reference().path();
    return paths;
}

} // namespace

// Each test works on its own temporary copy of the fixture, since opening a store migrates the
// file in place. That leaves the committed files at the old layout and lets the tests run alone or
// in any order.
class DocDbMigration : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void storesAreMigratedOnceAndReadBack_data();
    void storesAreMigratedOnceAndReadBack();
    void offlineCopyKeepsItsQueue();
    void newerLayoutIsRefused();
    void interruptedMigrationLeavesTheOldFileUsable();

private:
    QString copyFixture(QTemporaryDir &dir);
    VirtualClock m_clock;
    Connectivity m_network;
};

// With the variable set, the run only writes the fixture: a skip here makes Qt Test skip the test
// functions too, so the checks never run against files just written in today's layout.
void DocDbMigration::initTestCase()
{
    const QByteArray target = qgetenv("VINDRAL_WRITE_DOCDB_FIXTURE");
    if (!target.isEmpty()) {
        writeFixture(QString::fromLocal8Bit(target));
        QSKIP("fixture written");
    }
}

// The caller owns the temporary folder, which is deleted with it; declare it before any store
// opened on the copy, so that the store is closed first.
QString DocDbMigration::copyFixture(QTemporaryDir &dir)
{
    const QString source = QStringLiteral(VINDRAL_TEST_FIXTURES "/docdb_v2");
    QDirIterator it(source, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        // The relative path keeps the "server" and "cache" subfolders, where the tests look for
        // their files.
        const QString target = dir.filePath(QDir(source).relativeFilePath(file));
        QDir().mkpath(QFileInfo(target).path());
        // Ends the run at once, as the QVERIFY family returns without a value and cannot be used
        // in a function that returns a string.
        if (!QFile::copy(file, target))
            qFatal("cannot copy the fixture %s", qPrintable(file));
        // A copy takes on the permissions of its source, which may be read-only, and migration
        // needs to write. It also starts the file off closed to group and others, which the test
        // then expects of the migrated file.
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    }
    return dir.path();
}

void DocDbMigration::storesAreMigratedOnceAndReadBack_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("changeFeed");
    QTest::newRow("embedded store") << QStringLiteral("vindral.db") << false;
    QTest::newRow("team server's store") << QStringLiteral("server/vindral.db") << true;
}

void DocDbMigration::storesAreMigratedOnceAndReadBack()
{
    QFETCH(QString, file);
    QFETCH(bool, changeFeed);
    QTemporaryDir dir;
    const QString path = QDir(copyFixture(dir)).filePath(file);
    const QString folder = QFileInfo(path).path();
    // Makes sure the starting point really is the old layout; otherwise the test would pass
    // without migrating anything.
    QCOMPARE(formatOf(path), 2);

    // The same writes made with today's layout: what the migrated file must answer.
    QTemporaryDir freshDir;
    DocumentStore fresh(freshDir.filePath(QStringLiteral("fresh.db")), m_clock, m_network);
    fill(fresh);

    // Kept outside the block so that the version read on the first open can be compared with the
    // one read on the second.
    qint64 feedVersion = 0;
    {
        // The constructor does the migration, so the new layout, the backup and the permissions
        // can be checked as soon as it returns.
        DocumentStore store(path, m_clock, m_network);
        QCOMPARE(formatOf(path), migration::CurrentFormat);
        // The backup is the old file, whole, readable by its owner only.
        const QString backup = migration::backupPath(path, 2);
        QVERIFY(QFileInfo::exists(backup));
        QCOMPARE(formatOf(backup), 2);
        QCOMPARE(QFileInfo(backup).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                 QFileDevice::Permissions());
        QCOMPARE(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFileDevice::Permissions());
        // The file under construction has this suffix; after a successful migration it must be
        // gone.
        QVERIFY(!QFileInfo::exists(path + QStringLiteral(".new")));

        if (changeFeed) {
            store.enableChangeFeed();
            // Read before o7 is written below, so the second open must report a higher number.
            feedVersion = store.version();
            QVERIFY(feedVersion > 0);
        }
        const Database db = store.admin(), expected = fresh.admin();
        for (const auto &[docPath, data] : storeDocuments()) {
            const DocumentSnapshot got = await(db.doc(docPath).get());
            QVERIFY2(got.exists(), qPrintable(docPath));
            // Both sides have been through a store, so what is compared is the stored form of each
            // document and not the map it was built from.
            QVERIFY2(sameValue(got.data().toValue(), await(expected.doc(docPath).get()).data().toValue()), qPrintable(docPath));
        }
        const std::vector<Query> queries = fixtureQueries(db), reference = fixtureQueries(expected);
        for (size_t i = 0; i < queries.size(); ++i) {
            QCOMPARE(pathsOf(await(queries[i].get())), pathsOf(await(reference[i].get())));
            QCOMPARE(await(queries[i].count()), await(reference[i].count()));
        }
        // Writes go on in the new file, and a new query shape gets its index there.
        await(db.doc(QStringLiteral("obras/o7")).set(allTypes(7)));
        // Matches o6 from the fixture and the new o7, so the answer joins migrated and newly
        // written rows.
        QCOMPARE(await(db.collection(QStringLiteral("obras")).where(QStringLiteral("n"), Op::Greater, qint64(5)).count()), 2);
        // The tag is "t" followed by n % 3, so "t1" is on o1, o4 and o7.
        QCOMPARE(await(db.collection(QStringLiteral("obras")).where(QStringLiteral("tags"), Op::ArrayContains,
                                                                  QStringLiteral("t1")).get()).size(), 3);
    }
    // The second open finds today's layout: nothing is migrated nor backed up again.
    const QStringList before = filesIn(folder);
    // Taken with the store closed, as is the comparison below. The time catches a backup rewritten
    // under the same name, which the list of file names would not show.
    const QDateTime backupTime = QFileInfo(migration::backupPath(path, 2)).lastModified();
    {
        DocumentStore store(path, m_clock, m_network);
        if (changeFeed) {
            store.enableChangeFeed();
            // The version lived through closing and reopening, and moved on with the write of o7.
            QVERIFY(store.version() > feedVersion);
        }
        // Six projects from the fixture and o7; documents in collections below them do not count.
        QCOMPARE(await(store.admin().collection(QStringLiteral("obras")).count()), 7);
    }
    QCOMPARE(filesIn(folder), before);
    QCOMPARE(QFileInfo(migration::backupPath(path, 2)).lastModified(), backupTime);
}

void DocDbMigration::offlineCopyKeepsItsQueue()
{
    QTemporaryDir dir;
    const QString path = QDir(copyFixture(dir)).filePath(QStringLiteral("cache/") + CacheName);
    QCOMPARE(formatOf(path), 2);
    QTemporaryDir freshDir;
    // Given the same server copies and the same batch in today's layout, to serve as the reference
    // for the migrated cache.
    LocalCache fresh(freshDir.filePath(QStringLiteral("fresh.db")), m_clock, m_network);
    fillCache(fresh);

    LocalCache cache(path, m_clock, m_network);
    QCOMPARE(formatOf(path), migration::CurrentFormat);
    // One batch holding two operations, not two batches. Checked first, because the lines below
    // use front(), which needs a queue that is not empty.
    QCOMPARE(cache.queue().size(), size_t(1));
    QCOMPARE(cache.queue().front().ops.size(), size_t(2));
    QCOMPARE(cache.queue().front().ops[0].data, fresh.queue().front().ops[0].data);
    // Both targets of the batch must still be marked as pending, the changed project and the new
    // report.
    QVERIFY(cache.hasPending(QStringLiteral("obras/o1")));
    QVERIFY(cache.hasPending(QStringLiteral("obras/o1/diarios/novo")));
    QCOMPARE(cache.versionOf(QStringLiteral("obras/o2")), 8);
    for (const QString &doc : {QStringLiteral("obras/o1"), QStringLiteral("obras/o2"), QStringLiteral("obras/o1/diarios/novo")}) {
        // Splits at the last slash, since get() takes the collection and the id apart:
        // "obras/o1/diarios/novo" becomes "obras/o1/diarios" and "novo".
        const int slash = int(doc.lastIndexOf(QLatin1Char('/')));
        const DocumentSnapshot got = cache.get(doc.left(slash), doc.mid(slash + 1));
        QVERIFY2(got.exists(), qPrintable(doc));
        QVERIFY2(sameValue(got.data().toValue(), fresh.get(doc.left(slash), doc.mid(slash + 1)).data().toValue()), qPrintable(doc));
    }
    // The queued change still shows over the server's copy of the project.
    QCOMPARE(cache.get(QStringLiteral("obras"), QStringLiteral("o1")).get(QStringLiteral("nome")).toString(),
             QStringLiteral("Obra renomeada offline"));
    // The server refusing the batch brings back its copy, kept through the migration.
    cache.refuse(cache.queue().front().id, BackendError(QStringLiteral("permission-denied"), QStringLiteral("no")), T0);
    QCOMPARE(cache.get(QStringLiteral("obras"), QStringLiteral("o1")).get(QStringLiteral("nome")).toString(),
             allTypes(1).value(QStringLiteral("nome")).toString());
    // The report existed only through the refused batch, so nothing is left to show for it.
    QVERIFY(!cache.get(QStringLiteral("obras/o1/diarios"), QStringLiteral("novo")).exists());
}

void DocDbMigration::newerLayoutIsRefused()
{
    QTemporaryDir dir;
    const QString path = QDir(copyFixture(dir)).filePath(QStringLiteral("vindral.db"));
    // Done before the bytes are read below, so that this edit is part of the state that must stay
    // unchanged.
    setFormat(path, migration::CurrentFormat + 1);
    const QByteArray before = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // The refusal has to come from the constructor, as an exception, before the store can be used.
    try {
        DocumentStore store(path, m_clock, m_network);
        QFAIL("a newer layout was opened");
    } catch (const BackendError &e) {
        QCOMPARE(e.code(), QStringLiteral("failed-precondition"));
        QVERIFY2(e.message().contains(QStringLiteral("newer version")), qPrintable(e.message()));
    }
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Byte for byte: a refused open must not even touch the file's header, so the build that wrote
    // it can still use it.
    QCOMPARE(f.readAll(), before);
    QVERIFY(!QFileInfo::exists(migration::backupPath(path, migration::CurrentFormat + 1)));
}

void DocDbMigration::interruptedMigrationLeavesTheOldFileUsable()
{
    QTemporaryDir dir;
    const QString path = QDir(copyFixture(dir)).filePath(QStringLiteral("vindral.db"));
    // A migration stopped by a failure half-way (as by a full disk): the old file stays as it
    // was, and the next open starts over.
    migration::failAfterCopyForTest() = true;
    // The flag is global to the process, so both ways out clear it before any check that could
    // return early; left set, it would make later migrations fail too.
    try {
        DocumentStore store(path, m_clock, m_network);
        migration::failAfterCopyForTest() = false;
        QFAIL("the failure was not reported");
    } catch (const BackendError &e) {
        migration::failAfterCopyForTest() = false;
        QCOMPARE(e.code(), QStringLiteral("aborted"));
    }
    // The failed attempt did not put a new file in place of the old one.
    QCOMPARE(formatOf(path), 2);
    // A half-built file left by a killed process is in the way of nothing either.
    {
        // The contents are not a database at all, so the next open must discard them instead of
        // trying to continue from them. The block closes the file, which writes it out, before the
        // store opens.
        QFile leftover(path + QStringLiteral(".new"));
        QVERIFY(leftover.open(QIODevice::WriteOnly));
        leftover.write("half a database");
    }
    DocumentStore store(path, m_clock, m_network);
    QCOMPARE(formatOf(path), migration::CurrentFormat);
    // All six projects came through the second attempt, and the leftover file is gone once it
    // succeeds.
    QCOMPARE(await(store.admin().collection(QStringLiteral("obras")).count()), 6);
    QVERIFY(!QFileInfo::exists(path + QStringLiteral(".new")));
}

QTEST_GUILESS_MAIN(DocDbMigration)
#include "tst_docdb_migration.moc"
