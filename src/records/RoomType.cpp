#include "records/RoomType.h"

#include "fields/qvLib.h"
#include "platform/Database.h"
#include "records/FieldRange.h"
#include "records/ListCells.h"
#include "records/ReferenceTable.h"

#include <algorithm>

void RoomType::remove(Database& db)
{
    ReferenceTable::removeAll(db, QStringLiteral("roomtype"));
}

void RoomType::update(Database& db) const
{
    ReferenceTable::append(
        db, QStringLiteral("roomtype"),
        {QStringLiteral("bbrtid"), QStringLiteral("rtname"), QStringLiteral("rtdesc"), QStringLiteral("ratescheme"),
         QStringLiteral("maxadults"), QStringLiteral("maxoccupancy"), QStringLiteral("allowchild1"),
         QStringLiteral("allowchild2"), QStringLiteral("defaultmealplanid"), QStringLiteral("childflag1"),
         QStringLiteral("childrate1"), QStringLiteral("childflag2"), QStringLiteral("childrate2"),
         QStringLiteral("override"), QStringLiteral("orderby")},
        {BBRTID, RTName, RTDesc, RateScheme, MaxAdults, MaxOccupancy, AllowChild1, AllowChild2, DefaultMealPlanID,
         ChildFlag1, ChildRate1, ChildFlag2, ChildRate2, Override, OrderBy});
}

bool RoomType::fetch(Database& db, qint32 key)
{
    const Recordset rs = db.query(QStringLiteral("select * from roomtype where bbrtid = ?"), {key});
    if (rs.eof())
        return false;
    fillFields(rs);
    return true;
}

void RoomType::fillFields(const Recordset& rs)
{
    // The start reads every room type: a number that cannot be read counts 0,
    // as SQLite reads such a text, and the row is marked. The rate engine
    // reads the table itself and refuses such a value.
    RoomType t = *this;  // AppliesTo is not read: it keeps what it held
    ListCells cells(rs);
    t.BBRTID = toInt32(rs, QStringLiteral("BBRTID"));
    t.RTName = rs.getText(QStringLiteral("RTName"));
    t.RTDesc = rs.getText(QStringLiteral("RTDesc"));
    t.RateScheme = rs.getText(QStringLiteral("RateScheme"));
    t.MaxAdults = cells.whole<qint16>(QStringLiteral("MaxAdults")).value_or(0);
    t.MaxOccupancy = cells.whole<qint16>(QStringLiteral("MaxOccupancy")).value_or(0);
    t.AllowChild1 = rs.getText(QStringLiteral("AllowChild1"));
    t.AllowChild2 = rs.getText(QStringLiteral("AllowChild2"));
    t.DefaultMealPlanID = cells.whole(QStringLiteral("DefaultMealPlanID")).value_or(0);
    t.ChildFlag1 = rs.getText(QStringLiteral("ChildFlag1"));
    t.ChildRate1 = cells.number(QStringLiteral("ChildRate1")).value_or(0);
    t.ChildFlag2 = rs.getText(QStringLiteral("ChildFlag2"));
    t.ChildRate2 = cells.number(QStringLiteral("ChildRate2")).value_or(0);
    t.Override = rs.getText(QStringLiteral("Override"));
    t.OrderBy = cells.whole<qint16>(QStringLiteral("OrderBy")).value_or(0);
    t.readInFull = cells.readInFull();
    *this = t;
}

RecordList<RoomType> RoomType::getRoomTypes(Database& db, QStringList* leftOut)
{
    // Placed by the order as read, a damaged one counting 0, as the rooms are.
    RecordList<RoomType> types = readAddressable<RoomType>(
        db.query(QStringLiteral("select * from roomtype order by bbrtid")), QStringLiteral("BBRTID"),
        [](const Recordset& rs) { return fieldText(rs, QStringLiteral("RTName")); }, leftOut);
    std::stable_sort(types.begin(), types.end(),
                     [](const RoomType& a, const RoomType& b) { return a.OrderBy < b.OrderBy; });
    return types;
}
