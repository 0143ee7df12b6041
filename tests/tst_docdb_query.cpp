// Queries of the document database: each operator, OR with AND inside, orders, cursors,
// limit-to-last, collection groups, count, documents lacking the field, mixed types.

#include "tst_docdb_support.h"

#include <QTest>

using namespace vindral;
using namespace vindral::docdb;
using test::null;

namespace {

// A fixed moment in UTC, so that results do not depend on the machine's time zone. It is the
// timestamp in document "i" and the first day of the album in the paging test.
const QDateTime T1(QDate(2026, 1, 10), QTime(8, 0), Qt::UTC);

// Builds a map from pairs whose values convert to QVariant one by one, so a single literal can mix
// numbers, text, lists and nested maps. If a key is repeated, the last value stays.
QVariantMap doc(std::initializer_list<std::pair<QString, QVariant>> fields)
{
    QVariantMap m;
    for (const auto &[k, v] : fields)
        m.insert(k, v);
    return m;
}

// A collection whose field `n` holds every type (and is missing or null in some documents).
void fill(Database &db)
{
    // The expected lists in cases() depend on these exact documents. Fields are left out on
    // purpose: "f" has no `n`, "j" to "m" have no `s`, and "i" to "m" have no `grupo`, so an order
    // by one of those fields must skip them. A new document or field here can change many expected
    // results.
    auto c = db.collection(QStringLiteral("itens"));
    const QString n = QStringLiteral("n"), s = QStringLiteral("s"), g = QStringLiteral("grupo"),
                  tags = QStringLiteral("tags"), info = QStringLiteral("info");
    test::await(c.doc(QStringLiteral("a")).set(doc({{n, 1}, {s, "alfa"}, {tags, QStringList{"x", "y"}}, {g, "g1"},
                                                    {info, doc({{"cidade", "Recife"}})}})));
    test::await(c.doc(QStringLiteral("b")).set(doc({{n, 2.5}, {s, "beta"}, {tags, QStringList{"y"}}, {g, "g1"},
                                                    {info, doc({{"cidade", "Natal"}})}})));
    // "c", "d" and "h" belong together: whole 3, text "3" and fraction 3.0. The first and last
    // must be equal to each other and the text equal to neither. The empty `tags` list here is an
    // array that contains nothing.
    test::await(c.doc(QStringLiteral("c")).set(doc({{n, 3}, {s, "gama"}, {tags, QVariantList()}, {g, "g2"}})));
    test::await(c.doc(QStringLiteral("d")).set(doc({{n, "3"}, {s, "delta"}, {g, "g2"}})));
    // A field that is present and null, in contrast to "f" below, where the field is missing: the
    // query for null must find only "e".
    test::await(c.doc(QStringLiteral("e")).set(doc({{n, null()}, {s, "épsilon"}, {g, "g3"}})));
    test::await(c.doc(QStringLiteral("f")).set(doc({{s, "zeta"}, {tags, QStringList{"x"}}, {g, "g1"}})));
    // "Ô" and "é" start with the byte C3 in UTF-8, above every ASCII letter, so "Ômega" and
    // "épsilon" come after "zeta". Their second bytes, 94 and A9, put "g" before "e".
    test::await(c.doc(QStringLiteral("g")).set(doc({{n, -7}, {s, "Ômega"}, {g, "g3"}})));
    test::await(c.doc(QStringLiteral("h")).set(doc({{n, 3.0}, {s, "eta"}, {g, "g2"}})));
    test::await(c.doc(QStringLiteral("i")).set(doc({{n, T1}, {s, "iota"}})));
    test::await(c.doc(QStringLiteral("j")).set(doc({{n, true}})));
    test::await(c.doc(QStringLiteral("k")).set(doc({{n, QVariantList{1, 2}}})));
    test::await(c.doc(QStringLiteral("l")).set(doc({{n, doc({{"a", 1}})}})));
    // The length is given because the first byte is zero: taken as a C string, the literal would
    // end there and give an empty array.
    test::await(c.doc(QStringLiteral("m")).set(doc({{n, QByteArray("\x00\x01", 2)}})));
}

// Keeps the order of the snapshot, so comparing two of these lists checks the order of the results
// as well as which documents they are.
QStringList ids(const QuerySnapshot &snap)
{
    QStringList out;
    for (const DocumentSnapshot &d : snap.docs())
        out << d.id();
    return out;
}

// One query with the ids it must give, in order, over the documents of fill().
struct Case
{
    const char *name;
    // The database is passed beside the collection for the cases that must first fetch a document
    // to use as their cursor. The collection may come from another store than the database, as
    // queries() does for its second connection.
    std::function<Query(const CollectionReference &, Database &)> build;
    QStringList expected;
};

// The list is built once and lives until the program ends. Test rows carry only an index into it,
// so a case can be added here without touching the test methods.
const std::vector<Case> &cases()
{
    using C = const CollectionReference &;
    // These are static so that the lambdas below can use them without capturing.
    static const QString n = QStringLiteral("n"), s = QStringLiteral("s"), g = QStringLiteral("grupo");
    // Across types the expected order is null, boolean, number, timestamp, text, bytes, array,
    // map: "e", "j", then "g" (-7), "a" (1), "b" (2.5), "c" and "h" (3), "i", "d", "m", "k", "l".
    // A range operator matches only values of its operand's type, so "less than 3" leaves out null
    // and true although they sort before it. Not-equal keeps the null of "e", while not-in drops
    // it, and both leave out "f", which has no such field.
    static const std::vector<Case> all = {
        {"no filter: by id", [](C c, Database &) { return Query(c); },
         {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m"}},
        {"== whole equals fraction", [](C c, Database &) { return c.where(n, Op::Equal, 3); }, {"c", "h"}},
        {"== fraction equals whole", [](C c, Database &) { return c.where(n, Op::Equal, 3.0); }, {"c", "h"}},
        {"== text is not a number", [](C c, Database &) { return c.where(n, Op::Equal, "3"); }, {"d"}},
        {"== null", [](C c, Database &) { return c.where(n, Op::Equal, null()); }, {"e"}},
        {"== array", [](C c, Database &) { return c.where(n, Op::Equal, QVariantList{1, 2}); }, {"k"}},
        {"== map", [](C c, Database &) { return c.where(n, Op::Equal, doc({{"a", 1}})); }, {"l"}},
        {"== bytes", [](C c, Database &) { return c.where(n, Op::Equal, QByteArray("\x00\x01", 2)); }, {"m"}},
        {"== timestamp", [](C c, Database &) { return c.where(n, Op::Equal, T1); }, {"i"}},
        {"== nested field", [](C c, Database &) { return c.where(QStringLiteral("info.cidade"), Op::Equal, "Recife"); },
         {"a"}},
        {"!= leaves out missing, orders by field",
         [](C c, Database &) { return c.where(n, Op::NotEqual, 3); },
         {"e", "j", "g", "a", "b", "i", "d", "m", "k", "l"}},
        {"< numbers only", [](C c, Database &) { return c.where(n, Op::Less, 3); }, {"g", "a", "b"}},
        {"<= numbers only", [](C c, Database &) { return c.where(n, Op::LessOrEqual, 3); }, {"g", "a", "b", "c", "h"}},
        {"> numbers only", [](C c, Database &) { return c.where(n, Op::Greater, 1); }, {"b", "c", "h"}},
        {">= text only", [](C c, Database &) { return c.where(n, Op::GreaterOrEqual, ""); }, {"d"}},
        {"> timestamp none", [](C c, Database &) { return c.where(n, Op::Greater, T1); }, {}},
        {"range both ends", [](C c, Database &) { return c.where(n, Op::Greater, -7).where(n, Op::Less, 3); },
         {"a", "b"}},
        {"array-contains", [](C c, Database &) { return c.where(QStringLiteral("tags"), Op::ArrayContains, "x"); },
         {"a", "f"}},
        {"array-contains-any",
         [](C c, Database &) { return c.where(QStringLiteral("tags"), Op::ArrayContainsAny, QStringList{"x", "y"}); },
         {"a", "b", "f"}},
        {"array-contains and equality",
         [](C c, Database &) {
             // "y" is in the tags of "a" and "b", and only "b" has 2.5, so each condition is
             // needed and both must hold for the same document.
             return c.where(QStringLiteral("tags"), Op::ArrayContains, "y").where(n, Op::Equal, 2.5);
         },
         {"b"}},
        {"in", [](C c, Database &) { return c.where(n, Op::In, QVariantList{1, "3", null()}); }, {"a", "d", "e"}},
        {"not-in leaves out missing and null",
         [](C c, Database &) { return c.where(n, Op::NotIn, QVariantList{1, 3}); },
         {"j", "g", "b", "i", "d", "m", "k", "l"}},
        {"not-in with null matches nothing",
         [](C c, Database &) { return c.where(n, Op::NotIn, QVariantList{null()}); }, {}},
        {"OR with AND inside",
         [](C c, Database &) {
             // The first branch gives "e" and "g". The second gives "a" and "b" but not "f", which
             // is in g1 with only "x" in its tags. The merged result is in id order, not branch by
             // branch.
             return c.where(Filter::or_({Filter(g, Op::Equal, "g3"),
                                         Filter::and_({Filter(g, Op::Equal, "g1"),
                                                       Filter(QStringLiteral("tags"), Op::ArrayContains, "y")})}));
         },
         {"a", "b", "e", "g"}},
        {"OR of two fields",
         [](C c, Database &) {
             // "f" has no `n` and "j" has no `s`: a document lacking the field of one branch must
             // still be found by the other.
             return c.where(Filter::or_({Filter(n, Op::Equal, true), Filter(s, Op::Equal, "zeta")}));
         },
         {"f", "j"}},
        {"OR inside AND",
         [](C c, Database &) {
             // The group g2 holds "c", "d" and "h". The number 3 matches "c" and "h" and the text
             // "3" matches "d", so the two branches together give the whole group.
             return c.where(g, Op::Equal, "g2").where(Filter::or_({Filter(n, Op::Equal, 3), Filter(n, Op::Equal, "3")}));
         },
         {"c", "d", "h"}},
        {"OR ordered and limited",
         [](C c, Database &) {
             // The two groups hold "a", "b", "f" and "e", "g". The limit has to apply after both
             // branches are merged and sorted: from the top the texts are "épsilon", "Ômega" and
             // "zeta", which takes two documents from one branch and one from the other.
             return c.where(Filter::or_({Filter(g, Op::Equal, "g1"), Filter(g, Op::Equal, "g3")}))
                 .orderBy(s, Direction::Descending)
                 .limit(3);
         },
         {"e", "g", "f"}},
        {"order by text: UTF-8 bytes, missing left out", [](C c, Database &) { return c.orderBy(s); },
         {"a", "b", "d", "h", "c", "i", "f", "g", "e"}},
        {"order by mixed types", [](C c, Database &) { return c.orderBy(n); },
         {"e", "j", "g", "a", "b", "c", "h", "i", "d", "m", "k", "l"}},
        {"order by two fields, asc and desc",
         [](C c, Database &) { return c.orderBy(g).orderBy(s, Direction::Descending); },
         {"f", "b", "a", "c", "h", "d", "e", "g"}},
        {"order by nested field", [](C c, Database &) { return c.orderBy(QStringLiteral("info.cidade")); },
         {"b", "a"}},
        {"equality and order", [](C c, Database &) { return c.where(g, Op::Equal, "g1").orderBy(s, Direction::Descending); },
         {"f", "b", "a"}},
        {"order desc ties by id desc", [](C c, Database &) { return c.where(n, Op::Equal, 3).orderBy(n, Direction::Descending); },
         {"h", "c"}},
        {"limit", [](C c, Database &) { return c.orderBy(s).limit(3); }, {"a", "b", "d"}},
        {"limit 0", [](C c, Database &) { return c.orderBy(s).limit(0); }, {}},
        {"limit to last", [](C c, Database &) { return c.orderBy(s).limitToLast(2); }, {"g", "e"}},
        {"limit to last with cursor", [](C c, Database &) { return c.orderBy(s).endBefore({"eta"}).limitToLast(2); },
         {"b", "d"}},
        {"start after value", [](C c, Database &) { return c.orderBy(s).startAfter({"eta"}).limit(2); }, {"c", "i"}},
        {"start at and end before", [](C c, Database &) { return c.orderBy(s).startAt({"beta"}).endBefore({"gama"}); },
         {"b", "d", "h"}},
        {"end at", [](C c, Database &) { return c.orderBy(s).endAt({"delta"}); }, {"a", "b", "d"}},
        {"start after first of two values",
         [](C c, Database &) { return c.orderBy(g).orderBy(s).startAfter({"g1", "beta"}); },
         {"f", "d", "h", "c", "g", "e"}},
        {"start after document",
         [](C c, Database &db) {
             // "a", "b" and "f" all have g1, so the cursor has to stand for the pair of g1 and id
             // "b". With the group alone, "f" would be skipped or "a" and "b" would come back.
             const auto b = test::await(db.doc(QStringLiteral("itens/b")).get());
             return c.orderBy(g).startAfter(b);
         },
         {"f", "c", "d", "h", "e", "g"}},
        {"start after document, descending",
         [](C c, Database &db) {
             // Ties on the group follow the last direction, so g2 reads "h", "d", "c". After "d"
             // only "c" is left of it, and then g1 follows as "f", "b", "a".
             const auto d = test::await(db.doc(QStringLiteral("itens/d")).get());
             return c.orderBy(g, Direction::Descending).startAfter(d);
         },
         {"c", "f", "b", "a"}},
        {"start at document, mixed directions",
         [](C c, Database &db) {
             // The cursor takes two values from "h", g2 and "eta". Within g2 the texts go down
             // from "gama" through "eta" to "delta", so "c" lies before the start, and "h" itself
             // is included.
             const auto h = test::await(db.doc(QStringLiteral("itens/h")).get());
             return c.orderBy(g).orderBy(s, Direction::Descending).startAt(h);
         },
         {"h", "d", "e", "g"}},
        {"end before document, default order",
         [](C c, Database &db) {
             // With no order given the document's id is the whole cursor, so the result stops just
             // before "c".
             const auto c3 = test::await(db.doc(QStringLiteral("itens/c")).get());
             return Query(c).endBefore(c3);
         },
         {"a", "b"}},
    };
    return all;
}

// A live query's results as its listener holds them: each document's id and data.
QList<std::pair<QString, QVariantMap>> contents(const QuerySnapshot &snap)
{
    // Data is kept beside the ids so that a write which changes a field but moves no document
    // still shows as a difference.
    QList<std::pair<QString, QVariantMap>> out;
    for (const DocumentSnapshot &d : snap.docs())
        out.append({d.id(), d.data()});
    return out;
}

// One write of a live query's case: a document's new fields merged in (a field of
// FieldValue::deleteField() goes), or its removal; writes of one step are one batch.
struct Write
{
    // The id within the "itens" collection. It may name a document that does not exist yet, such
    // as "z", which the write then creates.
    const char *id;
    QVariantMap fields;
    // When this is set the document is removed and `fields` is not looked at.
    bool remove = false;
};

// A query and the writes that are made while it is being listened to. There is no expected list:
// after each step the right answer is what a fresh run of the same query gives.
struct LiveCase
{
    const char *name;
    std::function<Query(const CollectionReference &)> build;
    // The outer list holds the steps, applied one after another on what the earlier ones left. The
    // inner list holds the writes of one batch, whose order counts when a document appears twice
    // in it.
    std::vector<std::vector<Write>> steps;
};

// Documents "a" to "h" of `n` 1 to 8, `s` "s8" to "s1", `tags` of even and odd ones, `dono` u1
// for all but "g" and "h".
void fillNumbered(Database &admin)
{
    auto batch = admin.batch();
    for (int i = 0; i < 8; ++i) {
        // Counts up from the letter "a": 0 gives "a" and 7 gives "h".
        const QString id(QChar(u'a' + i));
        // The tags go by the zero-based `i`, not by `n`: "a" has `n` 1, text "s8" and the tag
        // "even", while "b" has `n` 2, text "s7" and the tag "odd". As the texts fall while the
        // numbers rise, an order by `s` is the reverse of an order by `n`.
        batch.set(admin.doc(QStringLiteral("itens/") + id),
                  doc({{"n", i + 1}, {"s", QStringLiteral("s%1").arg(8 - i)},
                       {"tags", QStringList{i % 2 ? "odd" : "even", "all"}}, {"dono", i < 6 ? "u1" : "u2"}}));
    }
    test::await(batch.commit());
}

// The builders take only a collection, because each one is called twice, for the user's database
// and for the backend's.
const std::vector<LiveCase> &liveCases()
{
    using C = const CollectionReference &;
    // A local that the lambdas copy. They are kept in a static list which outlives this call, so a
    // capture by reference would be left dangling.
    const QString n = QStringLiteral("n");
    const auto gone = FieldValue::deleteField();
    // The third case shows how a window must be refilled: with `n` up to 6 and a limit of 3 it
    // starts as "a", "b", "c". Moving "b" to 7 brings in "d", removing "a" brings in "e", and
    // turning the 3 of "c" into text brings in "f". When "d" loses its field no document is left
    // to enter, and the result shrinks to "e" and "f".
    static const std::vector<LiveCase> all = {
        {"limit: moves inside the window", [n](C c) { return c.orderBy(n).limit(4); },
         {{{"c", {{"n", 0}}}}, {{"a", {{"n", 2.5}}}}, {{"b", {{"n", 3}}}}, {{"d", {{"x", 1}}}}}},
        {"limit: the last of a full window moves later", [n](C c) { return c.orderBy(n).limit(3); },
         {{{"c", {{"n", 4.5}}}}, {{"a", {{"n", 20}}}}, {{"d", {{"n", 3.5}}}}}},
        {"limit: one leaves a full window", [n](C c) { return c.where(n, Op::LessOrEqual, 6).orderBy(n).limit(3); },
         {{{"b", {{"n", 7}}}}, {{"a", {}, true}}, {{"c", {{"n", "3"}}}}, {{"d", {{"n", gone}}}}}},
        {"limit: one enters a full window and pushes the last out", [n](C c) { return c.orderBy(n).limit(3); },
         {{{"h", {{"n", 0}}}}, {{"g", {{"n", 2}}}}, {{"z", {{"n", -1}}}}, {{"e", {{"n", 9}}}}}},
        {"limit: descending, ties by id", [n](C c) { return c.orderBy(n, Direction::Descending).limit(3); },
         {{{"a", {{"n", 8}}}}, {{"b", {{"n", 8}}}}, {{"h", {{"n", 1}}}}, {{"c", {{"n", 8}}}}}},
        {"two orders and a limit",
         [n](C c) { return c.orderBy(QStringLiteral("dono")).orderBy(n, Direction::Descending).limit(4); },
         {{{"h", {{"dono", "u0"}}}}, {{"a", {{"n", 10}}}}, {{"b", {{"dono", "u3"}}}}}},
        {"array-contains and a limit",
         [](C c) { return c.where(QStringLiteral("tags"), Op::ArrayContains, "odd").orderBy(QStringLiteral("s")).limit(2); },
         {{{"a", {{"tags", QStringList{"odd"}}}}}, {{"h", {{"s", "s0"}}}}, {{"h", {{"tags", QStringList{}}}}}}},
        {"in, not-in and ranges",
         [n](C c) {
             // At first "a" and "b" match the list, and "f" (6) and "h" (8) match the range. The
             // steps keep "a" in through "x", let "g" in with 6, drop "f" at the excluded 7, let
             // "c" in with 2, and drop "h", since the text "9" is not a number above 5.
             return c.where(Filter::or_({Filter(n, Op::In, QVariantList{1, 2, "x"}),
                                         Filter::and_({Filter(n, Op::Greater, 5), Filter(n, Op::NotIn, QVariantList{7})})}));
         },
         {{{"a", {{"n", "x"}}}}, {{"g", {{"n", 6}}}}, {{"f", {{"n", 7}}}}, {{"c", {{"n", 2}}}}, {{"h", {{"n", "9"}}}}}},
        {"no limit: removals, new documents and a field gone", [](C c) { return c.orderBy(QStringLiteral("s")); },
         {{{"c", {}, true}}, {{"c", {{"s", "s0"}}}}, {{"e", {{"s", gone}}}}, {{"e", {{"s", 5}}}}}},
        {"a change of data only", [n](C c) { return c.where(n, Op::Greater, 2).limit(2); },
         {{{"c", {{"x", "novo"}}}}, {{"c", {{"x", "outro"}}}}}},
        {"batches of several documents",
         [n](C c) { return c.orderBy(n).limit(3); },
         {{{"a", {{"n", 9}}}, {"e", {{"n", 0}}}}, {{"e", {}, true}, {"f", {{"n", -1}}}, {"f", {{"n", 10}}}},
          {{"b", {{"n", 5}}}, {"b", {}, true}}}},
        // The rules: a caller reads its own documents ("dono"). A query pinned to the caller is
        // decided from its filters; one that is not has each result judged.
        {"access: documents given away and taken back",
         [](C c) { return c.where(QStringLiteral("dono"), Op::Equal, "u1").orderBy(QStringLiteral("s")).limit(4); },
         {{{"c", {{"dono", "u2"}}}}, {{"g", {{"dono", "u1"}}}}, {{"c", {{"dono", "u1"}}}}, {{"a", {{"s", "s0"}}}}}},
        {"access: each result judged",
         [](C c) { return c.orderBy(QStringLiteral("s")).limit(3); },
         {{{"c", {{"dono", "u2"}}}}, {{"h", {{"dono", "u1"}}}}, {{"a", {{"s", "s0"}, {"dono", "u2"}}}}}},
    };
    return all;
}

} // namespace

// Each test method builds its own test::DocDb and fills it, so no documents pass from one test or
// row to the next. The tests that use the shared documents fill them in as admin and mostly run
// their queries through `f.db`.
class TestDocDbQuery : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every test runs against the embedded engine and against a team server (one table).
    void initTestCase_data() { test::addBackendRows(); }
    // Qt Test calls this before each test method and each of its rows, so the backend is chosen
    // before the body creates its database.
    void init() { test::selectBackend(); }

    // Rows carry an index because a Case holds a std::function, which would need registering as a
    // meta type to be a test column. The live test below reuses these rows.
    void queries_data()
    {
        QTest::addColumn<int>("index");
        for (size_t i = 0; i < cases().size(); ++i)
            QTest::newRow(cases()[i].name) << int(i);
    }

    // Runs each case four ways over the same documents: twice in a row, as a count, and through a
    // second store. All must agree with the one expected list.
    void queries()
    {
        QFETCH(int, index);
        const Case &c = cases()[size_t(index)];
        test::DocDb f;
        fill(f.admin);
        const CollectionReference itens = f.db.collection(QStringLiteral("itens"));
        const Query q = c.build(itens, f.db);
        QCOMPARE(ids(test::await(q.get())), c.expected);
        // Same answer once the query's index exists, and from a second connection.
        QCOMPARE(ids(test::await(q.get())), c.expected);
        // The count follows limits and cursors too: for "limit" it must be 3, not the number of
        // documents that have the field.
        QCOMPARE(test::await(q.count()), qint64(c.expected.size()));
        Connectivity net;
        const std::unique_ptr<docdb::DocumentStore> again = f.openAgain(net);
        // The collection comes from the second store while a cursor document is still read through
        // `f.db`, so a snapshot from one store also serves as a cursor in a query of the other.
        const Query q2 = c.build(again->admin().collection(QStringLiteral("itens")), f.db);
        QCOMPARE(ids(test::await(Query(q2).get())), c.expected);
    }

    // A live query hears of each write that changes its results, whatever its filters, order,
    // cursors and limit: each document leaves and comes back one write at a time, and after each
    // the live results are the query's answer then.
    void liveQueriesFollowEachWrite_data() { queries_data(); }

    // Empties the collection one document at a time and then fills it again the same way,
    // comparing the listener's last result with a fresh run of the query after each write.
    void liveQueriesFollowEachWrite()
    {
        QFETCH(int, index);
        const Case &c = cases()[size_t(index)];
        test::DocDb f;
        fill(f.admin);
        const CollectionReference itens = f.db.collection(QStringLiteral("itens"));
        const Query q = c.build(itens, f.db);
        QObject context;
        // Each snapshot replaces the whole list, so this holds the latest result and not a
        // history.
        QStringList live;
        q.addSnapshotListener(&context, [&](const QuerySnapshot &s) { live = ids(s); });
        f.deliver();
        QCOMPARE(live, c.expected);

        // The snapshots are read before anything is removed, as they are the only copy from which
        // the documents are written back.
        const auto all = test::await(f.admin.collection(QStringLiteral("itens")).get()).docs();
        for (const DocumentSnapshot &d : all) {
            // The document a cursor was taken from is removed in its turn as well. The query was
            // built before that, so it has to keep answering from the position it was given.
            test::await(f.admin.doc(QStringLiteral("itens/") + d.id()).remove());
            f.deliver();
            QCOMPARE(live, ids(test::await(q.get())));
        }
        // With the collection empty, every case must end with no results, whatever its filters.
        QCOMPARE(live, QStringList());
        for (const DocumentSnapshot &d : all) {
            test::await(f.admin.doc(QStringLiteral("itens/") + d.id()).set(d.data()));
            f.deliver();
            QCOMPARE(live, ids(test::await(q.get())));
        }
        // The same documents are back, so the result must be the starting one, including its
        // order.
        QCOMPARE(live, c.expected);
    }

    // A live query follows each change of one document (or of several in one batch) to the
    // results a run of the query gives then, data included: within, into and out of its filters
    // and window, with the access the rules give its caller.
    void liveResultsAreTheQuerysAnswer_data()
    {
        // As in queries_data(), a row is only an index, here into liveCases().
        QTest::addColumn<int>("index");
        for (size_t i = 0; i < liveCases().size(); ++i)
            QTest::newRow(liveCases()[i].name) << int(i);
    }

    void liveResultsAreTheQuerysAnswer()
    {
        QFETCH(int, index);
        const LiveCase &c = liveCases()[size_t(index)];
        test::DocDb f;
        // The rules are in place before any document is written or listener added, so the user's
        // first result is already judged by them.
        test::installOwnItemRules(f.store->rules());
        fillNumbered(f.admin);
        // As the user, whom the rules judge, and as backend code, whom they do not.
        const Query queries[] = {c.build(f.db.collection(QStringLiteral("itens"))),
                                 c.build(f.admin.collection(QStringLiteral("itens")))};
        QObject context;
        // Position 0 is the user and 1 is the backend, the same order as in `queries`.
        QList<std::pair<QString, QVariantMap>> live[2];
        // `who` is captured by value, since the listener is called again long after this loop has
        // ended, while `live` is shared by reference so that the test sees each update.
        for (int who = 0; who < 2; ++who)
            queries[who].addSnapshotListener(&context, [&live, who](const QuerySnapshot &s) { live[who] = contents(s); });
        f.deliver();
        for (int who = 0; who < 2; ++who)
            QCOMPARE(live[who], contents(test::await(queries[who].get())));
        for (size_t i = 0; i < c.steps.size(); ++i) {
            // The writes go through the admin database, which the rules do not judge, so a step
            // can hand a document to another owner or take it back.
            auto batch = f.admin.batch();
            for (const Write &w : c.steps[i]) {
                const DocumentReference ref = f.admin.doc(QStringLiteral("itens/") + QLatin1String(w.id));
                // Merge leaves the fields a step does not name as they were, so a change of `n`
                // keeps `dono` and with it the user's access. A plain set would replace the whole
                // document.
                if (w.remove)
                    batch.remove(ref);
                else
                    batch.set(ref, w.fields, Merge);
            }
            test::await(batch.commit());
            f.deliver();
            // Each caller is compared with its own fresh run, because after the same step the
            // rules can give the user a different answer from the backend's.
            for (int who = 0; who < 2; ++who) {
                const auto expected = contents(test::await(queries[who].get()));
                // The comparison below stops the test without naming the step or the caller, so
                // both are printed first, with the two results.
                if (live[who] != expected)
                    qWarning() << "after step" << i << (who ? "as the backend" : "as the user") << live[who] << expected;
                QCOMPARE(live[who], expected);
            }
        }
    }

    void invalidQueries_data()
    {
        // The numbers are positions in the `queries` array of invalidQueries(), so both lists must
        // be kept in the same order.
        QTest::addColumn<int>("which");
        QTest::newRow("in with empty list") << 0;
        QTest::newRow("in with a non-list") << 1;
        QTest::newRow("empty field path") << 2;
        QTest::newRow("too many cursor values") << 3;
        QTest::newRow("cursor document lacks the order field") << 4;
    }

    // Builds all five bad queries for every row but runs just one. Building them must therefore do
    // no harm, and the refusal is expected from the call that asks for results.
    void invalidQueries()
    {
        QFETCH(int, which);
        test::DocDb f;
        fill(f.admin);
        auto c = f.db.collection(QStringLiteral("itens"));
        // Document "j" holds only `n`, so it has no value for an order by `s` and cannot mark a
        // position in it.
        const auto j = test::await(f.db.doc(QStringLiteral("itens/j")).get());
        // The fourth gives two cursor values to a query with a single order, so the second value
        // has nothing to be compared with.
        const Query queries[] = {
            c.where(QStringLiteral("n"), Op::In, QVariantList()),
            c.where(QStringLiteral("n"), Op::In, QStringLiteral("3")),
            c.where(QString(), Op::Equal, 1),
            c.orderBy(QStringLiteral("s")).startAt({"a", "b"}),
            c.orderBy(QStringLiteral("s")).startAfter(j),
        };
        // Every kind of mistake must give the same error code, not an empty result that could pass
        // for a valid answer.
        QCOMPARE(test::errorOf(queries[which].get()), QStringLiteral("invalid-argument"));
        // Nothing was broken by the refused query.
        QCOMPARE(test::await(c.get()).size(), 13);
    }

    void collectionGroup()
    {
        test::DocDb f;
        // The uid is stored as a field as well as in the path, so the group can be filtered by
        // user wherever the document lies.
        auto put = [&](const QString &path, const QString &uid) {
            test::await(f.admin.doc(path).set({{QStringLiteral("uid"), uid}, {QStringLiteral("papel"), "cliente"}}));
        };
        // Written out of path order, so the order checked below cannot simply be the order of
        // insertion.
        put(QStringLiteral("obras/o2/membros/u1"), QStringLiteral("u1"));
        put(QStringLiteral("obras/o1/membros/u1"), QStringLiteral("u1"));
        put(QStringLiteral("obras/o1/membros/u2"), QStringLiteral("u2"));
        put(QStringLiteral("membros/u1"), QStringLiteral("u1"));
        put(QStringLiteral("obras/o1-b/membros/u1"), QStringLiteral("u1"));
        // A "membros" collection below a document of another one: both levels belong to the group,
        // and each document must appear once.
        put(QStringLiteral("obras/o1/membros/u1/membros/u1"), QStringLiteral("u1"));
        // A collection with a different id is not part of the group.
        put(QStringLiteral("obras/o1/equipe/u1"), QStringLiteral("u1"));

        // Six of the documents are in the group and five of them have the uid "u1", since "u2" is
        // filtered out.
        const Query group = f.db.collectionGroup(QStringLiteral("membros")).where(QStringLiteral("uid"), Op::Equal, "u1");
        QStringList paths;
        // Full paths are collected because the five results share the id "u1". Comparing whole
        // paths as plain text would give another order, as "-" sorts before "/" and would put
        // "o1-b" ahead of everything under "o1".
        for (const auto &d : test::await(group.get()).docs())
            paths << d.reference().path();
        // Ordered by path, segment by segment ("o1" before "o1-b" before "o2").
        QCOMPARE(paths, (QStringList{"membros/u1", "obras/o1/membros/u1", "obras/o1/membros/u1/membros/u1",
                                     "obras/o1-b/membros/u1", "obras/o2/membros/u1"}));
        QCOMPARE(test::await(group.count()), qint64(5));
        // Only obras/o1/membros/u2 is left. The "equipe" document has the uid "u1" and lies
        // outside the group, so it appears in neither query.
        const Query others = f.db.collectionGroup(QStringLiteral("membros")).where(QStringLiteral("uid"), Op::NotEqual, "u1");
        QCOMPARE(test::await(others.get()).size(), 1);
        QCOMPARE(test::await(others.count()), qint64(1));
        QCOMPARE(test::await(f.db.collectionGroup(QStringLiteral("membros")).get()).size(), 6);

        // Paging a group by document cursor.
        const auto first = test::await(group.limit(2).get());
        // The cursor is obras/o1/membros/u1. Its id is the same as that of the other results, so
        // only the path can mark the place, and the next page starts with the document nested
        // below it.
        const auto rest = test::await(group.startAfter(first.docs().last()).get());
        QCOMPARE(rest.size(), 3);
        QCOMPARE(rest.docs().first().reference().path(), QStringLiteral("obras/o1/membros/u1/membros/u1"));
        // A collection query sees only its own collection.
        QCOMPARE(ids(test::await(f.db.collection(QStringLiteral("obras/o1/membros")).get())), (QStringList{"u1", "u2"}));
    }

    void pagingWithTiesVisitsEveryDocumentOnce_data()
    {
        QTest::addColumn<bool>("descending");
        QTest::newRow("ascending") << false;
        QTest::newRow("descending") << true;
    }

    // Reads an album in pages of ten, with several photos sharing each date, and checks that the
    // pages joined together give every photo once and in order.
    void pagingWithTiesVisitsEveryDocumentOnce()
    {
        QFETCH(bool, descending);
        test::DocDb f;
        auto album = f.admin.collection(QStringLiteral("obras/o1/album"));
        auto batch = f.admin.batch();
        QStringList expected;
        for (int i = 0; i < 57; ++i) {
            // Padded to two digits so that ids sort as the numbers do; without it "p10" would come
            // before "p2" and the expected list would be wrong.
            const QString id = QStringLiteral("p%1").arg(i, 2, 10, QLatin1Char('0'));
            // Four documents share each day, so pages end inside a tie. Going up, the first page
            // ends at "p09", whose day holds "p08" to "p11": the next page must start at "p10",
            // neither repeating "p08" nor skipping to "p12".
            batch.set(album.doc(id), {{QStringLiteral("data"), T1.addDays(i / 4)}});
            expected << id;
        }
        test::await(batch.commit());
        // Reversing the whole list also reverses the ids within a day, which is right because ties
        // follow the direction of the order.
        if (descending)
            std::reverse(expected.begin(), expected.end());

        const Query base = f.db.collection(QStringLiteral("obras/o1/album"))
                               .orderBy(QStringLiteral("data"), descending ? Direction::Descending : Direction::Ascending)
                               .limit(10);
        QStringList seen;
        // Empty until the first page has been read, as that page has no cursor.
        std::optional<DocumentSnapshot> last;
        // The 57 documents need six pages, five of ten and one of seven. The bound of ten ends the
        // loop even if a cursor fails to move forward, and the comparison at the end then fails.
        for (int page = 0; page < 10; ++page) {
            const auto snap = test::await((last ? base.startAfter(*last) : base).get());
            seen << ids(snap);
            // A page shorter than the limit is the last one. This also means that a cursor is
            // taken only from a full page, so last() is never called on an empty list.
            if (snap.size() < 10)
                break;
            last = snap.docs().last();
        }
        // One comparison catches a repeated document, a missing one and a wrong order.
        QCOMPARE(seen, expected);
    }

    // Changes arrays in each way a write can (set, update, union, remove, merge, deletion) and
    // after the changes asks by element, so an entry left behind or not added shows up as a wrong
    // id.
    void arrayIndexFollowsWrites()
    {
        test::DocDb f;
        auto obras = f.db.collection(QStringLiteral("obras"));
        const Query mine = obras.where(QStringLiteral("membros_emails"), Op::ArrayContains, "ana@x.com");
        QCOMPARE(test::await(mine.get()).size(), 0); // array index created on an empty collection
        test::await(obras.doc(QStringLiteral("o1")).set({{QStringLiteral("membros_emails"), QStringList{"ana@x.com"}}}));
        test::await(obras.doc(QStringLiteral("o2")).set({{QStringLiteral("membros_emails"), QStringList{"bia@x.com"}}}));
        QCOMPARE(ids(test::await(mine.get())), QStringList{"o1"});
        // The address moves from "o1" to "o2" in two updates, so the answer must change from one
        // to the other: an entry has to be added for the first and taken away for the second.
        test::await(obras.doc(QStringLiteral("o2")).update(
            {{QStringLiteral("membros_emails"), FieldValue::arrayUnion({"ana@x.com"})}}));
        test::await(obras.doc(QStringLiteral("o1")).update(
            {{QStringLiteral("membros_emails"), FieldValue::arrayRemove({"ana@x.com"})}}));
        QCOMPARE(ids(test::await(mine.get())), QStringList{"o2"});
        // Deleting the document must take its array elements with it, though no write ever removed
        // them from the list.
        test::await(obras.doc(QStringLiteral("o2")).remove());
        QCOMPARE(test::await(mine.get()).size(), 0);

        // A whole array replaced: repeated elements, elements kept, gone and come, in any order.
        const auto having = [&obras](const char *email) {
            return ids(test::await(obras.where(QStringLiteral("membros_emails"), Op::ArrayContains, email).get()));
        };
        test::await(obras.doc(QStringLiteral("o3")).set(
            {{QStringLiteral("membros_emails"), QStringList{"cid@x.com", "ana@x.com", "bia@x.com", "ana@x.com"}}}));
        QCOMPARE(having("ana@x.com"), QStringList{"o3"});
        // "bia" and "cid" stay but change places, "ana" goes, and "dan" comes in twice. What
        // counts is which elements the list holds, not where they stand.
        test::await(obras.doc(QStringLiteral("o3")).set(
            {{QStringLiteral("membros_emails"), QStringList{"dan@x.com", "cid@x.com", "dan@x.com", "bia@x.com"}}}));
        QCOMPARE(having("ana@x.com"), QStringList());
        QCOMPARE(having("bia@x.com"), QStringList{"o3"});
        QCOMPARE(having("cid@x.com"), QStringList{"o3"});
        QCOMPARE(having("dan@x.com"), QStringList{"o3"});
        // One removal takes out both occurrences of "dan" along with "bia", which leaves "cid"
        // alone.
        test::await(obras.doc(QStringLiteral("o3")).update({{QStringLiteral("membros_emails"), FieldValue::arrayRemove({"bia@x.com", "dan@x.com"})}}));
        QCOMPARE(having("bia@x.com"), QStringList());
        QCOMPARE(having("dan@x.com"), QStringList());
        QCOMPARE(having("cid@x.com"), QStringList{"o3"});

        // Writes that leave the array as it was (another field updated or merged, the same list
        // set again) keep its elements found; one that changes it after them still counts.
        test::await(obras.doc(QStringLiteral("o3")).update({{QStringLiteral("nome"), QStringLiteral("Obra 3")}}));
        test::await(obras.doc(QStringLiteral("o3")).set({{QStringLiteral("progresso"), 10}}, Merge));
        // A set without Merge replaces the whole document, so `progresso` goes away while the
        // array is written again with the same single element.
        test::await(obras.doc(QStringLiteral("o3")).set(
            {{QStringLiteral("membros_emails"), QStringList{"cid@x.com"}}, {QStringLiteral("nome"), QStringLiteral("Obra 3")}}));
        QCOMPARE(having("cid@x.com"), QStringList{"o3"});
        // After three writes that left the array alone, this one replaces it: the old element must
        // stop matching and the new one start.
        test::await(obras.doc(QStringLiteral("o3")).update({{QStringLiteral("membros_emails"), QStringList{"eva@x.com"}}}));
        QCOMPARE(having("cid@x.com"), QStringList());
        QCOMPARE(having("eva@x.com"), QStringList{"o3"});

        // Arrays written before the first array-contains query are found too.
        auto itens = f.admin.collection(QStringLiteral("itens"));
        // No array query has run on this collection in this test, only on "obras", so the tags are
        // all written before the first one asks for them. Only "a" and "b" have "y".
        fill(f.admin);
        QCOMPARE(ids(test::await(itens.where(QStringLiteral("tags"), Op::ArrayContains, "y").get())),
                 (QStringList{"a", "b"}));
    }
};

// Supplies a main with a QCoreApplication, so the test runs without a display. Unlike the process
// test, this one has no child modes and needs no main of its own.
QTEST_GUILESS_MAIN(TestDocDbQuery)
#include "tst_docdb_query.moc"
