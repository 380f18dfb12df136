#include "synch/WebForm.h"

#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

TEST(WebForm, UrlEncode)
{
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {QStringLiteral("3.0.12 x"), QStringLiteral("3%2E0%2E12%20x")},
        {QString(), QString()},
        {QStringLiteral("AZaz09"), QStringLiteral("AZaz09")},
        {QStringLiteral("é"), QStringLiteral("%E9")},
        {QString(QChar(0x20AC)), QStringLiteral("%AC")},
        {QStringLiteral("a&b=c\n"), QStringLiteral("a%26b%3Dc%0A")},
    };
    // Letters and digits pass unchanged and everything else becomes a percent-escape; the one
    // character above U+00FF is expected as a single escape of its last byte.
    for (const auto& c : cases)
        EXPECT_EQ(urlEncode(c.in), c.out) << c.in.toStdString();
}

TEST(WebForm, MultipartBodyByteForByte)
{
    // A fixed boundary makes the body deterministic, so every byte can be compared.
    EXPECT_EQ(buildMultipartBody(QStringLiteral("0123456789012345"), QStringLiteral("{\"a\":1}")),
              QByteArray("--0123456789012345\r\n"
                         "Content-Disposition: form-data; name=\"mydata\"; filename=\"\"\r\n"
                         "Content-Type: application/octet-stream\r\n"
                         "\r\n"
                         "{\"a\":1}\r\n"
                         "--0123456789012345--\r\n"));
    // An empty message: the fifth line is empty before its CR LF.
    EXPECT_EQ(buildMultipartBody(QStringLiteral("1"), QString()),
              QByteArray("--1\r\nContent-Disposition: form-data; name=\"mydata\"; filename=\"\"\r\n"
                         "Content-Type: application/octet-stream\r\n\r\n\r\n--1--\r\n"));
    EXPECT_EQ(multipartHeader(QStringLiteral("42")),
              QStringLiteral("Content-Type: multipart/form-data; boundary=42\r\n"));
}

TEST(WebForm, BoundaryIsSixteenDigitsNeverInTheMessage)
{
    const QString b = makeBoundary(QStringLiteral("{}"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]{16}$")).match(b).hasMatch()) << b.toStdString();

    QStringList draws = {QStringLiteral("1111111111111111"), QStringLiteral("2222222222222222"),
                         QStringLiteral("3333333333333333")};
    const QString data = QStringLiteral("x1111111111111111y2222222222222222");
    int drawn = 0;
    // The first two draws occur inside data and must be rejected; the third does not and is
    // returned, and the count of three shows no draw is made after it.
    EXPECT_EQ(makeBoundary(data, [&] { return draws.at(drawn++); }), QStringLiteral("3333333333333333"));
    EXPECT_EQ(drawn, 3);
}

} // namespace
