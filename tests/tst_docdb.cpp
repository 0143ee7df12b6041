// The document database: value round trips, sentinels, merge and update, batches and
// transactions, access rules, offline reads and live listeners within one process.

#include "tst_docdb_support.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QTest>
#include <QTimeZone>
#include <QUrl>

#include <cmath>
#include <functional>

#include <sqlite3.h>

using namespace vindral;
using namespace vindral::docdb;
using test::null;

namespace {

// FieldValue::serverTimestamp() is expected to resolve to exactly this moment, in sentinels(),
// updateUsesFieldPaths() and the rules test. Those checks hold only while the fixture's clock
// stands at T0, so a test must not advance the clock before writing a server time.
const QDateTime T0(QDate(2026, 1, 15), QTime(12, 0), Qt::UTC);

// {"v": value}. (g++ 12 cannot brace-initialise from string literals inside coroutines.)
QVariantMap V(const QVariant &value)
{
    return {{QStringLiteral("v"), value}};
}

// The plain 1 in "lista" comes back from the store as qint64. roundTrip() still finds both sides
// equal, because QVariant compares whole numbers of different integer types by value and the
// metaType check looks only at the outer map.
QVariantMap nested()
{
    return {{QStringLiteral("lista"), QVariantList{1, QStringLiteral("dois"), 3.5, null(),
                                                   QVariantMap{{QStringLiteral("x"), true}}}},
            {QStringLiteral("mapa"), QVariantMap{{QStringLiteral("fundo"), QVariantMap{{QStringLiteral("k"), qint64(7)}}}}}};
}

} // namespace

