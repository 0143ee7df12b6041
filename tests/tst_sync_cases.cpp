// The offline copy of a client of the team server, driven by scripted cases kept as data
// (fixtures/sync/cases.json): each case opens and closes the connection, pushes what a server
// would push, answers the client's requests, writes and listens as the application does, and
// checks the copy, the queue, the refused list and what listeners saw after each step. The
// channel is scripted: no server runs, so every ordering of answers and pushes can be written down.
//
// Values in the cases are JSON with three conventions: {"$time": "<ISO 8601>"} is a timestamp,
// "$serverTimestamp" and {"$increment": n} are the write sentinels. Query shapes and write lists
// are the protocol's (docs/PROTOCOL.md).

#include "backend/docdb/FieldValue.h"
#include "backend/docdb/SyncEngine.h"
#include "backend/docdb/Wire.h"
#include "backend/docdb/Encoding.h"
#include "backend/remote/Protocol.h"
#include "device/Connectivity.h"
#include "core/Clock.h"
#include "core/VirtualClock.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <deque>

using namespace vindral;
using namespace vindral::docdb;

namespace {

// Turns a fixture value into the QVariant the application would pass. Calls itself for array
// elements and object values, so timestamps and write sentinels are recognised at any depth. JSON
// null becomes a QVariant holding nullptr, while an undefined value, such as a key that is absent,
// becomes an invalid QVariant.
QVariant fromJson(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::Null:
        return QVariant::fromValue(nullptr);
    case QJsonValue::Bool:
        return v.toBool();
    case QJsonValue::Double: {
        const double d = v.toDouble();
        // JSON has one number type, so whole values are turned into qint64 here: 3 equals
        // double(qint64(3)) and its compact text has no '.', giving integer 3. For 2.5 the cast
        // gives 2, the comparison fails and the double is kept.
        if (d == double(qint64(d)) && !QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact).contains('.'))
            return qint64(d);
        return d;
    }
    case QJsonValue::String:
        if (v.toString() == QLatin1String("$serverTimestamp"))
            return FieldValue::serverTimestamp();
        return v.toString();
    case QJsonValue::Array: {
        QVariantList out;
        for (const QJsonValue &e : v.toArray())
            out.append(fromJson(e));
        return out;
    }
    case QJsonValue::Object: {
        // The marker keys are looked up before the object is treated as a plain map. An object
        // holding "$time" or "$increment" becomes that one value and its other keys are dropped;
        // "$time" wins if both are present.
        const QJsonObject o = v.toObject();
        if (o.contains(QLatin1String("$time")))
            return QDateTime::fromString(o.value(QLatin1String("$time")).toString(), Qt::ISODateWithMs).toUTC();
        if (o.contains(QLatin1String("$increment")))
            return FieldValue::increment(qint64(o.value(QLatin1String("$increment")).toDouble()));
        QVariantMap out;
        for (auto it = o.begin(); it != o.end(); ++it)
            out.insert(it.key(), fromJson(it.value()));
        return out;
    }
    default:
        return {};
    }
}

// Undefined, null and other values that are not objects come out as an empty map, so a fixture may
// leave the data out.
QVariantMap mapFromJson(const QJsonValue &v)
{
    return fromJson(v).toMap();
}

// Builds the write list from entries of the form [kind, path, data]. The order of the entries is
// kept, and the path is split into the collection path and document id that WriteOp stores
// separately.
std::vector<WriteOp> opsFromJson(const QJsonArray &list)
{
    std::vector<WriteOp> ops;
    for (const QJsonValue &item : list) {
        const QJsonArray a = item.toArray();
        WriteOp op;
        const QString kind = a.at(0).toString();
        // Delete is the fallback: a kind other than "set", "merge" or "update" ends up as a
        // delete.
        op.kind = kind == QLatin1String("set")      ? WriteOp::Kind::Set
                  : kind == QLatin1String("merge")  ? WriteOp::Kind::Merge
                  : kind == QLatin1String("update") ? WriteOp::Kind::Update
                                                    : WriteOp::Kind::Delete;
        std::tie(op.collectionPath, op.id) = wire::splitDocumentPath(a.at(1).toString());
        // A delete takes no data, so a third element in its entry is not read. For the other kinds
        // a missing third element gives an empty map.
        if (op.kind != WriteOp::Kind::Delete)
            op.data = mapFromJson(a.at(2));
        ops.push_back(std::move(op));
    }
    return ops;
}

