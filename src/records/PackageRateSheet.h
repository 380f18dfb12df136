#pragma once

#include <QtGlobal>

class Database;

// One package offered on one rate sheet (table packageratesheet).
class PackageRateSheet {
public:
    qint32 BBPackageID = 0;
    qint32 BBRateSheetID = 0;

    // Removes every row, whatever this object holds.
    static void remove(Database& db);
    // Appends this row.
    void update(Database& db) const;
};