// The tests write through f.db, which acts as the signed-in user, or through f.admin, which acts
// as backend code and goes on working when that user is signed out or the network is forced off.
// Each test that needs the database builds its own test::DocDb, so expected counts start from an
// empty store. Listeners hear nothing at the moment of a write: snapshots and errors are checked
// after f.deliver(), and tests about order rely on changes waiting until that call. Rules stay
// open unless a test clears them and adds its own.
class TestDocDb : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every test runs against the embedded engine and against a team server (one table).
    void initTestCase_data() { test::addBackendRows(); }
    // Qt calls init() before each data row of each test, so the backend of the current global row
    // is chosen before the test body builds its fixture. Tests about the local file ask
    // test::remoteRow() and skip themselves on the other row.
    void init() { test::selectBackend(); }

    // ---- values ----------------------------------------------------------------------------

    void roundTrip_data()
    {
        // Two columns are needed because a value may come back as another type than it went in:
        // whole numbers as qint64, float as double, a string list as a variant list and local time
        // as UTC. Rows with equal columns state that nothing changes.
        QTest::addColumn<QVariant>("written");
        QTest::addColumn<QVariant>("read");
        QTest::newRow("null") << null() << null();
        QTest::newRow("invalid QVariant is null") << QVariant() << null();
        QTest::newRow("true") << QVariant(true) << QVariant(true);
        QTest::newRow("false") << QVariant(false) << QVariant(false);
        QTest::newRow("int becomes qint64") << QVariant(42) << QVariant(qint64(42));
        QTest::newRow("uint becomes qint64") << QVariant(7u) << QVariant(qint64(7));
        QTest::newRow("int64 max") << QVariant(std::numeric_limits<qint64>::max())
                                   << QVariant(std::numeric_limits<qint64>::max());
        QTest::newRow("int64 min") << QVariant(std::numeric_limits<qint64>::min())
                                   << QVariant(std::numeric_limits<qint64>::min());
        // Must not turn into qint64(3) on the way: a number keeps its kind even when it has no
        // fraction.
        QTest::newRow("whole double stays double") << QVariant(3.0) << QVariant(3.0);
        QTest::newRow("fraction") << QVariant(-1234.5678) << QVariant(-1234.5678);
        // 0.5 has an exact binary form, so widening the float gives exactly 0.5. A value such as
        // 0.1f would widen to a double that differs from 0.1 and the comparison would fail.
        QTest::newRow("float becomes double") << QVariant(0.5f) << QVariant(0.5);
        QTest::newRow("text") << QVariant(QStringLiteral("Obra São João 🏗️")) << QVariant(QStringLiteral("Obra São João 🏗️"));
        QTest::newRow("empty text") << QVariant(QString()) << QVariant(QString());
        QTest::newRow("digits stay text") << QVariant(QStringLiteral("0042")) << QVariant(QStringLiteral("0042"));
        // The length is given because the first byte is zero. Without it the constructor would
        // stop there and the row would test an empty array.
        QTest::newRow("bytes") << QVariant(QByteArray("\x00\xff\x01", 3)) << QVariant(QByteArray("\x00\xff\x01", 3));
        QTest::newRow("timestamp") << QVariant(T0.addMSecs(123)) << QVariant(T0.addMSecs(123));
        // 09:00 at three hours behind UTC is 12:00 UTC, so the expected value is the same instant
        // written in another zone.
        QTest::newRow("local time becomes UTC")
            << QVariant(QDateTime(QDate(2026, 1, 15), QTime(9, 0), QTimeZone(-3 * 3600)))
            << QVariant(QDateTime(QDate(2026, 1, 15), QTime(12, 0), Qt::UTC));
        QTest::newRow("string list becomes array")
            << QVariant(QStringList{"a", "b"}) << QVariant(QVariantList{QStringLiteral("a"), QStringLiteral("b")});
        QTest::newRow("nested maps and arrays") << QVariant(nested()) << QVariant(nested());
        QTest::newRow("empty map") << QVariant(QVariantMap()) << QVariant(QVariantMap());
        QTest::newRow("empty array") << QVariant(QVariantList()) << QVariant(QVariantList());
    }

    void roundTrip()
    {
        QFETCH(QVariant, written);
        QFETCH(QVariant, read);
        test::DocDb f;
        const auto ref = f.db.doc(QStringLiteral("valores/v"));
        test::await(ref.set({{QStringLiteral("v"), written}}));
        const DocumentSnapshot snap = test::await(ref.get());
        // A stored null and a missing field could look alike through get(), so the null rows need
        // this check to show that the field itself was kept.
        QVERIFY(snap.contains(QStringLiteral("v")));
        const QVariant got = snap.get(QStringLiteral("v"));
        // The type is compared before the value because QVariant equality converts between number
        // types: an int 42 equals a qint64 42, and 3.0 equals a whole 3. The value check alone
        // would let a changed type pass.
        QCOMPARE(got.metaType(), read.metaType());
        QCOMPARE(got, read);
        // QDateTime equality looks at the instant only, so 09:00 at minus three hours would equal
        // 12:00 UTC. The time spec is checked apart to prove that the stored form is UTC.
        if (got.metaType().id() == QMetaType::QDateTime)
            QCOMPARE(got.toDateTime().timeSpec(), Qt::UTC);
    }

    void nanAndMissingFields()
    {
        test::DocDb f;
        const auto ref = f.db.doc(QStringLiteral("valores/v"));
        test::await(ref.set({{QStringLiteral("nan"), std::nan("")}, {QStringLiteral("nulo"), null()}}));
        const auto snap = test::await(ref.get());
        // NaN is not equal to itself, so it cannot be a row of roundTrip(), whose comparison would
        // fail even on a correct read.
        QVERIFY(std::isnan(snap.get(QStringLiteral("nan")).toDouble()));
        // A field holding null is present, while an absent field is not and reads as an invalid
        // QVariant. Callers tell the two apart with contains().
        QVERIFY(snap.contains(QStringLiteral("nulo")));
        QVERIFY(!snap.contains(QStringLiteral("ausente")));
        QVERIFY(!snap.get(QStringLiteral("ausente")).isValid());
        // Reading a document that was never written is not an error: the await succeeds and
        // exists() on the snapshot is false.
        QVERIFY(!test::await(f.db.doc(QStringLiteral("valores/nada")).get()).exists());
    }

    void unsupportedValuesAreRefused_data()
    {
        QTest::addColumn<QVariantMap>("data");
        QTest::newRow("date without time") << QVariantMap{{"d", QDate(2026, 1, 1)}};
        QTest::newRow("invalid timestamp") << QVariantMap{{"d", QDateTime()}};
        QTest::newRow("url") << QVariantMap{{"u", QUrl(QStringLiteral("https://x"))}};
        // A sentinel is accepted as the value of a field, also inside nested maps under merge, but
        // not as an element of an array.
        QTest::newRow("sentinel in array") << QVariantMap{{"a", QVariantList{FieldValue::serverTimestamp()}}};
        QTest::newRow("array in array") << QVariantMap{{"a", QVariantList{QVariantList{1}}}};
        // A plain set replaces the whole document, so there is no earlier field to delete. The
        // same sentinel is accepted by update and by set with Merge, as the tests below show.
        QTest::newRow("delete in plain set") << QVariantMap{{"a", FieldValue::deleteField()}};
    }

    void unsupportedValuesAreRefused()
    {
        QFETCH(QVariantMap, data);
        test::DocDb f;
        const auto ref = f.db.doc(QStringLiteral("valores/v"));
        // The document is given known content first, so that the last check can show that the
        // refused set neither replaced it nor emptied it.
        test::await(ref.set({{QStringLiteral("antes"), 1}}));
        // errorOf() waits for the task and gives the code of its error. It gives an empty string
        // when the task succeeds, which offlineReads() relies on.
        QCOMPARE(test::errorOf(ref.set(data)), QStringLiteral("invalid-argument"));
        QCOMPARE(test::await(ref.get()).data(), (QVariantMap{{QStringLiteral("antes"), qint64(1)}}));
    }

    // ---- writes ----------------------------------------------------------------------------

    void sentinels_data()
    {
        QTest::addColumn<QVariantMap>("stored");
        QTest::addColumn<QVariant>("sentinel");
        QTest::addColumn<QVariant>("expected"); // invalid: the field is gone
        const QString k = QStringLiteral("k");
        QTest::newRow("server time") << QVariantMap{} << FieldValue::serverTimestamp() << QVariant(T0);
        QTest::newRow("increment whole") << QVariantMap{{k, 5}} << FieldValue::increment(2) << QVariant(qint64(7));
        // The result is a double as soon as either side is one: 5 + 0.5 gives 5.5, with no
        // rounding back to the whole number that was stored.
        QTest::newRow("increment fraction into whole") << QVariantMap{{k, 5}} << FieldValue::increment(0.5) << QVariant(5.5);
        QTest::newRow("increment whole into fraction") << QVariantMap{{k, 1.5}} << FieldValue::increment(1) << QVariant(2.5);
        QTest::newRow("increment missing") << QVariantMap{} << FieldValue::increment(3) << QVariant(qint64(3));
        // A value that is not a number counts as nothing: the text "9" is neither parsed, which
        // would give 12, nor refused. The field is simply replaced by the increment, 3.
        QTest::newRow("increment text") << QVariantMap{{k, "9"}} << FieldValue::increment(3) << QVariant(qint64(3));
        // One more than the largest qint64 would overflow, so the sum stays at the largest value
        // instead of wrapping round to a negative one.
        QTest::newRow("increment saturates") << QVariantMap{{k, std::numeric_limits<qint64>::max()}}
                                             << FieldValue::increment(1)
                                             << QVariant(std::numeric_limits<qint64>::max());
        // Elements are compared by value, so 1.0 counts as the stored 1 and is not added. The
        // second "b" is dropped too, since the first was just added. What was there keeps its
        // order, and new elements go to the end: a, 1, b.
        QTest::newRow("union adds only new")
            << QVariantMap{{k, QVariantList{"a", 1}}} << FieldValue::arrayUnion({"b", "a", 1.0, "b"})
            << QVariant(QVariantList{"a", qint64(1), "b"});
        QTest::newRow("union on missing") << QVariantMap{} << FieldValue::arrayUnion({"a", "a"}) << QVariant(QVariantList{"a"});
        // One argument removes all its equals: "a" goes from both places, and the whole 2 also
        // takes out the fraction type's 2.0. Only b and c are left, in their old order.
        QTest::newRow("remove every equal element")
            << QVariantMap{{k, QVariantList{"a", "b", "a", 2, 2.0, "c"}}} << FieldValue::arrayRemove({"a", 2})
            << QVariant(QVariantList{"b", "c"});
        // Removing from something that is not an array leaves an empty array in its place. The 5
        // is not treated as an array of one element.
        QTest::newRow("remove on non-array") << QVariantMap{{k, 5}} << FieldValue::arrayRemove({5}) << QVariant(QVariantList());
        QTest::newRow("delete field") << QVariantMap{{k, 5}} << FieldValue::deleteField() << QVariant();
    }

    void sentinels()
    {
        QFETCH(QVariantMap, stored);
        QFETCH(QVariant, sentinel);
        QFETCH(QVariant, expected);
        const QString k = QStringLiteral("k");
        // The same sentinel through update, set with merge, a batch and a transaction.
        for (int way = 0; way < 4; ++way) {
            // A new fixture for each way gives all four the same starting document. In a shared
            // one the second increment would start from the result of the first.
            test::DocDb f;
            const auto ref = f.db.doc(QStringLiteral("s/d"));
            // The extra field shows that each way changes only the field it names. It also keeps
            // the document from being empty in the rows that store nothing.
            stored.insert(QStringLiteral("outro"), 1);
            test::await(ref.set(stored));
            const QVariantMap change{{k, sentinel}};
            switch (way) {
            case 0:
                test::await(ref.update(change));
                break;
            case 1:
                test::await(ref.set(change, Merge));
                break;
            case 2:
                test::await(f.db.batch().update(ref, change).commit());
                break;
            default:
                // The body reads the document before it changes it. Inside a transaction reads
                // must come before writes: a get after a set is refused, as
                // transactionIsAllOrNothing() checks.
                test::await(f.db.runTransaction([&](Transaction &tx) -> QCoro::Task<> {
                    co_await tx.get(ref);
                    tx.update(ref, change);
                }));
            }
            const auto snap = test::await(ref.get());
            // In the "delete field" row the expected value is an invalid QVariant, which is also
            // what get() gives for an absent field, so a single comparison serves every row.
            QCOMPARE(snap.get(k), expected);
            QCOMPARE(snap.get(QStringLiteral("outro")), QVariant(qint64(1)));
        }
    }

    void setReplacesMergeMergesDeeply()
    {
        test::DocDb f;
        const auto ref = f.db.doc(QStringLiteral("usuarios/u1"));
        test::await(ref.set({{"nome", "Ana"}, {"config", QVariantMap{{"texto_rodape", "Rodapé"}, {"cor", "azul"}}}}));

        // The merge descends into "config" and replaces only the key it names, so "cor" stays.
        // Fields that are not named at all, such as "nome", stay as well.
        test::await(ref.set({{"config", QVariantMap{{"texto_rodape", "Novo"}}}, {"pais", "brasil"}}, Merge));
        QCOMPARE(test::await(ref.get()).data(),
                 (QVariantMap{{"nome", "Ana"},
                              {"pais", "brasil"},
                              {"config", QVariantMap{{"texto_rodape", "Novo"}, {"cor", "azul"}}}}));

        // Deleting nested keys through a merge, also under a map that is not there.
        test::await(ref.set({{"config", QVariantMap{{"texto_rodape", FieldValue::deleteField()}}},
                             {"extra", QVariantMap{{"x", FieldValue::deleteField()}}},
                             {"texto_rodape", FieldValue::deleteField()}},
                            Merge));
        // Only the nested key was there to delete. The delete under "extra" does not leave an
        // empty "extra" map behind, and the one for a top-level "texto_rodape" finds no field and
        // does nothing, although a nested key has the same name.
        QCOMPARE(test::await(ref.get()).data(),
                 (QVariantMap{{"nome", "Ana"}, {"pais", "brasil"}, {"config", QVariantMap{{"cor", "azul"}}}}));

        // Without Merge the new data is the whole document: "pais" and "config" go, though the
        // call does not mention them.
        test::await(ref.set({{"nome", "Bia"}}));
        QCOMPARE(test::await(ref.get()).data(), (QVariantMap{{"nome", "Bia"}}));

        // Merge creates a missing document.
        const auto other = f.db.doc(QStringLiteral("usuarios/u1/equipe/c1"));
        test::await(other.set({{"ativo", true}}, Merge));
        QVERIFY(test::await(other.get()).exists());
    }

    void updateUsesFieldPaths()
    {
        test::DocDb f;
        const auto ref = f.db.doc(QStringLiteral("tabela_cub/PE"));
        test::await(ref.set({{"valores", QVariantMap{{"R1_NORMAL", 2800.0}, {"R8_NORMAL", 2500.0}}}, {"nome", "x"}}));
        // Each dot in a key of update is a step into a map. "valores.R1_NORMAL" therefore changes
        // one entry and leaves its neighbour, and "novo.mapa.profundo" creates the two maps on its
        // way. A delete below a missing map is accepted and creates nothing.
        test::await(ref.update({{"valores.R1_NORMAL", 3200.0},
                                {"atualizacao", FieldValue::serverTimestamp()},
                                {"novo.mapa.profundo", 1},
                                {"nome", FieldValue::deleteField()},
                                {"nada.a.apagar", FieldValue::deleteField()}}));
        QCOMPARE(test::await(ref.get()).data(),
                 (QVariantMap{{"valores", QVariantMap{{"R1_NORMAL", 3200.0}, {"R8_NORMAL", 2500.0}}},
                              {"atualizacao", T0},
                              {"novo", QVariantMap{{"mapa", QVariantMap{{"profundo", qint64(1)}}}}}}));

        // A map value given to update replaces the whole map.
        test::await(ref.update({{"valores", QVariantMap{{"R1_NORMAL", 1.0}}}}));
        // R8_NORMAL is gone here, unlike after a set with Merge, which would have kept it. To
        // change one entry through update, the key has to be written as a path.
        QCOMPARE(test::await(ref.get()).get("valores"), QVariant(QVariantMap{{"R1_NORMAL", 1.0}}));

        const auto missing = f.db.doc(QStringLiteral("tabela_cub/XX"));
        // Update works only on a document that exists. The check after it shows that the failed
        // call did not create one either.
        QCOMPARE(test::errorOf(missing.update({{"a", 1}})), QStringLiteral("not-found"));
        QVERIFY(!test::await(missing.get()).exists());
        // The two dots leave an empty step between "a" and "b", which makes the field path invalid
        // although the document exists.
        QCOMPARE(test::errorOf(ref.update({{"a..b", 1}})), QStringLiteral("invalid-argument"));
    }

    void addAndAutomaticIds()
    {
        test::DocDb f;
        // add() picks the id itself and hands it back in the reference. The loop checks the form
        // of each id, and the set, which keeps one of each, checks that fifty calls gave fifty
        // different ids.
        auto lixeira = f.db.collection(QStringLiteral("sistema_lixeira"));
        QSet<QString> seen;
        for (int i = 0; i < 50; ++i) {
            const DocumentReference ref = test::await(lixeira.add({{"urls", QStringList{"http://x"}}}));
            QCOMPARE(ref.id().size(), 20);
            QVERIFY(QRegularExpression(QStringLiteral("^[A-Za-z0-9]{20}$")).match(ref.id()).hasMatch());
            seen.insert(ref.id());
            QCOMPARE(ref.parent().path(), QStringLiteral("sistema_lixeira"));
        }
        QCOMPARE(seen.size(), 50);
        QCOMPARE(test::await(lixeira.count()), qint64(50));
        // doc() without a name makes a reference with an automatic id and writes nothing. The
        // parent "obras/o1" need not exist for that: parents are worked out from the path alone.
        const auto sub = f.db.doc(QStringLiteral("obras/o1")).collection(QStringLiteral("diarios")).doc();
        QCOMPARE(sub.parent().parent()->path(), QStringLiteral("obras/o1"));
        // A top-level collection has no document above it, so its parent is an empty optional.
        // Code that walks up a path must test for this before using the value.
        QVERIFY(!f.db.collection(QStringLiteral("obras")).parent().has_value());
        // Paths alternate between collection and document, so a collection has an odd number of
        // parts and a document an even one. "obras/o1" has two and "obras" one, each wrong for its
        // call, and "obras//x" has an empty part. The error is thrown when the reference is made,
        // before there is anything to await.
        QVERIFY_THROWS_EXCEPTION(BackendError, f.db.collection(QStringLiteral("obras/o1")));
        QVERIFY_THROWS_EXCEPTION(BackendError, f.db.doc(QStringLiteral("obras")));
        QVERIFY_THROWS_EXCEPTION(BackendError, f.db.doc(QStringLiteral("obras//x")));
    }

    void removeDeletesOnlyTheDocument()
    {
        test::DocDb f;
        test::await(f.db.doc(QStringLiteral("obras/o1")).set({{"nome", "A"}}));
        test::await(f.db.doc(QStringLiteral("obras/o1/diarios/d1")).set({{"n", 1}}));
        test::await(f.db.doc(QStringLiteral("obras/o1")).remove());
        test::await(f.db.doc(QStringLiteral("obras/nunca")).remove()); // deleting nothing is fine
        QVERIFY(!test::await(f.db.doc(QStringLiteral("obras/o1")).get()).exists());
        // Documents below a removed one live on at their own paths. Code that wants a whole tree
        // gone has to remove each document in it.
        QVERIFY(test::await(f.db.doc(QStringLiteral("obras/o1/diarios/d1")).get()).exists());
    }

    // ---- atomicity -------------------------------------------------------------------------

    void batchIsAllOrNothing()
    {
        test::DocDb f;
        auto notas = f.db.collection(QStringLiteral("notas"));
        test::await(notas.doc(QStringLiteral("n0")).set(V(0)));

        // The first three writes could succeed by themselves; only the last one fails, as its
        // document is missing. Being last, it shows that writes already applied are undone: n1
        // must not appear and n0 must be back at 0, neither 10 nor removed.
        auto failing = f.db.batch();
        failing.set(notas.doc(QStringLiteral("n1")), V(1))
            .update(notas.doc(QStringLiteral("n0")), V(10))
            .remove(notas.doc(QStringLiteral("n0")))
            .update(notas.doc(QStringLiteral("ausente")), V(2));
        QCOMPARE(test::errorOf(failing.commit()), QStringLiteral("not-found"));
        QCOMPARE(test::await(notas.get()).size(), 1);
        QCOMPARE(test::await(notas.doc(QStringLiteral("n0")).get()).get("v"), QVariant(qint64(0)));
        // A batch can be committed once, even when that commit failed and wrote nothing. To try
        // again the caller has to build a new batch.
        QCOMPARE(test::errorOf(failing.commit()), QStringLiteral("failed-precondition"));

        // A refused write fails the whole batch too (a brand-new collection included). A
        // collection without a rule is closed.
        f.store->rules().clear();
        f.store->rules().add(QStringLiteral("colecao_nova/{id}"), [](const RuleRequest &) { return true; });
        auto denied = f.db.batch();
        // The first write is allowed by the one rule there is, and the second falls under no rule.
        // The order matters, since the allowed write comes first and has to be taken back when the
        // second is refused.
        denied.set(f.db.doc(QStringLiteral("colecao_nova/x")), V(1))
            .set(f.db.doc(QStringLiteral("usuarios/outro")), {{"nome", "x"}});
        QCOMPARE(test::errorOf(denied.commit()), QStringLiteral("permission-denied"));
        QCOMPARE(test::await(f.admin.collection(QStringLiteral("colecao_nova")).get()).size(), 0);
        // The rest of the test writes to "notas", which has been closed since the rules were
        // cleared above.
        test::installOpenRules(f.store->rules());

        auto big = f.db.batch();
        // The loop runs up to and including MaxWrites, so the batch holds one write too many. The
        // batch below stops one earlier and has to succeed, which pins the limit from both sides.
        for (int i = 0; i <= WriteBatch::MaxWrites; ++i)
            big.set(notas.doc(QStringLiteral("b%1").arg(i)), V(i));
        QCOMPARE(test::errorOf(big.commit()), QStringLiteral("invalid-argument"));
        QCOMPARE(test::await(notas.count()), qint64(1));

        auto ok = f.db.batch();
        for (int i = 0; i < WriteBatch::MaxWrites; ++i)
            ok.set(notas.doc(QStringLiteral("b%1").arg(i)), V(i));
        test::await(ok.commit());
        // The total is the MaxWrites documents b0 to b499 plus n0 from the start: 500 + 1. The
        // number is written out, so changing the limit makes this line fail.
        QCOMPARE(test::await(notas.count()), qint64(501));
    }

    void transactionRetriesOnConflict()
    {
        test::DocDb f;
        const auto ref = f.db.doc(QStringLiteral("tabela_cub/SP"));
        test::await(ref.set(V(1)));
        int runs = 0;
        // The body can run more than once, so whatever it does outside tx happens again on each
        // try. Here that is wanted: runs counts the tries, and the value returned to the caller is
        // the one from the run that committed.
        const qint64 result = test::await(f.db.runTransaction([&](Transaction &tx) -> QCoro::Task<qint64> {
            ++runs;
            const DocumentSnapshot snap = co_await tx.get(ref);
            const qint64 v = snap.get("v").toLongLong();
            // The first run reads 1, then the other writer stores 100, so its commit of 2 is
            // refused. The second run reads 100 and stores 101. Had the first commit gone through,
            // the other writer's 100 would be lost.
            if (runs == 1) // another writer changes the document between the read and the commit
                co_await f.admin.doc(QStringLiteral("tabela_cub/SP")).set(V(100));
            tx.set(ref, V(v + 1));
            co_return v + 1;
        }));
        QCOMPARE(runs, 2);
        QCOMPARE(result, qint64(101));
        QCOMPARE(test::await(ref.get()).get("v"), QVariant(qint64(101)));

        // A document read as missing that appears meanwhile is a conflict too.
        const auto fresh = f.db.doc(QStringLiteral("tabela_cub/RJ"));
        runs = 0;
        test::await(f.db.runTransaction([&](Transaction &tx) -> QCoro::Task<> {
            ++runs;
            const DocumentSnapshot snap = co_await tx.get(fresh);
            if (runs == 1)
                co_await f.admin.doc(QStringLiteral("tabela_cub/RJ")).set(V(5));
            // The first run finds no document and would write 0, but the other writer has created
            // it with 5 by then. The second run sees it and writes 5 + 1 = 6; a result of 0 would
            // mean that the appearance went unnoticed.
            tx.set(fresh, V(snap.exists() ? snap.get("v").toLongLong() + 1 : qint64(0)));
        }));
        QCOMPARE(test::await(fresh.get()).get("v"), QVariant(qint64(6)));

        // Always in conflict: gives up.
        runs = 0;
        const QString code = test::errorOf(f.db.runTransaction([&](Transaction &tx) -> QCoro::Task<> {
            ++runs;
            co_await tx.get(ref);
            // Storing the run number makes each write a real change. Writing the same content
            // again might not count as one, and the transaction could then succeed.
            co_await f.admin.doc(QStringLiteral("tabela_cub/SP")).set(V(runs));
            tx.update(ref, V(-1));
        }));
        QCOMPARE(code, QStringLiteral("aborted"));
        QCOMPARE(runs, Database::MaxTransactionAttempts);
        // The outside writer stores only positive numbers and the transaction only -1, so a
        // positive value proves that none of the abandoned tries was written.
        QVERIFY(test::await(ref.get()).get("v").toLongLong() > 0);
    }

    void transactionIsAllOrNothing()
    {
        test::DocDb f;
        const auto a = f.db.doc(QStringLiteral("t/a"));
        const auto b = f.db.doc(QStringLiteral("t/b"));
        test::await(a.set(V(1)));
        QCOMPARE(test::errorOf(f.db.runTransaction([&](Transaction &tx) -> QCoro::Task<> {
                     co_await tx.get(a);
                     // The set of a is valid and comes first; the update of the missing b fails at
                     // commit. The value 1 read afterwards shows that the set was not kept.
                     tx.set(a, V(2)).update(b, V(2));
                 })),
                 QStringLiteral("not-found"));
        QCOMPARE(test::await(a.get()).get("v"), QVariant(qint64(1)));

        // An exception of the body aborts without writing and reaches the caller.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, test::await(f.db.runTransaction([&](Transaction &tx) -> QCoro::Task<> {
                                     tx.set(a, V(3));
                                     throw std::runtime_error("falhou");
                                     // This line is not reached, but it is what makes the lambda a
                                     // coroutine, since the body has no co_await. Without it the
                                     // lambda would be an ordinary function that throws before
                                     // there is any task to await.
                                     co_return;
                                 })));
        QCOMPARE(test::await(a.get()).get("v"), QVariant(qint64(1)));

        QCOMPARE(test::errorOf(f.db.runTransaction([&](Transaction &tx) -> QCoro::Task<> {
                     tx.set(a, V(4));
                     // Reading after a write in the same transaction is refused, and the set
                     // already recorded is dropped with it: a keeps the value 1.
                     co_await tx.get(b);
                 })),
                 QStringLiteral("invalid-argument"));
        QCOMPARE(test::await(a.get()).get("v"), QVariant(qint64(1)));
    }

    // ---- rules -----------------------------------------------------------------------------

    void rulesSeeTheDocumentAfterSentinels()
    {
        test::DocDb f;
        // seen holds the latest request of any kind and written the latest write. They are kept
        // apart because a read can follow the write, and would otherwise overwrite the request
        // that the checks below are about.
        std::optional<RuleRequest> seen, written;
        f.store->rules().clear(); // only this rule, so that it sees every request
        f.store->rules().add(QStringLiteral("obras/{obraId}/membros/{uid}"), [&](const RuleRequest &r) {
            seen = r;
            // (The team server also reads what it wrote, for the client's copy.)
            if (r.isWrite())
                written = r;
            return true;
        });
        test::await(f.db.doc(QStringLiteral("obras/o9/membros/u1")).set({{"n", 1}}));
        test::await(f.db.doc(QStringLiteral("obras/o9/membros/u1")).update({{"n", FieldValue::increment(2)},
                                                                            {"t", FieldValue::serverTimestamp()}}));
        QVERIFY(written.has_value());
        QCOMPARE(int(written->operation), int(RuleRequest::Operation::Update));
        QCOMPARE(written->params.value(QStringLiteral("obraId")), QStringLiteral("o9"));
        // For an update the rule gets both sides: existing is the document before the write, and
        // incoming the whole document as it will be stored. The sentinels are already resolved
        // there, so a rule sees 1 + 2 = 3 and a real time, not markers.
        QCOMPARE(written->existing->value("n"), QVariant(qint64(1)));
        QCOMPARE(written->incoming->value("n"), QVariant(qint64(3)));
        QCOMPARE(written->incoming->value("t"), QVariant(T0));
        // Without a query hook each result of a query is asked as a read at its own path.
        test::await(f.db.collectionGroup(QStringLiteral("membros")).get());
        QCOMPARE(int(seen->operation), int(RuleRequest::Operation::Get));
        QCOMPARE(seen->path, QStringLiteral("obras/o9/membros/u1"));
        QCOMPARE(seen->existing->value("n"), QVariant(qint64(3)));
    }

    void queriesAreDecidedByFiltersOrByEachResult()
    {
        test::DocDb f;
        f.store->rules().clear();
        // Filled by the query hook with the constraints of the latest query it was asked about, so
        // the checks can look at what the hook saw as well as at the results. A query with no OR
        // has one alternative.
        std::vector<QueryConstraints> alternatives;
        // Readable: documents of the caller. A query pinning "dono" to the caller is allowed
        // from its filters; any other query holds the results the caller may read, the others
        // left out before the limit.
        f.store->rules().add(
            QStringLiteral("itens/{id}"),
            [](const RuleRequest &r) {
                // Writes are open, so only reading is restricted here. A read is allowed when the
                // document exists and its "dono" is the caller, who is u1 throughout this test.
                return r.isWrite() || (r.existing && r.existing->value("dono").toString() == r.caller.uid);
            },
            [&](const RuleRequest &r) {
                alternatives = r.alternatives;
                // Allowed lets the query run without a look at single documents, so it may be
                // given only when the filters alone guarantee that each result belongs to the
                // caller. EachResult is the fallback: the first function is then asked about each
                // document found.
                return r.everyAlternative([&](const QueryConstraints &c) { return c.pins("dono", r.caller.uid); })
                           ? QueryAccess::Allowed
                           : QueryAccess::EachResult;
            });
        auto itens = f.db.collection(QStringLiteral("itens"));
        test::await(f.admin.doc(QStringLiteral("itens/a")).set({{"dono", "u1"}, {"n", 1}}));
        test::await(f.admin.doc(QStringLiteral("itens/b")).set({{"dono", "u1"}, {"n", 2}}));

        QCOMPARE(test::await(itens.get()).size(), 2); // each result readable
        QCOMPARE(alternatives.size(), size_t(1));
        test::await(f.admin.doc(QStringLiteral("itens/c")).set({{"dono", "u2"}, {"n", 3}}));
        QCOMPARE(test::await(itens.get()).size(), 2);
        // The count leaves out unreadable documents as well. Otherwise it would tell the caller
        // that a third item exists.
        QCOMPARE(test::await(itens.count()), qint64(2));
        const auto ids = [](const QuerySnapshot &s) {
            QStringList out;
            for (const auto &d : s.docs())
                out << d.id();
            return out;
        };
        // c has the highest n, but belongs to u2. It is dropped before the limit is applied, so
        // the one place goes to b; with the limit first, the result would be empty. limitToLast in
        // the next check has to skip c in the same way.
        QCOMPARE(ids(test::await(itens.orderBy("n", Direction::Descending).limit(1).get())), QStringList{"b"});
        QCOMPARE(ids(test::await(itens.orderBy("n").limitToLast(1).get())), QStringList{"b"});
        QCOMPARE(test::await(itens.orderBy("n").limit(2).count()), qint64(2));
        QCOMPARE(test::await(itens.where("n", Op::Less, 3).get()).size(), 2);
        QCOMPARE(test::await(itens.where("dono", Op::Equal, "u1").get()).size(), 2);
        QCOMPARE(test::await(itens.where("dono", Op::Equal, "u1").count()), qint64(2));
        // The equality filter arrives as a field and its value, which is what pins() looks at to
        // decide that the query stays within the caller's own documents.
        QCOMPARE(alternatives.front().equal.value("dono"), QVariant(QStringLiteral("u1")));
        // Every alternative of an OR must be settled by its own filters, else each result is judged.
        QCOMPARE(ids(test::await(itens.where(Filter::or_({Filter("dono", Op::Equal, "u1"), Filter("n", Op::Equal, 3)})).get())),
                 (QStringList{"a", "b"}));
        QCOMPARE(alternatives.size(), size_t(2));
        // a matches both halves and b only the first, so the size of two also shows that a
        // document matched twice is returned once.
        QCOMPARE(test::await(itens.where(Filter::or_({Filter("dono", Op::Equal, "u1"), Filter("n", Op::Equal, 1)})).get()).size(),
                 2);

        // A live query over an unreadable document holds nothing of it.
        QObject context;
        QStringList errors;
        QList<int> sizes;
        // Only c, with n at 3, lies between 2 and 10, and the caller may not read it. The listener
        // gets one empty snapshot and no error, so nothing hints that a match was held back.
        itens.where("n", Op::Less, 10).where("n", Op::Greater, 2).addSnapshotListener(
            &context, [&](const QuerySnapshot &s) { sizes << int(s.size()); }, [&](const BackendError &e) { errors << e.code(); });
        f.deliver();
        QCOMPARE(errors, QStringList());
        QCOMPARE(sizes, QList<int>{0});
        // A live query leaves out what its user may not read: an unreadable newcomer is not
        // reported, and a document the user loses goes as a removal.
        QList<QStringList> results;
        itens.where("n", Op::Less, 3).addSnapshotListener(
            &context,
            [&](const QuerySnapshot &s) {
                QStringList ids;
                for (const auto &d : s.docs())
                    ids << d.id();
                results << ids;
            },
            [&](const BackendError &e) { errors << e.code(); });
        f.deliver();
        // The new document passes the filter, as 0 is less than 3, but belongs to u2. It must not
        // cause a snapshot, which is why results holds two entries after three deliveries.
        test::await(f.admin.doc(QStringLiteral("itens/d")).set({{"dono", "u2"}, {"n", 0}}));
        f.deliver();
        // b still passes the filter on n; only its owner changes. For the listener this has to
        // look the same as b leaving the result.
        test::await(f.admin.doc(QStringLiteral("itens/b")).update({{"dono", "u2"}}));
        f.deliver();
        QCOMPARE(results, (QList<QStringList>{{"a", "b"}, {"a"}}));
        QCOMPARE(errors, QStringList());

        // A path no rule names is closed, to reads and writes alike.
        QCOMPARE(test::errorOf(f.db.doc(QStringLiteral("outra/x")).get()), QStringLiteral("permission-denied"));
        QCOMPARE(test::errorOf(f.db.collection(QStringLiteral("outra")).get()), QStringLiteral("permission-denied"));
        QCOMPARE(test::errorOf(f.db.doc(QStringLiteral("outra/x")).set({{"v", 1}})), QStringLiteral("permission-denied"));
        QCOMPARE(test::errorOf(f.db.doc(QStringLiteral("outra/x")).remove()), QStringLiteral("permission-denied"));
    }

    // ---- offline ---------------------------------------------------------------------------

    void offlineReads_data()
    {
        // The source travels through the table as an int and is cast back to Source when it is
        // used.
        QTest::addColumn<bool>("online");
        QTest::addColumn<int>("source");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("fromCache");
        QTest::newRow("online default") << true << int(Source::Default) << "" << false;
        QTest::newRow("online server") << true << int(Source::Server) << "" << false;
        QTest::newRow("online cache") << true << int(Source::Cache) << "" << true;
        QTest::newRow("offline default") << false << int(Source::Default) << "" << true;
        QTest::newRow("offline server") << false << int(Source::Server) << "unavailable" << false;
        QTest::newRow("offline cache") << false << int(Source::Cache) << "" << true;
    }

    void offlineReads()
    {
        QFETCH(bool, online);
        QFETCH(int, source);
        QFETCH(QString, error);
        QFETCH(bool, fromCache);
        test::DocDb f;
        // This has to happen while still online and before the switch below, so that there is a
        // copy to read from when the network is off.
        test::await(f.db.doc(QStringLiteral("usuarios/u1")).set({{"nome", "Ana"}}));
        f.connectivity.setForcedOffline(!online);
        const auto doc = f.db.doc(QStringLiteral("usuarios/u1"));
        const auto query = f.db.collection(QStringLiteral("usuarios"));
        // The error column is empty for rows that should succeed, which is also what errorOf()
        // gives on success, so one comparison covers both cases. The metadata is read only in
        // those rows, since awaiting a failed read would throw.
        QCOMPARE(test::errorOf(doc.get(Source(source))), error);
        QCOMPARE(test::errorOf(query.get(Source(source))), error);
        if (error.isEmpty()) {
            QCOMPARE(test::await(doc.get(Source(source))).metadata().isFromCache, fromCache);
            QCOMPARE(test::await(query.get(Source(source))).metadata().isFromCache, fromCache);
        }
    }

    void offlineWritesGoOnServerOnlyOperationsFail()
    {
        test::DocDb f;
        const auto ref = f.db.doc(QStringLiteral("obras/o1"));
        test::await(ref.set({{"v", 1}}));
        f.connectivity.setForcedOffline(true);
        // The await ends although nothing can be sent, and the read below already gives 2. A write
        // made offline counts at once for the one who made it.
        test::await(ref.update({{"v", 2}}));
        test::await(f.db.batch().set(f.db.doc(QStringLiteral("obras/o2")), {{"v", 1}}).commit());
        QCOMPARE(test::await(ref.get()).get("v"), QVariant(qint64(2)));
        // Counting and transactions need an answer from the server, so they fail at once instead
        // of working on local data or waiting for the network. The value 2 at the end shows that
        // the transaction's 3 was not kept for later.
        QCOMPARE(test::errorOf(f.db.collection(QStringLiteral("obras")).count()), QStringLiteral("unavailable"));
        QCOMPARE(test::errorOf(f.db.runTransaction([&](Transaction &tx) -> QCoro::Task<> {
                     co_await tx.get(ref);
                     tx.update(ref, {{"v", 3}});
                 })),
                 QStringLiteral("unavailable"));
        // Backend code is never offline (a team server's store has the writes once they are sent).
        if (!f.remote())
            QCOMPARE(test::await(f.admin.collection(QStringLiteral("obras")).count()), qint64(2));
        f.connectivity.setForcedOffline(false);
        // Being online again does not by itself mean that the waiting writes have gone out. The
        // checks below read from the server's side, so they have to come after the flush.
        f.flush();
        QCOMPARE(test::await(f.db.collection(QStringLiteral("obras")).count()), qint64(2));
        QCOMPARE(test::await(f.admin.doc(QStringLiteral("obras/o1")).get()).get("v"), QVariant(qint64(2)));
    }

    // ---- listeners -------------------------------------------------------------------------

    void documentListener()
    {
        test::DocDb f;
        const auto ref = f.db.doc(QStringLiteral("obras/o1"));
        QObject context;
        QList<DocumentSnapshot> got;
        auto reg = ref.addSnapshotListener(&context, [&](const DocumentSnapshot &s) { got << s; });
        QCOMPARE(got.size(), 0); // first snapshot comes from the event loop
        f.deliver();
        QCOMPARE(got.size(), 1);
        // A listener on a missing document still gets its first snapshot, with exists() false. A
        // caller can therefore tell "not there" from "not known yet".
        QVERIFY(!got.last().exists());

        test::await(ref.set({{"nome", "A"}}));
        test::await(f.db.doc(QStringLiteral("obras/o2")).set({{"nome", "B"}}));       // another document
        test::await(f.db.doc(QStringLiteral("obras/o1/diarios/d")).set({{"n", 1}})); // a sub-collection
        f.deliver();
        // Three writes, but one more snapshot: a document listener follows exactly one path and
        // ignores both its siblings and the documents below it.
        QCOMPARE(got.size(), 2);
        QCOMPARE(got.last().get("nome"), QVariant("A"));

        test::await(ref.set({{"nome", "A"}})); // same content: nothing to report
        test::await(ref.update({{"nome", "C"}}));
        test::await(ref.update({{"nome", "D"}}));
        f.deliver();
        // The two from before plus one each for C and D. The set with unchanged content adds none,
        // and the two updates are not folded into one although both were waiting when deliver()
        // ran.
        QCOMPARE(got.size(), 4); // one per committed change
        QCOMPARE(got.at(2).get("nome"), QVariant("C"));
        QCOMPARE(got.at(3).get("nome"), QVariant("D"));

        test::await(ref.remove());
        f.deliver();
        QCOMPARE(got.size(), 5);
        QVERIFY(!got.last().exists());

        // After this the registration is inactive and the write of "E" must not reach the
        // callback, so the count stays at 5.
        reg.remove();
        QVERIFY(!reg.isActive());
        test::await(ref.set({{"nome", "E"}}));
        f.deliver();
        QCOMPARE(got.size(), 5);
    }

    void queryListenerReportsOnlyResultChanges()
    {
        test::DocDb f;
        auto notif = f.db.collection(QStringLiteral("notificacoes"));
        const Query unread = notif.where("usuario_id", Op::Equal, "u1").where("lida", Op::Equal, false);
        QObject context;
        QList<QStringList> got;
        unread.addSnapshotListener(&context, [&](const QuerySnapshot &s) {
            QStringList ids;
            for (const auto &d : s.docs())
                ids << d.id();
            got << ids;
        });
        f.deliver();
        QCOMPARE(got, (QList<QStringList>{{}}));

        auto send = [&](const QString &id, const QString &to) {
            test::await(notif.doc(id).set({{"usuario_id", to}, {"lida", false}, {"enviado_por", "u1"}}));
        };
        send(QStringLiteral("n1"), QStringLiteral("u1"));
        send(QStringLiteral("n2"), QStringLiteral("u2")); // not in the result
        send(QStringLiteral("n3"), QStringLiteral("u1"));
        test::await(notif.doc(QStringLiteral("n1")).update({{"lida", true}}));
        f.deliver();
        // Four writes lead to three further snapshots. n1 enters, n2 is for another user and is
        // not reported, n3 joins n1, and n1 leaves when it is marked as read because it no longer
        // matches "lida equals false".
        QCOMPARE(got, (QList<QStringList>{{}, {"n1"}, {"n1", "n3"}, {"n3"}}));
    }

    // A live query's snapshot after each change holds every document's current fields, read
    // through the snapshot as the listener reads them, while the others stay as they were:
    // the same as a fresh read of the query.
    void queryListenerReadsEachChangeAmongUnchangedDocuments()
    {
        test::DocDb f;
        auto coll = f.db.collection(QStringLiteral("itens"));
        for (int n = 1; n <= 8; ++n)
            test::await(coll.doc(QStringLiteral("d%1").arg(n)).set({{"n", n}, {"v", QStringLiteral("v%1").arg(n)}}));
        const Query ordered = coll.orderBy("n");
        // The fields are turned into text at once, while the snapshot is being delivered. A
        // document served with outdated fields then shows up in the text, even when the ids and
        // their order are right.
        const auto read = [](const QuerySnapshot &s) {
            QStringList out;
            for (const auto &d : s.docs())
                out << d.id() + QLatin1Char('=') + d.data().text(QStringLiteral("v")) + QLatin1Char('/')
                           + QString::number(d.data().integer(QStringLiteral("n")));
            return out;
        };
        QObject context;
        QList<QStringList> got;
        ordered.addSnapshotListener(&context, [&](const QuerySnapshot &s) { got << read(s); });
        f.deliver();
        QCOMPARE(got.size(), 1);
        const auto doc = [&](const char *id) { return coll.doc(QLatin1String(id)); };
        // The steps build on each other: each starts from the state the last one left, so moving
        // one changes what the later ones test. In steps with two writes only the state after both
        // is compared.
        const std::vector<std::function<void()>> changes{
            // one changed in place
            [&] { test::await(doc("d3").update({{"v", "changed"}})); },
            // one added before all
            [&] { test::await(doc("d0").set({{"n", 0}, {"v", "first"}})); },
            // one removed, then two side by side
            [&] { test::await(doc("d5").remove()); },
            [&] {
                test::await(doc("d6").remove());
                test::await(doc("d7").remove());
            },
            // one moved to the end, one moved to the front and changed
            [&] { test::await(doc("d1").update({{"n", 20}})); },
            [&] { test::await(doc("d4").update({{"n", -1}, {"v", "moved"}})); },
            // one written again as it was, one changed
            [&] {
                test::await(doc("d2").set({{"n", 2}, {"v", "v2"}}));
                test::await(doc("d8").update({{"v", "x"}}));
            },
            // one back to its first fields
            [&] { test::await(doc("d3").update({{"v", "v3"}})); },
        };
        for (size_t i = 0; i < changes.size(); ++i) {
            changes[i]();
            f.deliver();
            // A fresh read of the same query is the reference. The live result may be built up
            // change by change, but has to end with the same documents, order and fields as a
            // query started from nothing.
            QCOMPARE(got.last(), read(test::await(ordered.get())));
        }
        // This fixed list guards against both sides being wrong in the same way. d5, d6 and d7
        // were removed, d4 moved to -1 and d1 to 20, d0 was added at 0, and d3 has its first text
        // again.
        QCOMPARE(got.last(), (QStringList{"d4=moved/-1", "d0=first/0", "d2=v2/2", "d3=v3/3", "d8=x/8", "d1=v1/20"}));
    }

    void listenerRemovedFromItsCallbackOrWithItsContext()
    {
        test::DocDb f;
        auto coll = f.db.collection(QStringLiteral("obras"));
        int calls = 0;
        QObject context;
        ListenerRegistration reg;
        // The callback uses reg, which is assigned only when addSnapshotListener() returns. That
        // works because the first snapshot comes later, from the event loop, and not from inside
        // the call.
        reg = coll.addSnapshotListener(&context, [&](const QuerySnapshot &) {
            ++calls;
            reg.remove();
        });
        // Two snapshots are due when deliver() runs. The callback removes its own listener during
        // the first, so the second must be dropped although its change was already committed.
        test::await(coll.doc(QStringLiteral("o1")).set({{"v", 1}})); // queued behind the first snapshot
        f.deliver();
        QCOMPARE(calls, 1);
        test::await(coll.doc(QStringLiteral("o2")).set({{"v", 1}}));
        f.deliver();
        QCOMPARE(calls, 1);

        int other = 0;
        // Created with new so that the test decides when it dies. The registration is not kept, so
        // the death of the context is the only thing that can end this listener.
        auto *dying = new QObject;
        coll.addSnapshotListener(dying, [&](const QuerySnapshot &) { ++other; });
        delete dying; // before its first snapshot
        test::await(coll.doc(QStringLiteral("o3")).set({{"v", 1}}));
        f.deliver();
        // A full polling interval goes by, so that a timer left running by either listener gets
        // its chance to fire before the checks.
        f.clock.advance(DocumentStore::PollIntervalMs);
        QCOMPARE(other, 0);
        if (!f.remote())
            QCOMPARE(f.clock.pendingTimers(), 0); // no listener left: no polling
    }

    void listenerErrorWhenRefused()
    {
        test::DocDb f;
        // A default Identity stands for nobody signed in, and the rules of the fixture refuse that
        // caller. The listener gets the refusal through its error callback and no snapshot at all,
        // not even an empty one.
        f.signIn(Identity());
        QObject context;
        QStringList errors;
        int snapshots = 0;
        f.db.collection(QStringLiteral("usuarios"))
            .addSnapshotListener(&context, [&](const QuerySnapshot &) { ++snapshots; },
                                 [&](const BackendError &e) { errors << e.code(); });
        f.deliver();
        QCOMPARE(errors, QStringList{"permission-denied"});
        QCOMPARE(snapshots, 0);

        // A listener whose user signs out gets the refusal at its next change, then stops.
        f.signIn(Identity::user(QStringLiteral("u1")));
        errors.clear();
        f.db.doc(QStringLiteral("usuarios/u1"))
            .addSnapshotListener(&context, [&](const DocumentSnapshot &) { ++snapshots; },
                                 [&](const BackendError &e) { errors << e.code(); });
        f.deliver();
        QCOMPARE(snapshots, 1);
        // Signing out reports nothing by itself. The admin write that follows is the change at
        // which the listener's right to read is judged again, so the test needs both steps.
        f.signIn(Identity());
        test::await(f.admin.doc(QStringLiteral("usuarios/u1")).set({{"nome", "x"}}));
        f.deliver();
        QCOMPARE(errors, QStringList{"permission-denied"});
        QCOMPARE(snapshots, 1);
    }

    void storeClosedLeavesReferencesHarmless()
    {
        auto f = std::make_unique<test::DocDb>();
        // The reference is a value and outlives the backend it came from. Using it afterwards has
        // to end in an ordinary error the caller can handle, for reads and for writes.
        const auto ref = f->db.doc(QStringLiteral("obras/o1"));
        test::await(ref.set({{"v", 1}}));
        // (A team server's store gone is an outage its clients ride out; their own backend
        // closing is what leaves references behind.)
        if (f->remote())
            f->engine->shutdown();
        else
            f->store.reset();
        QCOMPARE(test::errorOf(ref.get()), QStringLiteral("unavailable"));
        QCOMPARE(test::errorOf(ref.set({{"v", 2}})), QStringLiteral("unavailable"));
    }

    // The file is plain SQLite: the stock sqlite3 tool opens it and finds it sound, also after
    // queries gave it key columns, indexes and array fields, and after an older file's indexes
    // over our own function were replaced.
    void stockToolChecksTheFile()
    {
        if (test::remoteRow())
            QSKIP("the embedded engine's file");
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
        if (tool.isEmpty())
            QFAIL("the sqlite3 command-line tool is missing (./dev installs it)");
        // Both output streams are joined, so a complaint on either makes the result differ from
        // "ok". A tool that does not finish within 20 seconds gives "timeout", which fails the
        // comparison as well.
        auto integrity = [&](const QString &file) {
            QProcess p;
            p.start(tool, {file, QStringLiteral("PRAGMA integrity_check;")});
            if (!p.waitForFinished(20000))
                return QByteArray("timeout");
            return (p.readAllStandardOutput() + p.readAllStandardError()).trimmed();
        };
        auto f = std::make_unique<test::DocDb>();
        const QString file = f->store->filePath();
        auto obras = f->db.collection(QStringLiteral("obras"));
        // Owners repeat every three documents and tags every four. Owner u1 has i = 1, 4 up to 28,
        // which makes 10, and tag t2 has i = 2, 6 up to 26, which makes 7. The queries below check
        // these counts.
        for (int i = 0; i < 30; ++i)
            test::await(obras.doc(QStringLiteral("o%1").arg(i)).set({{"dono", QStringLiteral("u%1").arg(i % 3)}, {"n", i},
                                                                     {"tags", QVariantList{QStringLiteral("t%1").arg(i % 4)}}}));
        QCOMPARE(test::await(obras.where("dono", Op::Equal, "u1").orderBy("n", Direction::Descending).get()).size(), 10);
        QCOMPARE(test::await(obras.where("tags", Op::ArrayContains, "t2").get()).size(), 7);
        // The two writes come after the queries have given the file its indexes, so the integrity
        // check also covers indexes that had to follow a new document, one without "tags", and a
        // changed value.
        test::await(obras.doc(QStringLiteral("o31")).set({{"dono", "u1"}, {"n", 99}}));
        test::await(obras.doc(QStringLiteral("o1")).update({{"n", -1}}));
        QCOMPARE(test::await(obras.where("dono", Op::Equal, "u1").orderBy("n").limit(1).get()).docs().first().id(), QStringLiteral("o1"));
        // The store is closed first, so that the tool reads the finished file with no other
        // connection holding it.
        f->store.reset();
        QCOMPARE(integrity(file), QByteArray("ok"));

        // A file of the earlier format, with an index over vkey(): it goes on opening.
        sqlite3 *raw = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(file).constData(), &raw), SQLITE_OK);
        sqlite3_create_function_v2(raw, "vkey", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                   [](sqlite3_context *ctx, int, sqlite3_value **) { sqlite3_result_null(ctx); }, nullptr,
                                   nullptr, nullptr);
        QCOMPARE(sqlite3_exec(raw, "CREATE INDEX x_old ON d_1(vkey(data, 'n')); UPDATE docdb_meta SET value = 1 WHERE key = 'format'",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(raw);
        // The stock tool does not know vkey(), so it cannot check an index built on it. This
        // failure proves that the file really is in the old state; without it the final "ok" would
        // show nothing.
        QVERIFY(integrity(file) != "ok");
        // Opening the file is what replaces the old index. Rules and clients belong to a store
        // object and not to the file, so both have to be set up again for the new one.
        f->store = std::make_unique<DocumentStore>(file, f->clock, f->connectivity);
        test::installOpenRules(f->store->rules());
        f->db = f->store->client([&] { return f->user; });
        // Two documents have n of at least 29: o29 with 29 and o31 with 99. The data is therefore
        // still found by a query on the field whose old index was replaced.
        QCOMPARE(test::await(f->db.collection(QStringLiteral("obras")).where("n", Op::GreaterOrEqual, 29).get()).size(), 2);
        f->store.reset();
        QCOMPARE(integrity(file), QByteArray("ok"));
    }

    // The team server numbers its commits and keeps what each one changed, in the commit itself.
    void changeFeedNumbersEachCommit()
    {
        if (test::remoteRow())
            QSKIP("the store's own feed");
        test::DocDb f;
        // Has to come before the first write, so that the first commit takes number 1.
        f.store->enableChangeFeed();
        QCOMPARE(f.store->version(), qint64(0));
        test::await(f.db.doc(QStringLiteral("obras/o1")).set({{"v", 1}}));
        test::await(f.db.batch()
                        .set(f.db.doc(QStringLiteral("obras/o2")), {{"v", 2}})
                        .remove(f.db.doc(QStringLiteral("obras/o1")))
                        .commit());
        // The batch held two writes but is one commit, so the version goes from 1 to 2 and not to
        // 3.
        QCOMPARE(f.store->version(), qint64(2));
        // A refused batch takes no number and leaves no trace.
        QCOMPARE(test::errorOf(f.db.batch().set(f.db.doc(QStringLiteral("obras/o3")), {{"v", 3}})
                                   .update(f.db.doc(QStringLiteral("obras/ausente")), {{"v", 4}})
                                   .commit()),
                 QStringLiteral("not-found"));
        QCOMPARE(f.store->version(), qint64(2));
        sqlite3 *raw = nullptr;
        // A second connection, opened read-only beside the running store, reads what the commits
        // left in the file itself and not what the store remembers.
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(f.store->filePath()).constData(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt *q = nullptr;
        sqlite3_prepare_v2(raw, "SELECT version, path, deleted FROM docdb_changes ORDER BY version, path", -1, &q, nullptr);
        QStringList rows;
        // The text pointer of a column is valid only until the next step. Each row is therefore
        // copied into a QString before the loop moves on.
        while (sqlite3_step(q) == SQLITE_ROW)
            rows << QStringLiteral("%1 %2 %3").arg(sqlite3_column_int64(q, 0))
                        .arg(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(q, 1))))
                        .arg(sqlite3_column_int(q, 2));
        sqlite3_finalize(q);
        sqlite3_close(raw);
        // Each row is version, path and a flag that is 1 for a removal. o1 appears twice, written
        // in commit 1 and removed in commit 2, and o3 does not appear because its batch was
        // refused.
        QCOMPARE(rows, (QStringList{"1 obras/o1 0", "2 obras/o1 1", "2 obras/o2 0"}));
        // Reopened, the count goes on from where it was.
        f.store = std::make_unique<DocumentStore>(f.store->filePath(), f.clock, f.connectivity);
        f.store->enableChangeFeed();
        QCOMPARE(f.store->version(), qint64(2));
    }

    void badFileIsUnavailable()
    {
        if (test::remoteRow())
            QSKIP("the embedded engine's file");
        QTemporaryDir dir;
        VirtualClock clock;
        Connectivity net;
        // The folders on the way do not exist and the store does not create them. The failure
        // comes from the constructor, so no half-open store is left to use.
        QVERIFY_THROWS_EXCEPTION(BackendError, DocumentStore(dir.filePath(QStringLiteral("nao/existe/x.db")), clock, net));
        QFile junk(dir.filePath(QStringLiteral("junk.db")));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        // The file exists and can be opened, but does not begin with SQLite's header. SQLite
        // notices this only when it first reads the file, so the constructor has to touch the
        // content for the error to come out here.
        junk.write(QByteArray(4096, 'x'));
        junk.close();
        QVERIFY_THROWS_EXCEPTION(BackendError, DocumentStore(junk.fileName(), clock, net));
    }
};

// Runs the tests with a QCoreApplication: there is an event loop for the listeners, and no display
// is needed.
QTEST_GUILESS_MAIN(TestDocDb)
#include "core/VirtualClock.h"
#include "tst_docdb.moc"
