#pragma once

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

// Accepts the stored form and a bare "yyyy-MM-dd"; anything else is invalid.
inline QDateTime fromText(const QString& text)
{
    QDateTime dt = QDateTime::fromString(text, format());
    if (!dt.isValid())
        dt = QDateTime(QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    return dt;
}

} // namespace DbDate
