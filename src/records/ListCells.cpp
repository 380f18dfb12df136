/*
 * Reads cells that may fail. Each ListCells getter returns nullopt for a value it cannot read and
 * clears m_readInFull through kept. ShownCells wraps a ListCells: with no unread list it reads
 * strictly through the Recordset; with one, it falls back to the given default and names the
 * column. Both requireRead overloads refuse when a column that a use needs was named unread.
 */
#include "records/ListCells.h"

#include "fields/ExactMoney.h"
#include "fields/qvLib.h"
#include "platform/DbDate.h"
#include "platform/DbError.h"
#include "platform/Recordset.h"

#include <cmath>

QString ListCells::text(const QString& column)
{
    const QVariant value = m_rs.value(column);
    // A blob counts as unreadable and gives empty text. Any other value, including Null, goes
    // through fieldText.
    if (value.typeId() == QMetaType::QByteArray) {
        m_readInFull = false;
        return {};
    }
    return fieldText(value);
}

std::optional<double> ListCells::number(const QString& column)
{
    // An infinity (SQLite keeps one for "1e999") is no amount a list can show or add up.
    const std::optional<double> n = m_rs.number(m_rs.columnIndex(column));
    return kept(n && std::isfinite(*n) ? n : std::nullopt);
}

std::optional<QDateTime> ListCells::dateTime(const QString& column)
{
    // DbDate::fromValue gives an invalid QDateTime for a value that is not a date, and kept then
    // marks the row.
    const QDateTime at = DbDate::fromValue(m_rs.value(column));
    return kept(at.isValid() ? std::optional<QDateTime>(at) : std::nullopt);
}

std::optional<QDate> ListCells::day(const QString& column)
{
    // This goes through dateTime, so an unreadable date has already marked the row once.
    const std::optional<QDateTime> at = dateTime(column);
    return at ? std::optional<QDate>(at->date()) : std::nullopt;
}

double ShownCells::number(const QString& column, double byDefault)
{
    // With no unread list, the strict getter reads the value as every record read does.
    if (!m_unread)
        return m_rs.getDouble(column);
    return kept(column, m_cells.number(column), byDefault);
}

QDateTime ShownCells::dateTime(const QString& column, const QDateTime& byDefault)
{
    if (!m_unread)
        return m_rs.getDate(column);
    return kept(column, m_cells.dateTime(column), byDefault);
}

void requireRead(const QStringList& unread, const QStringList& needed, const QString& what)
{
    // All missing columns are gathered into one message: with needed {Amount, VAT} both unread,
    // the message reads "The Amount, VAT of …".
    QStringList missing;
    for (const QString& column : needed)
        if (unread.contains(column))
            missing << column;
    if (!missing.isEmpty())
        throw DbError::unreadable(QStringLiteral("The %1 of %2 cannot be read").arg(missing.join(QStringLiteral(", ")), what));
}

void requireRead(const QStringList& unread, const QStringList& needed, const QString& table,
                 const QString& keyColumn, qint32 key)
{
    // The loop throws at the first needed column, in the order of needed, that is unread, and
    // names its row.
    for (const QString& column : needed)
        if (unread.contains(column))
            throw DbError::unreadable(QStringLiteral("The %1 of %2 %3 cannot be read").arg(column, table).arg(key),
                                      {table, column, keyColumn, key});
}

void ListCells::keepProductHeld(std::optional<double>& qty, std::optional<double>& price)
{
    // Nothing is done when either value is already none or the product holds. Otherwise, when
    // largerFactor returns 0 the quantity is dropped, else the price.
    if (!qty || !price || ExactMoney::productHolds(*qty, *price))
        return;
    (ExactMoney::largerFactor(*qty, *price) == 0 ? qty : price).reset();
    m_readInFull = false;
}
