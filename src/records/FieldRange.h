#pragma once

#include "platform/DbError.h"
#include "platform/Recordset.h"

#include <limits>

// Record members narrower than 64 bits: a stored value that does not fit is
// reported, never wrapped into a different number.
template <typename T>
T checkedRange(qint64 value, const QString& what)
{
    if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max())
        throw DbError::unreadable(QStringLiteral("%1 is out of range: %2").arg(what).arg(value));
    return static_cast<T>(value);
}

// A column of the current row of rs, refused as checkedRange refuses, naming
// where the value sits.
template <typename T>
T columnInRange(const Recordset& rs, const QString& column)
{
    const qint64 value = rs.getInt(column);
    if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max())
        throw rs.unreadable(rs.columnIndex(column), QStringLiteral("%1 is out of range: %2").arg(column).arg(value));
    return static_cast<T>(value);
}

inline qint16 toInt16(const Recordset& rs, const QString& column)
{
    return columnInRange<qint16>(rs, column);
}

inline qint32 toInt32(const Recordset& rs, const QString& column)
{
    return columnInRange<qint32>(rs, column);
}
