#pragma once
// The file store of the remote mode: the team server's, where every operation passes the
// storage rules with the user's ID token. Uploads go to the server's upload endpoint (streamed,
// never whole in one message); downloads are read from their download addresses.

#include "backend/storage/FileStore.h"

#include <QNetworkAccessManager>

#include <functional>

namespace vindral::remote {

class RemoteConnection;

class RemoteFileStore : public FileStorage
{
public:
    // idToken: the current user's ID token (none signed in: ""); fallbackBucket: the bucket
    // until the server has said its own.
    RemoteFileStore(RemoteConnection &connection, std::function<QCoro::Task<QString>()> idToken, QString fallbackBucket);

    QString bucket() const override;
    QUrl baseUrl() const override;

    QCoro::Task<StorageMetadata> putData(QString path, QByteArray bytes, QString contentType = {},
                                         docdb::Fields customMetadata = {}) override;
    QCoro::Task<StorageMetadata> putFile(QString path, QString localFile, QString contentType = {},
                                         docdb::Fields customMetadata = {}) override;
    QCoro::Task<QString> downloadUrl(QString path) override;
    QCoro::Task<QByteArray> getData(QString path) override;
    QCoro::Task<StorageMetadata> metadata(QString path) override;
    QCoro::Task<> remove(QString path) override;
    QCoro::Task<> removeByUrl(QString downloadUrl) override;
    QCoro::Task<StorageListResult> list(QString folder = {}) override;

private:
    QCoro::Task<StorageMetadata> upload(QString path, QIODevice *body, QString contentType, docdb::Fields customMetadata);

    RemoteConnection &m_connection;
    std::function<QCoro::Task<QString>()> m_idToken;
    QString m_fallbackBucket;
    QNetworkAccessManager m_network;
};

} // namespace vindral::remote
