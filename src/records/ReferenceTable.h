#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

class Database;

// Writes to the tables that the online service owns (rooms, rates, packages,
// ...). The setup download empties and refills them; nothing here is journaled
// and no key is read back, since the keys are the service's own.
namespace ReferenceTable {

// Appends one row; values are in the order of columns (lower-case names).
void append(Database& db, const QString& table, const QStringList& columns, const QVariantList& values);
// Removes every row of the table.
void removeAll(Database& db, const QString& table);

} // namespace ReferenceTable
