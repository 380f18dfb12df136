/*
 * Unpacks one gzip member from a device into another, and packs a byte array as one. Input reads
 * in chunks and hashes the header bytes; readHeader parses and checks the header; inflateBody then
 * feeds the rest of the same buffer to raw inflate, writing out while keeping a running CRC and a
 * size limit. decompress finally reads the eight trailer bytes and checks them against what was
 * unpacked. The QByteArray overload wraps both sides in QBuffers and leaves out empty on any
 * failure.
 */
#include "platform/Gzip.h"

#include <QBuffer>
#include <zlib.h>

namespace {

// Both the read size of Input and the size of each inflate output buffer.
constexpr int chunkSize = 64 * 1024;

// Bits of the header's flag byte; the top three (0xE0) are reserved, and a header setting any of
// them is refused as BadHeader.
enum Flag : quint8 { FTEXT = 1, FHCRC = 2, FEXTRA = 4, FNAME = 8, FCOMMENT = 16, FRESERVED = 0xE0 };

// Buffered reading of the input; the header bytes also feed a CRC for FHCRC.
class Input {
public:
    explicit Input(QIODevice& device) : m_device(device) {}

    bool failed() const { return m_failed; }

    // False at the end of the input (or on a read error).
    bool fill()
    {
        // Reads again only once every buffered byte is used, so no unread byte is lost; a read
        // error (n < 0) marks the input failed and leaves an empty buffer, which callers take as
        // the end.
        if (m_pos < m_buffer.size())
            return true;
        m_buffer.resize(chunkSize);
        const qint64 n = m_device.read(m_buffer.data(), chunkSize);
        if (n < 0)
            m_failed = true;
        m_buffer.resize(n > 0 ? n : 0);
        m_pos = 0;
        return n > 0;
    }

    bool byte(quint8& value)
    {
        if (!fill())
            return false;
        value = quint8(m_buffer[m_pos++]);
        // Only between startHash and stopHash, so the CRC covers exactly the header bytes.
        if (m_hashing)
            m_crc = crc32(m_crc, &value, 1);
        return true;
    }

    bool le(int bytes, quint32& value)
    {
        value = 0;
        for (int i = 0; i < bytes; ++i) {
            quint8 b = 0;
            if (!byte(b))
                return false;
            // Little-endian: for bytes = 2, the bytes 0x34 0x12 give 0x1234.
            value |= quint32(b) << (8 * i);
        }
        return true;
    }

    // Zero-terminated Latin-1 text of at most limit characters; false when
    // longer or cut off.
    bool text(QString& value, bool& tooLong)
    {
        QByteArray bytes;
        for (quint8 b = 0;;) {
            if (!byte(b))
                return false;
            if (b == 0)
                break;
            // The terminating zero is not counted: maxHeaderText characters pass, and one more
            // non-zero byte sets tooLong.
            if (bytes.size() >= Gzip::maxHeaderText) {
                tooLong = true;
                return false;
            }
            bytes.append(char(b));
        }
        value = QString::fromLatin1(bytes);
        return true;
    }

    void startHash()
    {
        m_hashing = true;
        m_crc = crc32(0, nullptr, 0);
    }
    quint32 stopHash()
    {
        // The CRC of every byte read since startHash; readHeader compares its low 16 bits with
        // FHCRC's stored value.
        m_hashing = false;
        return quint32(m_crc);
    }

