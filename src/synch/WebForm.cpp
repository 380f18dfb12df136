#include "synch/WebForm.h"

#include <QRandomGenerator>

QString urlEncode(QStringView text)
{
    static const char hex[] = "0123456789ABCDEF";
    QString out;
    out.reserve(text.size() * 2);
    for (const QChar ch : text) {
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

namespace {

// What comes before and after the data in the multipart body.
QString multipartHead(const QString& boundary)
{
    return QStringLiteral("--") + boundary +
           QStringLiteral("\r\nContent-Disposition: form-data; name=\"mydata\"; filename=\"\"\r\n"
                          "Content-Type: application/octet-stream\r\n\r\n");
}

QString multipartTail(const QString& boundary)
{
    return QStringLiteral("\r\n--") + boundary + QStringLiteral("--\r\n");
}

} // namespace

QString buildMultipartBody(const QString& boundary, const QString& data)
{
    const QString head = multipartHead(boundary);
    const QString tail = multipartTail(boundary);
    QString body;
    body.reserve(head.size() + data.size() + tail.size());
    body.append(head).append(data).append(tail);
    return body;
}

QByteArray buildMultipartBytes(const QString& boundary, const QString& data)
{
    // The message can run to megabytes: encoded once, then one copy into the body.
    const QByteArray head = multipartHead(boundary).toUtf8();
    const QByteArray encoded = data.toUtf8();
    const QByteArray tail = multipartTail(boundary).toUtf8();
    QByteArray body;
    body.reserve(head.size() + encoded.size() + tail.size());
    body.append(head).append(encoded).append(tail);
    return body;
}

QString multipartHeader(const QString& boundary)
{
    return QStringLiteral("Content-Type: multipart/form-data; boundary=") + boundary + QStringLiteral("\r\n");
}
