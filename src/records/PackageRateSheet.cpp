/*
 * Keeps package and rate sheet pairs in the packageratesheet table through ReferenceTable: remove
 * empties the table, and update appends one pair with no journal row.
 */
#include "records/PackageRateSheet.h"

#include "records/ReferenceTable.h"

void PackageRateSheet::remove(Database& db)
{
    ReferenceTable::removeAll(db, QStringLiteral("packageratesheet"));
}

void PackageRateSheet::update(Database& db) const
{
    ReferenceTable::append(db, QStringLiteral("packageratesheet"),
                           {QStringLiteral("bbpackageid"), QStringLiteral("bbratesheetid")},
                           {BBPackageID, BBRateSheetID});
}
