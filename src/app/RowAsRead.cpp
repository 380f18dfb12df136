/*
 * Keeps a snapshot of chosen columns of the rows matching one key and, inside a write lock,
 * compares it with what is stored now. read() and storedRows() fetch the rows sorted by their
 * values, then by rowid. shown() puts in the values a window displayed. require() fetches again
 * and compares row count and each cell through sameValue, throwing changedElsewhere on any
 * difference. reread() and forKey() make copies for the window's next save, and a default object
 * has no table and passes every check.
 */
#include "app/RowAsRead.h"

#include "app/Refusal.h"
#include "platform/Database.h"
#include "platform/DbDate.h"
#include "platform/DbError.h"

namespace
{

// True only for the integer and floating types listed; a QString holding digits is not a number
// here.
bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// A stored value (as SQLite hands it back) against the one kept, compared in
// the kept value's own terms.
bool sameValue(const QVariant& stored, const QVariant& kept)
{
    // Null matches only null, so a kept null against a stored 0 or empty text is a change.
    if (kept.isNull() || stored.isNull())
        return kept.isNull() && stored.isNull();
    switch (kept.typeId()) {
    case QMetaType::QString:
        return stored.toString() == kept.toString();
    case QMetaType::QByteArray:
        return stored.toByteArray() == kept.toByteArray();
    // The stored value is parsed by DbDate and only its day is compared, so a stored time of day
    // never counts; a value that cannot be parsed differs.
    case QMetaType::QDate: {
        const QDateTime day = DbDate::fromValue(stored);
        return day.isValid() && day.date() == kept.toDate();
    }
    case QMetaType::QDateTime: {
        const QDateTime at = DbDate::fromValue(stored);
        // Both sides are compared as DbDate writes them as text, so only what that text holds can
        // differ.
        return at.isValid() && DbDate::toText(at) == DbDate::toText(kept.toDateTime());
    }
    case QMetaType::Bool:
        // Any non-zero stored number counts as true; a stored value that is no number never
        // matches.
        return isNumber(stored) && (stored.toLongLong() != 0) == kept.toBool();
    case QMetaType::Double:
    case QMetaType::Float:
        return isNumber(stored) && stored.toDouble() == kept.toDouble();
    default:
        if (!isNumber(kept))
            return stored == kept;
        // An integer kept against a stored double is compared as doubles: kept 3 matches 3.0 but
        // not 3.5.
        if (stored.typeId() == QMetaType::Double)
            return stored.toDouble() == kept.toDouble();
        // Otherwise the stored value must convert to an integer, so stored text "12" matches a
        // kept 12.
        bool ok = false;
        const qlonglong number = stored.toLongLong(&ok);
        return ok && number == kept.toLongLong();
    }
}

} // namespace

// m_rows starts with one empty row, so shown() has a row to fill and require() expects exactly one
// row to be stored.
RowAsRead::RowAsRead(const QString& table, const QString& keyColumn, const QVariant& key)
    : m_table(table), m_where(keyColumn), m_value(key), m_rows{QVariantList{}}
{
}

RowAsRead& RowAsRead::shown(const QString& column, const QVariant& value)
{
    // A column already kept has its value replaced in every row, never added twice.
    qsizetype at = m_columns.indexOf(column);
    if (at < 0) {
        m_columns << column;
        for (QVariantList& row : m_rows)
            row << value;
    } else {
        for (QVariantList& row : m_rows)
            row[at] = value;
    }
    return *this;
}

RowAsRead RowAsRead::read(Database& db, const QString& table, const QString& where, const QVariant& value,
                          const QStringList& columns, const QString& also)
{
    RowAsRead rows;
    rows.m_table = table;
    rows.m_where = where;
    rows.m_value = value;
    rows.m_also = also;
    rows.m_columns = columns;
    rows.m_rows = rows.storedRows(db);
    return rows;
}

QList<QVariantList> RowAsRead::storedRows(Database& db) const
{
    // Table and column names are the program's own, never typed text.
    const QString select = m_columns.isEmpty() ? QStringLiteral("1") : m_columns.join(QStringLiteral(", "));
    QList<QVariantList> rows;
    const QString also = m_also.isEmpty() ? QString() : QStringLiteral(" and (%1)").arg(m_also);
    // In the order of their values: the same rows written again (deleted and
    // inserted, as the rates window saves its nights) are no change.
    const QString order = m_columns.isEmpty() ? QStringLiteral("rowid") : select + QStringLiteral(", rowid");
    for (Recordset rs = db.query(QStringLiteral("select %1 from %2 where %3 = ?%4 order by %5")
                                     .arg(select, m_table, m_where, also, order),
                                 {m_value});
         !rs.eof(); rs.moveNext()) {
        QVariantList row;
        for (qsizetype i = 0; i < m_columns.size(); ++i)
            row << rs.value(int(i));
        rows << row;
    }
    return rows;
}

void RowAsRead::require(Database& db, const QString& text) const
{
    // A default-constructed object, with no table, passes without reading.
    if (!isKept())
        return;
    // Read without the lock, another PC could still write between this check and the save.
    if (!db.holdsWriteLock())
        throw DbError(QStringLiteral("%1 checked as read outside a write-locked transaction").arg(m_table));
    const QList<QVariantList> now = storedRows(db);
    // A row gone or one come in changes the count and refuses before any value is compared.
    bool same = now.size() == m_rows.size();
    for (qsizetype r = 0; same && r < now.size(); ++r)
        for (qsizetype c = 0; same && c < m_columns.size(); ++c)
            same = sameValue(now[r][c], m_rows[r][c]);
    if (!same)
        throw changedElsewhere(text);
}

RowAsRead RowAsRead::reread(Database& db) const
{
    RowAsRead again = *this;
    // A copy with nothing kept stays that way and reads nothing.
    if (isKept())
        again.m_rows = storedRows(db);
    return again;
}

RowAsRead RowAsRead::forKey(const QVariant& value) const
{
    // Only the key changes; the kept columns and rows stay, so require() compares the rows under
    // the new key with them.
    RowAsRead moved = *this;
    moved.m_value = value;
    return moved;
}

RowAsRead activeClientAsShown(qint32 clientKey)
{
    // Refuses unless column active of this client still holds "Y".
    return RowAsRead(QStringLiteral("client"), QStringLiteral("bbclientid"), clientKey)
        .shown(QStringLiteral("active"), QStringLiteral("Y"));
}
