#pragma once
// Signs and checks ID tokens: header.payload.signature in base64url (JWT layout), Ed25519. The key
// pair lives in one file of the data folder (owner-only), made on first use and kept afterwards;
// or, for several server instances on one database, in that database, sealed with a secret every
// instance's settings hold (so that neither the database nor its backups give the key away).

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <functional>

namespace vindral {

class IdTokenSigner
{
public:
    // Reads the key file, creating it when missing. Throws BackendError("internal") when the file
    // cannot be written or holds no valid key.
    explicit IdTokenSigner(const QString &keyFile);
    // The key kept in a store shared by several instances: `keep` is handed a newly made key,
    // sealed, and answers the sealed key the store keeps (its own offer, or one an instance made
    // before). `secret` seals and opens it. Throws BackendError("failed-precondition") when the
    // kept key does not open with `secret` (another secret made it).
    IdTokenSigner(const std::function<QByteArray(const QByteArray &sealed)> &keep, const QString &secret);
    ~IdTokenSigner();
    IdTokenSigner(const IdTokenSigner &) = delete;
    IdTokenSigner &operator=(const IdTokenSigner &) = delete;

    QString sign(const QJsonObject &payload) const;
    // The payload of a token this key signed; BackendError("invalid-id-token") otherwise. The
    // expiry is the caller's to check.
    QJsonObject verify(const QString &token) const;

private:
    QByteArray m_secretKey;
    QByteArray m_publicKey;
};

} // namespace vindral