// [[path, data] | path | [path, null] | [path, false], ...] as the server sends documents.
QCborValue documentsFromJson(const QJsonArray &list)
{
    wire::DocumentsWriter docs;
    for (const QJsonValue &item : list) {
        // A bare path must be caught first, because toArray() on a string gives an empty array and
        // the path would be lost.
        if (item.isString()) {
            docs.addUnchanged(item.toString());
            continue;
        }
        const QJsonArray a = item.toArray();
        // The type of the second element picks the form: null is a missing document and a boolean,
        // true as well as false, a hidden one. Everything else is encoded as document data, so an
        // empty object is a document that exists without fields.
        if (a.at(1).isNull())
            docs.addMissing(a.at(0).toString());
        else if (a.at(1).isBool())
            docs.addHidden(a.at(0).toString());
        else
            docs.add(a.at(0).toString(), detail::encodeDocument(mapFromJson(a.at(1))));
    }
    return docs.finish();
}

// The connection, as the script says.
class ScriptedChannel : public ServerChannel
{
public:
    // One call waiting for its scripted answer. It is shared by the waiting queue and the
    // suspended coroutine, so it stays alive after answer() has taken it off the queue and until
    // the coroutine has read its result or error.
    struct Request
    {
        QString op;
        QCborMap args;
        bool done = false;
        QCborValue result;
        std::exception_ptr error;
        std::coroutine_handle<> handle;
    };

    // As a real connection does when it goes: every request still waiting ends with an error
    // (what waits on one, the client's queue, then finishes and lets go of what it holds).
    ~ScriptedChannel() override
    {
        while (!waiting.empty())
            answer({}, BackendError(QStringLiteral("unavailable"), QStringLiteral("scripted: connection closed")));
    }

    QCoro::Task<QCborValue> call(QString op, QCborMap args) override
    {
        // Recorded before the connection is checked, so a call attempted while closed also shows
        // up in the "sent" expectation, although it fails at once and never enters the waiting
        // queue.
        sent.append({op, args});
        if (!opened)
            throw BackendError(QStringLiteral("unavailable"), QStringLiteral("scripted: closed"));
        auto r = std::make_shared<Request>();
        r->op = op;
        r->args = args;
        waiting.push_back(r);
        // Suspends the caller until answer() resumes it. The handle is stored in the shared
        // request, where answer() finds it; the result and error are read from the same request
        // after resumption.
        struct Awaiter
        {
            std::shared_ptr<Request> r;
            bool await_ready() const noexcept { return r->done; }
            void await_suspend(std::coroutine_handle<> h) noexcept { r->handle = h; }
            void await_resume() const {}
        };
        Awaiter a{r};
        co_await a;
        // The error is rethrown inside the resumed coroutine, so it reaches the code awaiting
        // call() and not the test step that scripted the answer.
        if (r->error)
            std::rethrow_exception(r->error);
        co_return r->result;
    }
    // Does not change the connection state: it succeeds if the script has already opened the
    // channel and fails otherwise. setOpen() is what opens it.
    QCoro::Task<> open() override
    {
        if (!opened)
            throw BackendError(QStringLiteral("unavailable"), QStringLiteral("scripted: closed"));
        co_return;
    }
    bool isOpen() const override { return opened; }
    qint64 storeId() const override { return store; }
    qint64 newListenerId() override { return ++nextLid; }
    // The arguments are kept even while closed, and setOpen(true) then issues the request. While
    // open, the request is recorded immediately.
    void listen(qint64 lid, QCborMap args) override
    {
        listeners.insert(lid, args);
        if (opened)
            listenRequests.append({lid, args});
    }
    // Replaces the arguments used by the next relisten or reconnect without recording a request
    // now. An id that is not registered is ignored, so a late update cannot bring back a removed
    // listener.
    void setListenArgs(qint64 lid, QCborMap args) override
    {
        if (listeners.contains(lid))
            listeners.insert(lid, args);
    }
    void relisten(qint64 lid) override
    {
        if (listeners.contains(lid) && opened)
            listenRequests.append({lid, listeners.value(lid)});
    }
    void unlisten(qint64 lid) override { listeners.remove(lid); }
    void setEvents(Events e) override { events = std::move(e); }

