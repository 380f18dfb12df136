#pragma once

#include "platform/DbDate.h"

#include <QDateTime>
#include <QString>

class Database;
class Recordset;

// One price row of a rate sheet for a room type, meal plan and date range
// (table rates). Pax1..Pax5 are the first price set by the position of the
// person in the room; the W set is the second, chosen per weekday by the
// room type's AppliesTo pattern.
class Rates {
public:
    qint32 BBRTID = 0;
    qint32 BBMealPlanID = 0;
    qint32 BBRateSheetID = 0;
    QString RateType;
    QDateTime StartDate = DbDate::zero();
    QDateTime EndDate = DbDate::zero();
    double Pax1 = 0;
    double Pax2 = 0;
    double Pax3 = 0;
    double Pax4 = 0;
    double Pax5 = 0;
    double WPax1 = 0;
    double WPax2 = 0;
    double WPax3 = 0;
    double WPax4 = 0;
    double WPax5 = 0;
    QString ChildFlag1;
    QString ChildFlag2;
    double ChildRate1 = 0;
    double ChildRate2 = 0;
    double WChildRate1 = 0;
    double WChildRate2 = 0;

    // Removes every price row, whatever this object holds.
    static void remove(Database& db);
    // Appends this price row.
    void update(Database& db) const;
    void fillFields(const Recordset& rs);

    friend bool operator==(const Rates&, const Rates&) = default;
};
