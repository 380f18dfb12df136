#pragma once

#include <QtGlobal>

class Database;

// One meal plan offered for a room type (table rtmealplan); rate codes of
// source "R" name BBMealPlanRC.
class RTMealPlan {
public:
    qint32 BBMealPlanRC = 0;
    qint32 BBRTID = 0;
    qint32 BBMealPlanID = 0;

    // Removes every row, whatever this object holds.
    static void remove(Database& db);
    // Appends this combination.
    void update(Database& db) const;
};