    // The unread part of the buffer, handed to the inflater.
    const char* data() const { return m_buffer.constData() + m_pos; }
    qsizetype available() const { return m_buffer.size() - m_pos; }
    void consume(qsizetype n) { m_pos += n; }

private:
    QIODevice& m_device;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    bool m_failed = false;
    bool m_hashing = false;
    uLong m_crc = 0;
};

Gzip::Result endOfInput(const Input& in)
{
    // Tells a failing read apart from input that simply ended too soon.
    return in.failed() ? Gzip::Result::ReadError : Gzip::Result::Truncated;
}

Gzip::Result readHeader(Input& in, Gzip::Header& header)
{
    in.startHash();
    quint8 id1 = 0, id2 = 0, method = 0, flags = 0;
    // An empty input is NotGzip, not Truncated.
    if (!in.byte(id1))
        return in.failed() ? Gzip::Result::ReadError : Gzip::Result::NotGzip;
    if (!in.byte(id2) || !in.byte(method))
        return id1 == 0x1f ? endOfInput(in) : Gzip::Result::NotGzip;
    if (id1 != 0x1f || id2 != 0x8b || method != 8)
        return Gzip::Result::NotGzip;
    if (!in.byte(flags))
        return endOfInput(in);
    if (flags & FRESERVED)
        return Gzip::Result::BadHeader;
    quint32 mtime = 0;
    quint8 xfl = 0, os = 0;
    // The four-byte time, then the extra-flags byte, which is read and dropped, and the system
    // byte.
    if (!in.le(4, mtime) || !in.byte(xfl) || !in.byte(os))
        return endOfInput(in);
    header.mtime = mtime;
    header.os = os;
    if (flags & FEXTRA) {
        quint32 length = 0;
        if (!in.le(2, length))
            return endOfInput(in);
        // The extra field, up to 65535 bytes, is skipped byte by byte; its bytes still go into the
        // header CRC.
        for (quint8 b = 0; length > 0; --length)
            if (!in.byte(b))
                return endOfInput(in);
    }
    bool tooLong = false;
    if (flags & FNAME) {
        if (!in.text(header.name, tooLong))
            return tooLong ? Gzip::Result::BadHeader : endOfInput(in);
        header.hasName = true;
    }
    if (flags & FCOMMENT) {
        if (!in.text(header.comment, tooLong))
            return tooLong ? Gzip::Result::BadHeader : endOfInput(in);
    }
    // Stopped before the stored header CRC is read, so the hash holds every header byte from the
    // first ID byte through the comment's zero.
    const quint32 crc = in.stopHash();
    if (flags & FHCRC) {
        quint32 stored = 0;
        if (!in.le(2, stored))
            return endOfInput(in);
        if (stored != (crc & 0xffffu))
            return Gzip::Result::BadHeader;
    }
    return Gzip::Result::Ok;
}

struct Inflater {
    z_stream stream{};
    bool ready = false;
    // Negative window bits ask for raw deflate with no wrapper, since header and trailer are
    // parsed here.
    Inflater() { ready = inflateInit2(&stream, -MAX_WBITS) == Z_OK; }
    ~Inflater()
    {
        if (ready)
            inflateEnd(&stream);
    }
};

Gzip::Result inflateBody(Input& in, QIODevice& out, qint64 maxSize, qint64& size, quint32& crc)
{
    Inflater z;
    if (!z.ready)
        return Gzip::Result::Corrupt;
    QByteArray buffer(chunkSize, Qt::Uninitialized);
    uLong running = crc32(0, nullptr, 0);
    for (;;) {
        if (!in.fill())
            return endOfInput(in);
        // zlib reads straight from Input's buffer; nothing is copied.
        z.stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
        z.stream.avail_in = uInt(in.available());
        int rc = Z_OK;
        do {
            z.stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
            z.stream.avail_out = uInt(buffer.size());
            rc = inflate(&z.stream, Z_NO_FLUSH);
            // Z_BUF_ERROR is not among these: it leaves the inner loop so that more input is read,
            // and an input that ends then is Truncated.
            if (rc == Z_NEED_DICT || rc == Z_DATA_ERROR || rc == Z_MEM_ERROR || rc == Z_STREAM_ERROR)
                return Gzip::Result::Corrupt;
            const qint64 produced = buffer.size() - qint64(z.stream.avail_out);
            // Checked before writing, so out never receives more than maxSize bytes: with maxSize
            // 100, size 90 and 20 produced, it stops with 90 written.
            if (size + produced > maxSize)
                return Gzip::Result::TooLarge;
            if (produced > 0) {
                if (out.write(buffer.constData(), produced) != produced)
                    return Gzip::Result::WriteError;
                running = crc32(running, reinterpret_cast<const Bytef*>(buffer.constData()), uInt(produced));
                size += produced;
            }
        } while (rc != Z_STREAM_END && z.stream.avail_out == 0);
        // Only what zlib took is consumed, so the trailer bytes after the deflate end stay
        // buffered for the le reads below.
        in.consume(in.available() - qsizetype(z.stream.avail_in));
        if (rc == Z_STREAM_END) {
            crc = quint32(running);
            return Gzip::Result::Ok;
        }
    }
}

} // namespace

