/*
 * Holds one Ed25519 key pair and uses it to issue and check compact JWTs. Either constructor fills
 * both key halves or throws, so sign() and verify() work without testing for a key. One
 * constructor keeps the raw key in a file; the other passes a sealed key through a callback and
 * opens whatever comes back. Both start libsodium before any other call to it. sign() and verify()
 * share the header and the base64url helpers, so the header check is a plain comparison of bytes.
 */
#include "backend/auth/IdTokenSigner.h"

#include "backend/BackendError.h"
#include "backend/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <sodium.h>

namespace vindral {

namespace {

// Unpadded, as JWT wants: a 64-byte signature becomes 86 characters instead of 88 ending in "==".
constexpr auto kBase64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

QByteArray base64Url(const QByteArray &data)
{
    return data.toBase64(kBase64Url);
}

// Strict: without the abort flag Qt skips characters outside the alphabet, and several different
// texts would decode to the same bytes. Empty text is no error and gives an empty array.
std::optional<QByteArray> fromBase64Url(const QByteArray &text)
{
    auto decoded = QByteArray::fromBase64Encoding(text, kBase64Url | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

BackendError invalidToken(const QString &why)
{
    return BackendError(QStringLiteral("invalid-id-token"), QStringLiteral("Token de ID inválido: %1.").arg(why));
}

// Encoded once, on the first call. verify() compares these bytes, so a token naming another
// algorithm, or the same fields in another order, is refused. Changing the text invalidates the
// tokens already issued.
const QByteArray &header()
{
    static const QByteArray h = base64Url(R"({"alg":"EdDSA","typ":"JWT"})");
    return h;
}

QByteArray readKey(const QString &keyFile)
{
    QFile f(keyFile);
    if (!f.open(QIODevice::ReadOnly))
        throw BackendError(QStringLiteral("internal"), QStringLiteral("Chave de assinatura ilegível: %1").arg(keyFile));
    const QByteArray key = f.readAll();
    // The file is the bare 64-byte key with no framing, so its length is the only sign of a
    // truncated or foreign file.
    if (key.size() != crypto_sign_SECRETKEYBYTES)
        throw BackendError(QStringLiteral("internal"), QStringLiteral("Chave de assinatura inválida: %1").arg(keyFile));
    return key;
}

} // namespace

IdTokenSigner::IdTokenSigner(const QString &keyFile)
{
    // A repeated call returns 1, which is no failure; only a negative result is.
    if (sodium_init() < 0)
        throw BackendError(QStringLiteral("internal"), QStringLiteral("libsodium indisponível"));
    privatefiles::makeDir(QFileInfo(keyFile).absolutePath());
    if (!QFileInfo::exists(keyFile)) {
        // Whole and on the disk, or not there at all (a power cut right after the start leaves a
        // key the next start can read); when two processes start together, one makes the key
        // and the other reads it.
        unsigned char pk[crypto_sign_PUBLICKEYBYTES];
        QByteArray sk(crypto_sign_SECRETKEYBYTES, Qt::Uninitialized);
        crypto_sign_keypair(pk, reinterpret_cast<unsigned char *>(sk.data()));
        QString error;
        const bool written = privatefiles::createAtomically(keyFile, sk, &error);
        // Wiped before the result is looked at, so that a failed write leaves no copy here either.
        sodium_memzero(sk.data(), size_t(sk.size()));
        if (!written)
            throw BackendError(QStringLiteral("internal"), QStringLiteral("Não foi possível gravar %1: %2").arg(keyFile, error));
    }
    // Read back even when just made: the key in use is then the one on the disk, whichever process
    // wrote it.
    m_secretKey = readKey(keyFile);
    // The public half is the last 32 bytes of an Ed25519 secret key in libsodium's layout.
    m_publicKey = m_secretKey.right(crypto_sign_PUBLICKEYBYTES);
}

namespace {

// The key that seals the signing key: a hash of the operator's secret, for this use only.
QByteArray sealingKey(const QString &secret)
{
    const QByteArray text = secret.toUtf8();
    static const char context[] = "vindral id-token signing key";
    QByteArray key(crypto_secretbox_KEYBYTES, Qt::Uninitialized);
    // The context goes in as the hash's key, without its closing NUL. The result depends on
    // nothing but secret and context, so instances with the same secret derive the same key; a
    // changed context would leave the kept keys unopenable.
    crypto_generichash(reinterpret_cast<unsigned char *>(key.data()), size_t(key.size()),
                       reinterpret_cast<const unsigned char *>(text.constData()), size_t(text.size()),
                       reinterpret_cast<const unsigned char *>(context), sizeof context - 1);
    return key;
}

} // namespace

// A new pair is made and offered on each construction, since only `keep` knows whether a key is
// already stored. An offer that is not kept is simply dropped.
IdTokenSigner::IdTokenSigner(const std::function<QByteArray(const QByteArray &sealed)> &keep, const QString &secret)
{
    if (sodium_init() < 0)
        throw BackendError(QStringLiteral("internal"), QStringLiteral("libsodium indisponível"));
    QByteArray key = sealingKey(secret);
    const auto *k = reinterpret_cast<const unsigned char *>(key.constData());
    // Sealed: nonce, then the secret key boxed (its tag included).
    QByteArray offer(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + crypto_sign_SECRETKEYBYTES, Qt::Uninitialized);
    {
        unsigned char pk[crypto_sign_PUBLICKEYBYTES];
        unsigned char sk[crypto_sign_SECRETKEYBYTES];
        crypto_sign_keypair(pk, sk);
        auto *nonce = reinterpret_cast<unsigned char *>(offer.data());
        randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
        // The box fills the rest of the offer: 24 bytes of nonce, then 16 of tag and 64 of key,
        // 104 in all.
        crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, sk, sizeof sk, nonce, k);
        sodium_memzero(sk, sizeof sk);
    }
    const QByteArray kept = keep(offer);
    m_secretKey = QByteArray(crypto_sign_SECRETKEYBYTES, Qt::Uninitialized);
    // The size is compared first: it keeps the subtraction below from going negative and makes the
    // opened text exactly fit the 64 bytes of m_secretKey. Another secret fails on the tag.
    const bool opened = kept.size() == offer.size()
                        && crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(m_secretKey.data()),
                                                      reinterpret_cast<const unsigned char *>(kept.constData())
                                                          + crypto_secretbox_NONCEBYTES,
                                                      qsizetype(kept.size()) - crypto_secretbox_NONCEBYTES,
                                                      reinterpret_cast<const unsigned char *>(kept.constData()), k)
                               == 0;
    // Wiped ahead of the test, so that the refusal below leaves no sealing key behind.
    sodium_memzero(key.data(), size_t(key.size()));
    if (!opened)
        throw BackendError(QStringLiteral("failed-precondition"),
                           QStringLiteral("A chave de assinatura guardada no banco não abre com o segredo "
                                          "server_signing_key_secret desta instância: todas as instâncias do mesmo banco "
                                          "precisam do mesmo segredo."));
    m_publicKey = m_secretKey.right(crypto_sign_PUBLICKEYBYTES);
}

IdTokenSigner::~IdTokenSigner()
{
    sodium_memzero(m_secretKey.data(), size_t(m_secretKey.size()));
}

QString IdTokenSigner::sign(const QJsonObject &payload) const
{
    // The signature covers the encoded text, not the JSON, so verify() never has to reproduce the
    // same serialization.
    const QByteArray signingInput = header() + '.' + base64Url(QJsonDocument(payload).toJson(QJsonDocument::Compact));
    unsigned char sig[crypto_sign_BYTES];
    crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char *>(signingInput.constData()),
                         quint64(signingInput.size()), reinterpret_cast<const unsigned char *>(m_secretKey.constData()));
    return QString::fromLatin1(signingInput + '.' + base64Url(QByteArray(reinterpret_cast<const char *>(sig), sizeof sig)));
}

