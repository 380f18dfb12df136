#pragma once

#include "platform/DbError.h"

#include <QString>
#include <optional>

class Database;
class Recordset;

// Where a rate comes from: Source "R" a room type and meal plan (SourceID a
// rtmealplan key), "P" a package for one room type (a packagert key), "B" a
// package as a whole (a package key). The setup download fills the table.
class RateCode {
public:
    qint32 BBRateID = 0;
    QString Source;
    qint32 SourceID = 0;

    // False, members unchanged, when there is no such rate.
    bool fetch(Database& db, qint32 bbRateID);
    void fillFields(const Recordset& rs);
    // Appends the members as a new row.
    void update(Database& db) const;
    // Empties the table, whatever this object holds.
    static void remove(Database& db);
};

// What the lists and documents show for a rate: "Manual rates" for 0; the
// room type and meal plan, or the package code, of the rate; "(key) not
// found." when a row is missing. A meal plan whose key cannot be read (no
// whole number 1 to 7) is refused with the damaged-value error naming it.
QString rateDescription(Database& db, qint32 rateID);
// The same for a report, which is made over such a meal plan: the rate is
// the room type alone, and *unreadPlan the error naming the plan.
QString rateDescription(Database& db, qint32 rateID, std::optional<DbError>* unreadPlan);
