#pragma once
// The document database of the remote mode (internal to the document database): every read,
// write, transaction and live query of a Database client goes to the team server over its
// connection, where the access rules run with the user's verified ID token. There is no local
// copy in this mode: a read from the cache (Source::Cache) fails with "unavailable", and so does
// everything while the server is out of reach.

#include "backend/docdb/Internal.h"

#include <QHash>
#include <QObject>
#include <QPointer>

namespace vindral::remote {
class RemoteConnection;
}

namespace vindral::docdb {

class RemoteEngine : public QObject, public EngineApi
{
    Q_OBJECT
public:
    explicit RemoteEngine(remote::RemoteConnection &connection, QObject *parent = nullptr);
    ~RemoteEngine() override;

    void setSelf(const std::weak_ptr<RemoteEngine> &self) { m_self = self; }

    QCoro::Task<DocumentSnapshot> get(std::shared_ptr<const ClientState> client, QString collectionPath, QString id,
                                      Source source) override;
    QCoro::Task<QuerySnapshot> query(std::shared_ptr<const ClientState> client, std::shared_ptr<const QueryShape> shape,
                                     Source source) override;
    QCoro::Task<qint64> countQuery(std::shared_ptr<const ClientState> client,
                                   std::shared_ptr<const QueryShape> shape) override;
    QCoro::Task<> write(std::shared_ptr<const ClientState> client, std::vector<WriteOp> ops) override;
    QCoro::Task<std::pair<DocumentSnapshot, TransactionRead>>
    transactionGet(std::shared_ptr<const ClientState> client, QString collectionPath, QString id) override;
    QCoro::Task<> transactionCommit(std::shared_ptr<const ClientState> client, std::vector<WriteOp> ops,
                                    std::vector<TransactionRead> reads) override;
    ListenerRegistration listen(std::shared_ptr<ListenerState> state) override;
    void removeListener(ListenerState *state) override;

    // A client of this engine acting for whoever `identity` says (for Database::identity(); the
    // server goes by the connection's ID token).
    Database client(std::function<Identity()> identity);

private:
    struct Live
    {
        std::shared_ptr<ListenerState> state;
        // The documents last pushed, by path.
        QHash<QString, QVariantMap> docs;
        // What was last delivered, in order (to leave out repeats after a reconnection).
        std::optional<std::vector<std::pair<QString, QVariantMap>>> delivered;
    };
    void onPush(qint64 lid, const QCborMap &push);
    static void requireServer(Source source);
    std::shared_ptr<DocumentSnapshot::Data> snapshotData(const std::shared_ptr<const ClientState> &client,
                                                         const QString &path, std::optional<QVariantMap> data);

    remote::RemoteConnection &connection() const;

    // Gone with the backend; clients that outlive it then fail with "unavailable".
    QPointer<remote::RemoteConnection> m_connection;
    std::weak_ptr<RemoteEngine> m_self;
    QHash<qint64, Live> m_live;
};

} // namespace vindral::docdb