    // Answers the oldest request still waiting.
    bool answer(const QCborValue &result, std::optional<BackendError> error)
    {
        if (waiting.empty())
            return false;
        const std::shared_ptr<Request> r = waiting.front();
        // The request leaves the queue, and its result and error are set, before the coroutine is
        // resumed. Resuming runs client code inside this call, and that code may make another
        // request; it must find the queue already without this one.
        waiting.pop_front();
        r->done = true;
        r->result = result;
        if (error)
            r->error = std::make_exception_ptr(*error);
        // Taking the handle out of the request ensures that it is resumed once.
        if (auto h = std::exchange(r->handle, {}))
            h.resume();
        return true;
    }

    void setOpen(bool o)
    {
        if (o == opened)
            return;
        // The state changes before waiting requests are failed. A client that retries as soon as
        // its request fails then gets an immediate error from call(); if the channel still looked
        // open, the retry would join the queue and the loop below could go on without end.
        opened = o;
        if (!o) {
            while (!waiting.empty())
                answer({}, BackendError(QStringLiteral("unavailable"), QStringLiteral("scripted: connection lost")));
        }
        if (events.openChanged)
            events.openChanged(o);
        // Listeners are requested again after openChanged has run, so arguments changed by that
        // callback through setListenArgs() are the ones recorded. This also issues the requests
        // for listeners that were added while closed.
        if (o)
            for (auto it = listeners.cbegin(); it != listeners.cend(); ++it)
                listenRequests.append({it.key(), it.value()});
    }

    bool opened = false;
    qint64 store = 0;
    // Not reset on restart, so ids handed to the new engine differ from those of the previous one.
    qint64 nextLid = 0;
    QHash<qint64, QCborMap> listeners;
    QList<std::pair<qint64, QCborMap>> listenRequests;
    QList<std::pair<QString, QCborMap>> sent;
    // The oldest request is at the front, which is the one answer() takes.
    std::deque<std::shared_ptr<Request>> waiting;
    Events events;
};

// Progress of one write. An empty error means success only once done is true; before that the
// write is still waiting.
struct Outcome
{
    bool done = false;
    QString error;
};

// What one listener has received: the number of snapshots so far, the content and metadata of the
// latest one, and the codes of all errors. A count of zero tells "no snapshot yet" apart from "a
// snapshot without documents".
struct Seen
{
    int count = 0;
    QList<std::pair<QString, QVariantMap>> docs;
    bool exists = false;
    SnapshotMetadata metadata;
    QStringList errors;
};

// The client under test with its scripted surroundings. start() and stop() bracket one run of the
// application; the clock, connectivity, channel and cache directory outlive the engine, so a
// restart finds the same copy.
class Case
{
public:
    explicit Case(QTemporaryDir &dir)
        : m_dir(dir)
    {
        start();
    }
    ~Case()
    {
        stop();
    }

    void start()
    {
        // The cache path and user are the same on every start, which lets a restarted engine find
        // what the previous one stored.
        engine = std::make_shared<SyncEngine>(channel, clock, connectivity, m_dir.filePath(QStringLiteral("cache")));
        engine->setSelf(engine);
        engine->setUser(QStringLiteral("u1"));
        db = engine->client([] { return Identity::user(QStringLiteral("u1")); });
        // The connection belongs to this engine and ends with it, so each start has to connect
        // again. The codes are collected in one list that carries on across restarts.
        QObject::connect(engine.get(), &SyncEngine::writeRefused, &context,
                         [this](const SyncEngine::RefusedWrite &w) { reported << w.code; });
    }
    void stop()
    {
        // Registrations and the database handle are let go before the engine is shut down and
        // released. The channel's listeners are cleared last; otherwise the next setOpen(true)
        // would request listeners of the stopped engine again.
        registrations.clear();
        db = Database();
        if (engine)
            engine->shutdown();
        engine.reset();
        channel.listeners.clear();
    }

