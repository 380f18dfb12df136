/*
 * Wraps libsodium's detached Ed25519 calls for checking and making upgrade signatures. Every entry
 * point first makes sure the library is initialised and refuses keys or signatures of the wrong
 * length before calling into the C API. publicKeyFromText turns a key written as text into the raw
 * bytes that verify takes.
 */
#include "platform/UpgradeSignature.h"

#include <QRegularExpression>
#include <sodium.h>

namespace {

// sodium_init runs once, on first use, through the function-local static. Its result is kept, so a
// failed start makes every later call refuse.
bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

} // namespace

namespace UpgradeSignature {

QByteArray publicKeyFromText(const QString& text)
{
    const QString t = text.trimmed();
    // Exactly 64 hex digits are read as hex. Anything else is tried as strict base64, so a
    // decoding error leaves the key empty.
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{64}$"));
    QByteArray key;
    if (hex.match(t).hasMatch()) {
        key = QByteArray::fromHex(t.toLatin1());
    } else {
        const auto decoded = QByteArray::fromBase64Encoding(t.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (decoded)
            key = *decoded;
    }
    // Hex of this form always gives 32 bytes. Base64 that decodes to any other length is refused
    // like bad text.
    return key.size() == publicKeyBytes ? key : QByteArray();
}

bool verify(const QByteArray& data, const QByteArray& signature, const QByteArray& publicKey)
{
    // The lengths are checked before the library call, because it reads fixed-size buffers from
    // the pointers it is given.
    if (!sodiumReady() || signature.size() != signatureBytes || publicKey.size() != publicKeyBytes)
        return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.constData()),
                                       reinterpret_cast<const unsigned char*>(data.constData()),
                                       quint64(data.size()),
                                       reinterpret_cast<const unsigned char*>(publicKey.constData())) == 0;
}

KeyPair generateKeyPair()
{
    KeyPair pair;
    if (!sodiumReady())
        return pair;
    pair.publicKey.resize(publicKeyBytes);
    pair.secretKey.resize(secretKeyBytes);
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(pair.publicKey.data()),
                        reinterpret_cast<unsigned char*>(pair.secretKey.data()));
    return pair;
}

QByteArray sign(const QByteArray& data, const QByteArray& secretKey)
{
    if (!sodiumReady() || secretKey.size() != secretKeyBytes)
        return {};
    // crypto_sign_detached fills all 64 bytes, so its length out-parameter is not needed and is
    // passed as nullptr.
    QByteArray signature(signatureBytes, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(data.constData()), quint64(data.size()),
                         reinterpret_cast<const unsigned char*>(secretKey.constData()));
    return signature;
}

} // namespace UpgradeSignature