namespace Gzip {

Outcome decompress(QIODevice& device, QIODevice& out, qint64 maxSize)
{
    Outcome outcome;
    Input in(device);
    outcome.result = readHeader(in, outcome.header);
    if (!outcome.ok())
        return outcome;
    quint32 crc = 0;
    outcome.result = inflateBody(in, out, maxSize, outcome.size, crc);
    if (!outcome.ok())
        return outcome;
    quint32 storedCrc = 0, storedSize = 0;
    // The trailer: CRC-32 of the unpacked data, then its length modulo 2^32.
    if (!in.le(4, storedCrc) || !in.le(4, storedSize)) {
        outcome.result = endOfInput(in);
        return outcome;
    }
    if (storedCrc != crc)
        outcome.result = Result::ChecksumError;
    else if (storedSize != quint32(outcome.size & 0xffffffff))
        outcome.result = Result::SizeError;
    else if (in.fill())
        outcome.result = Result::TrailingData;
    else if (in.failed())
        outcome.result = Result::ReadError;
    return outcome;
}

Outcome decompress(const QByteArray& in, QByteArray& out, qint64 maxSize)
{
    // Cleared first, and again on failure, so out never keeps a partial result.
    out.clear();
    QBuffer input;
    input.setData(in);
    QBuffer output(&out);
    if (!input.open(QIODevice::ReadOnly) || !output.open(QIODevice::WriteOnly))
        return {};
    const Outcome outcome = decompress(input, output, maxSize);
    output.close();
    if (!outcome.ok())
        out.clear();
    return outcome;
}

QByteArray compress(const QByteArray& data, const QString& storedName)
{
    QByteArray result("\x1f\x8b\x08", 3);
    // The flag byte sets FNAME only when a name is stored.
    result.append(char(storedName.isEmpty() ? 0 : FNAME));
    // Time zero, then extra flags 0 and system 3.
    result.append(QByteArray(4, '\0'));  // no time
    result.append('\0');
    result.append(char(3));  // Unix
    if (!storedName.isEmpty()) {
        result.append(storedName.toLatin1());
        result.append('\0');
    }
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound sizes the buffer so that the single Z_FINISH call finishes the whole stream.
    QByteArray packed(qsizetype(deflateBound(&stream, uLong(data.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(packed.data());
    stream.avail_out = uInt(packed.size());
    deflate(&stream, Z_FINISH);
    packed.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    result.append(packed);
    const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));
    // Stored modulo 2^32, as decompress compares it.
    const quint32 size = quint32(data.size());
    // The trailer, each value little-endian.
    for (const quint32 v : {crc, size})
        for (int i = 0; i < 4; ++i)
            result.append(char((v >> (8 * i)) & 0xff));
    return result;
}

QString describe(Result result)
{
    switch (result) {
    case Result::Ok: return QStringLiteral("Unpacked.");
    case Result::NotGzip: return QStringLiteral("The file is not a gzip file.");
    case Result::BadHeader: return QStringLiteral("The gzip header is not valid.");
    case Result::Corrupt: return QStringLiteral("The packed data is damaged.");
    case Result::Truncated: return QStringLiteral("The file ends too early.");
    case Result::TooLarge: return QStringLiteral("The unpacked file is too large.");
    case Result::ChecksumError: return QStringLiteral("The unpacked data fails its checksum.");
    case Result::SizeError: return QStringLiteral("The unpacked data has the wrong length.");
    case Result::TrailingData: return QStringLiteral("The file holds more than one packed file.");
    case Result::ReadError: return QStringLiteral("The file could not be read.");
    case Result::WriteError: return QStringLiteral("The unpacked file could not be written.");
    }
    // Reached only for a value outside the enumeration.
    return {};
}

} // namespace Gzip
