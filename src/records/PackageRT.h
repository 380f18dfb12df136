#pragma once

#include <QtGlobal>

class Database;

// A package rate for one room type (table packagert); rate codes of source
// "P" name its key. The key is stored in the column bbprid.
class PackageRT {
public:
    qint32 BBPackageRateID = 0;
    qint32 BBPackageID = 0;
    qint32 BBRTID = 0;

    // Removes every row, whatever this object holds.
    static void remove(Database& db);
    // Appends this row.
    void update(Database& db) const;
};
