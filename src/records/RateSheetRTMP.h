#pragma once

#include <QtGlobal>

class Database;

// One room type and meal plan combination offered on a rate sheet (table ratesheetrtmp).
class RateSheetRTMP {
public:
    qint32 BBRateSheetID = 0;
    qint32 BBRTID = 0;
    qint32 BBMealPlanID = 0;

    // Removes every row, whatever this object holds.
    static void remove(Database& db);
    // Appends this combination.
    void update(Database& db) const;
};
