/*
 * Signs and verifies detached Ed25519 signatures with libsodium. Keys and signatures travel as
 * QByteArray, and every entry point checks lengths against the header's constants before any
 * libsodium call. publicKeyFromText turns settings text into raw key bytes. verifyFile reads both
 * files and hands them to verify. ensureSodium initialises the library once, lazily, before the
 * first verify, sign or key generation.
 */
#include "platform/Signature.h"

#include <QFile>
#include <sodium.h>
#include <stdexcept>

// Keeps the header's sizes in step with the linked libsodium, so a mismatch stops the build.
static_assert(Signature::publicKeyBytes == crypto_sign_PUBLICKEYBYTES);
static_assert(Signature::secretKeyBytes == crypto_sign_SECRETKEYBYTES);
static_assert(Signature::signatureBytes == crypto_sign_BYTES);

namespace
{

void ensureSodium()
{
    // sodium_init returns 0, or 1 when already initialised, and -1 on failure. The static runs it
    // once, and a failure then throws on every later call.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("libsodium could not be initialised");
}

const unsigned char* bytes(const QByteArray& a)
{
    return reinterpret_cast<const unsigned char*>(a.constData());
}

} // namespace

namespace Signature
{

QByteArray publicKeyFromText(const QString& text)
{
    const QByteArray t = text.trimmed().toLatin1();
    if (t.isEmpty())
        return {};
    QByteArray key;
    static const QByteArray hexDigits = "0123456789abcdefABCDEF";
    // Hex needs exactly 64 digits. Any other length, or any non-hex character, falls to base64,
    // which gives 32 bytes from 44 characters with padding.
    bool isHex = t.size() == 2 * publicKeyBytes;
    for (char c : t)
        isHex = isHex && hexDigits.contains(c);
    if (isHex) {
        key = QByteArray::fromHex(t);
    } else {
        const auto decoded = QByteArray::fromBase64Encoding(t, QByteArray::AbortOnBase64DecodingErrors);
        // Text that is not valid base64 leaves key empty, and the size test below returns empty.
        if (decoded)
            key = *decoded;
    }
    return key.size() == publicKeyBytes ? key : QByteArray();
}

bool verify(const QByteArray& data, const QByteArray& signature, const QByteArray& publicKey)
{
    // Lengths are checked before ensureSodium, so a wrong-sized input returns false without
    // touching libsodium.
    if (signature.size() != signatureBytes || publicKey.size() != publicKeyBytes)
        return false;
    ensureSodium();
    return crypto_sign_verify_detached(bytes(signature), bytes(data), static_cast<unsigned long long>(data.size()),
                                       bytes(publicKey)) == 0;
}

bool verifyFile(const QString& path, const QString& signaturePath, const QByteArray& publicKey)
{
    QFile file(path);
    QFile sig(signaturePath);
    if (!file.open(QIODevice::ReadOnly) || !sig.open(QIODevice::ReadOnly))
        return false;
    return verify(file.readAll(), sig.readAll(), publicKey);
}

KeyPair generateKeyPair()
{
    ensureSodium();
    KeyPair pair;
    pair.publicKey.resize(publicKeyBytes);
    pair.secretKey.resize(secretKeyBytes);
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(pair.publicKey.data()),
                        reinterpret_cast<unsigned char*>(pair.secretKey.data()));
    return pair;
}

QByteArray sign(const QByteArray& data, const QByteArray& secretKey)
{
    // Thrown rather than returned empty, because a wrong key here is a caller's error, not bad
    // input data.
    if (secretKey.size() != secretKeyBytes)
        throw std::invalid_argument("Signature::sign: the secret key must be 64 bytes");
    ensureSodium();
    QByteArray signature(signatureBytes, '\0');
    // The length output is nullptr because a detached signature always has signatureBytes.
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr, bytes(data),
                         static_cast<unsigned long long>(data.size()), bytes(secretKey));
    return signature;
}

} // namespace Signature
