#pragma once

#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

// Dates live in the database as text "yyyy-MM-dd HH:mm:ss" so that text order
// is date order; a date without a time is stored at midnight.
//
// In memory such a value is a wall-clock reading with no zone, held as a
// QDateTime in UTC: UTC has no daylight-saving gaps, so midnight of a day on
// which the local clock skips midnight is still a valid value, and two values
// compare by their fields as the stored texts do. The writer and the reader
// below are the only places that turn one form into the other.
namespace DbDate {

inline const QString& format()
{
    static const QString f = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    return f;
}

// The reading of a day and a time of day, as the program holds it.
inline QDateTime at(const QDate& day, const QTime& time = QTime(0, 0))
{
    return QDateTime(day, time, Qt::UTC);
}

// The same reading of a value made in another zone (the local clock, a date
// picker): its own day and time fields, nothing converted.
inline QDateTime reading(const QDateTime& dt)
{
    return dt.isValid() ? at(dt.date(), dt.time()) : QDateTime();
}

// The unset value of a date member: 30 December 1899, midnight.
inline QDateTime zero()
{
    return at(QDate(1899, 12, 30));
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
inline void put(char16_t* out, int number, int digits)
{
    for (int i = digits - 1; i >= 0; --i, number /= 10)
        out[i] = char16_t(u'0' + number % 10);
}
} // namespace detail

// The stored text of a day and time, written from their fields alone.
inline QString toText(const QDate& day, const QTime& time)
{
    if (!day.isValid() || day.year() < 1 || day.year() > 9999 || !time.isValid())
        return toText(zero().date(), QTime(0, 0));
    char16_t text[19] = {0, 0, 0, 0, u'-', 0, 0, u'-', 0, 0, u' ', 0, 0, u':', 0, 0, u':', 0, 0};
    detail::put(text, day.year(), 4);
    detail::put(text + 5, day.month(), 2);
    detail::put(text + 8, day.day(), 2);
    detail::put(text + 11, time.hour(), 2);
    detail::put(text + 14, time.minute(), 2);
    detail::put(text + 17, time.second(), 2);
    return QString(reinterpret_cast<const QChar*>(text), 19);
}

// A calendar date is written from the date itself, at midnight.
inline QString toText(const QDate& day)
{
    return toText(day, QTime(0, 0));
}

// A value's own fields, in whatever zone it was made; an invalid value is the zero date.
inline QString toText(const QDateTime& dt)
{
    return dt.isValid() ? toText(dt.date(), dt.time()) : toText(zero().date(), QTime(0, 0));
}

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

// The day at the start of a stored text ("yyyy-MM-dd", whatever follows),
// read by position, as the scans over thousands of rows need it; invalid for
// anything else.
template <typename Text>
QDate dayOf(const Text& t)
{
    using detail::unitAt;
    if (t.size() < 10 || unitAt(t, 4) != u'-' || unitAt(t, 7) != u'-')
        return {};
    // The eight digits at fixed places, each 0 to 9 or the text is no day.
    constexpr qsizetype places[8] = {0, 1, 2, 3, 5, 6, 8, 9};
    unsigned digit[8];
    for (int i = 0; i < 8; ++i) {
        digit[i] = unsigned(unitAt(t, places[i])) - u'0';
        if (digit[i] > 9)
            return {};
    }
    return QDate(int(digit[0] * 1000 + digit[1] * 100 + digit[2] * 10 + digit[3]), int(digit[4] * 10 + digit[5]),
                 int(digit[6] * 10 + digit[7]));
}

inline QDate dayOf(const QString& text)
{
    return dayOf(QStringView(text));
}

// A stored value as read from a column: the stored form, or a text that
// starts with a day "yyyy-MM-dd" (read as that day's midnight). Anything
// else, Null included, is invalid. Text is a QString, QStringView or
// QByteArrayView (UTF-8), as for readFields.
template <typename Text>
QDateTime fromText(const Text& text)
{
    QDate date;
    QTime time;
    if (readFields(text, date, time))
        return at(date, time);
    date = dayOf(text);
    return date.isValid() ? at(date) : QDateTime();
}

inline QDateTime fromValue(const QVariant& value)
{
    return value.isNull() ? QDateTime() : fromText(value.toString());
}

} // namespace DbDate
