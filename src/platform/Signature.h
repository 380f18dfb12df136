#pragma once

#include <QByteArray>
#include <QString>

// Detached Ed25519 signatures (libsodium) over downloaded programs: nothing
// fetched from the network is saved or started unless the signature made with
// the service's secret key verifies against the public key of the settings.
namespace Signature
{

constexpr int publicKeyBytes = 32;
constexpr int secretKeyBytes = 64;
constexpr int signatureBytes = 64;

// The key written in the settings as hex (64 digits) or base64; empty when the
// text is neither or does not give 32 bytes.
QByteArray publicKeyFromText(const QString& text);

// True only when signature is a valid signature of data under publicKey.
// Keys or signatures of the wrong length never verify.
bool verify(const QByteArray& data, const QByteArray& signature, const QByteArray& publicKey);

// Reads both files whole; a missing or unreadable file does not verify.
bool verifyFile(const QString& path, const QString& signaturePath, const QByteArray& publicKey);

// For the release tooling and the tests that stand in for the service.
struct KeyPair {
    QByteArray publicKey;
    QByteArray secretKey;
};
KeyPair generateKeyPair();
QByteArray sign(const QByteArray& data, const QByteArray& secretKey);

} // namespace Signature
