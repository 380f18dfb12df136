/*
 * Converts between Windows-1252 bytes and QString one character at a time. The table covers only
 * bytes 0x80 to 0x9F, and every other byte is taken as the Latin-1 code point of the same value.
 */
#include "platform/Windows1252.h"

#include <algorithm>
#include <iterator>

namespace {

// 0x80 to 0x9F; the rest of the code page is Latin-1.
constexpr char16_t high[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

namespace Windows1252 {

QString decode(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // Each byte gives exactly one UTF-16 unit, so the output is as long as the input.
        out += (b >= 0x80 && b < 0xA0) ? QChar(high[b - 0x80]) : QChar(b);
    }
    return out;
}

std::optional<QByteArray> encode(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u < 0x80 || (u >= 0xA0 && u < 0x100)) {
            out += static_cast<char>(u);
            continue;
        }
        // Characters outside the direct ranges are looked up in the table. The index found gives
        // back the byte: 0x80 plus its position.
        const char16_t* found = std::find(std::begin(high), std::end(high), u);
        if (found == std::end(high))
            return std::nullopt;
        out += static_cast<char>(0x80 + (found - high));
    }
    return out;
}

} // namespace Windows1252
