/*
 * Keeps the rate sheet, room type and meal plan combinations in ratesheetrtmp through
 * ReferenceTable: remove empties the table, and update appends one row.
 */
#include "records/RateSheetRTMP.h"

#include "records/ReferenceTable.h"

void RateSheetRTMP::remove(Database& db)
{
    ReferenceTable::removeAll(db, QStringLiteral("ratesheetrtmp"));
}

void RateSheetRTMP::update(Database& db) const
{
    ReferenceTable::append(db, QStringLiteral("ratesheetrtmp"),
                           {QStringLiteral("bbratesheetid"), QStringLiteral("bbrtid"), QStringLiteral("bbmealplanid")},
                           {BBRateSheetID, BBRTID, BBMealPlanID});
}