    void listen(const QString &name, const QJsonObject &step)
    {
        const auto client = Access::client(db);
        auto state = std::make_shared<ListenerState>();
        state->client = client;
        state->context = &context;
        // The callbacks share ownership of this record, so a snapshot delivered after the
        // listener's name was reused or the map was cleared still writes to valid memory. Reusing
        // a name starts a new record with a count of zero.
        auto seen = std::make_shared<Seen>();
        listeners[name] = seen;
        if (step.contains(QLatin1String("doc"))) {
            const auto [collectionPath, id] = wire::splitDocumentPath(step.value(QLatin1String("doc")).toString());
            state->isQuery = false;
            state->collectionPath = collectionPath;
            state->docId = id;
            state->parentKey = path::key(collectionPath);
            state->collectionId = path::lastSegment(collectionPath);
            state->onDocument = [seen](const DocumentSnapshot &s) {
                ++seen->count;
                seen->exists = s.exists();
                // A document listener's list holds one entry if the document exists and none if
                // not, so the "seen" check handles it in the same way as a query.
                seen->docs = {};
                if (s.exists())
                    seen->docs.append({s.reference().path(), s.data()});
                seen->metadata = s.metadata();
            };
        } else {
            const auto shape = wire::shapeFromWire(QCborValue::fromJsonValue(step.value(QLatin1String("query"))));
            state->isQuery = true;
            state->shape = shape;
            state->collectionId = shape->collectionId;
            // A group query is not tied to one parent collection, so its parent key is left empty.
            state->parentKey = shape->group ? QString() : path::key(shape->collectionPath);
            state->onQuery = [seen](const QuerySnapshot &s) {
                ++seen->count;
                seen->docs.clear();
                for (const DocumentSnapshot &d : s.docs())
                    seen->docs.append({d.reference().path(), d.data()});
                seen->metadata = s.metadata();
            };
        }
        state->onError = [seen](const BackendError &e) { seen->errors << e.code(); };
        registrations[name] = engine->listen(state);
        // Must directly follow engine->listen(): it reads the last id given out by
        // newListenerId(), which is this listener's if the engine asked for one during that call.
        // push() and the "listened" check depend on this mapping.
        lids[name] = channel.nextLid;
    }

    void write(const QString &name, const QJsonArray &ops)
    {
        auto outcome = std::make_shared<Outcome>();
        outcomes[name] = outcome;
        // The coroutine takes what it needs as parameters, which are copied or moved into its
        // frame. The lambda object is gone at the end of this statement while the write may wait
        // for several steps, so captures would dangle.
        [](std::shared_ptr<SyncEngine> e, std::shared_ptr<const ClientState> client, std::vector<WriteOp> ops,
           std::shared_ptr<Outcome> out) -> QCoro::Task<> {
            try {
                co_await e->write(client, std::move(ops));
            } catch (const BackendError &err) {
                out->error = err.code();
            }
            out->done = true;
        }(engine, Access::client(db), opsFromJson(ops), outcome);
    }

