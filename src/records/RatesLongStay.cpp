/*
 * Stores long-stay discount tiers in rateslongstay through ReferenceTable: remove empties the
 * table, and update appends one row. fillFields rebuilds a RatesLongStay from a row that the
 * caller has already positioned.
 */
#include "records/RatesLongStay.h"

#include "platform/Database.h"
#include "records/FieldRange.h"
#include "records/ReferenceTable.h"

void RatesLongStay::remove(Database& db)
{
    ReferenceTable::removeAll(db, QStringLiteral("rateslongstay"));
}

void RatesLongStay::update(Database& db) const
{
    // The eleven column names and eleven values are paired by position, so the two lists must
    // change together.
    ReferenceTable::append(
        db, QStringLiteral("rateslongstay"),
        {QStringLiteral("bblsid"), QStringLiteral("bbratesheetid"), QStringLiteral("startdate"),
         QStringLiteral("enddate"), QStringLiteral("bbrtid"), QStringLiteral("duration1"), QStringLiteral("discount1"),
         QStringLiteral("duration2"), QStringLiteral("discount2"), QStringLiteral("duration3"),
         QStringLiteral("discount3")},
        {BBLSID, BBRateSheetID, StartDate, EndDate, BBRTID, Duration1, Discount1, Duration2, Discount2, Duration3,
         Discount3});
}

void RatesLongStay::fillFields(const Recordset& rs)
{
    // Built in a temporary and assigned last, so a failed read leaves this object unchanged.
    RatesLongStay r;
    r.BBLSID = toInt32(rs, QStringLiteral("BBLSID"));
    r.BBRateSheetID = toInt32(rs, QStringLiteral("BBRateSheetID"));
    r.StartDate = rs.getDate(QStringLiteral("StartDate"));
    r.EndDate = rs.getDate(QStringLiteral("EndDate"));
    r.BBRTID = toInt32(rs, QStringLiteral("BBRTID"));
    // The durations go through toInt16 so that the stored whole numbers land in the qint16
    // members.
    r.Duration1 = toInt16(rs, QStringLiteral("Duration1"));
    r.Discount1 = rs.getDouble(QStringLiteral("Discount1"));
    r.Duration2 = toInt16(rs, QStringLiteral("Duration2"));
    r.Discount2 = rs.getDouble(QStringLiteral("Discount2"));
    r.Duration3 = toInt16(rs, QStringLiteral("Duration3"));
    r.Discount3 = rs.getDouble(QStringLiteral("Discount3"));
    *this = r;
}
