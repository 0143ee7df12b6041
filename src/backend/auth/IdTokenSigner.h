#pragma once
// Signs and checks ID tokens: header.payload.signature in base64url (JWT layout), Ed25519. The key
// pair lives in one file of the data folder (owner-only), made on first use and kept afterwards.

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace vindral {

class IdTokenSigner
{
public:
    // Reads the key file, creating it when missing. Throws BackendError("internal") when the file
    // cannot be written or holds no valid key.
    explicit IdTokenSigner(const QString &keyFile);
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
