#include "records/ReferenceTable.h"

#include "platform/Database.h"
#include "platform/DbError.h"

namespace ReferenceTable {

void append(Database& db, const QString& table, const QStringList& columns, const QVariantList& values)
{
    if (values.size() != columns.size())
        throw DbError(QStringLiteral("%1: %2 values for %3 columns").arg(table).arg(values.size()).arg(columns.size()));
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    db.execute(QStringLiteral("insert into %1 (%2) values (%3)")
                   .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
               values);
}

void removeAll(Database& db, const QString& table)
{
    db.execute(QStringLiteral("delete from %1").arg(table));
}

} // namespace ReferenceTable
