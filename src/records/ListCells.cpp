#include "records/ListCells.h"

#include "fields/qvLib.h"
#include "platform/DbDate.h"
#include "platform/Recordset.h"

#include <limits>

namespace {

std::optional<qint32> inRange(qint64 value)
{
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(value);
}

} // namespace

QString ListCells::text(const QString& column)
{
    const QVariant value = m_rs.value(column);
    if (value.typeId() == QMetaType::QByteArray) {
        m_readInFull = false;
        return {};
    }
    return fieldText(value);
}

std::optional<qint32> ListCells::whole(const QString& column)
{
    // Read as the record classes read it, a stored fraction rounded.
    const std::optional<qint64> n = m_rs.whole(m_rs.columnIndex(column));
    return kept(n ? inRange(*n) : std::nullopt);
}

std::optional<double> ListCells::number(const QString& column)
{
    return kept(m_rs.number(m_rs.columnIndex(column)));
}

std::optional<QDateTime> ListCells::dateTime(const QString& column)
{
    const QDateTime at = DbDate::fromValue(m_rs.value(column));
    return kept(at.isValid() ? std::optional<QDateTime>(at) : std::nullopt);
}

std::optional<QDate> ListCells::day(const QString& column)
{
    const std::optional<QDateTime> at = dateTime(column);
    return at ? std::optional<QDate>(at->date()) : std::nullopt;
}