// The signature is checked before the payload is decoded, so the JSON parser sees only what this
// key signed.
QJsonObject IdTokenSigner::verify(const QString &token) const
{
    const QByteArray raw = token.toLatin1();
    const QList<QByteArray> parts = raw.split('.');
    if (parts.size() != 3 || parts[0] != header())
        throw invalidToken(QStringLiteral("formato"));
    const auto sig = fromBase64Url(parts[2]);
    // The check below takes no signature length and reads 64 bytes, so a shorter one must stop
    // here.
    if (!sig || sig->size() != crypto_sign_BYTES)
        throw invalidToken(QStringLiteral("assinatura"));
    const QByteArray signingInput = parts[0] + '.' + parts[1];
    if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(sig->constData()),
                                    reinterpret_cast<const unsigned char *>(signingInput.constData()),
                                    quint64(signingInput.size()),
                                    reinterpret_cast<const unsigned char *>(m_publicKey.constData()))
        != 0)
        throw invalidToken(QStringLiteral("assinatura"));
    const auto payload = fromBase64Url(parts[1]);
    QJsonParseError err;
    const QJsonDocument doc = payload ? QJsonDocument::fromJson(*payload, &err) : QJsonDocument();
    // A signed payload must still be a JSON object: an array or an empty part is refused.
    if (!payload || err.error != QJsonParseError::NoError || !doc.isObject())
        throw invalidToken(QStringLiteral("conteúdo"));
    return doc.object();
}

} // namespace vindral
