// Live queries followed write by write: over long runs of random writes (new documents, fields
// changed, gone or of another type, removals, several documents in one batch), a live query's
// results are after each write exactly the query's answer then, and it hears of a write only
// when that answer changed. Each shape of filters, order, limit and cursor, for a caller whom the
// rules judge and for backend code.

#include "tst_docdb_support.h"

#include <QCborValue>
#include <QRandomGenerator>
#include <QTest>

using namespace vindral;
using namespace vindral::docdb;

namespace {

// A query's results as its listener holds them: each document's id and its data as CBOR, so
// that a whole number and the same fraction, which compare equal as variants, tell apart.
using Contents = QList<std::pair<QString, QByteArray>>;

Contents contents(const QuerySnapshot &snap)
{
    Contents out;
    for (const DocumentSnapshot &d : snap.docs())
        out.append({d.id(), QCborValue::fromVariant(d.data().asMap()).toCbor()});
    return out;
}

struct Shape
{
    const char *name;
    std::function<Query(const CollectionReference &)> build;
};

const std::vector<Shape> &shapes()
{
    using C = const CollectionReference &;
    const QString n = QStringLiteral("n"), s = QStringLiteral("s"), tags = QStringLiteral("tags"), dono = QStringLiteral("dono");
    static const std::vector<Shape> all = {
        {"order and limit", [n](C c) { return c.orderBy(n).limit(3); }},
        {"descending order and limit", [n](C c) { return c.orderBy(n, Direction::Descending).limit(4); }},
        {"two orders and limit", [n, s](C c) { return c.orderBy(s).orderBy(n, Direction::Descending).limit(4); }},
        {"limit alone", [](C c) { return c.limit(4); }},
        {"whole collection", [](C c) { return c.orderBy(QStringLiteral("s")); }},
        {"range and limit", [n](C c) { return c.where(n, Op::GreaterOrEqual, 3).orderBy(n).limit(3); }},
        {"range both ways", [n](C c) { return c.where(n, Op::Greater, 1).where(n, Op::Less, 7); }},
        {"range, other order, limit",
         [n, s](C c) { return c.where(n, Op::LessOrEqual, 6).orderBy(n).orderBy(s, Direction::Descending).limit(3); }},
        {"equality pinned to the caller", [s, dono](C c) { return c.where(dono, Op::Equal, "u1").orderBy(s).limit(3); }},
        {"two equalities", [n, dono](C c) { return c.where(dono, Op::Equal, "u1").where(n, Op::Equal, 5); }},
        {"equality and range",
         [n, dono](C c) { return c.where(dono, Op::Equal, "u1").where(n, Op::Greater, 2).orderBy(n).limit(3); }},
        {"array-contains", [s, tags](C c) { return c.where(tags, Op::ArrayContains, "a").orderBy(s, Direction::Descending).limit(2); }},
        {"array-contains-any", [tags](C c) { return c.where(tags, Op::ArrayContainsAny, QVariantList{"a", "b"}).limit(3); }},
        {"in", [n, s](C c) { return c.where(n, Op::In, QVariantList{1, 2, 3, "3"}).orderBy(s); }},
        {"not-in", [n](C c) { return c.where(n, Op::NotIn, QVariantList{4, 5}).limit(5); }},
        {"not-equal", [n](C c) { return c.where(n, Op::NotEqual, 5).orderBy(n).limit(3); }},
        {"or", [n, s](C c) { return c.where(Filter::or_({Filter(n, Op::Equal, 1), Filter(s, Op::Equal, "s2")})).limit(4); }},
        {"limit to last", [n](C c) { return c.orderBy(n).limitToLast(3); }},
        {"start cursor", [n](C c) { return c.orderBy(n).startAt(QVariantList{3}).limit(3); }},
        {"end cursor", [n](C c) { return c.orderBy(n).endBefore(QVariantList{6}); }},
    };
    return all;
}

// One random write: a document of "a" to "l" made anew, a field or two changed (to a value of
// another type now and then, or taken away), or the document removed.
void randomWrite(WriteBatch &batch, Database &admin, QRandomGenerator &random)
{
    const auto pick = [&random](int n) { return int(random.bounded(n)); };
    const DocumentReference ref = admin.doc(QStringLiteral("itens/") + QChar(u'a' + pick(12)));
    const auto value = [&](const QString &field) -> QVariant {
        if (field == QLatin1String("n")) {
            switch (pick(10)) {
            case 0:
                return QStringLiteral("3");
            case 1:
                return test::null();
            case 2:
                return pick(10) + 0.5;
            default:
                return pick(10);
            }
        }
        if (field == QLatin1String("s"))
            return QStringLiteral("s%1").arg(pick(6));
        if (field == QLatin1String("tags")) {
            QVariantList tags;
            for (const char *tag : {"a", "b", "c"})
                if (pick(2))
                    tags << QString::fromLatin1(tag);
            return tags;
        }
        if (field == QLatin1String("dono"))
            return pick(3) ? QStringLiteral("u1") : QStringLiteral("u2");
        return pick(1000);
    };
    static const QStringList fields{QStringLiteral("n"), QStringLiteral("s"), QStringLiteral("tags"), QStringLiteral("dono"),
                                    QStringLiteral("x")};
    const int kind = pick(20);
    if (kind < 3) {
        batch.remove(ref);
    } else if (kind < 8) {
        QVariantMap whole;
        for (const QString &field : fields)
            if (pick(6))
                whole.insert(field, value(field));
        batch.set(ref, whole);
    } else {
        QVariantMap some;
        for (int i = 0, count = 1 + pick(2); i < count; ++i) {
            const QString &field = fields.at(pick(int(fields.size())));
            some.insert(field, pick(8) ? value(field) : QVariant::fromValue(FieldValue::deleteField()));
        }
        batch.set(ref, some, Merge);
    }
}

} // namespace

