#pragma once

#include "records/RecordList.h"

#include <QString>
#include <QStringList>

class Database;
class Recordset;

// One room type (table roomtype), as the online service sent it. AppliesTo is
// neither read nor written by this class: it stays empty here, and the rate
// engine reads the column from the table itself.
class RoomType {
public:
    qint32 BBRTID = 0;
    QString RTName;
    QString RTDesc;
    QString RateScheme;
    qint16 MaxAdults = 0;
    qint16 MaxOccupancy = 0;
    QString AllowChild1;
    QString AllowChild2;
    QString AppliesTo;
    qint32 DefaultMealPlanID = 0;
    QString ChildFlag1;
    double ChildRate1 = 0;
    QString ChildFlag2;
    double ChildRate2 = 0;
    QString Override;
    qint16 OrderBy = 0;
    // False when a number of the row could not be read and counts 0: the
    // start names the room type once and goes on.
    bool readInFull = true;

    // Removes every room type, whatever this object holds.
    static void remove(Database& db);
    // Appends this room type as a new row (AppliesTo left to the column's default).
    void update(Database& db) const;
    // False, fields unchanged, when there is no such room type.
    bool fetch(Database& db, qint32 key);
    void fillFields(const Recordset& rs);
    // Every room type in list order; an empty list when there are none. Given
    // leftOut, a type whose key no 32-bit key holds is left out, its name
    // given there; without, it is refused.
    static RecordList<RoomType> getRoomTypes(Database& db, QStringList* leftOut = nullptr);

    friend bool operator==(const RoomType&, const RoomType&) = default;
};
