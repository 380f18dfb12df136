#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

// Unpacks one gzip member (RFC 1952) with zlib. The header's fields are read
// and checked (its CRC too when it carries one); the packed data must match
// the CRC-32 and the size of the trailer, and nothing may follow the member.
// The name stored in the header is only reported: where the output goes is
// always the caller's choice, never the package's.
namespace Gzip {

enum class Result {
    Ok,
    NotGzip,       // no gzip magic, or a method other than deflate
    BadHeader,     // reserved flags, header CRC or an over-long name or comment
    Corrupt,       // the deflate data is damaged
    Truncated,     // the input ends before the member does
    TooLarge,      // the output would pass the cap
    ChecksumError, // CRC-32 of the output differs from the trailer
    SizeError,     // the output's length differs from the trailer
    TrailingData,  // bytes after the member
    ReadError,
    WriteError,
};

struct Header {
    bool hasName = false;
    QString name;     // FNAME, Latin-1 as the format says
    QString comment;  // FCOMMENT
    quint32 mtime = 0;
    quint8 os = 255;
};

struct Outcome {
    Result result = Result::ReadError;
    Header header;
    qint64 size = 0;  // bytes written
    bool ok() const { return result == Result::Ok; }
};

// Longest name or comment a header may hold.
constexpr int maxHeaderText = 1024;

// Streams one member from in to out, writing at most maxSize bytes.
Outcome decompress(QIODevice& in, QIODevice& out, qint64 maxSize);
// In memory; out holds the data only when the whole member unpacked and checked.
Outcome decompress(const QByteArray& in, QByteArray& out, qint64 maxSize);
// For tests and tools: one member holding data, with an optional stored name.
QByteArray compress(const QByteArray& data, const QString& storedName = QString());

QString describe(Result result);

} // namespace Gzip
