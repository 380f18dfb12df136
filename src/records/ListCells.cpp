#include "records/ListCells.h"

#include "fields/qvLib.h"
#include "platform/DbDate.h"
#include "platform/Recordset.h"

#include <cmath>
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
    const QVariant value = m_rs.value(column);
    switch (value.typeId()) {
    case QMetaType::LongLong:
        return kept(inRange(value.toLongLong()));
    case QMetaType::Double: {
        // Rounded as the record classes read a stored fraction.
        const double d = value.toDouble();
        return kept(std::isfinite(d) && std::abs(d) < 1e18 ? inRange(qRound64(d)) : std::nullopt);
    }
    case QMetaType::QString: {
        bool ok = false;
        const qint64 n = value.toString().trimmed().toLongLong(&ok);
        return kept(ok ? inRange(n) : std::nullopt);
    }
    default:
        return kept(std::optional<qint32>());
    }
}

std::optional<double> ListCells::number(const QString& column)
{
    const QVariant value = m_rs.value(column);
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Double:
        return value.toDouble();
    case QMetaType::QString: {
        bool ok = false;
        const double d = value.toString().trimmed().toDouble(&ok);
        return kept(ok ? std::optional<double>(d) : std::nullopt);
    }
    default:
        return kept(std::optional<double>());
    }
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