    // Sends all items of the step to the client in a single call, so a case can test several
    // listeners changing together. An item is either an error, with "e", or a change carrying a
    // version with "doc" or "docs".
    void push(const QJsonArray &items)
    {
        QCborArray pushes;
        for (const QJsonValue &v : items) {
            const QJsonObject o = v.toObject();
            QCborMap p{{QStringLiteral("lid"), lids.value(o.value(QLatin1String("listener")).toString())}};
            if (o.contains(QLatin1String("e"))) {
                p.insert(QStringLiteral("e"), QCborValue::fromJsonValue(o.value(QLatin1String("e"))));
            } else {
                p.insert(QStringLiteral("v"), qint64(o.value(QLatin1String("v")).toDouble()));
                if (o.contains(QLatin1String("doc"))) {
                    const QJsonValue d = o.value(QLatin1String("doc"));
                    // An explicit null says that the document does not exist. It has to be told
                    // apart here, since mapFromJson() would turn null into an empty document.
                    p.insert(QStringLiteral("doc"),
                             d.isNull() ? QCborValue(nullptr) : wire::storedToWire(detail::encodeDocument(mapFromJson(d))));
                } else {
                    p.insert(QStringLiteral("docs"), documentsFromJson(o.value(QLatin1String("docs")).toArray()));
                }
                if (o.contains(QLatin1String("gone")))
                    p.insert(QStringLiteral("gone"), documentsFromJson(o.value(QLatin1String("gone")).toArray()));
                // The flags "delta" and "reset" are written only when true; false in a fixture is
                // the same as leaving the key out.
                if (o.value(QLatin1String("delta")).toBool())
                    p.insert(QStringLiteral("delta"), true);
                if (o.value(QLatin1String("reset")).toBool())
                    p.insert(QStringLiteral("reset"), true);
                if (o.contains(QLatin1String("n")))
                    p.insert(QStringLiteral("n"), qint64(o.value(QLatin1String("n")).toDouble()));
            }
            pushes.append(p);
        }
        channel.events.pushes(pushes);
    }

    // Only "docs" uses the fixture conventions for documents. Other keys are converted directly
    // from JSON, so a "$time" object there stays an ordinary map.
    QCborValue answerFromJson(const QJsonObject &r)
    {
        QCborMap out;
        for (auto it = r.begin(); it != r.end(); ++it) {
            if (it.key() == QLatin1String("docs"))
                out.insert(it.key(), documentsFromJson(it.value().toArray()));
            else
                out.insert(it.key(), QCborValue::fromJsonValue(it.value()));
        }
        return out;
    }

    QTemporaryDir &m_dir;
    // Declared before the engine and therefore destroyed after it. The clock and connectivity also
    // outlive the channel, whose destructor resumes coroutines that are still waiting.
    VirtualClock clock;
    Connectivity connectivity;
    ScriptedChannel channel;
    std::shared_ptr<SyncEngine> engine;
    Database db;
    QObject context;
    QHash<QString, ListenerRegistration> registrations;
    QHash<QString, std::shared_ptr<Seen>> listeners;
    QHash<QString, qint64> lids;
    QHash<QString, std::shared_ptr<Outcome>> outcomes;
    QStringList reported;
};

// Gives values a comparable and printable text form. The value is wrapped in a list because a JSON
// document needs an array or object at the top, so integer 3 shows as "[3]". Timestamps are
// compared as text, and key order in maps does not matter.
QString show(const QVariant &v)
{
    return QString::fromUtf8(QJsonDocument::fromVariant(QVariantList{v}).toJson(QJsonDocument::Compact));
}

} // namespace

