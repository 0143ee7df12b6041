// The read-only engine of the team server's read connections, over a file another engine writes:
// a read sees one state of the file from beginRead() to endRead() (its rules' lookups too), with
// that state's version; the next read sees the commits made meanwhile. A read that needs the file
// changed first (a new field to filter on) is refused with WriterNeeded, and once the writer made
// the change it is answered as the writer answers it.

#include "backend/BackendError.h"
#include "backend/docdb/Database.h"
#include "backend/docdb/Engine.h"
#include "backend/docdb/Internal.h"
#include "core/VirtualClock.h"
#include "device/Connectivity.h"

#include <QTemporaryDir>
#include <QTest>

using namespace vindral;
using namespace vindral::docdb;

namespace {

struct Pair
{
    Pair()
        : store(dir.filePath(QStringLiteral("docs.db")), clock, network)
        , writer(Access::engine(store))
    {
        writer->enableChangeFeed();
        // Items: read by a caller whose grant (grants/{uid}) exists.
        store.rules().add(QStringLiteral("itens/{id}"), [](const RuleRequest &r) {
            return r.isRead() && r.caller.isSignedIn() && r.lookup(QStringLiteral("grants/") + r.caller.uid).has_value();
        });
        reader = std::make_unique<Engine>(Engine::ReadOnly{}, writer->filePath(), clock, network);
        reader->rules() = store.rules();
    }

    qint64 write(const QString &collectionPath, const QString &id, const QVariantMap &data)
    {
        ClientState admin;
        admin.admin = true;
        return writer->commit(admin, {WriteOp{WriteOp::Kind::Set, collectionPath, id, data}});
    }

    static std::shared_ptr<ClientState> user(const QString &uid)
    {
        auto c = std::make_shared<ClientState>();
        c->identity = [uid] { return Identity::user(uid); };
        return c;
    }

    static QStringList ids(const QuerySnapshot &snap)
    {
        QStringList out;
        for (const DocumentSnapshot &d : snap.docs())
            out << d.id();
        return out;
    }

    QTemporaryDir dir;
    VirtualClock clock;
    Connectivity network;
    DocumentStore store;
    std::shared_ptr<Engine> writer;
    std::unique_ptr<Engine> reader;
};

QueryShape everyItem()
{
    QueryShape shape;
    shape.collectionPath = QStringLiteral("itens");
    shape.collectionId = QStringLiteral("itens");
    return shape;
}

} // namespace

class TestDocdbReadOnly : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aReadSeesOneStateOfTheFile()
    {
        Pair p;
        p.write(QStringLiteral("grants"), QStringLiteral("ana"), {{QStringLiteral("ok"), true}});
        const qint64 first = p.write(QStringLiteral("itens"), QStringLiteral("a"), {{QStringLiteral("n"), 1}});
        const auto ana = Pair::user(QStringLiteral("ana"));
        const auto bia = Pair::user(QStringLiteral("bia"));

        p.reader->beginRead();
        DocumentSnapshot a = p.reader->getDocument(ana, QStringLiteral("itens"), QStringLiteral("a"), Source::Server);
        QCOMPARE(a.get(QStringLiteral("n")).toLongLong(), 1);
        QCOMPARE(Access::data(a)->version, first);
        QVERIFY_THROWS_EXCEPTION(BackendError,
                                 p.reader->getDocument(bia, QStringLiteral("itens"), QStringLiteral("a"), Source::Server));
        // Committed while the read goes on: not in it, neither the documents nor the grant its
        // rule looks up.
        p.write(QStringLiteral("itens"), QStringLiteral("a"), {{QStringLiteral("n"), 2}});
        p.write(QStringLiteral("itens"), QStringLiteral("b"), {{QStringLiteral("n"), 3}});
        const qint64 last = p.write(QStringLiteral("grants"), QStringLiteral("bia"), {{QStringLiteral("ok"), true}});
        a = p.reader->getDocument(ana, QStringLiteral("itens"), QStringLiteral("a"), Source::Server);
        QCOMPARE(a.get(QStringLiteral("n")).toLongLong(), 1);
        const QuerySnapshot during = p.reader->runQuery(ana, everyItem(), Source::Server);
        QCOMPARE(Pair::ids(during), QStringList{QStringLiteral("a")});
        QCOMPARE(Access::version(during), first);
        QVERIFY_THROWS_EXCEPTION(BackendError,
                                 p.reader->getDocument(bia, QStringLiteral("itens"), QStringLiteral("a"), Source::Server));
        p.reader->endRead();

        p.reader->beginRead();
        a = p.reader->getDocument(bia, QStringLiteral("itens"), QStringLiteral("a"), Source::Server);
        QCOMPARE(a.get(QStringLiteral("n")).toLongLong(), 2);
        QCOMPARE(Access::data(a)->version, last);
        const QuerySnapshot after = p.reader->runQuery(ana, everyItem(), Source::Server);
        QCOMPARE(Pair::ids(after), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        QCOMPARE(Access::version(after), last);
        QCOMPARE(p.reader->count(bia, everyItem()), 2);
        p.reader->endRead();
    }

    void aReadThatNeedsTheFileChangedIsTheWriters()
    {
        Pair p;
        p.write(QStringLiteral("grants"), QStringLiteral("ana"), {{QStringLiteral("ok"), true}});
        for (int i = 0; i < 6; ++i)
            p.write(QStringLiteral("itens"), QStringLiteral("i%1").arg(i), {{QStringLiteral("n"), i}, {QStringLiteral("tags"), QVariantList{i % 2}}});
        const auto ana = Pair::user(QStringLiteral("ana"));
        QueryShape byN = everyItem();
        auto filter = std::make_shared<FilterNode>();
        filter->field = QStringLiteral("n");
        filter->op = Op::GreaterOrEqual;
        filter->value = qint64(3);
        byN.filters.push_back(filter);
        QueryShape byTag = everyItem();
        auto tag = std::make_shared<FilterNode>();
        tag->field = QStringLiteral("tags");
        tag->op = Op::ArrayContains;
        tag->value = qint64(1);
        byTag.filters.push_back(tag);

        for (const QueryShape *shape : {&byN, &byTag}) {
            // Read before the writer, its key column, index or array table is not there yet.
            p.reader->beginRead();
            QVERIFY_THROWS_EXCEPTION(Engine::WriterNeeded, p.reader->runQuery(ana, *shape, Source::Server));
            p.reader->endRead();

            const auto writerClient = Pair::user(QStringLiteral("ana"));
            const QStringList expected = Pair::ids(p.writer->runQuery(writerClient, *shape, Source::Server));
            QCOMPARE(expected.size(), 3);
            p.reader->beginRead();
            QCOMPARE(Pair::ids(p.reader->runQuery(ana, *shape, Source::Server)), expected);
            QCOMPARE(p.reader->count(ana, *shape), 3);
            p.reader->endRead();
        }
    }
};

QTEST_GUILESS_MAIN(TestDocdbReadOnly)
#include "tst_docdb_read_only.moc"
