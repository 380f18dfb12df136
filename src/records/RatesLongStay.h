#pragma once

#include "platform/DbDate.h"

#include <QDateTime>

class Database;
class Recordset;

// Long-stay discount tiers of a rate sheet for arrivals in a date range
// (table rateslongstay). BBRTID 0 covers every room type without a row of its
// own; a tier whose Duration is 0 is not used.
class RatesLongStay {
public:
    qint32 BBLSID = 0;
    qint32 BBRateSheetID = 0;
    QDateTime StartDate = DbDate::zero();
    QDateTime EndDate = DbDate::zero();
    qint32 BBRTID = 0;
    qint16 Duration1 = 0;
    double Discount1 = 0;
    qint16 Duration2 = 0;
    double Discount2 = 0;
    qint16 Duration3 = 0;
    double Discount3 = 0;

    // Removes every row, whatever this object holds.
    static void remove(Database& db);
    // Appends this row.
    void update(Database& db) const;
    void fillFields(const Recordset& rs);

    friend bool operator==(const RatesLongStay&, const RatesLongStay&) = default;
};
