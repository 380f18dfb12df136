#pragma once

#include <QString>

// Log-in passwords at rest. The values the online service sends are stored as
// salted, deliberately slow hashes; values stored earlier in the clear are
// still accepted so that existing databases keep working until the next setup
// download rewrites them. Every comparison takes the same time whatever the
// typed text, so a wrong guess tells nothing about how close it came.
namespace PasswordHash {

// A salted slow hash of plain, in the self-describing text form; a value that
// already is such a hash comes back unchanged (so a second write is harmless).
// Throws std::runtime_error when the hashing library cannot work (out of memory).
QString hashForStorage(const QString& plain);

// True when stored is in the hash form written by hashForStorage.
bool isHash(const QString& stored);

// True when typed is the password that stored stands for: checked against the
// hash, or, for a value kept in the clear, compared exactly (letter case
// included) in constant time.
bool verify(const QString& stored, const QString& typed);

// Exact comparison of two texts whose running time depends on neither.
bool equalConstantTime(const QString& a, const QString& b);

} // namespace PasswordHash
