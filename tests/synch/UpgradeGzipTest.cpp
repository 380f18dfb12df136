/*
 * Tests the gzip reader and the upgrade signature check. withHeader rebuilds the ten-byte header
 * of a member Gzip::compress makes, adding optional fields by flag, so Gzip::decompress can be fed
 * each header variant. The fault table damages a good member in one place at a time and names the
 * Result expected. Further tests check the size cap, that the output stays empty unless the whole
 * member verifies, and that a signature verifies only with the matching key over the exact bytes.
 */
#include "platform/Gzip.h"
#include "platform/UpgradeSignature.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace {

// Appends the low count bytes of value, least significant first, as gzip stores its header and
// trailer numbers. appendLe(h, 0x1234, 2) adds 0x34 then 0x12.
void appendLe(QByteArray& bytes, quint32 value, int count)
{
    for (int i = 0; i < count; ++i)
        bytes.append(char((value >> (8 * i)) & 0xff));
}

// The member compress() makes, with its header rebuilt from flags and fields.
QByteArray withHeader(const QByteArray& data, quint8 flags, const QByteArray& extra, const QByteArray& name,
                      const QByteArray& comment, bool goodHeaderCrc = true)
{
    const QByteArray plain = Gzip::compress(data);
    // The gzip magic and method 8 (deflate), then the flag byte, a four-byte mtime, and the XFL
    // and OS bytes 2 and 3: the fixed ten bytes.
    QByteArray header("\x1f\x8b\x08", 3);
    header.append(char(flags));
    appendLe(header, 1700000000u, 4);
    header.append('\x02').append('\x03');
    // Optional fields follow gzip's order: flag 4 adds a length-prefixed extra field, 8 a
    // zero-terminated name, 16 a zero-terminated comment, and 2 a CRC over everything before it.
    if (flags & 4) {
        appendLe(header, quint32(extra.size()), 2);
        header.append(extra);
    }
    if (flags & 8)
        header.append(name).append('\0');
    if (flags & 16)
        header.append(comment).append('\0');
    if (flags & 2) {
        const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(header.constData()), uInt(header.size())));
        // The header CRC is the low 16 bits of the CRC-32 of the header so far. With goodHeaderCrc
        // false every bit is inverted, so the stored value can never match.
        appendLe(header, goodHeaderCrc ? crc & 0xffff : ~crc & 0xffff, 2);
    }
    // compress()'s first ten bytes are its own fixed header. The deflate data and trailer after
    // them are kept unchanged.
    return header + plain.mid(10);
}

// Defaults to a cap of 1 << 24 bytes (16 MiB), far above any sample here.
Gzip::Outcome unpack(const QByteArray& gz, QByteArray& out, qint64 cap = 1 << 24)
{
    return Gzip::decompress(gz, out, cap);
}

// Values (i * 7919) % 251 vary from byte to byte; for example i = 1 gives 7919 - 7781 = 138.
QByteArray sample()
{
    QByteArray data;
    for (int i = 0; i < 200000; ++i)
        data.append(char((i * 7919) % 251));
    return data;
}

TEST(UpgradeGzip, HeaderFieldsAreReadAndTheDataComesBackWhole)
{
    const QByteArray data = sample();
    QByteArray out;
    // All four optional fields are set. The parsed name, comment, mtime and OS byte must match
    // what withHeader wrote, and the data must come back in full.
    Gzip::Outcome o = unpack(withHeader(data, 4 | 8 | 16 | 2, "AB\x02\0xy", "qvnew.exe", "built today"), out);
    ASSERT_EQ(o.result, Gzip::Result::Ok) << Gzip::describe(o.result).toStdString();
    EXPECT_EQ(out, data);
    EXPECT_EQ(o.size, data.size());
    EXPECT_TRUE(o.header.hasName);
    EXPECT_EQ(o.header.name, QStringLiteral("qvnew.exe"));
    EXPECT_EQ(o.header.comment, QStringLiteral("built today"));
    EXPECT_EQ(o.header.mtime, 1700000000u);
    EXPECT_EQ(o.header.os, 3);

    out.clear();
    // An empty input still makes a valid member without a name flag, which unpacks to empty
    // output.
    o = unpack(Gzip::compress(QByteArray()), out);
    EXPECT_EQ(o.result, Gzip::Result::Ok);
    EXPECT_FALSE(o.header.hasName);
    EXPECT_TRUE(out.isEmpty());
}

