#pragma once

// Small helpers shared by the two halves of the synchronisation merge.
#include "synch/JsonValue.h"

#include <QDate>
#include <QString>

namespace SynchMergeDetail {

inline QString keyOf(const QString& table, qint32 key)
{
    return table + QLatin1Char('_') + QString::number(key);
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

inline qint32 toKey(const JsonValue& v)
{
    const qint64 n = v.toInt();
    return n > 0 && n <= 0x7fffffff ? qint32(n) : 0;
}

// The calendar day of a stored date, without going through the time zone.
inline QDate dayOf(const QString& stored)
{
    return QDate::fromString(stored.left(10), QStringLiteral("yyyy-MM-dd"));
}

inline JsonArray* arrayMember(const JsonObject& o, const QString& name, bool& wrongShape)
{
    const JsonValue* v = o.find(name);
    if (!v || v->isNull() || v->isEmpty())
        return nullptr;
    if (!v->isArray())
        wrongShape = true;
    return v->array();
}

} // namespace SynchMergeDetail
