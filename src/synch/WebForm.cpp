/*
 * Builds the pieces of a service request that must match byte for byte. urlEncode percent-encodes
 * everything except ASCII letters and digits. makeBoundary keeps drawing 16-digit strings until
 * one does not occur in the data. buildMultipartBody wraps the UTF-8 data in a single part framed
 * by that boundary, and multipartHeader names the boundary in the matching header line. The body
 * and the header must be built from the same boundary value.
 */
#include "synch/WebForm.h"

#include <QRandomGenerator>

QString urlEncode(QStringView text)
{
    static const char hex[] = "0123456789ABCDEF";
    QString out;
    out.reserve(text.size() * 2);
    for (const QChar ch : text) {
        // The mask keeps c within 0..255, so hex[c >> 4] and hex[c & 15] each pick one of the 16
        // digits.
        const unsigned c = ch.unicode() & 0xFF;
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            out.append(QChar(c));
        } else {
            out.append(QLatin1Char('%'));
            out.append(QLatin1Char(hex[c >> 4]));
            out.append(QLatin1Char(hex[c & 15]));
        }
    }
    return out;
}

QString makeBoundary(const QString& data, const std::function<QString()>& draw)
{
    // Returns only once a draw is absent from data, so a draw function that keeps yielding text
    // found in data keeps this loop running.
    for (;;) {
        const QString boundary = draw();
        if (!data.contains(boundary))
            return boundary;
    }
}

QString makeBoundary(const QString& data)
{
    return makeBoundary(data, [] {
        QString digits(16, QLatin1Char('0'));
        for (QChar& d : digits)
            d = QChar(u'0' + QRandomGenerator::global()->bounded(10));
        return digits;
    });
}

QByteArray buildMultipartBody(const QString& boundary, const QString& data)
{
    // The message can run to megabytes: encoded once and copied once.
    const QByteArray message = data.toUtf8();
    const QByteArray b = boundary.toUtf8();
    const QByteArrayView crlf("\r\n");
    QByteArray body;
    // The fixed text comes to 114 bytes beside the boundary twice, so 128 extra bytes of room mean
    // none of the appends below re-allocates.
    body.reserve(message.size() + 2 * b.size() + 128);
    body.append("--").append(b).append(crlf);
    body.append("Content-Disposition: form-data; name=\"mydata\"; filename=\"\"").append(crlf);
    body.append("Content-Type: application/octet-stream").append(crlf).append(crlf);
    // A blank line ends the part's headers before the data; the closing boundary then gets a
    // trailing "--" to mark the end of the body.
    body.append(message).append(crlf);
    body.append("--").append(b).append("--").append(crlf);
    return body;
}

QString multipartHeader(const QString& boundary)
{
    // Ends in CR LF like any header line; its boundary must be the one the body was built with.
    return QStringLiteral("Content-Type: multipart/form-data; boundary=") + boundary + QStringLiteral("\r\n");
}
