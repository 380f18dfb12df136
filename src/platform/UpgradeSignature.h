#pragma once

#include <QByteArray>
#include <QString>

// Detached Ed25519 signatures (libsodium) over a downloaded program: it is put
// in place and started only when the signature verifies against the public
// key kept in the settings. Nothing here ever trusts a key that came with the
// download.
namespace UpgradeSignature {

constexpr int publicKeyBytes = 32;
constexpr int secretKeyBytes = 64;
constexpr int signatureBytes = 64;

// A key written as 64 hex digits or as base64; empty unless it gives 32 bytes.
QByteArray publicKeyFromText(const QString& text);

// True only for a valid signature of exactly these bytes under publicKey;
// a key or signature of the wrong length never verifies.
bool verify(const QByteArray& data, const QByteArray& signature, const QByteArray& publicKey);

// For the release tooling and for tests standing in for the service.
struct KeyPair {
    QByteArray publicKey;
    QByteArray secretKey;
};
KeyPair generateKeyPair();
QByteArray sign(const QByteArray& data, const QByteArray& secretKey);

} // namespace UpgradeSignature
