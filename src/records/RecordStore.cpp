/*
 * Implements the shared save rule for journaled tables. save and insertNew insert through
 * insertSql and pass the new key back through KeyHandBack. save and setColumns update through
 * updateSql and treat zero changed rows as RecordGone. remove deletes a row and journals the
 * online key it had. Each of these writes the row and its journal entry inside one Transaction
 * that commits only after both have succeeded.
 */
#include "records/RecordStore.h"

#include "platform/Database.h"
#include "platform/DbError.h"
#include "platform/Transaction.h"
#include "records/DbLog.h"
#include "records/FieldRange.h"
#include "records/KeyHandBack.h"

namespace {

// The insert names every column except the key, which the database assigns.
QString insertFor(const RecordTable& def)
{
    return RecordStore::insertSql(def.table, def.columns);
}

} // namespace

// The message names both the table and the key, for example "payment 42 was changed or removed
// meanwhile".
RecordGone::RecordGone(const QString& table, qint32 key)
    : DbError(QStringLiteral("%1 %2 was changed or removed meanwhile").arg(table).arg(key)), table(table), key(key)
{
}

void requireRow(bool found, const QString& table, qint32 key)
{
    if (!found)
        throw RecordGone(table, key);
}

namespace RecordStore {

QString parameterMarks(qsizetype count)
{
    QString marks;
    // One character per marker and one comma between each pair; for a count of 3 this gives
    // "?,?,?", which is 5 characters, within the reserved 6.
    marks.reserve(2 * count);
    for (qsizetype i = 0; i < count; ++i) {
        if (i > 0)
            marks += QLatin1Char(',');
        marks += QLatin1Char('?');
    }
    return marks;
}

QString insertSql(const QString& table, const QStringList& columns)
{
    // For table payment with columns reference and amount, this gives "insert into payment
    // (reference, amount) values(?,?)".
    return QStringLiteral("insert into %1 (%2) values(%3)")
        .arg(table, columns.join(QStringLiteral(", ")), parameterMarks(columns.size()));
}

QString updateSql(const QString& table, const QStringList& columns, const QString& whereColumn)
{
    QStringList sets;
    for (const QString& c : columns)
        sets << c + QStringLiteral(" = ?");
    // For columns reference and amount keyed on bbpaymentid, this gives "update payment set
    // reference = ?, amount = ? where bbpaymentid = ?", and the key is bound last.
    return QStringLiteral("update %1 set %2 where %3 = ?").arg(table, sets.join(QStringLiteral(", ")), whereColumn);
}

void save(Database& db, const RecordTable& def, const QVariantList& values, qint32& key, KeyHandBack& handBack,
          const QStringList& leftAsStored)
{
    // The values are matched to def.columns by position, so a count mismatch is refused before
    // anything is written.
    if (values.size() != def.columns.size())
        throw DbError(QStringLiteral("%1: %2 values for %3 columns").arg(def.table).arg(values.size()).arg(def.columns.size()));
    // A key of 0 or below marks a record that has never been stored.
    const bool isNew = key < 1;
    if (isNew && !leftAsStored.isEmpty())
        throw DbError(QStringLiteral("%1: a new row has no stored %2 to keep")
                          .arg(def.table, leftAsStored.join(QStringLiteral(", "))));
    Transaction t(db);
    qint32 newKey = key;
    if (isNew) {
        db.execute(insertFor(def), values);
        // The last insert id is narrowed to qint32 through checkedRange, named after the key
        // column.
        newKey = checkedRange<qint32>(db.lastInsertId(), def.keyColumn);
    } else {
        QStringList columns;
        QVariantList params;
        // Skipped columns and their values are dropped together, so the remaining values stay
        // paired with the remaining columns.
        for (qsizetype i = 0; i < def.columns.size(); ++i)
            if (!leftAsStored.contains(def.columns[i], Qt::CaseInsensitive)) {
                columns << def.columns[i];
                params << values[i];
            }
        // Every column left as stored: the key is written as it is, so a row gone is still found out.
        if (columns.isEmpty()) {
            // When every column is skipped, for example, the statement becomes "update t set
            // bbpaymentid = ? where bbpaymentid = ?", with the key bound twice.
            columns << def.keyColumn;
            params << key;
        }
        // The final parameter fills the "where key = ?" marker.
        params << key;
        db.execute(updateSql(def.table, columns, def.keyColumn), params);
        // Zero changed rows means no row had that key, so the transaction is left uncommitted.
        if (db.changes() == 0)
            throw RecordGone(def.table, key);
    }
    // The journal row is written inside the same transaction as the data row, so neither can land
    // without the other.
    logUpdate(db, def.table, newKey);
    t.commit();
    if (isNew) {
        key = newKey;  // only once the save has landed
        // handBack is told the new key, so it can reset the key to 0 if an enclosing transaction
        // rolls back.
        handBack.handedOut(db, key);
    }
}

void setColumns(Database& db, const RecordTable& def, qint32 key, const QStringList& columns,
                const QVariantList& values)
{
    // An empty column list would make a malformed update statement, and a count mismatch would
    // bind values to the wrong columns.
    if (columns.isEmpty() || values.size() != columns.size())
        throw DbError(QStringLiteral("%1: %2 values for %3 columns").arg(def.table).arg(values.size()).arg(columns.size()));
    Transaction t(db);
    // The values come first for the set clause, and the key comes last for the where clause.
    QVariantList params = values;
    params << key;
    db.execute(updateSql(def.table, columns, def.keyColumn), params);
    if (db.changes() == 0)
        throw RecordGone(def.table, key);
    logUpdate(db, def.table, key);
    t.commit();
}

Recordset fetch(Database& db, const RecordTable& def, qint32 key)
{
    // Column names come from the definition; only the key is bound as a value.
    return db.query(QStringLiteral("select * from %1 where %2 = ?").arg(def.table, def.keyColumn), {key});
}

void remove(Database& db, const RecordTable& def, qint32 key)
{
    Transaction t(db);
    // Every journaled table keeps its online key in <table>id.
    const qint64 serviceKey =
        db.scalar(QStringLiteral("select %1id from %1 where %2 = ?").arg(def.table, def.keyColumn), {key}).toLongLong();
    // The online key is read before the delete, while the row still exists. A null result converts
    // to 0 through toLongLong.
    db.execute(QStringLiteral("delete from %1 where %2 = ?").arg(def.table, def.keyColumn), {key});
    // Only a key in the range 1 to 2147483647 is journaled; a missing row, a key of 0 or below, or
    // a larger key is journaled as 0.
    logDelete(db, def.table, key, serviceKey > 0 && serviceKey <= 0x7fffffff ? qint32(serviceKey) : 0);
    t.commit();
}

// Unlike save, this never updates an existing row: it always inserts and overwrites key with the
// new one.
void insertNew(Database& db, const RecordTable& def, const QVariantList& values, qint32& key, KeyHandBack& handBack)
{
    Transaction t(db);
    db.execute(insertFor(def), values);
    const qint32 newKey = checkedRange<qint32>(db.lastInsertId(), def.keyColumn);
    logUpdate(db, def.table, newKey);
    t.commit();
    key = newKey;
    handBack.handedOut(db, key);
}

} // namespace RecordStore