class TestDocDbLive : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data() { test::addBackendRows(); }
    void init() { test::selectBackend(); }

    void liveResultsFollowRandomWrites_data()
    {
        QTest::addColumn<int>("index");
        for (size_t i = 0; i < shapes().size(); ++i)
            QTest::newRow(shapes()[i].name) << int(i);
    }

    void liveResultsFollowRandomWrites()
    {
        QFETCH(int, index);
        QFETCH_GLOBAL(bool, server);
        const Shape &shape = shapes()[size_t(index)];
        test::DocDb f;
        test::installOwnItemRules(f.store->rules());
        QRandomGenerator random(quint32(1 + index));
        {
            auto batch = f.admin.batch();
            for (int i = 0; i < 10; ++i)
                randomWrite(batch, f.admin, random);
            test::await(batch.commit());
        }
        // As the user, whom the rules judge, and as backend code, whom they do not.
        const Query queries[] = {shape.build(f.db.collection(QStringLiteral("itens"))),
                                 shape.build(f.admin.collection(QStringLiteral("itens")))};
        QObject context;
        Contents live[2];
        int heard[2] = {0, 0};
        for (int who = 0; who < 2; ++who)
            queries[who].addSnapshotListener(&context, [&live, &heard, who](const QuerySnapshot &s) {
                live[who] = contents(s);
                ++heard[who];
            });
        f.deliver();
        Contents answer[2];
        for (int who = 0; who < 2; ++who) {
            answer[who] = contents(test::await(queries[who].get()));
            QCOMPARE(live[who], answer[who]);
        }
        for (int step = 0; step < 40; ++step) {
            const int heardBefore[2] = {heard[0], heard[1]};
            auto batch = f.admin.batch();
            for (int i = 0, count = 1 + int(random.bounded(3)); i < count; ++i)
                randomWrite(batch, f.admin, random);
            test::await(batch.commit());
            f.deliver();
            for (int who = 0; who < 2; ++who) {
                const Contents before = answer[who];
                answer[who] = contents(test::await(queries[who].get()));
                if (live[who] != answer[who])
                    qWarning() << "after step" << step << (who ? "as backend code" : "as the user") << live[who] << answer[who];
                QCOMPARE(live[who], answer[who]);
                // (Through a team server the client's copy may tell its listener of other news.)
                if (!server)
                    QCOMPARE(heard[who] > heardBefore[who], answer[who] != before);
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestDocDbLive)
#include "tst_docdb_live.moc"