TEST(UpgradeGzip, EveryFaultOfTheMemberIsCaught)
{
    const QByteArray data = sample();
    const QByteArray good = Gzip::compress(data, QStringLiteral("qvnew.exe"));
    // Flips the mask's bits in the byte fromEnd bytes before the end. fromEnd 8 hits the first
    // byte of the stored CRC-32 and fromEnd 4 the first byte of the stored length.
    auto changed = [&](qsizetype fromEnd, char mask) {
        QByteArray b = good;
        b[b.size() - fromEnd] = char(b[b.size() - fromEnd] ^ mask);
        return b;
    };
    QByteArray reserved = good;
    // Bit 0x20 of the flag byte is reserved. A method byte of 9 instead of 8 must be refused as
    // not gzip at all.
    reserved[3] = char(reserved[3] | 0x20);
    QByteArray deflate64 = good;
    deflate64[2] = 9;
    // good stores a name, so cutting it to 12 bytes ends inside the name field. Two members back
    // to back count as trailing data rather than being read on.
    struct Case {
        const char* name;
        QByteArray gz;
        Gzip::Result expected;
    } cases[] = {
        {"empty", {}, Gzip::Result::NotGzip},
        {"zip file", QByteArray("PK\x03\x04 rest of a zip"), Gzip::Result::NotGzip},
        {"other method", deflate64, Gzip::Result::NotGzip},
        {"reserved flag", reserved, Gzip::Result::BadHeader},
        {"header crc", withHeader(data, 8 | 2, {}, "qvnew.exe", {}, false), Gzip::Result::BadHeader},
        {"name too long", withHeader(data, 8, {}, QByteArray(2000, 'n'), {}), Gzip::Result::BadHeader},
        {"cut in the header", good.left(12), Gzip::Result::Truncated},
        {"cut in the data", good.left(good.size() / 2), Gzip::Result::Truncated},
        {"cut in the trailer", good.left(good.size() - 3), Gzip::Result::Truncated},
        {"damaged data", changed(good.size() / 2, 0x55), Gzip::Result::Corrupt},
        {"crc", changed(8, 0x01), Gzip::Result::ChecksumError},
        {"size", changed(4, 0x01), Gzip::Result::SizeError},
        {"second member", good + good, Gzip::Result::TrailingData},
        {"trailing byte", good + QByteArray(1, '\0'), Gzip::Result::TrailingData},
    };
    for (const Case& c : cases) {
        QByteArray out;
        const Gzip::Outcome o = unpack(c.gz, out);
        // Damage in the deflate data may also show as a failed checksum.
        if (c.expected == Gzip::Result::Corrupt && o.result == Gzip::Result::ChecksumError)
            continue;
        EXPECT_EQ(o.result, c.expected) << c.name << ": " << Gzip::describe(o.result).toStdString();
    }
}

TEST(UpgradeGzip, TheSizeCapStopsAnOversizedMember)
{
    QByteArray out;
    // 5 << 20 bytes of 'z' against a 1 << 20 cap must stop as TooLarge, with the output no larger
    // than the cap.
    const Gzip::Outcome o = unpack(Gzip::compress(QByteArray(5 << 20, 'z')), out, 1 << 20);
    EXPECT_EQ(o.result, Gzip::Result::TooLarge);
    EXPECT_LE(out.size(), 1 << 20);
}

TEST(UpgradeGzip, TheDataComesBackOnlyWhenTheWholeMemberChecked)
{
    const QByteArray data = sample();
    // The stored name is only reported: in memory it can lead nowhere.
    const QByteArray gz = Gzip::compress(data, QStringLiteral("../x"));
    QByteArray out;
    Gzip::Outcome o = unpack(gz, out);
    ASSERT_TRUE(o.ok());
    EXPECT_EQ(o.header.name, QStringLiteral("../x"));
    EXPECT_EQ(out, data);

    // The same array that held the data must be emptied when the last trailer byte is missing.
    o = unpack(gz.left(gz.size() - 1), out);
    EXPECT_EQ(o.result, Gzip::Result::Truncated);
    EXPECT_TRUE(out.isEmpty());
}

TEST(UpgradeSignature, OnlyTheRightKeyOverTheExactBytesVerifies)
{
    // A signature must fail for one appended byte, another key, a cut to 63 bytes or an empty key.
    const auto pair = UpgradeSignature::generateKeyPair();
    const auto other = UpgradeSignature::generateKeyPair();
    const QByteArray data("the new program");
    const QByteArray signature = UpgradeSignature::sign(data, pair.secretKey);
    EXPECT_TRUE(UpgradeSignature::verify(data, signature, pair.publicKey));
    EXPECT_FALSE(UpgradeSignature::verify(data + ' ', signature, pair.publicKey));
    EXPECT_FALSE(UpgradeSignature::verify(data, signature, other.publicKey));
    EXPECT_FALSE(UpgradeSignature::verify(data, signature.left(63), pair.publicKey));
    EXPECT_FALSE(UpgradeSignature::verify(data, signature, QByteArray()));

    // The setting may hold the key as hex or base64; anything else is no key.
    const QString hex = QString::fromLatin1(pair.publicKey.toHex());
    // Hex in either case with leading blanks, or base64, must yield the same key. 62 hex digits,
    // plain words or empty text must yield an empty one.
    EXPECT_EQ(UpgradeSignature::publicKeyFromText(hex), pair.publicKey);
    EXPECT_EQ(UpgradeSignature::publicKeyFromText(QStringLiteral(" ") + hex.toUpper()), pair.publicKey);
    EXPECT_EQ(UpgradeSignature::publicKeyFromText(QString::fromLatin1(pair.publicKey.toBase64())), pair.publicKey);
    EXPECT_TRUE(UpgradeSignature::publicKeyFromText(hex.left(62)).isEmpty());
    EXPECT_TRUE(UpgradeSignature::publicKeyFromText(QStringLiteral("not a key")).isEmpty());
    EXPECT_TRUE(UpgradeSignature::publicKeyFromText(QString()).isEmpty());
}

} // namespace
