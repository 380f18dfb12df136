/*
 * Keeps the packagerate table. remove clears every row and update appends one, with names and
 * values paired by position. fillFields builds a fresh PackageRate from a row and assigns it
 * whole.
 */
#include "records/PackageRate.h"

#include "platform/Database.h"
#include "records/FieldRange.h"
#include "records/ReferenceTable.h"

void PackageRate::remove(Database& db)
{
    ReferenceTable::removeAll(db, QStringLiteral("packagerate"));
}

void PackageRate::update(Database& db) const
{
    // The two lists must keep the same length and order.
    ReferenceTable::append(
        db, QStringLiteral("packagerate"),
        {QStringLiteral("bbpackageid"), QStringLiteral("sourceid"), QStringLiteral("bbratesheetid"),
         QStringLiteral("pax1"), QStringLiteral("pax2"), QStringLiteral("pax3"), QStringLiteral("pax4"),
         QStringLiteral("pax5"), QStringLiteral("childrate1"), QStringLiteral("childrate2"),
         QStringLiteral("childflag1"), QStringLiteral("childflag2")},
        {BBPackageID, SourceID, BBRateSheetID, Pax1, Pax2, Pax3, Pax4, Pax5, ChildRate1, ChildRate2, ChildFlag1,
         ChildFlag2});
}

void PackageRate::fillFields(const Recordset& rs)
{
    // A local copy is assigned at the end, so a read that throws partway leaves this rate
    // unchanged.
    PackageRate r;
    r.BBPackageID = toInt32(rs, QStringLiteral("BBPackageID"));
    r.SourceID = toInt32(rs, QStringLiteral("SourceID"));
    r.BBRateSheetID = toInt32(rs, QStringLiteral("BBRateSheetID"));
    r.Pax1 = rs.getDouble(QStringLiteral("Pax1"));
    r.Pax2 = rs.getDouble(QStringLiteral("Pax2"));
    r.Pax3 = rs.getDouble(QStringLiteral("Pax3"));
    r.Pax4 = rs.getDouble(QStringLiteral("Pax4"));
    r.Pax5 = rs.getDouble(QStringLiteral("Pax5"));
    r.ChildRate1 = rs.getDouble(QStringLiteral("ChildRate1"));
    r.ChildRate2 = rs.getDouble(QStringLiteral("ChildRate2"));
    r.ChildFlag1 = rs.getText(QStringLiteral("ChildFlag1"));
    r.ChildFlag2 = rs.getText(QStringLiteral("ChildFlag2"));
    *this = r;
}
