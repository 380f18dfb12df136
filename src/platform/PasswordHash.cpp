/*
 * Hashes passwords with libsodium's crypto_pwhash_str at its interactive limits. Typed text is
 * checked either against such a hash or, for values stored in the clear, by comparing equal-length
 * digests in constant time. Each entry point calls ensureSodium first, so the library is
 * initialised once, on first use.
 */
#include "platform/PasswordHash.h"

#include <sodium.h>

#include <array>
#include <stdexcept>

namespace {

void ensureSodium()
{
    // The static is initialised once and thread-safely; if that initialisation failed, every later
    // call throws again.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("libsodium could not be initialised");
}

// Digests of equal length, so sodium_memcmp compares without leaking lengths.
std::array<unsigned char, crypto_generichash_BYTES> digest(const QByteArray& bytes)
{
    std::array<unsigned char, crypto_generichash_BYTES> out{};
    crypto_generichash(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.constData()),
                       static_cast<unsigned long long>(bytes.size()), nullptr, 0);
    return out;
}

} // namespace

namespace PasswordHash {

QString hashForStorage(const QString& plain)
{
    // A value that already starts with an Argon2 prefix is passed through, so hashing it a second
    // time leaves it unchanged.
    if (isHash(plain))
        return plain;
    ensureSodium();
    const QByteArray bytes = plain.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw std::runtime_error("password hashing ran out of memory");
    return QString::fromLatin1(out);
}

bool isHash(const QString& stored)
{
    return stored.startsWith(QLatin1String("$argon2id$")) || stored.startsWith(QLatin1String("$argon2i$"));
}

bool verify(const QString& stored, const QString& typed)
{
    ensureSodium();
    if (isHash(stored)) {
        const QByteArray hash = stored.toLatin1();
        const QByteArray bytes = typed.toUtf8();
        return crypto_pwhash_str_verify(hash.constData(), bytes.constData(),
                                        static_cast<unsigned long long>(bytes.size()))
            == 0;
    }
    // A value that is not a hash is taken as the plain password itself.
    return equalConstantTime(stored, typed);
}

bool equalConstantTime(const QString& a, const QString& b)
{
    ensureSodium();
    const auto da = digest(a.toUtf8());
    const auto db = digest(b.toUtf8());
    return sodium_memcmp(da.data(), db.data(), da.size()) == 0;
}

} // namespace PasswordHash
