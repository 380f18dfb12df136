#pragma once

#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QString>

// Dates live in the database as text "yyyy-MM-dd HH:mm:ss" so that text order
// is date order; a date without a time is stored at midnight.
namespace DbDate {

inline const QString& format()
{
    static const QString f = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    return f;
}

// The unset value of a date member: 30 December 1899, midnight.
inline QDateTime zero()
{
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}

inline QString toText(const QDateTime& dt)
{
    return dt.isValid() ? dt.toString(format()) : zero().toString(format());
}

inline QString toText(const QDate& d)
{
    return toText(QDateTime(d, QTime(0, 0)));
}

namespace detail {
inline char16_t unitAt(QStringView t, qsizetype i)
{
    return t[i].unicode();
}
inline char16_t unitAt(QByteArrayView t, qsizetype i)
{
    return char16_t(static_cast<unsigned char>(t[i]));
}
} // namespace detail

// The fields of text in the stored form, read one by one: no time zone
// applies, so no daylight-saving gap can move them, and it costs nothing like
// the date formatter. False for any other text and for a day or time that
// does not exist. Text is a QString, QStringView or QByteArrayView (UTF-8).
template <typename Text>
bool readFields(const Text& t, QDate& date, QTime& time)
{
    using detail::unitAt;
    if (t.size() != 19)
        return false;
    for (qsizetype i = 0; i < 19; ++i) {
        const char16_t c = unitAt(t, i);
        const char16_t expected = i == 4 || i == 7 ? u'-' : i == 10 ? u' ' : i == 13 || i == 16 ? u':' : 0;
        if (expected ? c != expected : c < u'0' || c > u'9')
            return false;
    }
    auto number = [&t](qsizetype from, qsizetype digits) {
        int n = 0;
        for (qsizetype i = from; i < from + digits; ++i)
            n = n * 10 + (unitAt(t, i) - u'0');
        return n;
    };
    date = QDate(number(0, 4), number(5, 2), number(8, 2));
    time = QTime(number(11, 2), number(14, 2), number(17, 2));
    return date.isValid() && time.isValid();
}

// Accepts the stored form and a bare "yyyy-MM-dd"; anything else is invalid.
inline QDateTime fromText(const QString& text)
{
    QDateTime dt = QDateTime::fromString(text, format());
    if (!dt.isValid())
        dt = QDateTime(QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    return dt;
}

} // namespace DbDate
