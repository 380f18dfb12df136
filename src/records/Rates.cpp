/*
 * Stores price rows in the rates table through ReferenceTable: remove empties the table, and
 * update appends one row. fillFields rebuilds a Rates from a row that the caller has already
 * positioned.
 */
#include "records/Rates.h"

#include "platform/Database.h"
#include "records/FieldRange.h"
#include "records/ReferenceTable.h"

void Rates::remove(Database& db)
{
    ReferenceTable::removeAll(db, QStringLiteral("rates"));
}

void Rates::update(Database& db) const
{
    // Twenty-two columns and twenty-two values are paired by position: each entry in the values
    // list goes to the column at the same place, so adding a field means adding it at the same
    // position in both lists. ReferenceTable::append throws DbError if the two counts differ.
    ReferenceTable::append(
        db, QStringLiteral("rates"),
        {QStringLiteral("bbrtid"),     QStringLiteral("bbmealplanid"), QStringLiteral("bbratesheetid"),
         QStringLiteral("ratetype"),   QStringLiteral("startdate"),    QStringLiteral("enddate"),
         QStringLiteral("pax1"),       QStringLiteral("pax2"),         QStringLiteral("pax3"),
         QStringLiteral("pax4"),       QStringLiteral("pax5"),         QStringLiteral("wpax1"),
         QStringLiteral("wpax2"),      QStringLiteral("wpax3"),        QStringLiteral("wpax4"),
         QStringLiteral("wpax5"),      QStringLiteral("childflag1"),   QStringLiteral("childflag2"),
         QStringLiteral("childrate1"), QStringLiteral("childrate2"),   QStringLiteral("wchildrate1"),
         QStringLiteral("wchildrate2")},
        {BBRTID, BBMealPlanID, BBRateSheetID, RateType, StartDate, EndDate, Pax1, Pax2, Pax3, Pax4, Pax5, WPax1, WPax2,
         WPax3, WPax4, WPax5, ChildFlag1, ChildFlag2, ChildRate1, ChildRate2, WChildRate1, WChildRate2});
}

void Rates::fillFields(const Recordset& rs)
{
    // The row is read by column name into a temporary, which replaces this object only after every
    // read has succeeded, so a throw partway leaves this object unchanged.
    Rates r;
    r.BBRTID = toInt32(rs, QStringLiteral("BBRTID"));
    r.BBMealPlanID = toInt32(rs, QStringLiteral("BBMealPlanID"));
    r.BBRateSheetID = toInt32(rs, QStringLiteral("BBRateSheetID"));
    r.RateType = rs.getText(QStringLiteral("RateType"));
    r.StartDate = rs.getDate(QStringLiteral("StartDate"));
    r.EndDate = rs.getDate(QStringLiteral("EndDate"));
    // The five Pax prices are read one by one, so a row costed 80, 60, 40, 0, 0 yields Pax1 = 80
    // through Pax5 = 0.
    r.Pax1 = rs.getDouble(QStringLiteral("Pax1"));
    r.Pax2 = rs.getDouble(QStringLiteral("Pax2"));
    r.Pax3 = rs.getDouble(QStringLiteral("Pax3"));
    r.Pax4 = rs.getDouble(QStringLiteral("Pax4"));
    r.Pax5 = rs.getDouble(QStringLiteral("Pax5"));
    r.WPax1 = rs.getDouble(QStringLiteral("WPax1"));
    r.WPax2 = rs.getDouble(QStringLiteral("WPax2"));
    r.WPax3 = rs.getDouble(QStringLiteral("WPax3"));
    r.WPax4 = rs.getDouble(QStringLiteral("WPax4"));
    r.WPax5 = rs.getDouble(QStringLiteral("WPax5"));
    r.ChildFlag1 = rs.getText(QStringLiteral("ChildFlag1"));
    r.ChildFlag2 = rs.getText(QStringLiteral("ChildFlag2"));
    r.ChildRate1 = rs.getDouble(QStringLiteral("ChildRate1"));
    r.ChildRate2 = rs.getDouble(QStringLiteral("ChildRate2"));
    r.WChildRate1 = rs.getDouble(QStringLiteral("WChildRate1"));
    r.WChildRate2 = rs.getDouble(QStringLiteral("WChildRate2"));
    *this = r;
}
