/*
 * Keeps the room type and meal plan combinations in rtmealplan through ReferenceTable: remove
 * empties the table, and update appends one row.
 */
#include "records/RTMealPlan.h"

#include "records/ReferenceTable.h"

void RTMealPlan::remove(Database& db)
{
    ReferenceTable::removeAll(db, QStringLiteral("rtmealplan"));
}

void RTMealPlan::update(Database& db) const
{
    ReferenceTable::append(db, QStringLiteral("rtmealplan"),
                           {QStringLiteral("bbmealplanrc"), QStringLiteral("bbrtid"), QStringLiteral("bbmealplanid")},
                           {BBMealPlanRC, BBRTID, BBMealPlanID});
}
