/*
 * Writes reference tables, which have no journal and no key handling: the whole table is deleted,
 * then one row is appended per call.
 */
#include "records/ReferenceTable.h"

#include "platform/Database.h"
#include "platform/DbError.h"
#include "records/RecordStore.h"

namespace ReferenceTable {

void append(Database& db, const QString& table, const QStringList& columns, const QVariantList& values)
{
    if (values.size() != columns.size())
        throw DbError(QStringLiteral("%1: %2 values for %3 columns").arg(table).arg(values.size()).arg(columns.size()));
    // The statement comes from RecordStore::insertSql, with one bound marker per column.
    db.execute(RecordStore::insertSql(table, columns), values);
}

void removeAll(Database& db, const QString& table)
{
    // No where clause is used, so every row of the table goes, whatever the caller holds.
    db.execute(QStringLiteral("delete from %1").arg(table));
}

} // namespace ReferenceTable