class TestSyncCases : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Makes one row per case, named after it, so cases run and fail separately. Qt Test pairs this
    // function with scriptedCase() through the "_data" suffix.
    void scriptedCase_data()
    {
        QTest::addColumn<QJsonArray>("steps");
        QFile file(QStringLiteral(VINDRAL_TEST_FIXTURES) + QStringLiteral("/sync/cases.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
        QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
        for (const QJsonValue &c : doc.array())
            QTest::newRow(qPrintable(c.toObject().value(QLatin1String("name")).toString()))
                << c.toObject().value(QLatin1String("steps")).toArray();
    }

    void scriptedCase()
    {
        QFETCH(QJsonArray, steps);
        // Declared before the Case so that it is removed after the engine has stopped using the
        // cache inside it. Each case starts with an empty directory.
        QTemporaryDir dir;
        Case c(dir);
        int index = 0;
        // A step may hold several actions. They run in the order of the tests below, not in the
        // order of the JSON keys: a step with both "write" and "answer" writes first, and the
        // answer goes to the oldest waiting request, which may belong to an earlier write.
        for (const QJsonValue &value : steps) {
            ++index;
            const QJsonObject step = value.toObject();
            const QString where = QStringLiteral("step %1: %2").arg(index).arg(
                QString::fromUtf8(QJsonDocument(step).toJson(QJsonDocument::Compact)).left(200));
            if (step.contains(QLatin1String("open"))) {
                // The store id is set before opening, so a client that reads it when told of the
                // connection sees the new value. Without "store" the current id stays.
                c.channel.store = qint64(step.value(QLatin1String("store")).toDouble(double(c.channel.store)));
                c.channel.setOpen(step.value(QLatin1String("open")).toBool());
            }
            if (step.contains(QLatin1String("offline")))
                c.connectivity.setForcedOffline(step.value(QLatin1String("offline")).toBool());
            if (step.contains(QLatin1String("unreachable")))
                c.channel.events.unreachable();
            if (step.contains(QLatin1String("listen")))
                c.listen(step.value(QLatin1String("listen")).toString(), step);
            // The listener's record is kept, so later steps can still check that its snapshot
            // count no longer grows.
            if (step.contains(QLatin1String("unlisten")))
                c.registrations[step.value(QLatin1String("unlisten")).toString()].remove();
            // A write without a name is named after its step, counted from 1: in the third step it
            // is "w3" in the "outcome" expectation.
            if (step.contains(QLatin1String("write")))
                c.write(step.value(QLatin1String("name")).toString(QStringLiteral("w%1").arg(index)),
                        step.value(QLatin1String("write")).toArray());
            if (step.contains(QLatin1String("answer"))) {
                const QJsonObject a = step.value(QLatin1String("answer")).toObject();
                std::optional<BackendError> error;
                if (a.contains(QLatin1String("e")))
                    error = BackendError(a.value(QLatin1String("e")).toString(), QStringLiteral("scripted refusal"));
                QVERIFY2(c.channel.answer(c.answerFromJson(a.value(QLatin1String("r")).toObject()), error),
                         qPrintable(where + QStringLiteral(": no request to answer")));
            }
            if (step.contains(QLatin1String("push")))
                c.push(step.value(QLatin1String("push")).toArray());
            if (step.contains(QLatin1String("advance")))
                c.clock.advance(qint64(step.value(QLatin1String("advance")).toDouble()));
            if (step.contains(QLatin1String("restart"))) {
                // The application closes and starts again on the same copy.
                c.stop();
                // The channel is closed after a restart, which ends requests left waiting, so the
                // script needs another "open" step to reconnect. The records of requests and
                // listeners start afresh, while write outcomes and reported refusals are kept.
                c.channel.setOpen(false);
                c.channel.sent.clear();
                c.channel.listenRequests.clear();
                c.listeners.clear();
                c.start();
            }
            // Lets queued events be delivered before the expectations are checked; the second pass
            // picks up work that the first one posted.
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            if (step.contains(QLatin1String("expect")))
                check(c, step.value(QLatin1String("expect")).toObject(), where);
            // A failure inside check() returns from check() alone, so the loop has to stop here;
            // later steps would report errors that merely follow from the first.
            if (QTest::currentTestFailed())
                return;
        }
    }

private:
    // Compares what the step expects with the actual state. Keys absent from the expectation are
    // not checked, and the first difference ends the check. Lists are compared with their order.
    void check(Case &c, const QJsonObject &expect, const QString &where)
    {
        // QFAIL returns from this lambda only, which is why callers write "return fail(...)".
        const auto fail = [&](const QString &what, const QString &actual, const QString &expected) {
            QFAIL(qPrintable(QStringLiteral("%1\n  %2: got %3, expected %4").arg(where, what, actual, expected)));
        };
        if (expect.contains(QLatin1String("pending"))) {
            const int n = expect.value(QLatin1String("pending")).toInt();
            if (c.engine->pendingWrites() != n)
                return fail(QStringLiteral("pending writes"), QString::number(c.engine->pendingWrites()), QString::number(n));
        }
        if (expect.contains(QLatin1String("refused"))) {
            QStringList codes;
            for (const auto &r : c.engine->refusedWrites())
                codes << r.code;
            QStringList expected;
            for (const QJsonValue &v : expect.value(QLatin1String("refused")).toArray())
                expected << v.toString();
            if (codes != expected)
                return fail(QStringLiteral("refused"), codes.join(QLatin1Char(',')), expected.join(QLatin1Char(',')));
        }
        if (expect.contains(QLatin1String("reported"))) {
            QStringList expected;
            for (const QJsonValue &v : expect.value(QLatin1String("reported")).toArray())
                expected << v.toString();
            if (c.reported != expected)
                return fail(QStringLiteral("reported"), c.reported.join(QLatin1Char(',')), expected.join(QLatin1Char(',')));
        }
        const QJsonObject copy = expect.value(QLatin1String("copy")).toObject();
        for (auto it = copy.begin(); it != copy.end(); ++it) {
            const auto [collectionPath, id] = wire::splitDocumentPath(it.key());
            DocumentSnapshot snap;
            // Reads the document through the engine from the cache alone. The result is used
            // directly after this statement, so the read has to finish without suspending; the
            // snapshot is passed by reference and lives for this loop iteration.
            [](std::shared_ptr<SyncEngine> e, std::shared_ptr<const ClientState> cl, QString cp, QString i,
               DocumentSnapshot &out) -> QCoro::Task<> {
                out = co_await e->get(cl, cp, i, Source::Cache);
            }(c.engine, Access::client(c.db), collectionPath, id, snap);
            // A missing document is shown as "[null]" and an existing one without fields as
            // "[{}]", so the two do not compare equal.
            const QVariant actual = snap.exists() ? QVariant(snap.data()) : QVariant::fromValue(nullptr);
            const QVariant expected = it.value().isNull() ? QVariant::fromValue(nullptr) : QVariant(mapFromJson(it.value()));
            if (show(actual) != show(expected))
                return fail(QStringLiteral("copy of ") + it.key(), show(actual), show(expected));
        }
        const QJsonObject seen = expect.value(QLatin1String("seen")).toObject();
        for (auto it = seen.begin(); it != seen.end(); ++it) {
            const std::shared_ptr<Seen> s = c.listeners.value(it.key());
            if (!s)
                return fail(QStringLiteral("listener ") + it.key(), QStringLiteral("none"), QStringLiteral("one"));
            // Null expects that no snapshot has arrived at all, whereas an empty array expects at
            // least one snapshot, the latest being without documents.
            if (it.value().isNull()) {
                if (s->count != 0)
                    return fail(QStringLiteral("snapshots of ") + it.key(), QString::number(s->count), QStringLiteral("none"));
                continue;
            }
            QVariantList actual, expected;
            for (const auto &[p, d] : s->docs)
                actual.append(QVariantList{p, d});
            for (const QJsonValue &d : it.value().toArray())
                expected.append(QVariantList{d.toArray().at(0).toString(), mapFromJson(d.toArray().at(1))});
            if (s->count == 0 || show(actual) != show(expected))
                return fail(QStringLiteral("seen by ") + it.key(), s->count ? show(actual) : QStringLiteral("nothing"), show(expected));
        }
        const QJsonObject snapshots = expect.value(QLatin1String("snapshots")).toObject();
        for (auto it = snapshots.begin(); it != snapshots.end(); ++it) {
            // An unknown listener counts as -1, so a misspelt name does not pass as zero
            // snapshots.
            const int n = c.listeners.value(it.key()) ? c.listeners.value(it.key())->count : -1;
            if (n != it.value().toInt())
                return fail(QStringLiteral("snapshots of ") + it.key(), QString::number(n), QString::number(it.value().toInt()));
        }
        const QJsonObject metadata = expect.value(QLatin1String("metadata")).toObject();
        for (auto it = metadata.begin(); it != metadata.end(); ++it) {
            const std::shared_ptr<Seen> s = c.listeners.value(it.key());
            const QJsonObject m = it.value().toObject();
            if (m.contains(QLatin1String("fromCache")) && s->metadata.isFromCache != m.value(QLatin1String("fromCache")).toBool())
                return fail(QStringLiteral("fromCache of ") + it.key(), QString::number(s->metadata.isFromCache),
                            QString::number(m.value(QLatin1String("fromCache")).toBool()));
            if (m.contains(QLatin1String("pendingWrites"))
                && s->metadata.hasPendingWrites != m.value(QLatin1String("pendingWrites")).toBool())
                return fail(QStringLiteral("hasPendingWrites of ") + it.key(), QString::number(s->metadata.hasPendingWrites),
                            QString::number(m.value(QLatin1String("pendingWrites")).toBool()));
        }
        const QJsonObject errors = expect.value(QLatin1String("errors")).toObject();
        for (auto it = errors.begin(); it != errors.end(); ++it) {
            QStringList expected;
            for (const QJsonValue &v : it.value().toArray())
                expected << v.toString();
            const QStringList actual = c.listeners.value(it.key())->errors;
            if (actual != expected)
                return fail(QStringLiteral("errors of ") + it.key(), actual.join(QLatin1Char(',')), expected.join(QLatin1Char(',')));
        }
        const QJsonObject outcomes = expect.value(QLatin1String("outcome")).toObject();
        for (auto it = outcomes.begin(); it != outcomes.end(); ++it) {
            const std::shared_ptr<Outcome> o = c.outcomes.value(it.key());
            // The states are written as one word: "?" for an unknown name, "waiting" until the
            // write ends, then "ok" or the error code.
            const QString actual = !o ? QStringLiteral("?") : !o->done ? QStringLiteral("waiting") : o->error.isEmpty() ? QStringLiteral("ok") : o->error;
            if (actual != it.value().toString())
                return fail(QStringLiteral("outcome of ") + it.key(), actual, it.value().toString());
        }
        if (expect.contains(QLatin1String("sent"))) {
            // The requests sent since the last check: op, and for a commit its batch number.
            QStringList actual;
            for (const auto &[op, args] : c.channel.sent)
                actual << (op == QLatin1String("commit") ? QStringLiteral("commit %1").arg(args.value(QLatin1String("m")).toInteger()) : op);
            // Cleared here and on restart only, so requests from steps that do not check "sent"
            // pile up and must be listed in the next step that does.
            c.channel.sent.clear();
            QStringList expected;
            for (const QJsonValue &v : expect.value(QLatin1String("sent")).toArray())
                expected << v.toString();
            if (actual != expected)
                return fail(QStringLiteral("requests sent"), actual.join(QLatin1Char(',')), expected.join(QLatin1Char(',')));
        }
        if (expect.contains(QLatin1String("listened"))) {
            // The listen requests since the last check, as "name" or "name from <version>".
            QStringList actual;
            for (const auto &[lid, args] : c.channel.listenRequests) {
                // Looks the name up from the id. With arguments holding "rv" 7, listener "a" is
                // shown as "a from 7", without "rv" as "a". An id no name maps to any more, for
                // instance after its name was reused, shows as "?".
                const QString name = c.lids.key(lid, QStringLiteral("?"));
                actual << (args.contains(QLatin1String("rv")) ? QStringLiteral("%1 from %2").arg(name).arg(args.value(QLatin1String("rv")).toInteger())
                                                            : name);
            }
            c.channel.listenRequests.clear();
            QStringList expected;
            for (const QJsonValue &v : expect.value(QLatin1String("listened")).toArray())
                expected << v.toString();
            if (actual != expected)
                return fail(QStringLiteral("listen requests"), actual.join(QLatin1Char(',')), expected.join(QLatin1Char(',')));
        }
    }
};

QTEST_MAIN(TestSyncCases)
#include "tst_sync_cases.moc"
