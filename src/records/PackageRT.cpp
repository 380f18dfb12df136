/*
 * Clears and appends packagert rows through ReferenceTable, writing BBPackageRateID to the column
 * bbprid.
 */
#include "records/PackageRT.h"

#include "records/ReferenceTable.h"

void PackageRT::remove(Database& db)
{
    ReferenceTable::removeAll(db, QStringLiteral("packagert"));
}

void PackageRT::update(Database& db) const
{
    // Names and values pair by position.
    ReferenceTable::append(db, QStringLiteral("packagert"),
                           {QStringLiteral("bbprid"), QStringLiteral("bbpackageid"), QStringLiteral("bbrtid")},
                           {BBPackageRateID, BBPackageID, BBRTID});
}
