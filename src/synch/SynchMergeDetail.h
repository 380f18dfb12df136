#pragma once

// Small helpers shared by the two halves of the synchronisation merge.
#include "synch/JsonValue.h"
#include "platform/DbDate.h"
#include "platform/Recordset.h"

#include <QDate>
#include <QString>
#include <limits>
#include <optional>

namespace SynchMergeDetail {

inline QString keyOf(const QString& table, qint32 key)
{
    return table + QLatin1Char('_') + QString::number(key);
}

// A record's stored online key as the record classes read it (a stored
// fraction rounded); none when it cannot be read as a key (damaged, or
// written by another program): the record is then one the service has not
// keyed yet, sent with 0 and matched to none of the service's records.
inline std::optional<qint32> storedKey(const Recordset& rs, int col)
{
    const std::optional<qint64> n = rs.whole(col);
    if (!n || *n < std::numeric_limits<qint32>::min() || *n > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(*n);
}

// True when the upload cannot send the stored online key as it stands: it
// is then sent as storedKey reads it, 0 when it cannot be read.
inline bool keySentAsRead(const Recordset& rs, int col)
{
    const Recordset::Field f = rs.field(col);
    return f.kind != Recordset::Field::Kind::Integer || f.integer < std::numeric_limits<qint32>::min() ||
           f.integer > std::numeric_limits<qint32>::max();
}

// A member of values by its lower-case name, whatever case the sender used.
inline const JsonValue* member(const JsonObject& values, const QString& lowerName)
{
    if (const JsonValue* v = values.find(lowerName))
        return v;
    for (const auto& [name, value] : values)
        if (name.compare(lowerName, Qt::CaseInsensitive) == 0)
            return &value;
    return nullptr;
}

// True when the name is ASCII without capitals; when every member name is, a
// lower-case ASCII name not found as it stands is not there in any letter case.
inline bool nameIsLowerAscii(const QString& name)
{
    for (const QChar c : name)
        if (c.unicode() >= 0x80 || (c.unicode() >= u'A' && c.unicode() <= u'Z'))
            return false;
    return true;
}

// member() for one of the program's own (ASCII) column names.
inline const JsonValue* member(const JsonObject& values, const QString& lowerName, bool lowerAscii)
{
    return lowerAscii ? values.find(lowerName) : member(values, lowerName);
}

// "yyyy-MM-dd" without the locale's formatter, which costs more than the rest of a row.
inline QString isoDay(const QDate& d)
{
    const int y = d.year();
    if (!d.isValid() || y < 1000 || y > 9999)
        return d.toString(QStringLiteral("yyyy-MM-dd"));
    const int m = d.month();
    const int day = d.day();
    const char16_t text[10] = {char16_t(u'0' + y / 1000),      char16_t(u'0' + y / 100 % 10),
                               char16_t(u'0' + y / 10 % 10),   char16_t(u'0' + y % 10),
                               u'-',                           char16_t(u'0' + m / 10),
                               char16_t(u'0' + m % 10),        u'-',
                               char16_t(u'0' + day / 10),      char16_t(u'0' + day % 10)};
    return QString(reinterpret_cast<const QChar*>(text), 10);
}

// The day of "yyyy-MM-dd" text; the plain form is read directly, anything else by the date parser.
inline QDate dayFromText(QStringView t)
{
    auto digit = [&](int i) { return t[i].unicode() >= u'0' && t[i].unicode() <= u'9'; };
    auto number = [&](int from, int count) {
        int n = 0;
        for (int i = from; i < from + count; ++i)
            n = n * 10 + (t[i].unicode() - u'0');
        return n;
    };
    if (t.size() == 10 && t[4] == u'-' && t[7] == u'-' && t[0] != u'0' && digit(0) && digit(1) && digit(2) &&
        digit(3) && digit(5) && digit(6) && digit(8) && digit(9))
        return QDate(number(0, 4), number(5, 2), number(8, 2));
    return QDate::fromString(t.toString(), QStringLiteral("yyyy-MM-dd"));
}

// A key as a 32-bit number; 0 (no key) for anything else.
inline qint32 toKey(qint64 n)
{
    return n > 0 && n <= 0x7fffffff ? qint32(n) : 0;
}

inline qint32 toKey(const JsonValue& v)
{
    return toKey(v.toInt());
}

// The calendar day of a stored date, without going through the time zone.
inline QDate dayOf(const QString& stored)
{
    return DbDate::dayOf(stored);
}

// A list of the reply; none where it is missing, Null or empty. An empty list
// is as good as none, and the steps do no work for it: most rounds of a long
// upload get no updates back, and the journal read that guards the updates
// (the changes after the sent rows) would cost each such round a pass over
// every row still waiting.
inline JsonArray* arrayMember(const JsonObject& o, const QString& name, bool& wrongShape)
{
    const JsonValue* v = o.find(name);
    if (!v || v->isNull() || v->isEmpty())
        return nullptr;
    if (!v->isArray())
        wrongShape = true;
    JsonArray* list = v->array();
    return list && !list->isEmpty() ? list : nullptr;
}

} // namespace SynchMergeDetail
